/*
 * Shows the despike threshold and flattening strength and returns them as DespikeParams.
 * ActionButton() maps an action to its radio button and Params() maps the checked button back, so
 * the two must be changed together when an action is added.
 */
#include "gui/filters/despike_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/app/dialogs/dialog_parts.h"
#include "gui/gridedit/value_edit_box.h"

namespace tervalon::gui {

CDespikeDlg::CDespikeDlg(const DespikeParams& initial, int decimals, const ValueEditRange& range, QWidget* parent)
    : QDialog(parent),
      threshold_(new CValueEditBox(decimals, range, this)),
      light_(new QRadioButton("Light", this)),
      normal_(new QRadioButton("Normal", this)),
      moose_(new QRadioButton("Sit On It Like A Moose", this)) {
  setWindowTitle("Despike");
  threshold_->setObjectName("threshold");
  threshold_->SetValue(initial.threshold);

  auto* form = new QFormLayout;
  form->addRow(MakeLabel("Threshold", threshold_, this), threshold_);

  auto* group = new QGroupBox("Flattening Effect", this);
  auto* actions = new QVBoxLayout(group);
  actions->addWidget(light_);
  actions->addWidget(normal_);
  actions->addWidget(moose_);
  // Checked after the three buttons have moved into the group box. One is thus chosen from the
  // start, and Params() has an answer even if the user touches nothing.
  ActionButton(initial.action)->setChecked(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(group);
  layout->addWidget(MakeDialogButtons(this, "filters"));
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QRadioButton* CDespikeDlg::ActionButton(DespikeAction action) const {
  switch (action) {
    case DespikeAction::kLight:
      return light_;
    case DespikeAction::kMoose:
      return moose_;
    case DespikeAction::kNormal:
      break;
  }
  return normal_;  // also for an action out of its range
}

DespikeParams CDespikeDlg::Params() const {
  DespikeParams p;
  p.threshold = threshold_->Value();
  // Normal is the remainder when neither of the others is checked. A start with an action out of
  // range opens on Normal and so comes back as kNormal, not as the value passed in.
  p.action = light_->isChecked()   ? DespikeAction::kLight
             : moose_->isChecked() ? DespikeAction::kMoose
                                   : DespikeAction::kNormal;
  return p;
}

}  // namespace tervalon::gui
