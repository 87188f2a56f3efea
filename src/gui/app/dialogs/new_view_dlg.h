#pragma once
// "New View": the name of a new, empty main view, its size in grids, the size of one grid in
// metres and the readings per metre.

#include <QDialog>
#include <string>

class QDialogButtonBox;
class QSpinBox;

namespace tervalon {
class ProjectFile;
}

namespace tervalon::gui {

class CNameEdit;

class CNewViewDlg : public QDialog {
  Q_OBJECT
 public:
  // Starts at 1 by 1 grids of the project's current grid defaults.
  explicit CNewViewDlg(const ProjectFile& project, QWidget* parent = nullptr);

  std::string Name() const;
  int ViewWidth() const;   // grids
  int ViewHeight() const;  // grids
  int GridWidth() const;   // metres
  int GridHeight() const;  // metres
  int ReadPerMetreX() const;
  int ReadPerMetreY() const;

  void accept() override;

 private:
  const ProjectFile& project_;
  CNameEdit* name_;
  QSpinBox* view_width_;
  QSpinBox* view_height_;
  QSpinBox* grid_width_;
  QSpinBox* grid_height_;
  QSpinBox* read_x_;
  QSpinBox* read_y_;
  QDialogButtonBox* buttons_;
};

}  // namespace tervalon::gui
