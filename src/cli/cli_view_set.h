#pragma once
// tervalon-cli view set, and what the export group shares with it: opening a main view file
// with its project, and parsing comma-separated numbers.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "cli/cli_command.h"

namespace tervalon {
class MainViewFile;
class ProjectFile;
}  // namespace tervalon

namespace tervalon::cli {

extern const char* const kViewSetHelp;
int ViewSet(const Args& args, std::ostream& out, std::ostream& err);

// Opens the view's project and reads the view; on failure the message (with the file and the
// cause) is on `err`.
bool OpenViewFile(const std::filesystem::path& path, ProjectFile& project, MainViewFile& view, std::ostream& err);

// Exactly `count` decimal numbers separated by commas; nothing for anything else.
std::optional<std::vector<double>> ParseRealList(std::string_view text, size_t count);

}  // namespace tervalon::cli
