// tervalon-cli import show
#include <iostream>

#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "core/model/import_data.h"
#include "core/platform/prompter.h"

namespace tervalon::cli {
namespace {

constexpr const char* kHelp =
    "Usage:\n"
    "  tervalon-cli import show [--text] <file.sim>\n"
    "      Prints the import's name, parent, instrument and multiplexer mode, the number of\n"
    "      readings (valid, invalid, not set) and its block headers. With --text the readings\n"
    "      follow as text, one per line: the value with two decimals, X for an invalid reading,\n"
    "      an empty line for a reading not set.\n";

constexpr std::string_view kReadFailed = "Error reading Import Data";

// The multiplexer list: 0 single, 1 to 5 parallel 2 to 6 sensors, 6 to 20 multi-depth 2 to 16.
std::string ModeName(int32_t mode) {
  if (mode == 0) return "Single";
  if (mode >= 1 && mode <= 5) return "Parallel " + std::to_string(mode + 1);
  if (mode >= 6 && mode <= 20) return "MultiDepth " + std::to_string(mode - 4);
  return "unknown";
}

int Show(const Args& args, std::ostream& out, std::ostream& err) {
  bool text = false;
  std::string path;
  for (const std::string& a : args) {
    if (a == "--text") {
      text = true;
    } else if (path.empty() && !a.empty() && a[0] != '-') {
      path = a;
    } else {
      err << kHelp;
      return kUsage;
    }
  }
  if (path.empty()) {
    err << kHelp;
    return kUsage;
  }
  StreamPrompter prompter(err);
  ImportData data;
  ImportFileHeader header;
  ReadError error;
  if (!ReadImportFile(path, data, prompter, &header, &error)) {
    if (!prompter.Shown()) ShowReadFailure(err, kReadFailed, path, error);
    return kFailed;
  }
  int64_t valid = 0, invalid = 0, unset = 0;
  for (int32_t j = 0; j < data.ReadingCount(); ++j) {
    const int32_t state = data.Reading(j)->state;
    (state == kCellValid ? valid : state == kCellInvalid ? invalid : unset) += 1;
  }
  out << "Name: " << header.name << "\n"
      << "Parent: " << header.parent << "\n"
      << "Version: " << header.version << "\n"
      << "Instrument: " << data.InstrumentType() << "\n"
      << "Multiplexer mode: " << data.MultiplexerMode() << " (" << ModeName(data.MultiplexerMode()) << ")\n"
      << "Readings: " << data.ReadingCount() << " (valid " << valid << ", invalid " << invalid << ", not set " << unset
      << ")\n"
      << "Headers: " << data.HeaderCount() << "\n";
  for (int i = 0; i < data.HeaderCount(); ++i) {
    const IDHeader& h = *data.Header(i);
    out << "  " << i + 1 << ": start " << h.start_pos << ", " << h.width << " x " << h.height
        << " readings, readings per unit " << h.read_per_h_unit << " x " << h.read_per_v_unit << ", sensors "
        << h.sensors << ", spacing " << h.sensor_spacing << ", " << (h.zigzag ? "zig-zag" : "parallel") << "\n";
  }
  if (text) {
    out << "Readings as text:\n";
    WriteReadingsAsText(data, out);
  }
  return 0;
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  return RunSubcommands("import", args, out, err, kHelp, {{"show", kHelp, Show}});
}

const CliCommand kImportCommand("import", "show a data import (.sim)", Run);

}  // namespace
}  // namespace tervalon::cli
