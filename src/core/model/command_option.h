#pragma once
// An option of a headless command (a filter, an importer) as the command line and its help show
// it, and the options given, in order. The desktop program's dialogs fill the same pairs, so a
// dialog's answers and a command line's options run one and the same code.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tervalon {

struct CommandOption {
  std::string_view name;      // "--threshold"
  std::string_view argument;  // "T"; empty for a flag
  std::string_view help;      // what it means and its default
};

// Name and value (empty for a flag), in the order given.
using CommandArgs = std::vector<std::pair<std::string, std::string>>;

// The value of the last `name` given, or null.
inline const std::string* FindArg(const CommandArgs& args, std::string_view name) {
  const std::string* found = nullptr;
  for (const auto& [n, v] : args)
    if (n == name) found = &v;
  return found;
}

}  // namespace tervalon
