/*
 * Asks for a number and for what to do with it on a selection. The constructor fills the list by
 * casting 0 to kModifyChoices - 1 to ModifyChoice, so a row's index is the enum value itself.
 * ChoiceChanged refills the box whenever the row changes, and Choice and Value read their answers
 * straight from the widgets.
 */
#include "gui/filters/modify_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/app/dialogs/dialog_parts.h"
#include "gui/gridedit/value_edit_box.h"

namespace tervalon::gui {

CModifySelDlg::CModifySelDlg(int32_t remembered_mean, int32_t selection_mean, int decimals, const ValueEditRange& range,
                             QWidget* parent)
    : QDialog(parent),
      remembered_mean_(remembered_mean),
      selection_mean_(selection_mean),
      decimals_(decimals),
      value_(new CValueEditBox(decimals, range, this)),
      choice_(new QComboBox(this)) {
  setWindowTitle("Modify Selection");
  value_->setObjectName("value");
  choice_->setObjectName("modification");
  for (int i = 0; i < kModifyChoices; ++i) {
    const std::string_view text = ModifyChoiceText(static_cast<ModifyChoice>(i));
    choice_->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  choice_->setCurrentIndex(0);
  // Set by hand, because the signal is connected on the next line and the index set above
  // therefore reaches no slot.
  value_->SetDecimalsAndValue(ModifyChoiceDecimals(ModifyChoice::kAddSubAverage, decimals_), remembered_mean_);
  connect(choice_, &QComboBox::currentIndexChanged, this, &CModifySelDlg::ChoiceChanged);

  auto* form = new QFormLayout;
  form->addRow(MakeLabel("Value:", value_, this), value_);
  form->addRow(MakeLabel("Modification:", choice_, this), choice_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(MakeDialogButtons(this, "filters"));
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CModifySelDlg::ChoiceChanged(int index) {
  // Qt sends -1 when a list has no current row, which must not be cast to a ModifyChoice.
  if (index < 0 || index >= kModifyChoices) return;
  const auto choice = static_cast<ModifyChoice>(index);
  // Replaces whatever was typed for the earlier choice, places and value in one call, so the
  // number is not read with the old choice's places.
  value_->SetDecimalsAndValue(ModifyChoiceDecimals(choice, decimals_),
                              ModifyChoiceValue(choice, remembered_mean_, selection_mean_));
}

ModifyChoice CModifySelDlg::Choice() const {
  const int i = choice_->currentIndex();
  return i >= 0 && i < kModifyChoices ? static_cast<ModifyChoice>(i) : ModifyChoice::kAddSubAverage;
}

int32_t CModifySelDlg::Value() const {
  return value_->Value();
}

}  // namespace tervalon::gui
