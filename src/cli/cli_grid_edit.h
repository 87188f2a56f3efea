#pragma once
// tervalon-cli grid set / invalid / empty / shift: the spreadsheet's cell edits on a geophysics
// data file, dispatched by the grid group (cli_grid.cpp).

#include "cli/cli_common.h"

namespace tervalon::cli {

extern const Subcommand kGridSetCommand;
extern const Subcommand kGridInvalidCommand;
extern const Subcommand kGridEmptyCommand;
extern const Subcommand kGridShiftCommand;

}  // namespace tervalon::cli
