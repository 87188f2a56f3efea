#include "gui/gridedit/value_edit_box.h"

#include <string>

namespace tervalon::gui {

CValueEditBox::CValueEditBox(int decimals, const ValueEditRange& range, QWidget* parent)
    : QLineEdit(parent), decimals_(decimals), range_(range) {
  setMaxLength(kValueEditMaxLength);
  connect(this, &QLineEdit::textChanged, this, &CValueEditBox::Reread);
  SetValue(0);
}

void CValueEditBox::SetValue(int32_t hundredths) {
  const ShownValue shown = ShowValue(hundredths, decimals_, range_);
  setMaxLength(kValueEditMaxLength);
  const QString text = QString::fromStdString(shown.text);
  if (text == this->text()) {
    Reread();  // no change signal for the same text, yet it must still pass the rules
  } else {
    setText(text);
  }
}

void CValueEditBox::Reread() {
  // The box's own rewrite changes the text again; that change is already well formed.
  if (rereading_) return;
  rereading_ = true;
  const std::string shown = text().toStdString();
  const ReadValueResult r = ReadValue(shown, decimals_, range_);
  const QString result = QString::fromStdString(r.text);
  if (r.rewritten) {
    // Widen the limit first: a limit below the new text would cut it and change the value.
    if (maxLength() < r.max_length) setMaxLength(r.max_length);
    setText(result);
    setCursorPosition(static_cast<int>(result.size()));
  }
  setMaxLength(r.max_length);
  if (r.value == 0) setSelection(r.selection_start, r.selection_end - r.selection_start);
  rereading_ = false;
  if (r.value != value_) {
    value_ = r.value;
    emit ValueChanged(value_);
  }
}

}  // namespace tervalon::gui
