#pragma once
// "EPE Magnetometer Import": what the survey of the file found, and how its lines fall into
// grids, with the readings a line should hold shown as the numbers change.

#include <QDialog>
#include <filesystem>
#include <string>

#include "core/imports/epe_text.h"
#include "core/model/command_option.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace tervalon {
class ProjectFile;
class OptionsBlock;
}  // namespace tervalon

namespace tervalon::gui {

class CNameEdit;

class CEpeImportDlg : public QDialog {
  Q_OBJECT
 public:
  CEpeImportDlg(const ProjectFile& project, const EpeSurvey& survey, const QString& name, QWidget* parent = nullptr);

  std::string Name() const;
  // The three numbers as entered; an empty or unreadable field gives 0.
  EpeLayout Layout() const;

  void accept() override;

 private:
  void UpdateExpected();

  const ProjectFile& project_;
  EpeSurvey survey_;
  CNameEdit* name_;
  QLineEdit* lines_per_grid_;
  QLineEdit* line_length_;
  QLineEdit* readings_per_metre_;
  QLabel* expected_;
  QDialogButtonBox* buttons_;
};

// The dialog's entry in the import dialogs' table: surveys the file (showing why when it cannot),
// runs the dialog and gives its answers as --name and the layout options.
bool RunEpeImportDialog(QWidget* parent, const std::filesystem::path& file, const ProjectFile& project,
                        const OptionsBlock& app_options, CommandArgs& options);

}  // namespace tervalon::gui
