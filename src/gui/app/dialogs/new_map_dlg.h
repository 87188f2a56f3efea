#pragma once
// "New Map": the name of a new map and its size in grids.

#include <QDialog>
#include <string>

class QDialogButtonBox;
class QSpinBox;

namespace tervalon {
class ProjectFile;
}

namespace tervalon::gui {

class CNameEdit;

class CNewMapDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CNewMapDlg(const ProjectFile& project, QWidget* parent = nullptr);

  std::string Name() const;
  int MapWidth() const;   // grids
  int MapHeight() const;  // grids

  void accept() override;

 private:
  const ProjectFile& project_;
  CNameEdit* name_;
  QSpinBox* width_;
  QSpinBox* height_;
  QDialogButtonBox* buttons_;
};

}  // namespace tervalon::gui
