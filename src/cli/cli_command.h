#pragma once
// tervalon-cli's commands. Each command group lives in its own cli_<group>.cpp and registers
// itself with a static CliCommand, so adding a group never edits a central table.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tervalon::cli {

using Args = std::vector<std::string>;
// Runs a command group with the arguments after its name; gives the process exit code.
using CommandFn = std::function<int(const Args& args, std::ostream& out, std::ostream& err)>;

struct CommandInfo {
  std::string name;
  std::string summary;  // one line for the top-level --help
  CommandFn run;
};

std::vector<CommandInfo>& Commands();

struct CliCommand {
  CliCommand(std::string name, std::string summary, CommandFn run) {
    Commands().push_back({std::move(name), std::move(summary), std::move(run)});
  }
};

// True when the arguments ask for help ("--help" or "-h" anywhere).
bool WantsHelp(const Args& args);

// Failure exit codes: 1 the operation failed, 2 the command line was wrong.
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// Parses a whole decimal integer; false for anything else.
bool ParseArgInt(std::string_view text, long long& out);

}  // namespace tervalon::cli
