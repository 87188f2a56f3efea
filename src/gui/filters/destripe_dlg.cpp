/*
 * Collects the method, orientation and area of a destripe. The constructor groups the radio
 * buttons, disables what the view does not offer and checks one button in each group; Params()
 * lays the checked choices over the stored start values. The position of a button in methods_ is
 * the numeric value of its DestripeMethod, and both MethodButton() and Params() convert by that
 * rule, so the array and the enum must keep the same order.
 */
#include "gui/filters/destripe_dlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <initializer_list>

#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

namespace {
QGroupBox* MakeGroup(const QString& title, std::initializer_list<QRadioButton*> buttons, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(group);
  // Adding to the layout makes the group box the button's parent, which is what limits exclusion
  // to the buttons of one group.
  for (QRadioButton* b : buttons) layout->addWidget(b);
  layout->addStretch();
  return group;
}
}  // namespace

CDestripeDlg::CDestripeDlg(const DestripeDialogStart& start, QWidget* parent)
    : QDialog(parent),
      start_(start.params),
      methods_{new QRadioButton("&Zero Mean Line", this), new QRadioButton("&Grid Per Sensor Direction", this),
               new QRadioButton("&Image Per Sensor Direction", this), new QRadioButton("&Multi Zero Mean Line", this)},
      horizontal_(new QRadioButton("&Horizontal", this)),
      vertical_(new QRadioButton("&Vertical", this)),
      selection_(new QRadioButton("&Selection", this)),
      everything_(new QRadioButton("&Everything", this)) {
  setWindowTitle("Destripe");

  auto* groups = new QHBoxLayout;
  groups->addWidget(MakeGroup("Destripe Method", {methods_[0], methods_[1], methods_[2], methods_[3]}, this));
  auto* right = new QVBoxLayout;
  right->addWidget(MakeGroup("Orientation", {horizontal_, vertical_}, this));
  right->addWidget(MakeGroup("Affects", {selection_, everything_}, this));
  groups->addLayout(right);

  // The choices are set once the groups hold their buttons: before that all eight are siblings,
  // and checking one would clear the others.
  MethodButton(DestripeMethod::kGridPerSensor)->setEnabled(start.sensor_methods_enabled);
  MethodButton(DestripeMethod::kImagePerSensor)->setEnabled(start.sensor_methods_enabled);
  // The two per-sensor methods can be disabled by now, so the button for the start's method is
  // tested before it is checked. A disabled one would otherwise be the dialog's answer without the
  // user being able to choose it.
  QRadioButton* method = MethodButton(start.params.method);
  // A start naming a method that is not offered falls back to the one every view has.
  if (!method->isEnabled()) method = MethodButton(DestripeMethod::kMultiZeroMean);
  method->setChecked(true);

  OrientationButton(start.params.orientation)->setChecked(true);

  // When no selection is offered the other button is checked, even if the start asks for selection
  // only.
  selection_->setEnabled(start.selection_enabled);
  (start.selection_enabled && start.params.selection_only ? selection_ : everything_)->setChecked(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(MakeDialogButtons(this, "filters"));
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QRadioButton* CDestripeDlg::MethodButton(DestripeMethod method) const {
  const auto i = static_cast<int32_t>(method);
  // The range test guards the array: a value such as -1 or 4 gives the multi zero mean button
  // instead of reading outside the four entries.
  return i >= 0 && i < 4 ? methods_[i] : methods_[static_cast<int32_t>(DestripeMethod::kMultiZeroMean)];
}

QRadioButton* CDestripeDlg::OrientationButton(DestripeOrientation orientation) const {
  // Any value other than kVertical counts as horizontal, the same split that Params() makes on the
  // way back.
  return orientation == DestripeOrientation::kVertical ? vertical_ : horizontal_;
}

DestripeParams CDestripeDlg::Params() const {
  DestripeParams p = start_;
  // The reverse of MethodButton(): the index of the checked button, 0 to 3, is cast back to the
  // method. The start's method stays if none is checked.
  for (int i = 0; i < 4; ++i)
    if (methods_[i]->isChecked()) p.method = static_cast<DestripeMethod>(i);
  p.orientation = vertical_->isChecked() ? DestripeOrientation::kVertical : DestripeOrientation::kHorizontal;
  // The enabled state is tested too, so a selection that is not offered can never be reported as
  // chosen.
  p.selection_only = selection_->isEnabled() && selection_->isChecked();
  return p;
}

}  // namespace tervalon::gui
