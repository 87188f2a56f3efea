#pragma once
// "Import Traverse Data": which columns hold x, y and the value (by the header's names, or
// "Column 1".. without a header), the readings per metre along x and y and the origin, with the
// size of the grid they make shown as they change.

#include <QDialog>
#include <filesystem>
#include <string>

#include "core/imports/traverse_import.h"
#include "core/model/command_option.h"

class QComboBox;
class QLabel;
class QSpinBox;

namespace tervalon {
class ProjectFile;
class OptionsBlock;
}  // namespace tervalon

namespace tervalon::gui {

class CNameEdit;
class COriginBox;

class CTraverseImportDlg : public QDialog {
  Q_OBJECT
 public:
  CTraverseImportDlg(const ProjectFile& project, const std::filesystem::path& file, const TraverseLayout& layout,
                     const QString& name, QWidget* parent = nullptr);

  std::string Name() const;
  TraverseSettings Settings() const;
  // What the size field shows: "59 x 50 m (59 x 200 cells)", or why there is no grid.
  QString SizeText() const;

  void accept() override;

 private:
  void ReadPositions();
  void UpdateSize();

  const ProjectFile& project_;
  std::filesystem::path file_;
  CNameEdit* name_;
  QComboBox* columns_[3];
  QSpinBox* readings_x_;
  QSpinBox* readings_y_;
  COriginBox* origin_;
  QLabel* size_;
  TraverseReadings data_;
  bool have_data_ = false;
  ImportFailure read_failure_;
};

// The dialog's entry in the import dialogs' table: looks at the file's first line (saying why
// when it cannot), runs the dialog and gives its answers as --name and the traverse options.
bool RunTraverseImportDialog(QWidget* parent, const std::filesystem::path& file, const ProjectFile& project,
                             const OptionsBlock& app_options, CommandArgs& options);

}  // namespace tervalon::gui
