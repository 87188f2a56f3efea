#pragma once
// The value edit box: the field through which every dialog takes a reading. It applies the text
// rules of core/gridedit/value_edit.h after every edit, so it always shows a well-formed number
// in data units and holds the value in hundredths.

#include <QLineEdit>
#include <cstdint>

#include "core/gridedit/value_edit.h"

namespace tervalon::gui {

class CValueEditBox : public QLineEdit {
  Q_OBJECT
 public:
  CValueEditBox(int decimals, const ValueEditRange& range, QWidget* parent = nullptr);

  // Shows `hundredths` (clamped into the range); the text then passes through the read rules.
  void SetValue(int32_t hundredths);
  // Hundredths.
  int32_t Value() const { return value_; }

  int Decimals() const { return decimals_; }
  // Shows `hundredths` with other decimal places from now on (a dialog whose choice changes the
  // meaning of the box).
  void SetDecimalsAndValue(int decimals, int32_t hundredths) {
    decimals_ = decimals;
    SetValue(hundredths);
  }

 signals:
  void ValueChanged(int32_t hundredths);

 private:
  // After every change of the text: rewrite it when the rules ask to, select after the sign for
  // a zero, take the value.
  void Reread();

  int decimals_;
  ValueEditRange range_;
  int32_t value_ = 0;
  bool rereading_ = false;
};

}  // namespace tervalon::gui
