#pragma once
// "Easy XYZ Import": the new grid's name, the origin, the dummy rule (starting with the one the
// values suggest) and what the survey of the file found along each axis.

#include <QDialog>
#include <filesystem>
#include <string>

#include "core/imports/xyz_import.h"
#include "core/model/command_option.h"

namespace tervalon {
class ProjectFile;
class OptionsBlock;
}  // namespace tervalon

namespace tervalon::gui {

class CNameEdit;
class COriginBox;
class CDummyValueBox;

class CEasyXyzDlg : public QDialog {
  Q_OBJECT
 public:
  CEasyXyzDlg(const ProjectFile& project, const XyzSurvey& survey, const QString& name, QWidget* parent = nullptr);

  std::string Name() const;
  PointOrigin Origin() const;
  // Valid after accept().
  DummyRule Rule() const { return rule_; }

  void accept() override;

 private:
  const ProjectFile& project_;
  const XyzSurvey& survey_;
  CNameEdit* name_;
  COriginBox* origin_;
  CDummyValueBox* dummy_;
  DummyRule rule_;
};

// The dialog's entry in the import dialogs' table: surveys the file (saying why when it cannot),
// runs the dialog and gives its answers as --name, --origin and --dummy.
bool RunEasyXyzDialog(QWidget* parent, const std::filesystem::path& file, const ProjectFile& project,
                      const OptionsBlock& app_options, CommandArgs& options);

}  // namespace tervalon::gui
