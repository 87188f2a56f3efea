/*
 * Checks that a Frobisher file can be imported, then asks two questions and records the answers as
 * options. The name clash and the trial read come first, so the user answers nothing for a file
 * that would fail. Options are added only after both dialogs are accepted.
 */
#include "gui/imports/frobisher_dlg.h"

#include <vector>

#include "core/imports/frobisher.h"
#include "core/model/project_file.h"
#include "gui/app/dialogs/data_order_dlg.h"
#include "gui/app/dialogs/new_file_dlg.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

bool RunFrobisherDialogs(QWidget* parent, const std::filesystem::path& file, const ProjectFile& project,
                         const OptionsBlock& app_options, CommandArgs& options) {
  (void)app_options;
  const std::string name = ImportNameFromFile(file);
  ImportFailure failure;
  // The clash is tested on the name derived from the file, before the user can choose another
  // prefix.
  if (name == project.Name() || project.FindEntry(name)) {
    AppPrompter().Message(kNameTakenMessage, name);
    AppPrompter().Message(kFrobisherErrorMessage);
    return false;
  }
  // The whole layout is checked before anything is asked.
  const ImportContext context{project, ImportRangeOf(project)};
  std::vector<FrobisherBlock> blocks;
  // The real order is not known yet, so the default one serves for this trial; the blocks it
  // yields are not used afterwards.
  if (!ReadFrobisherBlocks(file, context, name, FrobisherDefaultOrder(), &blocks, nullptr, failure)) {
    AppPrompter().Message(failure.message, failure.detail);
    return false;
  }
  CNewFileDlg prefix(project, QString::fromStdString(name), CNewFileDlg::Mode::New, parent);
  if (prefix.exec() != QDialog::Accepted) return false;
  CDataOrderDlg order(FrobisherDefaultOrder(), 1, false, parent);
  if (order.exec() != QDialog::Accepted) return false;
  options.emplace_back("--name", prefix.Name());
  PutFrobisherOrder(order.Order(), options);
  return true;
}

}  // namespace tervalon::gui
