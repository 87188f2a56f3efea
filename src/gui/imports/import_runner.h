#pragma once
// One import from the "Import From File" menu, the same for every format: choose the file, answer
// the format's dialog when it has one, read, and only then write the documents and enter them.

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "core/imports/importer.h"

class QWidget;

namespace tervalon {
class OptionsBlock;
class Prompter;
class ProjectFile;
}  // namespace tervalon

namespace tervalon::gui {

// A reader's failure as the frame shows it: the format's message with where and why as its detail,
// then the general message when there is one; nothing for a cancel (no message). The import
// dialogs show a failed look at the file the same way.
void ShowImportFailure(Prompter& prompter, const ImportFailure& failure);

// The file dialog's filters of an importer, in Qt's form ("Grid Files (*.xgd *.XGD);;...").
QString ImportFileFilters(const ImporterInfo& importer);

// The file dialog: the importer's filters and default extension, starting in `directory`. Empty
// when cancelled.
std::filesystem::path ChooseImportFile(QWidget* parent, const ImporterInfo& importer,
                                       const std::filesystem::path& directory);

// Imports `file`: the format's dialog, the read, then CommitImport. A failure shows the format's
// message (with where and why as its detail) and then the general message when there is one, and
// leaves the project as it was. Gives the names of the documents made (empty: none).
std::vector<std::string> ImportFile(QWidget* parent, const ImporterInfo& importer, const std::filesystem::path& file,
                                    ProjectFile& project, const OptionsBlock& app_options, Prompter& prompter);

// ChooseImportFile in the project's folder, then ImportFile.
std::vector<std::string> RunImport(QWidget* parent, const ImporterInfo& importer, ProjectFile& project,
                                   const OptionsBlock& app_options, Prompter& prompter);

}  // namespace tervalon::gui
