/*
 * Offers a radius on a slider and keeps it in range at both ends: the starting value is checked on
 * the way in and the result clamped on the way out.
 */
#include "gui/filters/geo_mean_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "core/filters/remove_geology.h"
#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

CGeoMeanDlg::CGeoMeanDlg(int radius, QWidget* parent) : QDialog(parent), slider_(new QSlider(Qt::Horizontal, this)) {
  setWindowTitle("Mean Sample Size");
  slider_->setObjectName("radius");
  slider_->setRange(kMinGeologyRadius, kMaxGeologyRadius);
  slider_->setSingleStep(1);
  slider_->setPageStep(1);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(1);
  slider_->setMinimumWidth(240);
  // A radius out of range opens the dialog at the default, not at the nearest end: with a range of
  // 1 to 10, an 11 given straight to the slider would have become 10.
  const bool usable = radius >= kMinGeologyRadius && radius <= kMaxGeologyRadius;
  slider_->setValue(usable ? radius : kDefaultGeologyRadius);

  // The labels sit under their ticks: 4 steps from 1 to 5, 5 steps from 5 to 10.
  auto* labels = new QHBoxLayout;
  // The label texts are fixed while the range comes from constants, so changing the constants
  // means changing the texts too.
  labels->addWidget(new QLabel("1", this));
  labels->addStretch(5 - kMinGeologyRadius);
  labels->addWidget(new QLabel("5", this));
  labels->addStretch(kMaxGeologyRadius - 5);
  labels->addWidget(new QLabel("10", this));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(slider_);
  layout->addLayout(labels);
  layout->addSpacing(8);
  layout->addWidget(MakeDialogButtons(this, "filters"));
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int CGeoMeanDlg::Radius() const {
  return std::clamp(slider_->value(), kMinGeologyRadius, kMaxGeologyRadius);
}

}  // namespace tervalon::gui
