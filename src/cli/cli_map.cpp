// tervalon-cli map show
#include <algorithm>
#include <iostream>

#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "core/model/map_grid.h"
#include "core/platform/prompter.h"

namespace tervalon::cli {
namespace {

// Prints a data map as a text table. Show reads the file into a MapGrid, prints the header values
// and the number of filled cells, then hands the grid to PrintTable, which measures all cells
// before it draws any so that the columns line up.
constexpr const char* kHelp =
    "Usage:\n"
    "  tervalon-cli map show <file.smp>\n"
    "      Prints the map's name, parent and size in map cells, then its cells as a table,\n"
    "      row 0 at the top. Empty cells show \"- Empty -\".\n";

constexpr std::string_view kReadFailed = "Error reading Map Data";

void PrintTable(const MapGrid& map, std::ostream& out) {
  size_t w = 0;
  // One width serves all columns. With a longest cell of 9 characters each column gets 11 dashes,
  // the cell plus a space on either side.
  for (const std::string& cell : map.Cells()) w = std::max(w, cell.size());
  std::string separator;
  for (int x = 0; x < map.Width(); ++x) separator += "+" + std::string(w + 2, '-');
  separator += "+\n";
  out << separator;
  for (int y = 0; y < map.Height(); ++y) {
    for (int x = 0; x < map.Width(); ++x) {
      const std::string& cell = *map.Cell(x, y);
      // w is the largest size of any cell, so this unsigned subtraction cannot wrap round to a
      // huge padding.
      out << "| " << cell << std::string(w - cell.size(), ' ') << " ";
    }
    out << "|\n" << separator;
  }
}

int Show(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << kHelp;
    return kUsage;
  }
  StreamPrompter prompter(err);
  MapGrid map;
  MapFileHeader header;
  ReadError error;
  if (!ReadMapFile(args[0], map, prompter, &header, &error)) {
    // Printed only if the prompter has not already told the user, to avoid two messages for one
    // failure.
    if (!prompter.Shown()) ShowReadFailure(err, kReadFailed, args[0], error);
    return kFailed;
  }
  out << "Name: " << header.name << "\n"
      << "Parent: " << header.parent << "\n"
      << "Version: " << header.version << "\n"
      << "Size: " << map.Width() << " x " << map.Height() << " cells (width x height)\n";
  int placed = 0;
  // Empty cells hold a fixed text, not an empty string, so a cell counts as placed when its text
  // differs from that one.
  for (const std::string& cell : map.Cells()) placed += cell != MapGrid::kEmptyText ? 1 : 0;
  out << "Placed cells: " << placed << "\n";
  PrintTable(map, out);
  return 0;
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  return RunSubcommands("map", args, out, err, kHelp, {{"show", kHelp, Show}});
}

const CliCommand kMapCommand("map", "show a data map (.smp)", Run);

}  // namespace
}  // namespace tervalon::cli
