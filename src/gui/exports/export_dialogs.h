#pragma once
// The options dialogs of the data exports: "XYZ Export Options" (the 0,0 origin and the dummy
// value written for cells without a reading) and "VRML Export" (readings per metre, elevation,
// colours, clipping, view on save and the corner the model is seen from).

#include <QDialog>

#include "core/exports/vrml_export.h"
#include "core/exports/xyz_export.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace tervalon::gui {

class CXyzExportDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CXyzExportDlg(QWidget* parent = nullptr);
  XyzOptions Options() const;
  // OK with "Other Dummy Value" and no text: "You must enter a dummy value", the dialog stays.
  void accept() override;

 private:
  void UpdateOther();
  QButtonGroup* origin_;
  QButtonGroup* dummy_;
  QLineEdit* other_;
};

class CVrmlExportDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CVrmlExportDlg(const VrmlOptions& initial, QWidget* parent = nullptr);
  VrmlOptions Options() const;

 private:
  QSpinBox* x_readings_;
  QSpinBox* y_readings_;
  QSpinBox* elevation_;
  QComboBox* ground_;
  QComboBox* sky_;
  QCheckBox* clipping_;
  QCheckBox* view_on_save_;
  QComboBox* view_from_;
};

}  // namespace tervalon::gui
