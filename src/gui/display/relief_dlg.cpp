/*
 * Edits the two light angles and the false-relief flag of the display settings, with a small
 * compass that draws the horizontal angle. Typing in the horizontal field and clicking a direction
 * button both end in AngleTyped, which parses the field and hands the result to the compass.
 * Ticking false relief goes through UpdateEnabling, which disables the angle controls and blanks
 * the line. The working settings are read in the constructor and written only in accept, after
 * both angles have passed the check, so closing the dialog any other way leaves them as they were.
 */
#include "gui/display/relief_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "core/display/display_dialog.h"
#include "core/model/display_settings.h"
#include "core/model/numbers.h"
#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

// The square between the direction buttons with the line from its centre towards the light.
class CReliefCompass : public QWidget {
 public:
  explicit CReliefCompass(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("compass"));
    setMinimumSize(80, 80);
  }
  // An empty angle means no line. The repaint is only scheduled here; paintEvent reads angle_
  // later.
  void SetAngle(std::optional<int> angle) {
    angle_ = angle;
    update();
  }
  // Makes the same two tests as paintEvent, so the answer agrees with what is drawn: there must be
  // an angle, and ReliefDirectionEnd must accept it.
  bool LineShown() const {
    GraphPoint end;
    return angle_ && ReliefDirectionEnd(*angle_, end);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The shorter side decides, less 4 pixels: a widget of 80 by 80 gives a side of 76 and a
    // square starting at (2, 2).
    const int side = std::min(width(), height()) - 4;
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    p.setPen(palette().color(QPalette::Text));
    p.drawRect(square);
    GraphPoint end;
    if (!angle_ || !ReliefDirectionEnd(*angle_, end)) return;
    // The line is 30 virtual units long; here it reaches most of the way to the square's edge.
    const double scale = side * 0.45 / 30.0;
    // QRectF keeps the half pixel that the centre of a QRect would round away. For a side of 76
    // the line is 76 * 0.45 = 34.2 pixels long, against 38 from the centre to the edge.
    const QPointF c = QRectF(square).center();
    p.setPen(QPen(palette().color(QPalette::Text), 2));
    p.drawLine(c, c + QPointF((end.x - kReliefCentre.x) * scale, (end.y - kReliefCentre.y) * scale));
  }

 private:
  std::optional<int> angle_;
};

namespace {

// Blanks around the number are ignored. Text that does not parse gives an empty optional: the
// compass then draws no line, and accept puts -1 in its place.
std::optional<int> Typed(const QLineEdit* e) {
  return ParseIntStrict(e->text().trimmed().toStdString());
}

}  // namespace

// Only a reference to the settings is kept, so they must outlive the dialog.
CReliefDlg::CReliefDlg(DisplaySettings& working, QWidget* parent) : QDialog(parent), working_(working) {
  setWindowTitle(QStringLiteral("Relief Plot Options"));
  vertical_ = new QLineEdit(QString::number(working_.relief_v_angle), this);
  vertical_->setObjectName(QStringLiteral("vertical"));
  horizontal_ = new QLineEdit(QString::number(working_.relief_h_angle), this);
  horizontal_->setObjectName(QStringLiteral("horizontal"));
  false_relief_ = new QCheckBox(QStringLiteral("False-Relief"), this);
  false_relief_->setChecked(working_.faux_relief != 0);

  auto* angles = new QGridLayout;
  angles->addWidget(MakeLabel(QStringLiteral("Vertical Angle"), vertical_, this), 0, 0);
  angles->addWidget(vertical_, 0, 1);
  angles->addWidget(MakeLabel(QStringLiteral("Horizontal Angle"), horizontal_, this), 1, 0);
  angles->addWidget(horizontal_, 1, 1);

  // Buttons around the square, clockwise from the top left.
  static const char* const kArrows[8] = {"\u2196", "\u2191", "\u2197", "\u2192",
                                         "\u2198", "\u2193", "\u2199", "\u2190"};
  // Row and column of each button. The index k ties together the arrow, the cell, the object name
  // and ReliefButtonAngle(k), so the tables must keep the same order; cell (1, 1) is left for the
  // compass.
  static const int kCells[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}};
  auto* around = new QGridLayout;
  compass_ = new CReliefCompass(this);
  around->addWidget(compass_, 1, 1);
  for (int k = 0; k < 8; ++k) {
    auto* b = new QPushButton(QString::fromUtf8(kArrows[k]), this);
    b->setObjectName(QStringLiteral("direction%1").arg(k));
    // Push buttons in a QDialog are auto-default otherwise, and Enter could then press an arrow
    // instead of the dialog's default button.
    b->setAutoDefault(false);
    b->setFixedWidth(36);
    directions_[static_cast<size_t>(k)] = b;
    around->addWidget(b, kCells[k][0], kCells[k][1], Qt::AlignCenter);
    connect(b, &QPushButton::clicked, this, [this, k] {
      // setText emits textChanged only when the text differs, so the direct call below refreshes
      // the compass even when the button's angle is already in the field.
      horizontal_->setText(QString::number(ReliefButtonAngle(k)));
      AngleTyped();
    });
  }

  auto* top = new QHBoxLayout;
  top->addLayout(angles);
  top->addLayout(around);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(false_relief_);
  layout->addWidget(MakeDialogButtons(this, QStringLiteral("dispset")));

  connect(horizontal_, &QLineEdit::textChanged, this, &CReliefDlg::AngleTyped);
  connect(false_relief_, &QCheckBox::toggled, this, &CReliefDlg::UpdateEnabling);
  // The fields were filled before the signals were connected, so this call gives the compass its
  // first angle and the controls their first state.
  UpdateEnabling();
}

bool CReliefDlg::LineShown() const {
  return compass_->LineShown();
}

void CReliefDlg::AngleTyped() {
  compass_->SetAngle(false_relief_->isChecked() ? std::nullopt : Typed(horizontal_));
}

// Ends in AngleTyped because the line depends on the check box too: it goes when false relief is
// ticked and returns from the typed text when it is cleared.
void CReliefDlg::UpdateEnabling() {
  const bool light = !false_relief_->isChecked();
  vertical_->setEnabled(light);
  horizontal_->setEnabled(light);
  for (QPushButton* b : directions_) b->setEnabled(light);
  AngleTyped();
}

void CReliefDlg::accept() {
  // Text that is no whole number is out of range.
  const int vertical = Typed(vertical_).value_or(-1);
  const int horizontal = Typed(horizontal_).value_or(-1);
  // The message text also tells which field is at fault: the vertical one for
  // kVerticalAngleMessage, the horizontal one otherwise. Returning here skips both the writes and
  // QDialog::accept, so the dialog stays open.
  if (const std::string_view m = CheckReliefAngles(vertical, horizontal); !m.empty())
    return Refuse(m, m == kVerticalAngleMessage ? vertical_ : horizontal_);
  working_.relief_v_angle = static_cast<int16_t>(vertical);
  working_.relief_h_angle = static_cast<int16_t>(horizontal);
  working_.faux_relief = false_relief_->isChecked() ? 1 : 0;
  QDialog::accept();
}

}  // namespace tervalon::gui
