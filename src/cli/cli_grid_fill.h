#pragma once
// tervalon-cli grid fill: loading readings into the empty cells of a geophysics data file, as the
// spreadsheet's "Import Data Into This File" entries do.

#include <ostream>

#include "cli/cli_command.h"

namespace tervalon::cli {

extern const char* const kGridFillHelp;
int GridFill(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tervalon::cli
