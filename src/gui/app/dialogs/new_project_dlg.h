#pragma once
// "New Project": the name of a new project folder inside the data directory.

#include <QDialog>
#include <filesystem>
#include <string>

class QDialogButtonBox;

namespace tervalon::gui {

class CNameEdit;

class CNewProjectDlg : public QDialog {
  Q_OBJECT
 public:
  // `data_directory` is where the project's folder will be made.
  explicit CNewProjectDlg(std::filesystem::path data_directory, QWidget* parent = nullptr);

  std::string Name() const;

  void accept() override;

 private:
  std::filesystem::path data_directory_;
  CNameEdit* name_;
  QDialogButtonBox* buttons_;
};

}  // namespace tervalon::gui
