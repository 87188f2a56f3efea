#pragma once
// The B-scan's part of `tervalon-cli export png`: a .sbs picture as "Export PNG File" writes it.

#include <iosfwd>

#include "cli/cli_command.h"

namespace tervalon::cli {

// True when the first file named in `args` is a B-scan (".sbs").
bool NamesBScan(const Args& args);
// export png <file.sbs> <out.png>
int ExportBScanPngCommand(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tervalon::cli
