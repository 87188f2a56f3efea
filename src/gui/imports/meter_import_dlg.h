#pragma once
// "Meter Import": what a new import downloads from which instrument. The rules of which fields
// are offered and of what OK accepts are the core's; the dialog maps its widgets onto them.

#include <QDialog>

#include "core/imports/download/meter_import.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace tervalon {
class ProjectFile;
}

namespace tervalon::gui {

class CNameEdit;

class CMeterImportDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CMeterImportDlg(const ProjectFile& project, QWidget* parent = nullptr);

  // What OK accepted; the choice as first shown until then.
  const MeterImportResult& Result() const { return result_; }
  void accept() override;

  // The widget a refusal about `field` focuses.
  QWidget* FieldWidget(MeterImportField field) const;

 private:
  QLayout* BuildLayout();
  void Connect();
  // The widgets' text and choices into the form (the rules work on it).
  void ReadFields();
  // The form's fields and enabling into the widgets.
  void ShowForm();
  void ShowBaudRates();

  void InstrumentChosen(int index);
  void QuantityChosen();
  void MultiplexerChosen(int index);
  void SplitTicked(bool ticked);

  const ProjectFile& project_;
  MeterImportForm form_;
  MeterImportResult result_;
  bool showing_ = false;  // the widgets are being set from the form: their signals are not the user's

  CNameEdit* name_;
  QComboBox* hardware_;
  QComboBox* com_port_;
  QComboBox* baud_rate_;
  QRadioButton* grids_;
  QRadioButton* readings_;
  QRadioButton* all_;
  QLineEdit* grid_quantity_;
  QLineEdit* grid_start_;
  QLineEdit* reading_quantity_;
  QLineEdit* reading_start_;
  QLineEdit* metres_along_;
  QLineEdit* read_per_metre_;
  QLineEdit* metres_across_;
  QLineEdit* lines_per_metre_;
  QCheckBox* zero_drift_;
  QComboBox* multiplexer_;
  QCheckBox* split_;
  CNameEdit* prefix_;
  QPlainTextEdit* instructions_;
  QDialogButtonBox* buttons_;
};

}  // namespace tervalon::gui
