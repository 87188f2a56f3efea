// tervalon-cli: headless work over the core library.
#include <algorithm>
#include <iostream>

#include "cli/cli_command.h"

namespace tervalon::cli {

// A function-local static is built on the first call, so the list is ready even when a global
// object in another source file asks for it before main runs.
std::vector<CommandInfo>& Commands() {
  static std::vector<CommandInfo> commands;
  return commands;
}

bool WantsHelp(const Args& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

// Takes an optional sign and decimal digits only, without spaces; out is left alone on failure.
// "-12" skips the sign, builds 1 and then 12, and stores -12.
bool ParseArgInt(std::string_view text, long long& out) {
  if (text.empty()) return false;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Testing after each digit keeps v small enough that the next multiplication by 10 cannot
    // overflow.
    if (v > (1LL << 40)) return false;
  }
  out = text[0] == '-' ? -v : v;
  return true;
}

namespace {
void PrintUsage(std::ostream& out) {
  out << "Usage: tervalon-cli <command> [arguments]\n\n"
         "Headless tools for Tervalon geophysics projects.\n\nCommands:\n";
  // A copy is sorted, so the shared list keeps its own order.
  auto commands = Commands();
  std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  // Summaries start in one column: "view" gets 6 spaces, and a name of 10 letters or more gets
  // one.
  for (const auto& c : commands)
    out << "  " << c.name << std::string(c.name.size() < 10 ? 10 - c.name.size() : 1, ' ') << c.summary << "\n";
  out << "\nRun 'tervalon-cli <command> --help' for a command's own help.\n";
}
}  // namespace

}  // namespace tervalon::cli

int main(int argc, char** argv) {
  using namespace tervalon::cli;
  Args args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintUsage(std::cerr);
    return kUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(std::cout);
    return 0;
  }
  for (const auto& c : Commands()) {
    // The command receives the arguments without its own name.
    if (c.name == args[0]) return c.run(Args(args.begin() + 1, args.end()), std::cout, std::cerr);
  }
  std::cerr << "tervalon-cli: unknown command '" << args[0] << "'\n";
  PrintUsage(std::cerr);
  return kUsage;
}
