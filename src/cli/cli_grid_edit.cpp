// tervalon-cli grid set / invalid / empty / shift
#include "cli/cli_grid_edit.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/filters/filter_table.h"
#include "core/gridedit/sheet_edit.h"
#include "core/model/geo_data_file.h"
#include "core/model/numbers.h"
#include "core/model/project_file.h"

namespace tervalon::cli {
namespace {

// Four subcommands that edit cells of a geophysics data file in place: each splits its arguments,
// reads the file into a GeoDataFile, changes the grid in memory and writes it back to the same
// path. Coordinates are checked after the read, because their limits are the grid's width and
// height. They count from 1 on the command line and from 0 in the grid calls. A return before
// WriteGrid leaves the file on disk as it was. Wrong arguments give kUsage; a failed read, write,
// project lookup or shift check gives kFailed.
constexpr const char* kSetHelp =
    "Usage:\n"
    "  tervalon-cli grid set <file.srd> --cell X,Y VALUE|X|empty\n"
    "      Sets one cell of a geophysics data file, as \"Data Edit\" does in the spreadsheet: VALUE\n"
    "      is a reading in data units with at most two decimals (e.g. 12.34 or -0.5) within the\n"
    "      project's import valid range, X marks the cell invalid and \"empty\" clears it. X and Y\n"
    "      count from 1, as the spreadsheet numbers its columns and rows. The file is written again.\n";

constexpr const char* kInvalidHelp =
    "Usage:\n"
    "  tervalon-cli grid invalid <file.srd> --select X0,Y0,X1,Y1\n"
    "      Marks the cells from column X0, row Y0 to column X1, row Y1 (counted from 1, corners\n"
    "      included) invalid, as \"Set Cells To Invalid\" does. The file is written again.\n";

constexpr const char* kEmptyHelp =
    "Usage:\n"
    "  tervalon-cli grid empty <file.srd> --select X0,Y0,X1,Y1\n"
    "      Empties the cells from column X0, row Y0 to column X1, row Y1 (counted from 1, corners\n"
    "      included), as \"Delete Cell Contents\" does. The file is written again.\n";

constexpr const char* kShiftHelp =
    "Usage:\n"
    "  tervalon-cli grid shift <file.srd> --select X0,Y0,X1,Y1 --by DX,DY\n"
    "      Moves the selected cells (counted from 1, corners included) DX columns to the right and\n"
    "      DY rows down (negative: left and up), as \"Shift Cells\" does; the cells they leave become\n"
    "      empty. Refused with \"ERROR: Shift goes over edge of grid\" when the block would leave the\n"
    "      grid and \"No shift Set\" for 0,0. The file is written again.\n";

// The arguments of a cell edit: the file, its --name value options and the words left over.
struct EditArgs {
  std::string path;
  // Kept in command-line order, repeats included, with the dashes as part of the name; Option
  // relies on that order.
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> words;
};

// Every entry of `names` is required, not just allowed. Surplus words are left to the caller,
// since set takes one and the other commands none. For set, "f.srd --cell 3,4 -0.5" gives path
// f.srd, option --cell with 3,4 and the single word -0.5.
bool SplitArgs(const Args& args, const std::vector<std::string>& names, EditArgs& out, std::string_view help,
               std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (std::find(names.begin(), names.end(), a) != names.end()) {
      if (i + 1 >= args.size()) {
        err << "tervalon-cli grid: " << a << " needs a value\n";
        return false;
      }
      // The next argument is taken as the value whatever it begins with, so "--by -2,0" works.
      out.options.emplace_back(a, args[++i]);
    } else if (a.rfind("--", 0) == 0 && a != "--") {
      // Only two dashes mark an unknown option. A negative reading such as -0.5 has one and goes
      // on to the words below, as does a bare "--".
      err << help;
      return false;
    } else if (out.path.empty()) {
      out.path = a;
    } else {
      out.words.push_back(a);
    }
  }
  for (const std::string& name : names) {
    const bool given =
        std::any_of(out.options.begin(), out.options.end(), [&](const auto& o) { return o.first == name; });
    if (!given) {
      err << help;
      return false;
    }
  }
  if (out.path.empty()) {
    err << help;
    return false;
  }
  return true;
}

const std::string& Option(const EditArgs& a, std::string_view name) {
  // The last one counts, as for every other option of the program.
  for (auto it = a.options.rbegin(); it != a.options.rend(); ++it)
    if (it->first == name) return it->second;
  // Static because a reference is returned and must outlive the call. A name that SplitArgs has
  // required is found above.
  static const std::string none;
  return none;
}

// Comma-separated whole numbers, exactly `count` of them.
std::optional<std::vector<int32_t>> Numbers(std::string_view text, size_t count) {
  std::vector<int32_t> v;
  for (size_t i = 0; i < count; ++i) {
    const size_t comma = text.find(',');
    const bool last = i + 1 == count;
    // A comma must follow each number except the last. With count 2, "3,4" passes, "3" fails in
    // the first round for want of a comma, and "3,4,5" fails in the second because one is left.
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    const std::optional<int32_t> n = ParseIntStrict(text.substr(0, comma));
    if (!n) return std::nullopt;
    v.push_back(*n);
    if (!last) text = text.substr(comma + 1);
  }
  return v;
}

std::string Cells(int64_t n) {
  return std::to_string(n) + (n == 1 ? " cell" : " cells");
}

std::string GridSize(const DataGrid& grid) {
  return std::to_string(grid.Width()) + " x " + std::to_string(grid.Height()) + " cells";
}

// A span given from 1, inside the grid, as cells from 0.
bool SpanArg(const std::string& text, const DataGrid& grid, CellSpan& span, std::ostream& err) {
  const std::optional<std::vector<int32_t>> v = Numbers(text, 4);
  // Starts false when the text did not parse, which keeps the loop from reading an absent vector.
  // Each round checks one corner: i = 0 the first X,Y pair, i = 2 the second.
  bool inside = v.has_value();
  for (size_t i = 0; inside && i < 4; i += 2)
    inside = (*v)[i] >= 1 && (*v)[i] <= grid.Width() && (*v)[i + 1] >= 1 && (*v)[i + 1] <= grid.Height();
  if (!inside) {
    err << "tervalon-cli grid: --select '" << text << "' is not X0,Y0,X1,Y1 (from 1) inside the grid of "
        << GridSize(grid) << "\n";
    return false;
  }
  // The corners go on as typed, without a check here that the first is the upper left one.
  // "2,3,5,4" becomes the cells (1,2) and (4,3).
  span = SpanBetween({(*v)[0] - 1, (*v)[1] - 1}, {(*v)[2] - 1, (*v)[3] - 1});
  return true;
}

bool ReadGrid(const std::string& path, GeoDataFile& file, std::ostream& err) {
  ReadError error;
  const GeoDataReadResult r = file.Read(path, &error);
  if (r == GeoDataReadResult::Ok) return true;
  ShowReadFailure(err, r == GeoDataReadResult::OpenFailed ? kGeoDataOpenMessage : kGeoDataReadMessage, path, error);
  return false;
}

int WriteGrid(const std::string& path, const GeoDataFile& file, std::ostream& out, std::ostream& err,
              std::string_view done) {
  // No command here changes file.parent, so the file keeps the parent it had after reading. The
  // `done` text is printed only once the write has succeeded.
  if (!file.Write(path, file.parent)) {
    err << kGeoDataWriteMessage << ": " << path << "\n";
    return kFailed;
  }
  out << done << "\n";
  return 0;
}

int SetCommand(const Args& args, std::ostream& out, std::ostream& err) {
  EditArgs a;
  if (!SplitArgs(args, {"--cell"}, a, kSetHelp, err)) return kUsage;
  if (a.words.size() != 1) {
    err << kSetHelp;
    return kUsage;
  }
  GeoDataFile file;
  if (!ReadGrid(a.path, file, err)) return kFailed;
  const std::string& cell_text = Option(a, "--cell");
  const std::optional<std::vector<int32_t>> cell = Numbers(cell_text, 2);
  if (!cell || (*cell)[0] < 1 || (*cell)[0] > file.grid.Width() || (*cell)[1] < 1 || (*cell)[1] > file.grid.Height()) {
    err << "tervalon-cli grid set: --cell '" << cell_text << "' is not X,Y (from 1) inside the grid of "
        << GridSize(file.grid) << "\n";
    return kUsage;
  }
  const int x = (*cell)[0] - 1, y = (*cell)[1] - 1;
  const std::string& word = a.words[0];
  // Empty and X are handled before the project is looked up, so they also work on a file that
  // belongs to no project.
  if (word == "empty") {
    file.grid.SetValue(x, y, 0, kCellEmpty);
  } else if (word == "X" || word == "x") {
    file.grid.SetValue(x, y, 0, kCellInvalid);
  } else {
    // Readings are kept in the range the value boxes keep them in: the project's import valid range.
    StreamPrompter prompter(err);
    ProjectFile project(prompter);
    if (!project.EnsureProjectOf(a.path)) {
      // Adds a message only if the prompter has shown none, so that one failure is not reported
      // twice.
      if (!prompter.Shown()) err << "Cannot find project for this file: " << a.path << "\n";
      return kFailed;
    }
    // The range is in whole data units and a cell holds hundredths, hence the factor 100; widening
    // to int64_t first keeps the product from overflowing. Taking min and max accepts a range
    // whose ends are stored the wrong way round. A range of -200 to 200 gives -20000 to 20000, so
    // 12.34, held as 1234, passes.
    const InstrumentRecord& defaults = project.Options().GridDefaults();
    // A project's range may reach beyond what a cell holds; the cell's own limits count too.
    const int64_t lo = std::max<int64_t>(int64_t{std::min(defaults.imp_range_low, defaults.imp_range_high)} * 100,
                                         std::numeric_limits<int32_t>::min());
    const int64_t hi = std::min<int64_t>(int64_t{std::max(defaults.imp_range_low, defaults.imp_range_high)} * 100,
                                         std::numeric_limits<int32_t>::max());
    const std::optional<int64_t> value = ParseReading(word);
    if (!value || *value < lo || *value > hi) {
      err << "tervalon-cli grid set: VALUE '" << word << "' is not a reading with at most two decimals from "
          << FormatHundredths(lo) << " to " << FormatHundredths(hi) << ", X or empty\n";
      return kUsage;
    }
    // The cast cannot lose anything, because lo and hi were cut to the int32_t limits above.
    SetCell(file.grid, x, y, {static_cast<int32_t>(*value), kCellValid, 0});
  }
  return WriteGrid(a.path, file, out, err, "Cell " + cell_text + " set");
}

// Shared body of invalid and empty. `state` is written to the whole span and also picks the
// closing words, where anything but kCellEmpty reads as "set invalid".
int FillCommand(const Args& args, std::ostream& out, std::ostream& err, int32_t state, std::string_view help) {
  EditArgs a;
  if (!SplitArgs(args, {"--select"}, a, help, err)) return kUsage;
  if (!a.words.empty()) {
    err << help;
    return kUsage;
  }
  GeoDataFile file;
  if (!ReadGrid(a.path, file, err)) return kFailed;
  CellSpan span;
  if (!SpanArg(Option(a, "--select"), file.grid, span, err)) return kUsage;
  FillSpan(file.grid, span, state);
  // The count is the size of the span, so cells that already had this state are included.
  return WriteGrid(a.path, file, out, err,
                   Cells(SpanCells(span)) + (state == kCellEmpty ? " emptied" : " set invalid"));
}

int InvalidCommand(const Args& args, std::ostream& out, std::ostream& err) {
  return FillCommand(args, out, err, kCellInvalid, kInvalidHelp);
}

int EmptyCommand(const Args& args, std::ostream& out, std::ostream& err) {
  return FillCommand(args, out, err, kCellEmpty, kEmptyHelp);
}

int ShiftCommand(const Args& args, std::ostream& out, std::ostream& err) {
  EditArgs a;
  if (!SplitArgs(args, {"--select", "--by"}, a, kShiftHelp, err)) return kUsage;
  if (!a.words.empty()) {
    err << kShiftHelp;
    return kUsage;
  }
  GeoDataFile file;
  if (!ReadGrid(a.path, file, err)) return kFailed;
  CellSpan span;
  if (!SpanArg(Option(a, "--select"), file.grid, span, err)) return kUsage;
  const std::string& by_text = Option(a, "--by");
  const std::optional<std::vector<int32_t>> by = Numbers(by_text, 2);
  // Only the form of --by is wrong usage. An offset that parses but cannot be carried out is
  // refused by CheckShift below and gives kFailed.
  if (!by) {
    err << "tervalon-cli grid shift: --by '" << by_text << "' is not DX,DY\n";
    return kUsage;
  }
  // Must come before ShiftSpan and be given the same span and offsets, so that a refused shift
  // changes no cell and writes nothing.
  const ShiftCheck check = CheckShift(file.grid, span, (*by)[0], (*by)[1]);
  if (check != ShiftCheck::kOk) {
    err << ShiftCheckMessage(check) << "\n";
    return kFailed;
  }
  ShiftSpan(file.grid, span, (*by)[0], (*by)[1]);
  return WriteGrid(a.path, file, out, err, Cells(SpanCells(span)) + " shifted by " + by_text);
}

}  // namespace

// The extern declarations in the included header give these constants external linkage; a const at
// namespace scope would otherwise be local to this source file.
const Subcommand kGridSetCommand{"set", kSetHelp, SetCommand};
const Subcommand kGridInvalidCommand{"invalid", kInvalidHelp, InvalidCommand};
const Subcommand kGridEmptyCommand{"empty", kEmptyHelp, EmptyCommand};
const Subcommand kGridShiftCommand{"shift", kShiftHelp, ShiftCommand};

}  // namespace tervalon::cli
