#pragma once
// "Import File Position": where in an import the readings loaded into a data grid begin, as a
// grid (block) of the import or as a reading, each counted from 1.

#include <QDialog>

#include "core/gridedit/grid_fill.h"

class QRadioButton;
class QSpinBox;

namespace tervalon::gui {

class CResDatImportDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CResDatImportDlg(QWidget* parent = nullptr);

  // The position chosen (after OK).
  ImportPosition Position() const;

  QRadioButton* GridButton() const { return grid_; }
  QRadioButton* ReadingButton() const { return reading_; }
  QSpinBox* GridNumber() const { return grid_number_; }
  QSpinBox* ReadingNumber() const { return reading_number_; }

  // Refuses a number below 1 with "Invalid start position".
  void accept() override;

 private:
  void UpdateEnabling();

  QRadioButton* grid_;
  QRadioButton* reading_;
  QSpinBox* grid_number_;
  QSpinBox* reading_number_;
};

}  // namespace tervalon::gui
