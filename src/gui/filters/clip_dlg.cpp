/*
 * Collects the area, range and effect of a clip and refuses to close with OK on an invalid range.
 * The constructor fills the controls from the caller's bounds and selection state, Params() reads
 * them back at any time, and accept() tests that same result, so what was checked is what the
 * caller receives.
 */
#include "gui/filters/clip_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/app/dialogs/dialog_parts.h"
#include "gui/gridedit/value_edit_box.h"

namespace tervalon::gui {

CClipDataDlg::CClipDataDlg(int32_t low, int32_t high, bool has_selection, int decimals, const ValueEditRange& range,
                           QWidget* parent)
    : QDialog(parent),
      all_(new QRadioButton("&All Data", this)),
      selection_(new QRadioButton("&Selection Only", this)),
      from_(new CValueEditBox(decimals, range, this)),
      to_(new CValueEditBox(decimals, range, this)),
      max_min_(new QRadioButton("Clip To &Max/Min", this)),
      invalid_(new QRadioButton("Clipped Values &Invalid", this)) {
  setWindowTitle("Clip Data");
  from_->setObjectName("from");
  to_->setObjectName("to");
  from_->SetValue(low);
  to_->SetValue(high);

  auto* area = new QGroupBox("Affected Area", this);
  auto* area_layout = new QVBoxLayout(area);
  // Adding a button to this layout makes the group box its parent. Radio buttons exclude each
  // other among siblings, so the area pair and the effect pair are independent only after this,
  // and each pair is checked after its own move.
  area_layout->addWidget(all_);
  area_layout->addWidget(selection_);
  (has_selection ? selection_ : all_)->setChecked(true);
  // Without a selection "All Data" is checked and this button cannot be clicked, so Params()
  // cannot report selection_only.
  selection_->setEnabled(has_selection);

  auto* clip_range = new QGroupBox("Clip Range", this);
  auto* form = new QFormLayout(clip_range);
  form->addRow(MakeLabel("&From:", from_, this), from_);
  form->addRow(MakeLabel("&To:", to_, this), to_);

  auto* effect = new QGroupBox("Effect", this);
  auto* effect_layout = new QVBoxLayout(effect);
  effect_layout->addWidget(max_min_);
  effect_layout->addWidget(invalid_);
  max_min_->setChecked(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(area);
  layout->addWidget(clip_range);
  layout->addWidget(effect);
  layout->addWidget(MakeDialogButtons(this, "filters"));
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

ClipParams CClipDataDlg::Params() const {
  ClipParams p;
  p.selection_only = selection_->isChecked();
  p.from = from_->Value();
  p.to = to_->Value();
  // One of the pair is always checked, so testing a single button decides the effect.
  p.effect = invalid_->isChecked() ? ClipEffect::kInvalid : ClipEffect::kToMaxMin;
  return p;
}

void CClipDataDlg::accept() {
  if (!ClipRangeValid(Params())) {
    // The dialog stays open with the entries kept, and the From box is passed along as the field
    // concerned.
    Refuse(kInvalidValueRangeMessage, from_);
    return;
  }
  QDialog::accept();
}

}  // namespace tervalon::gui
