#pragma once
// "New Geophysics Data": the name, size in metres and readings per metre of a new data grid, with
// the size in readings shown as "Actual Size" while the numbers change.

#include <QDialog>
#include <string>

class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

namespace tervalon {
class ProjectFile;
}

namespace tervalon::gui {

class CNameEdit;

class CNewResDataDlg : public QDialog {
  Q_OBJECT
 public:
  // Starts from the project's current grid defaults (its manual-entry instrument record).
  explicit CNewResDataDlg(const ProjectFile& project, QWidget* parent = nullptr);

  std::string Name() const;
  int GridWidth() const;   // metres
  int GridHeight() const;  // metres
  int ReadPerMetreX() const;
  int ReadPerMetreY() const;

  void accept() override;

 private:
  void UpdateActualSize();

  const ProjectFile& project_;
  CNameEdit* name_;
  QSpinBox* width_;
  QSpinBox* height_;
  QSpinBox* read_x_;
  QSpinBox* read_y_;
  QLineEdit* actual_x_;
  QLineEdit* actual_y_;
  QDialogButtonBox* buttons_;
};

}  // namespace tervalon::gui
