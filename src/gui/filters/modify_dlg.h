#pragma once
// "Modify Selection": a value edit box and the modification. Each change of the choice sets the
// box (the remembered mean, the factor that moves the selection's mean to it, or 0) with the
// choice's decimal places; typed text is read with those places too.

#include <QDialog>

#include "core/filters/clip_modify.h"
#include "core/gridedit/value_edit.h"

class QComboBox;

namespace tervalon::gui {

class CValueEditBox;

class CModifySelDlg : public QDialog {
  Q_OBJECT
 public:
  // `remembered_mean`: the mean last shown by "Selection Information" (0 before);
  // `selection_mean`: the mean of the selection's valid readings.
  CModifySelDlg(int32_t remembered_mean, int32_t selection_mean, int decimals, const ValueEditRange& range,
                QWidget* parent = nullptr);

  ModifyChoice Choice() const;
  int32_t Value() const;

  CValueEditBox* ValueBox() const { return value_; }
  QComboBox* ChoiceList() const { return choice_; }

 private:
  void ChoiceChanged(int index);

  int32_t remembered_mean_;
  int32_t selection_mean_;
  int decimals_;
  CValueEditBox* value_;
  QComboBox* choice_;
};

}  // namespace tervalon::gui
