// tervalon-cli grid show / grid walk
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "cli/cli_grid_edit.h"
#include "cli/cli_grid_fill.h"
#include "core/model/data_grid.h"
#include "core/model/geo_data_file.h"
#include "core/model/read_error.h"

namespace tervalon::cli {
namespace {

constexpr const char* kGroupHelp =
    "Usage:\n"
    "  tervalon-cli grid show <file.srd> [--decimals N]\n"
    "  tervalon-cli grid walk [options]\n"
    "  tervalon-cli grid set <file.srd> --cell X,Y VALUE|X|empty\n"
    "  tervalon-cli grid invalid|empty <file.srd> --select X0,Y0,X1,Y1\n"
    "  tervalon-cli grid shift <file.srd> --select X0,Y0,X1,Y1 --by DX,DY\n"
    "  tervalon-cli grid fill <file.srd> --from text|geoplot|xyz|import|keyboard [<source>] [options]\n"
    "Run 'tervalon-cli grid show --help' or 'tervalon-cli grid walk --help' for details.\n";

constexpr const char* kShowHelp =
    "Usage:\n"
    "  tervalon-cli grid show <file.srd> [--decimals N] [--cells]\n"
    "      Prints a geophysics data file's name, parent, size in cells, readings per unit\n"
    "      (surveyed and adjusted, x by y), data order, the counts of valid, empty and invalid\n"
    "      cells, the mean of the valid readings and their range. The range's display steps are\n"
    "      counted at N data decimal places (default 2). With --cells every cell follows: one\n"
    "      grid row per line from the top, readings with two decimals separated by tabs, X for\n"
    "      an invalid cell and an empty field for an empty one.\n";

constexpr const char* kWalkHelp =
    "Usage:\n"
    "  tervalon-cli grid walk --width N --height N [order options]\n"
    "  tervalon-cli grid walk --grid <file.srd> [order options]\n"
    "      Prints the cells of the walk in data order, one \"(x,y)\" per line, x to the right and\n"
    "      y downwards from the top left cell (0,0). Positions of sensor groups that reach past the\n"
    "      grid's edges are printed with \" outside\" after them.\n"
    "Grid:\n"
    "  --width N, --height N   size in cells (1 to 32767)\n"
    "  --rph N, --rpv N        readings per unit along x and along y (1 to 32767, default 1)\n"
    "  --grid FILE             walk the grid of a geophysics data file: its size, readings per\n"
    "                          unit and data order (when set) are the defaults of the options\n"
    "Order (default: start top left, along x, zig-zag, one sensor, spacing 0):\n"
    "  --start tl|tr|bl|br     corner of the first reading\n"
    "  --along x|y             traverses run along x (horizontal progression) or along y\n"
    "  --zigzag | --parallel   each traverse runs opposite to the previous one, or all the same way\n"
    "  --sensors N             sensors read at each position (1 to 32767)\n"
    "  --spacing CM            distance between neighbouring sensors, hundredths of the unit (0 to 32767)\n"
    "Output:\n"
    "  --only-empty            pass over cells that are not empty (with --grid)\n"
    "  --remaining             print after each cell the cells left in its traverse (one sensor)\n";

// Reads "--name value" integer options within [lo, hi]; false with a message otherwise.
bool TakeInt(const Args& args, size_t& i, long long lo, long long hi, long long& out, std::ostream& err) {
  if (i + 1 >= args.size()) {
    err << "tervalon-cli grid: " << args[i] << " needs a value\n";
    return false;
  }
  if (!ParseArgInt(args[i + 1], out) || out < lo || out > hi) {
    err << "tervalon-cli grid: " << args[i] << " must be a whole number from " << lo << " to " << hi << "\n";
    return false;
  }
  ++i;
  return true;
}

// The file's message followed by the file and the cause, so a script's log says what is damaged.
bool ReadFile(const std::string& path, GeoDataFile& file, std::ostream& err) {
  ReadError error;
  switch (file.Read(path, &error)) {
    case GeoDataReadResult::Ok:
      return true;
    case GeoDataReadResult::OpenFailed:
      ShowReadFailure(err, kGeoDataOpenMessage, path, error);
      return false;
    default:
      ShowReadFailure(err, kGeoDataReadMessage, path, error);
      return false;
  }
}

int Show(const Args& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> path;
  long long decimals = 2;
  bool cells = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--decimals") {
      if (!TakeInt(args, i, 0, 10, decimals, err)) return kUsage;
    } else if (args[i] == "--cells") {
      cells = true;
    } else if (!path && args[i].rfind("--", 0) != 0) {
      path = args[i];
    } else {
      err << kShowHelp;
      return kUsage;
    }
  }
  if (!path) {
    err << kShowHelp;
    return kUsage;
  }
  GeoDataFile file;
  if (!ReadFile(*path, file, err)) return kFailed;
  const DataGrid& g = file.grid;
  int64_t valid = 0, empty = 0, invalid = 0;
  for (const DataPoint& p : g.Cells()) {
    valid += p.state == kCellValid;
    empty += p.state == kCellEmpty;
    invalid += p.state == kCellInvalid;
  }
  out << "Name: " << file.name << "\n"
      << "Parent: " << file.parent << "\n"
      << "Version: " << FormatVersion(file.version) << "\n"
      << "Size: " << g.Width() << " x " << g.Height() << " cells (width x height)\n"
      << "Readings per unit: " << g.read_per_h_unit << " x " << g.read_per_v_unit << " (x by y, surveyed)\n"
      << "Adjusted readings per unit: " << g.read_per_h_unit_adj << " x " << g.read_per_v_unit_adj << "\n"
      << "Data order: " << OrderText(file.order) << "\n"
      << "Valid cells: " << valid << "\n"
      << "Empty cells: " << empty << "\n"
      << "Invalid cells: " << invalid << "\n";
  const ValidMean mean = g.MeanOfValid();
  ValueRangeResult range;
  if (mean.count > 0 && g.ValueRange(static_cast<int>(decimals), range)) {
    out << "Mean: " << Hundredths(mean.mean) << "\n"
        << "Range: " << Hundredths(range.minimum) << " to " << Hundredths(range.maximum) << " (" << range.steps
        << " steps at " << decimals << " decimal places)\n";
  } else {
    out << "Mean: none\nRange: none\n";
  }
  if (cells) PrintCells(out, g);
  return 0;
}

int Walk(const Args& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> grid_path;
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--grid") grid_path = args[i + 1];

  GeoDataFile file;
  DataOrder order;
  order.bi_directional = 1;
  long long width = 0, height = 0, rph = 1, rpv = 1;
  if (grid_path) {
    if (!ReadFile(*grid_path, file, err)) return kFailed;
    width = file.grid.Width();
    height = file.grid.Height();
    rph = file.grid.read_per_h_unit;
    rpv = file.grid.read_per_v_unit;
    if (file.order.set) order = file.order;
  }
  bool only_empty = false, show_remaining = false, resized = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    long long v = 0;
    if (a == "--grid") {
      ++i;
    } else if (a == "--width" || a == "--height") {
      if (!TakeInt(args, i, 1, kMaxGridSide, v, err)) return kUsage;
      (a == "--width" ? width : height) = v;
      resized = true;
    } else if (a == "--rph" || a == "--rpv") {
      if (!TakeInt(args, i, 1, 32767, v, err)) return kUsage;
      (a == "--rph" ? rph : rpv) = v;
    } else if (a == "--sensors") {
      if (!TakeInt(args, i, 1, 32767, v, err)) return kUsage;
      order.sensors = static_cast<int16_t>(v);
    } else if (a == "--spacing") {
      if (!TakeInt(args, i, 0, 32767, v, err)) return kUsage;
      order.sensor_spacing = static_cast<int16_t>(v);
    } else if (a == "--zigzag" || a == "--parallel") {
      order.bi_directional = a == "--zigzag";
    } else if (a == "--along") {
      if (i + 1 >= args.size() || (args[i + 1] != "x" && args[i + 1] != "y")) {
        err << "tervalon-cli grid: --along must be x or y\n";
        return kUsage;
      }
      order.horizontal = args[++i] == "x";
    } else if (a == "--start") {
      const std::string s = i + 1 < args.size() ? args[++i] : std::string();
      if (!ParseStartCorner(s, order.start_point)) {
        err << "tervalon-cli grid: --start must be tl, tr, bl or br\n";
        return kUsage;
      }
    } else if (a == "--only-empty") {
      only_empty = true;
    } else if (a == "--remaining") {
      show_remaining = true;
    } else {
      err << "tervalon-cli grid: unknown option '" << a << "'\n" << kWalkHelp;
      return kUsage;
    }
  }
  if (width <= 0 || height <= 0) {
    err << "tervalon-cli grid: walk needs --width and --height, or --grid with a grid that has cells\n";
    return kUsage;
  }
  order.set = 1;

  DataGrid grid;
  if (grid_path && !resized) {
    grid = std::move(file.grid);
  } else if (!grid.Allocate(static_cast<int>(width), static_cast<int>(height))) {
    err << "tervalon-cli grid: cannot make a grid of " << width << " x " << height << " cells\n";
    return kFailed;
  }
  grid.read_per_h_unit = grid.read_per_h_unit_adj = static_cast<int16_t>(rph);
  grid.read_per_v_unit = grid.read_per_v_unit_adj = static_cast<int16_t>(rpv);

  int x = 0, y = 0, remaining = 0;
  std::string line;
  bool ok = grid.NextInOrder(&order, x, y, only_empty, &remaining);
  if (!ok) {
    err << "tervalon-cli grid: the order gives no cells on this grid\n";
    return kFailed;
  }
  for (; ok; ok = grid.NextInOrder(nullptr, x, y, only_empty, &remaining)) {
    line = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    if (!grid.Contains(x, y)) line += " outside";
    if (show_remaining && order.sensors < 2) line += " " + std::to_string(remaining);
    line += "\n";
    out << line;
  }
  return 0;
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  return RunSubcommands("grid", args, out, err, kGroupHelp,
                        {{"show", kShowHelp, Show}, {"walk", kWalkHelp, Walk}, kGridSetCommand, kGridInvalidCommand,
                         kGridEmptyCommand, kGridShiftCommand, {"fill", kGridFillHelp, GridFill}});
}

const CliCommand kGridCommand("grid", "show a geophysics data file (.srd); print a walk in data order; edit cells", Run);

}  // namespace
}  // namespace tervalon::cli
