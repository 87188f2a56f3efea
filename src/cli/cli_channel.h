#pragma once
// The channel file's PNG export, reached from "tervalon-cli export png" for a .sch file.

#include <ostream>

#include "cli/cli_command.h"

namespace tervalon::cli {

// True when the first file name of an export's arguments is a channel file (".sch").
bool IsChannelExport(const Args& args);
// "export png <file.sch> <out.png> [--magnification N]": the picture of the channel file as its
// window shows it.
int ExportChannelPngCommand(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tervalon::cli
