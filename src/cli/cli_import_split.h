#pragma once
// tervalon-cli import split: cutting an import into data grids (and the multiplexer split of a
// MultiDepth import) as "Create Data Grids" does.

#include <ostream>

#include "cli/cli_command.h"

namespace tervalon::cli {

extern const char* const kImportSplitHelp;
int ImportSplit(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tervalon::cli
