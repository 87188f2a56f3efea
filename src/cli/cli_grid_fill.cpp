// tervalon-cli grid fill
#include "cli/cli_grid_fill.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "core/gridedit/grid_fill.h"
#include "core/imports/import_split.h"
#include "core/model/geo_data_file.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"

namespace tervalon::cli {

// Loads readings from one of five kinds of source into the empty cells of a grid file and saves it
// to the same path. GridFill parses the request, reads the file, takes the import range from the
// project if there is one, and lets Load pick the loader for the source. Text, import and keyboard
// readings follow a chosen order, geoplot readings a fixed one, and xyz readings go by position.
// The file is written only after the loader has succeeded, so a loader may stop halfway through
// the grid in memory without harm to the file on disk.
const char* const kGridFillHelp =
    "Usage:\n"
    "  tervalon-cli grid fill <file.srd> --from text|geoplot|xyz|import <source> [options]\n"
    "  tervalon-cli grid fill <file.srd> --from keyboard [--order ...] < readings\n"
    "      Loads readings into the empty cells of a geophysics data file and saves it, as the\n"
    "      spreadsheet's \"Import Data Into This File\" entries do. Cells that hold a reading\n"
    "      (valid or invalid) are never changed, and a source that does not fit changes nothing.\n"
    "      The project of the file's folder gives the import valid range.\n"
    "Sources:\n"
    "  text      a text file; every run of digits, \"-\", \".\", \"X\" and \"x\" (at most 20\n"
    "            characters) is one reading, \"X\" or \"x\" an invalid cell; there must be as many\n"
    "            as there are empty cells. Laid in --order.\n"
    "  geoplot   a Geoplot .dat or .cmp data file (4-byte floats, no header), as many as there are\n"
    "            empty cells, each rounded to one decimal; laid from the top left along x, parallel.\n"
    "  xyz       an XYZ file of this grid's size and readings per metre; readings go to the empty\n"
    "            cells at their positions.\n"
    "  import    an import file (.sim); its readings from --grid G or --reading R on are copied\n"
    "            (value and state) into the empty cells in --order until the walk ends or the\n"
    "            readings run out. The TR/CIA meter's order is turned as the desktop turns it.\n"
    "  keyboard  readings from standard input, one a line, into the empty cells in --order: a\n"
    "            reading (12.5, -0.25), X for an invalid cell, or X*N or \"fill N\" for N invalid\n"
    "            cells (stopping at the walk's end); empty lines are passed over. The order is\n"
    "            stored as the file's data order. Nothing is saved when a line is not one of\n"
    "            these or finds no empty cell left.\n"
    "Options:\n"
    "  --order START,ALONG,PATTERN\n"
    "                  START tl|tr|bl|br, ALONG x|y, PATTERN zigzag|parallel; any may be left out.\n"
    "                  Default: the file's data order, else tl,x,zigzag (keyboard: tl,x,parallel)\n"
    "  --grid G        import: start at grid (block) G, counted from 1 (the default, 1)\n"
    "  --reading R     import: start at reading R, counted from 1\n"
    "  --origin top-left|bottom-left   xyz: the corner where the smallest x and y lie\n"
    "  --dummy all|non-numeric|zero|geoplot|other:V   xyz: which readings become dummies\n";

namespace {

constexpr std::string_view kGroup = "tervalon-cli grid fill: ";

// After ParseRequest succeeds, `source` has been taken from the command line unless `from` is
// keyboard, `position` is present only for import, and `xyz_options` is filled only for xyz. The
// loaders rely on this and do not check it again.
struct FillRequest {
  std::string grid_file;
  std::string from;
  std::string source;
  std::optional<std::string> order;
  std::optional<ImportPosition> position;
  // Held as unparsed name and value pairs; LoadXyz interprets them, so a wrong value is found only
  // after the source has been surveyed.
  CommandArgs xyz_options;
};

void ShowFailure(std::ostream& err, const ImportFailure& failure) {
  err << failure.message;
  if (!failure.detail.empty()) err << ": " << failure.detail;
  err << "\n";
}

// Parses the command line; a message and false when it is wrong.
bool ParseRequest(const Args& args, FillRequest& r, std::ostream& err) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!a.starts_with("--")) {
      positional.push_back(a);
      continue;
    }
    // Every option takes a value, so this is tested before the name is looked at. An unknown
    // option at the very end is therefore reported as lacking a value.
    if (i + 1 >= args.size()) {
      err << kGroup << a << " needs a value\n";
      return false;
    }
    const std::string& v = args[++i];
    long long n = 0;
    if (a == "--from") {
      r.from = v;
    } else if (a == "--order") {
      r.order = v;
    } else if (a == "--grid" || a == "--reading") {
      // A position may be given once: a second --grid or --reading is refused, whereas a repeated
      // --from or --order replaces the earlier one.
      if (r.position || !ParseArgInt(v, n)) {
        err << kGroup << "give one of --grid and --reading, with a whole number\n";
        return false;
      }
      // The number is not checked for range here; ImportStartIndex, which has the import data and
      // the grid, can still refuse it.
      r.position = ImportPosition{a == "--grid" ? ImportPositionKind::kGrid : ImportPositionKind::kReading, n};
    } else if (a == "--origin" || a == "--dummy") {
      r.xyz_options.emplace_back(a, v);
    } else {
      err << kGroup << "unknown option '" << a << "'\n";
      return false;
    }
  }
  static constexpr std::string_view kSources[] = {"text", "geoplot", "xyz", "import", "keyboard"};
  // A missing --from leaves the name empty and is caught here too.
  if (std::find(std::begin(kSources), std::end(kSources), r.from) == std::end(kSources)) {
    err << kGroup << "--from must be text, geoplot, xyz, import or keyboard\n";
    return false;
  }
  // The number of plain arguments depends on --from, so they are counted only after the loop; this
  // lets options and file names come in any order.
  const size_t wanted = r.from == "keyboard" ? 1 : 2;
  if (positional.size() != wanted) {
    err << kGroup << (wanted == 1 ? "give the grid file only" : "give the grid file and the source file") << "\n";
    return false;
  }
  r.grid_file = positional[0];
  if (wanted == 2) r.source = positional[1];
  // This check and the two below refuse an option that the chosen source would not use, rather
  // than dropping it silently.
  if (r.position && r.from != "import") {
    err << kGroup << "--grid and --reading belong to --from import\n";
    return false;
  }
  if (!r.xyz_options.empty() && r.from != "xyz") {
    err << kGroup << "--origin and --dummy belong to --from xyz\n";
    return false;
  }
  if (r.order && (r.from == "geoplot" || r.from == "xyz")) {
    err << kGroup << "--order does not apply to --from " << r.from << "\n";
    return false;
  }
  return true;
}

// The order the Data Order Selector would give: `initial` with --order laid over it, under the
// selector's rules for several sensors.
bool ChosenOrder(const FillRequest& r, const DataOrder& initial, DataOrder& order, std::ostream& err) {
  // Starting from `initial` lets the parts left out of --order keep their values: "bl" laid over
  // tl,x,zigzag gives bl,x,zigzag.
  order = initial;
  if (r.order && !ParseOrderText(*r.order, order)) {
    err << kGroup << "--order takes tl|tr|bl|br, x|y and zigzag|parallel separated by commas\n";
    return false;
  }
  // Applied after --order, so that the rules for several sensors hold for the final order and not
  // only for the initial one.
  if (order.sensors > 1) order = SelectorOrder(order, order.sensors, false);
  // Set whether or not --order was given; the keyboard source stores this order in the file.
  order.set = 1;
  return true;
}

// Readings typed one a line on standard input, laid as keyboard entry lays them. False (the
// caller keeps nothing) when a line is wrong or finds the walk ended.
bool TypeReadings(DataGrid& grid, const DataOrder& order, const ImportRange& range, int64_t& filled,
                  std::ostream& err) {
  KeyboardWalk walk(grid, order);
  // A grid without an empty cell is refused before any input is read.
  if (!walk.Start()) {
    err << kGridFullMessage << "\n";
    return false;
  }
  std::string line;
  for (int64_t number = 1; std::getline(std::cin, line); ++number) {
    const KeyboardLine k = ParseKeyboardLine(line, range);
    if (k.kind == KeyboardLine::Kind::kEmpty) continue;
    const std::string at = "standard input: line " + std::to_string(number) + ": ";
    if (k.kind == KeyboardLine::Kind::kBad) {
      err << kGroup << at << k.cause << "; nothing saved\n";
      return false;
    }
    // Tested only once a line is known to hold something to lay. Empty lines after the last cell
    // has been filled are thus accepted, while one more reading is an error.
    if (walk.Ended()) {
      err << kGroup << at << "no empty cell is left for it; nothing saved\n";
      return false;
    }
    if (k.kind == KeyboardLine::Kind::kReading) {
      grid.SetValue(walk.X(), walk.Y(), k.value, kCellValid);
      ++filled;
    } else {
      // Adds what FillInvalid reports rather than k.count, since the walk can end before that many
      // cells are filled.
      filled += walk.FillInvalid(k.count);
    }
    // SetValue does not move the walk, so without this step the next reading would overwrite the
    // cell just filled.
    walk.Next();
  }
  // Input may end before the grid is full; the remaining cells stay empty. Input with no lines at
  // all also succeeds with nothing filled, and the file is still saved.
  return true;
}

bool LoadStream(const FillRequest& r, GeoDataFile& file, const ImportRange& range, int64_t& filled, std::ostream& err) {
  const bool text = r.from == "text";
  // Geoplot keeps this fixed order. For text, ChosenOrder below replaces it with the file's
  // initial order and --order.
  DataOrder order = GeoplotFillOrder();
  if (text && !ChosenOrder(r, SelectorInitialOrder(file.order, 1, false), order, err)) return false;
  StreamReadings readings;
  ImportFailure failure;
  const int64_t space = file.grid.CountEmpty();
  // All readings are collected, and checked against the number of empty cells, before LayReadings
  // touches the grid, so a source that fails changes nothing.
  if (!(text ? ReadTextReadings(r.source, space, range, readings, failure)
             : ReadGeoplotReadings(r.source, space, range, readings, failure))) {
    ShowFailure(err, failure);
    return false;
  }
  filled = LayReadings(file.grid, order, readings.readings);
  return true;
}

// Takes no ImportRange, unlike the other loaders, because values and states are copied from the
// import data as they are.
bool LoadImport(const FillRequest& r, GeoDataFile& file, int64_t& filled, std::ostream& err) {
  StreamPrompter prompter(err);
  ImportData data;
  if (!ReadImportSource(r.source, data, prompter)) return false;
  int64_t first = 0;
  std::string message;
  // Without --grid or --reading a default ImportPosition is used. The start is settled before any
  // cell is filled.
  if (!ImportStartIndex(data, file.grid, r.position.value_or(ImportPosition{}), first, message)) {
    err << message << ": " << r.source << "\n";
    return false;
  }
  DataOrder order;
  if (!ChosenOrder(r, ImportSelectorOrder(data, file.order), order, err)) return false;
  // The chosen order passes through ImportFillOrder together with the data, so an order typed with
  // --order is turned for the meter just as the default one is.
  filled = FillFromImport(file.grid, ImportFillOrder(data, order), data, first);
  return true;
}

// Goes to the source twice: first for a survey that is compared with the grid, then in
// FillFromXyz, which gets the path again along with that survey. A file of the wrong size is
// refused before any cell changes.
bool LoadXyz(const FillRequest& r, GeoDataFile& file, const ImportRange& range, int64_t& filled, std::ostream& err) {
  XyzSurvey survey;
  ImportFailure failure;
  if (!SurveyXyzFile(r.source, survey, failure)) {
    // Only the message is replaced; the detail from the survey is still shown after it.
    failure.message = kXyzNotValidMessage;
    ShowFailure(err, failure);
    return false;
  }
  if (!XyzMatchesGrid(survey, file.grid)) {
    err << kXyzDimensionsMessage << ": " << r.source << "\n";
    return false;
  }
  XyzFillOptions options;
  // The order matters: both options are interpreted before FillFromXyz runs, so a wrong one stops
  // the command with the grid untouched.
  if (!TakeOrigin(r.xyz_options, options.origin, failure) || !TakeDummyRule(r.xyz_options, options.rule, failure) ||
      !FillFromXyz(r.source, survey, options, range, file.grid, filled, failure)) {
    ShowFailure(err, failure);
    return false;
  }
  return true;
}

bool Load(const FillRequest& r, GeoDataFile& file, const ImportRange& range, int64_t& filled, std::ostream& err) {
  if (r.from == "text" || r.from == "geoplot") return LoadStream(r, file, range, filled, err);
  if (r.from == "import") return LoadImport(r, file, filled, err);
  if (r.from == "xyz") return LoadXyz(r, file, range, filled, err);
  // What is left is keyboard, which is not tested for because ParseRequest lets only the five
  // known sources through.
  DataOrder order;
  if (!ChosenOrder(r, KeyboardOrder(file.order), order, err)) return false;
  if (!TypeReadings(file.grid, order, range, filled, err)) return false;
  // The keyboard is the only source that changes the file's data order, and only after every line
  // has been accepted.
  file.order = order;
  return true;
}

}  // namespace

int GridFill(const Args& args, std::ostream& out, std::ostream& err) {
  FillRequest request;
  if (!ParseRequest(args, request, err)) {
    err << kGridFillHelp;
    return kUsage;
  }
  GeoDataFile file;
  ReadError error;
  switch (file.Read(request.grid_file, &error)) {
    case GeoDataReadResult::Ok:
      break;
    case GeoDataReadResult::OpenFailed:
      ShowReadFailure(err, kGeoDataOpenMessage, request.grid_file, error);
      return kFailed;
    case GeoDataReadResult::ReadFailed:
      ShowReadFailure(err, kGeoDataReadMessage, request.grid_file, error);
      return kFailed;
  }
  // The project of the file's folder, when there is one, gives the valid range and the parent.
  RecordingPrompter quiet;
  // Nothing here prints what `quiet` receives, because a file without a project is accepted: it
  // gets a default ImportRange and keeps its own parent.
  ProjectFile project(quiet);
  const bool in_project = project.EnsureProjectOf(request.grid_file);
  const ImportRange range = in_project ? ImportRangeOf(project) : ImportRange{};

  int64_t filled = 0;
  // Every failure in loading gives kFailed without the help text, even a badly written --order or
  // --dummy, since these are interpreted only here.
  if (!Load(request, file, range, filled, err)) return kFailed;
  // Inside a project the parent is looked up by the file's name and replaces the one read from the
  // file.
  const std::string parent = in_project ? project.ParentOf(file.name) : file.parent;
  if (!file.Write(request.grid_file, parent)) {
    err << kGeoDataWriteMessage << ": " << request.grid_file << "\n";
    return kFailed;
  }
  // The empty cells are counted after the fill. If 100 were empty and 40 were filled, the line
  // reports 40 filled and 60 remaining.
  out << "Filled " << filled << " cells of " << file.name << "; " << file.grid.CountEmpty() << " empty cells remain\n";
  return 0;
}

}  // namespace tervalon::cli
