#pragma once
// "Split Import File Into Grids": the prefix of the grids an import is cut into.

#include <QDialog>
#include <string>

class QDialogButtonBox;

namespace tervalon::gui {

class CNameEdit;

class CSplitPrefixDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CSplitPrefixDlg(QWidget* parent = nullptr);
  std::string Prefix() const;
  void accept() override;

 private:
  CNameEdit* prefix_;
};

}  // namespace tervalon::gui
