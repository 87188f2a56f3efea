/*
 * Picks the sub-command that the first argument names, and turns read failures, data orders and
 * grid cells into text. A command group passes its table to RunSubcommands, which answers requests
 * for help itself and otherwise returns the exit code of the function it ran. The printing helpers
 * keep no state between calls.
 */
#include "cli/cli_common.h"

#include <span>

#include "core/model/data_grid.h"
#include "core/model/data_order.h"
#include "core/model/read_error.h"

namespace tervalon::cli {

int RunSubcommands(std::string_view group, const Args& args, std::ostream& out, std::ostream& err,
                   std::string_view group_help, std::initializer_list<Subcommand> subcommands) {
  if (args.empty()) {
    err << group_help;
    return kUsage;
  }
  const Args rest(args.begin() + 1, args.end());
  for (const Subcommand& s : subcommands) {
    if (args[0] != s.name) continue;
    // Help is answered before the sub-command runs, so "new x --help" does no work and returns 0.
    if (WantsHelp(rest)) {
      out << s.help;
      return 0;
    }
    return s.run(rest, out, err);
  }
  // Reached only when the first argument names no sub-command, so "--help" alone gives the group's
  // help on standard output and exit code 0.
  if (WantsHelp(args)) {
    out << group_help;
    return 0;
  }
  err << "tervalon-cli " << group << ": unknown subcommand '" << args[0] << "'\n" << group_help;
  return kUsage;
}

void ShowReadFailure(std::ostream& err, std::string_view message, const std::filesystem::path& file,
                     const ReadError& error) {
  err << message << ": " << ReadErrorDetail(file, error) << "\n";
}

namespace {
std::string StartName(int16_t start) {
  switch (start) {
    case kStartTopLeft:
      return "top left";
    case kStartTopRight:
      return "top right";
    case kStartBottomLeft:
      return "bottom left";
    case kStartBottomRight:
      return "bottom right";
    default:  // a number no corner has: OrderText puts "start " before it
      return "point " + std::to_string(start);
  }
}
}  // namespace

std::string OrderText(const DataOrder& o) {
  if (!o.set) return "not set";
  return "start " + StartName(o.start_point) + ", along " + (o.horizontal ? "x" : "y") + ", " +
         (o.bi_directional ? "zig-zag" : "parallel") + ", sensors " + std::to_string(o.sensors) + ", spacing " +
         std::to_string(o.sensor_spacing);
}

void PrintCells(std::ostream& out, const DataGrid& grid) {
  out << "Cells:\n";
  const std::span<const DataPoint> cells = grid.Cells();
  std::string row;
  for (int y = 0; y < grid.Height(); ++y) {
    row.clear();
    for (int x = 0; x < grid.Width(); ++x) {
      if (x > 0) row += '\t';
      // Cells lie row by row: in a grid 3 wide, x 1 and y 2 give 1 + 3 * 2 = 7. An empty cell adds
      // no text, but its tab is already written, so the columns stay aligned.
      const DataPoint& p = cells[static_cast<size_t>(x) + static_cast<size_t>(grid.Width()) * y];
      if (p.state == kCellValid) {
        row += FormatHundredths(p.value);
      } else if (p.state == kCellInvalid) {
        row += 'X';
      }
    }
    row += '\n';
    out << row;
  }
}

}  // namespace tervalon::cli
