/*
 * Offers four ways of spreading colours, each with a small picture, and a severity slider. The
 * constructor loads the controls from the caller's settings, clamped to what the controls can
 * show. Toggling a choice goes through UpdateEnabling, which greys the slider for choice 0. The
 * settings are held by reference and written in accept alone, so Cancel leaves them as they were.
 */
#include "gui/display/nonlinear_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "core/display/display_process.h"
#include "core/model/display_settings.h"
#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

namespace {

// How the choice spreads the colours over the readings: a grey ramp whose bands are as wide as the
// equation makes them (equal widths for the data distribution, which depends on the readings,
// under a bell of readings).
QPixmap ChoicePicture(int equation) {
  constexpr int kW = 64, kH = 24, kN = 16;
  QPixmap pixmap(kW, kH);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  // One more entry than bands: band j runs from bands[j] to bands[j + 1], in pixels across the
  // picture.
  std::array<int32_t, kN + 1> bands{};
  // The numbers are fixed, so the pictures do not follow the severity slider. Choice 0 is passed
  // as -1 because it has no equation of its own to draw.
  WeightedBands(equation == 0 ? -1 : equation, 6, 0, kW, kN, bands);
  for (int j = 0; j < kN; ++j) {
    // Runs from black to white in equal steps: with 16 bands, j = 1 gives 17 and j = 15 gives 255.
    const int g = 255 * j / (kN - 1);
    // A band narrower than a pixel is still drawn one pixel wide, so no grey drops out. The ramp
    // fills the lower half and leaves the upper half to the bell.
    p.fillRect(QRect(bands[static_cast<size_t>(j)], kH / 2,
                     std::max(1, bands[static_cast<size_t>(j + 1)] - bands[static_cast<size_t>(j)]), kH / 2),
               QColor(g, g, g));
  }
  if (equation == 0) {
    QPainterPath bell;
    bell.moveTo(0, kH / 2 - 1);
    bell.cubicTo(kW * 0.35, kH / 2 - 1, kW * 0.4, 1, kW / 2.0, 1);
    bell.cubicTo(kW * 0.6, 1, kW * 0.65, kH / 2 - 1, kW, kH / 2 - 1);
    p.setPen(Qt::black);
    p.drawPath(bell);
  }
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, kW - 1, kH - 1);
  return pixmap;
}

}  // namespace

// `working` must outlive the dialog, since accept writes through the reference.
CNonLinearDlg::CNonLinearDlg(DisplaySettings& working, QWidget* parent) : QDialog(parent), working_(working) {
  setWindowTitle(QStringLiteral("Non-Linear Display Process"));
  static const char* const kTexts[4] = {"Use Data Distribution", "Highlight Middle", "Highlight Low", "Highlight High"};
  auto* target = new QGroupBox(QStringLiteral("Target Area"), this);
  auto* g = new QGridLayout(target);
  for (int k = 0; k < 4; ++k) {
    auto* picture = new QLabel(target);
    picture->setPixmap(ChoicePicture(k));
    auto* choice = new QRadioButton(QString::fromUtf8(kTexts[k]), target);
    choices_[static_cast<size_t>(k)] = choice;
    g->addWidget(choice, k, 0);
    g->addWidget(picture, k, 1);
    // Switching choices toggles two buttons, so the slot runs twice; the second run sees the final
    // state.
    connect(choice, &QRadioButton::toggled, this, &CNonLinearDlg::UpdateEnabling);
  }

  severity_ = new QSlider(Qt::Horizontal, this);
  severity_->setObjectName(QStringLiteral("severity"));
  severity_->setRange(1, 10);
  severity_->setPageStep(1);
  severity_->setTickPosition(QSlider::TicksBelow);
  // A stored severity outside 1 to 10 is pulled to the nearer end, 14 to 10 for example, and OK
  // then writes back the clamped value.
  severity_->setValue(std::clamp(working_.nonlinear_severity, 1, 10));
  // Checked once the slider exists: the choice's toggle sets the slider's enabling.
  choices_[static_cast<size_t>(std::clamp(working_.nonlinear_equation, 0, 3))]->setChecked(true);
  auto* severity_row = new QGridLayout;
  severity_row->addWidget(new QLabel(QStringLiteral("Severity"), this), 0, 0, 1, 3, Qt::AlignHCenter);
  severity_row->addWidget(new QLabel(QStringLiteral("Less"), this), 1, 0);
  severity_row->addWidget(severity_, 1, 1);
  severity_row->addWidget(new QLabel(QStringLiteral("More"), this), 1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(target);
  layout->addLayout(severity_row);
  layout->addWidget(MakeDialogButtons(this, QStringLiteral("dispset")));
  UpdateEnabling();
}

// The buttons share one parent, so Qt keeps them exclusive and the first checked one is the
// answer; 0 is the fallback when none is checked.
int CNonLinearDlg::Chosen() const {
  for (int k = 0; k < 4; ++k)
    if (choices_[static_cast<size_t>(k)]->isChecked()) return k;
  return 0;
}

void CNonLinearDlg::UpdateEnabling() {
  severity_->setEnabled(Chosen() != 0);
}

// The severity is stored for choice 0 too: a disabled slider keeps its value, so it is there again
// when another choice is made later.
void CNonLinearDlg::accept() {
  working_.nonlinear_equation = Chosen();
  working_.nonlinear_severity = severity_->value();
  QDialog::accept();
}

}  // namespace tervalon::gui
