#pragma once
// "Destripe": the method, the orientation of the lines and the area affected, opened as the
// analysis and the view decide (DestripeDialogStart).

#include <QDialog>

#include "core/filters/destripe.h"

class QRadioButton;

namespace tervalon::gui {

class CDestripeDlg : public QDialog {
  Q_OBJECT
 public:
  CDestripeDlg(const DestripeDialogStart& start, QWidget* parent = nullptr);

  // The choices, with the selection and passes the dialog was opened with.
  DestripeParams Params() const;

  QRadioButton* MethodButton(DestripeMethod method) const;
  QRadioButton* OrientationButton(DestripeOrientation orientation) const;
  QRadioButton* SelectionButton() const { return selection_; }
  QRadioButton* EverythingButton() const { return everything_; }

 private:
  DestripeParams start_;
  QRadioButton* methods_[4];
  QRadioButton* horizontal_;
  QRadioButton* vertical_;
  QRadioButton* selection_;
  QRadioButton* everything_;
};

}  // namespace tervalon::gui
