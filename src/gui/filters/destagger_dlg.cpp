/*
 * Collects the settings of a destagger and draws a small picture of the stagger that matches them.
 * The constructor sets the controls from the start values, then connects them to Update(), which
 * redraws the picture and allows OK only when the slider is off its centre. Params() lays the
 * choices over the stored start values. StaggerPicture() draws each image on demand, so no image
 * files are needed.
 */
#include "gui/filters/destagger_dlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

namespace {

// Traverses drawn as arrows walking alternately both ways, with the readings as dots: left of the
// centre the dots lag the walking direction, right of it they lead, at the centre they line up.
QPixmap StaggerPicture(bool vertical, int side) {
  constexpr int kSize = 96, kLines = 4, kDots = 6;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  for (int line = 0; line < kLines; ++line) {
    // The four traverses lie at 14, 36, 58 and 80 across the 96 pixel square.
    const double across = 14 + line * 22.0;
    const bool forward = line % 2 == 0;
    // The sign follows the walking direction. With side -1 the dots of a forward line move by -5
    // and those of a backward line by +5, so both lag; with side 1 both signs turn and the dots
    // lead.
    const double shift = side * 5.0 * (forward ? 1 : -1);
    // Swaps the axes for vertical lines, so the drawing below is written once in terms of along
    // and across.
    auto at = [&](double along, double off) {
      return vertical ? QPointF(across + off, along) : QPointF(along, across + off);
    };
    p.setPen(QPen(Qt::gray, 1));
    p.drawLine(at(6, 0), at(kSize - 6, 0));
    // A forward line has its tip at 90 with the barbs ending at 84; a backward one has its tip at
    // 6 with the barbs ending at 12.
    const double tip = forward ? kSize - 6 : 6, back = forward ? -6 : 6;
    p.drawLine(at(tip, 0), at(tip + back, -4));
    p.drawLine(at(tip, 0), at(tip + back, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(forward ? QColor(200, 40, 40) : QColor(40, 40, 200));
    // Unshifted, the centres run from 16 to 81. With the shift of 5 and the radius of 3 the dots
    // span at most 8 to 89, inside the line from 6 to 90.
    for (int d = 0; d < kDots; ++d) p.drawEllipse(at(16 + d * 13 + shift, 0), 3, 3);
  }
  // The painter must let go of the pixmap before it is returned.
  p.end();
  return pixmap;
}

QRadioButton* Radio(const char* text, const char* name, QWidget* parent) {
  auto* b = new QRadioButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromUtf8(name));
  return b;
}

QGroupBox* Group(const char* title, QRadioButton* a, QRadioButton* b, QWidget* parent) {
  auto* box = new QGroupBox(QString::fromUtf8(title), parent);
  auto* l = new QVBoxLayout(box);
  l->addWidget(a);
  l->addWidget(b);
  auto* group = new QButtonGroup(box);  // each pair exclusive on its own
  group->addButton(a);
  group->addButton(b);
  return box;
}

}  // namespace

CDestaggerDlg::CDestaggerDlg(const DestaggerDialogStart& start, QWidget* parent)
    : QDialog(parent),
      start_(start.params),
      horizontal_(Radio("Horizontal", "horizontal", this)),
      vertical_(Radio("Vertical", "vertical", this)),
      one_(Radio("One", "one", this)),
      two_(Radio("Two", "two", this)),
      selection_(Radio("Selection", "selection", this)),
      entire_(Radio("Entire Image", "entire", this)),
      slider_(new QSlider(Qt::Horizontal, this)),
      picture_(new QLabel(this)) {
  setWindowTitle("Destagger");
  slider_->setObjectName("movement");
  slider_->setRange(kDestaggerSliderMin, kDestaggerSliderMax);
  // Set before the signals are connected, so Update() does not run while buttons_ is still unset.
  slider_->setValue(kDestaggerSliderCentre);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(1);
  slider_->setPageStep(1);
  picture_->setObjectName("picture");
  picture_->setAlignment(Qt::AlignCenter);

  auto* movement = new QGroupBox("Movement", this);
  auto* ml = new QVBoxLayout(movement);
  ml->addWidget(slider_);
  ml->addWidget(picture_);

  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(Group("Lines", horizontal_, vertical_, this));
  left->addWidget(Group("Sensors", one_, two_, this));
  left->addWidget(Group("Affect", selection_, entire_, this));
  top->addLayout(left);
  top->addWidget(movement);

  // Checked once each pair sits in its own group box, so the pairs are exclusive apart.
  (start.params.lines == DestaggerLines::kVertical ? vertical_ : horizontal_)->setChecked(true);
  // A data order of more than two sensors selects neither.
  if (start.params.sensors == 0) one_->setChecked(true);
  if (start.params.sensors == 1) two_->setChecked(true);
  selection_->setEnabled(start.selection_enabled);
  (start.selection_enabled && start.params.selection_only ? selection_ : entire_)->setChecked(true);
  buttons_ = MakeDialogButtons(this, "filters");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons_);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(slider_, &QSlider::valueChanged, this, &CDestaggerDlg::Update);
  // One button of the pair is enough: choosing either one toggles this one, and the vertical
  // button already has its new state when the signal arrives.
  connect(horizontal_, &QRadioButton::toggled, this, &CDestaggerDlg::Update);
  // First call by hand, since no signal has fired yet: it draws the first picture and disables OK
  // at the centre. It needs buttons_, created above.
  Update();
}

void CDestaggerDlg::Update() {
  const int s = slider_->value();
  const int side = s < kDestaggerSliderCentre ? -1 : s > kDestaggerSliderCentre ? 1 : 0;
  // Three pictures for each orientation: horizontal with the slider left of the centre gives 0 - 1
  // + 1 = 0, vertical with it right of the centre gives 3 + 1 + 1 = 5.
  const int index = (vertical_->isChecked() ? 3 : 0) + side + 1;
  // Moving the slider further on the same side keeps the index and skips the redraw. The initial
  // -1 matches no index, so the first call always draws.
  if (index != picture_index_) {
    picture_index_ = index;
    picture_->setPixmap(StaggerPicture(vertical_->isChecked(), side));
  }
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(s != kDestaggerSliderCentre);
}

DestaggerParams CDestaggerDlg::Params() const {
  // Starting from the stored values keeps whatever the dialog has no control for.
  DestaggerParams p = start_;
  p.lines = vertical_->isChecked() ? DestaggerLines::kVertical : DestaggerLines::kHorizontal;
  p.sensors = two_->isChecked() ? 1 : 0;
  p.slider = slider_->value();
  p.selection_only = selection_->isChecked() && selection_->isEnabled();
  return p;
}

}  // namespace tervalon::gui
