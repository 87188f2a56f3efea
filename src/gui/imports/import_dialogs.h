#pragma once
// The import dialogs of the formats that ask before reading. Each turns the user's answers into
// the same options the command line takes, so the reader cannot tell a dialog from a command.

#include <filesystem>
#include <string_view>

#include "core/model/command_option.h"

class QWidget;

namespace tervalon {
class ProjectFile;
class OptionsBlock;
}  // namespace tervalon

namespace tervalon::gui {

// Runs the format's dialog for `file` and appends its answers to `options`. False: cancelled (or
// the file could not be looked at; the dialog then said why), nothing is read.
using ImportDialogFn = bool (*)(QWidget* parent, const std::filesystem::path& file, const ProjectFile& project,
                                const OptionsBlock& app_options, CommandArgs& options);

// The dialog of the importer named `cli_name` ("epe"), or null when it reads without asking.
ImportDialogFn ImportDialogFor(std::string_view cli_name);

}  // namespace tervalon::gui
