// tervalon-cli batch <script>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "core/filters/batch_script.h"

namespace tervalon::cli {
namespace {

// Runs a script of commands inside one process. The script is read and parsed as a whole before
// its first line runs, so a parse error leaves nothing done. The first word of each parsed line is
// looked up in Commands() and the rest become its arguments. Results go straight to the caller's
// output, while messages are held back to gain a line number. The first nonzero code ends the loop
// and becomes the exit code.
constexpr std::string_view kHelp =
    "Usage:\n"
    "  tervalon-cli batch <script>\n"
    "      Runs the commands of a plain text file, one a line, exactly as they would run typed\n"
    "      after tervalon-cli (\"filter grid1.svw despike --threshold 2.5\"). Blank lines and\n"
    "      lines starting with # are skipped; a word with blanks goes in double quotes\n"
    "      (\"my survey/grid 1.svw\"), with \\\" and \\\\ for a quote and a backslash inside them.\n"
    "      The lines run in order, each to its end (a replay line uses every core for its\n"
    "      views); the first that fails stops the script with its line number, and what the\n"
    "      lines before it did stays done.\n";

// Whole file, or false with the cause; a script is small, so a large file is no script.
bool ReadScript(const std::string& path, std::string& text, std::string& cause) {
  // With an error_code a missing file becomes a cause to report; the overload without one would
  // throw.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    cause = ec.message();
    return false;
  }
  if (size > kMaxBatchScriptBytes) {
    cause = "larger than " + std::to_string(kMaxBatchScriptBytes >> 20) + " MiB, too large for a script";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    cause = "cannot be opened";
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The size was taken before the file was opened, so the limit is checked again on what was
  // really read.
  if (in.bad() || text.size() > kMaxBatchScriptBytes) {
    cause = "cannot be read";
    return false;
  }
  return true;
}

// Every line of a command's messages, after its line number.
void ShowMessages(std::ostream& err, size_t number, const std::string& messages) {
  // A last line without a newline still gets one, and a command that left no messages prints
  // nothing.
  std::istringstream lines(messages);
  for (std::string line; std::getline(lines, line);) err << "line " << number << ": " << line << "\n";
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  if (WantsHelp(args)) {
    out << kHelp;
    return 0;
  }
  if (args.size() != 1) {
    err << kHelp;
    return kUsage;
  }
  std::string text, cause;
  if (!ReadScript(args[0], text, cause)) {
    err << "tervalon-cli batch: " << args[0] << ": " << cause << "\n";
    return kFailed;
  }
  std::vector<ScriptLine> lines;
  if (!ParseBatchScript(text, lines, cause)) {
    err << "tervalon-cli batch: " << args[0] << ": " << cause << "; nothing was run\n";
    return kUsage;
  }
  for (const ScriptLine& line : lines) {
    const std::string& name = line.words.front();
    const CommandInfo* command = nullptr;
    for (const CommandInfo& c : Commands())
      if (c.name == name) command = &c;
    // Stays kUsage when no command is run, so an unknown name or a nested batch stops the script
    // as a wrong command line does.
    int rc = kUsage;
    if (!command) {
      err << "line " << line.number << ": unknown command '" << name << "'\n";
    } else if (name == "batch") {
      err << "line " << line.number << ": a script cannot run another script\n";
    } else {
      // Collected until the command ends, then shown whether it succeeded or failed.
      std::ostringstream messages;
      // The command's own name is dropped: "filter grid1.svw despike" calls filter with
      // "grid1.svw" and "despike".
      rc = command->run(Args(line.words.begin() + 1, line.words.end()), out, messages);
      ShowMessages(err, line.number, messages.str());
    }
    if (rc != 0) {
      err << "tervalon-cli batch: stopped at line " << line.number << ": " << line.text << "\n";
      return rc;
    }
  }
  return 0;
}

const CliCommand kBatchCommand("batch", "run a script of tervalon-cli commands, one a line, stopping at a failure",
                               Run);

}  // namespace
}  // namespace tervalon::cli
