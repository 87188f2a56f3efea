#pragma once
// What the command groups of tervalon-cli share: messages on standard error, sub-command
// dispatch with help, and the texts of readings and data orders.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/cli_command.h"
#include "core/model/numbers.h"
#include "core/model/read_error.h"
#include "core/platform/prompter.h"

namespace tervalon {
class DataGrid;
struct DataOrder;
}  // namespace tervalon

namespace tervalon::cli {

// Messages go to standard error and are remembered; questions are answered No, so nothing is
// ever saved or replaced unasked.
class StreamPrompter : public Prompter {
 public:
  explicit StreamPrompter(std::ostream& err) : err_(err) {}
  void Message(std::string_view text) override {
    err_ << text << "\n";
    shown_ = true;
  }
  // "text: detail" on one line, so a script's log names the damaged file.
  void Message(std::string_view text, std::string_view detail) override {
    err_ << text;
    if (!detail.empty()) err_ << ": " << detail;
    err_ << "\n";
    shown_ = true;
  }
  Answer AskYesNo(std::string_view) override { return Answer::No; }
  Answer AskYesNoCancel(std::string_view) override { return Answer::No; }
  bool Shown() const { return shown_; }

 private:
  std::ostream& err_;
  bool shown_ = false;
};

struct Subcommand {
  std::string_view name;
  std::string_view help;  // printed for "<group> <name> --help"
  int (*run)(const Args& args, std::ostream& out, std::ostream& err);
};

// Runs the sub-command named by args[0] with the rest; "--help" after it prints its help, and
// "--help" alone, no arguments or an unknown name print `group_help`.
int RunSubcommands(std::string_view group, const Args& args, std::ostream& out, std::ostream& err,
                   std::string_view group_help, std::initializer_list<Subcommand> subcommands);

// A reading in hundredths as "12.34" / "-0.05".
inline std::string Hundredths(int64_t value) {
  return FormatHundredths(value);
}
// A reader's failure on standard error: "<message>: <file>: line N: <cause>", or the message
// and the file alone when the reader gave no cause.
void ShowReadFailure(std::ostream& err, std::string_view message, const std::filesystem::path& file,
                     const ReadError& error);
// "start top left, along x, zig-zag, sensors 1, spacing 0", or "not set".
std::string OrderText(const DataOrder& order);
// Every cell of a grid after a "Cells:" line: one grid row per line from the top, the readings
// with two decimals separated by tabs, "X" for an invalid cell and an empty field for an empty one.
void PrintCells(std::ostream& out, const DataGrid& grid);

}  // namespace tervalon::cli
