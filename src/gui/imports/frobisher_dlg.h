#pragma once
// The questions of a Frobisher import: the file is checked first, then "New File" asks for the
// prefix of the grids' names and the "Data Order Selector" for the order the readings were taken.

#include <filesystem>

#include "core/model/command_option.h"

class QWidget;

namespace tervalon {
class ProjectFile;
class OptionsBlock;
}  // namespace tervalon

namespace tervalon::gui {

// The entry in the import dialogs' table: gives the answers as --name and the order options.
// False when the check fails (its message shown) or either dialog is cancelled.
bool RunFrobisherDialogs(QWidget* parent, const std::filesystem::path& file, const ProjectFile& project,
                         const OptionsBlock& app_options, CommandArgs& options);

}  // namespace tervalon::gui
