// Inputs the fuzz targets (fuzz/) found, each read through the real reader: a file either fails
// to read, or reads, saves again and reads back the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fstream>
#include <sstream>
#include "core/app/app_settings.h"
#include "core/display/main_view_model.h"
#include "core/display/print_scale.h"
#include "core/display/view_doc_model.h"
#include "core/display/view_layout.h"
#include "core/filters/filter_table.h"
#include "core/gridedit/grid_fill.h"
#include "core/imports/geoplot_grid.h"
#include "core/imports/import_split.h"
#include "core/imports/terrasurveyor.h"
#include "core/imports/traverse_import.h"
#include "core/imports/xyz_import.h"
#include "core/maps/map_composition.h"
#include "core/model/doc_header.h"
#include "core/model/doc_types.h"
#include "core/model/map_grid.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/platform/settings_store.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

const std::filesystem::path kFuzzData = std::filesystem::path(TERVALON_TEST_DATA) / "hostile" / "fuzz";

enum class Reader {
  MainView,          // file: a main view file
  MapComposition,    // file: a map file; second: the grid file beside it in a project
  MultiplexorSplit,  // file: a MultiDepth import, split with every depth reading (up to six) ticked
  GeoplotGrid,       // file: a Geoplot data file with its header beside it
  XyzImport,         // file: an XYZ file, read by the Easy XYZ importer
  TraverseImport,    // file: a delimited traverse file, read by the traverse importer
  TerraSurveyor,     // file: a TerraSurveyor grid file (.xgd)
};
enum class Outcome { ReadsAndSavesBack, Refused };

struct Reproducer {
  const char* file;
  Reader reader;
  Outcome outcome;
  const char* second = nullptr;
};

std::ostream& operator<<(std::ostream& os, const Reproducer& r) {
  return os << r.file;
}

// A view that reads must save and read back with the same history, order and grid.
::testing::AssertionResult MainViewSavesBack(const std::filesystem::path& path, Outcome outcome) {
  const OptionsBlock options;
  MainViewFile view;
  const MainViewReadResult read = view.Read(path, options);
  if (outcome == Outcome::Refused) {
    if (read == MainViewReadResult::Ok) return ::testing::AssertionFailure() << "read, expected a refusal";
    return ::testing::AssertionSuccess();
  }
  if (read != MainViewReadResult::Ok) return ::testing::AssertionFailure() << "not read";
  for (const std::string& line : view.history.Lines())
    if (!IsStorableDataLine(line)) return ::testing::AssertionFailure() << "a history line cannot be written";
  test::TempDir dir;
  if (!view.Write(dir / "Again.svw", view.parent)) return ::testing::AssertionFailure() << "cannot be saved";
  MainViewFile back;
  if (back.Read(dir / "Again.svw", options) != MainViewReadResult::Ok)
    return ::testing::AssertionFailure() << "saved file not read";
  if (back.history.Lines() != view.history.Lines()) return ::testing::AssertionFailure() << "history changed";
  if (!(back.order == view.order)) return ::testing::AssertionFailure() << "data order changed";
  if (back.grid.Width() != view.grid.Width() || back.grid.Height() != view.grid.Height())
    return ::testing::AssertionFailure() << "grid size changed";
  return ::testing::AssertionSuccess();
}

// A map composed in a project holding the map and one grid file. Refused: no composition at all,
// and the grid is named as unreadable.
::testing::AssertionResult MapComposes(const std::filesystem::path& map_file, const std::filesystem::path& grid_file,
                                       Outcome outcome) {
  test::TempDir dir;
  SilentPrompter prompter;
  ProjectFile project(prompter);
  if (!project.NewProject("Fuzz", kProgramVersion, OptionsBlock(), dir.path()))
    return ::testing::AssertionFailure() << "no project";
  std::filesystem::copy_file(map_file, project.Directory() / "Map.smp");
  std::filesystem::copy_file(grid_file, project.Directory() / "Grid.srd");
  if (!project.OpenProject(project.Path())) return ::testing::AssertionFailure() << "project not opened";
  const DocList* map_doc = nullptr;
  for (const DocList& d : project.Documents())
    if (d.type == kMap) map_doc = &d;
  if (!map_doc) return ::testing::AssertionFailure() << "map not listed";
  MapGrid map;
  if (!ReadMapFile(map_doc->path, map, prompter)) return ::testing::AssertionFailure() << "map not read";
  DataGrid composed;
  std::vector<std::string> unreadable;
  ComposeFailure failure = ComposeFailure::None;
  const bool ok =
      ComposeMap(map, project, composed, SettableClock(1000), nullptr, nullptr, nullptr, &unreadable, &failure);
  if (outcome == Outcome::ReadsAndSavesBack) {
    if (!ok) return ::testing::AssertionFailure() << "not composed";
    return ::testing::AssertionSuccess();
  }
  if (ok || composed.HasCells() || map.ComposedGrid().HasCells())
    return ::testing::AssertionFailure() << "composed " << composed.Width() << " x " << composed.Height() << " cells";
  if (unreadable.size() != 1) return ::testing::AssertionFailure() << unreadable.size() << " grids named unreadable";
  return ::testing::AssertionSuccess();
}

// The new import takes each reading of the source at most once.
::testing::AssertionResult MultiplexorSplitsOnce(const std::filesystem::path& path) {
  SilentPrompter prompter;
  ImportData source;
  if (!ReadImportFile(path, source, prompter)) return ::testing::AssertionFailure() << "not read";
  MultiplexorChoice choice;
  choice.name = "Layer";
  const int depths = MultiplexorSetupFor(source).depths;
  for (int i = 0; i < std::min(depths, 6); ++i) choice.readings[static_cast<size_t>(i)] = true;
  ImportData layer;
  ImportFailure failure;
  if (!BuildMultiplexorImport(source, choice, layer, failure)) return ::testing::AssertionFailure() << failure.detail;
  if (layer.ReadingCount() > source.ReadingCount())
    return ::testing::AssertionFailure() << layer.ReadingCount() << " readings from " << source.ReadingCount();
  return ::testing::AssertionSuccess();
}

// The grid reads, every cell valid or a dummy, and commits into a project.
::testing::AssertionResult GeoplotImports(const std::filesystem::path& path) {
  test::TempDir dir;
  SilentPrompter prompter;
  ProjectFile project(prompter);
  if (!project.NewProject("Fuzz", kProgramVersion, OptionsBlock(), dir.path()))
    return ::testing::AssertionFailure() << "no project";
  ImportOutput out;
  ImportFailure failure;
  if (!ReadGeoplotGrid(path, {}, {project, ImportRangeOf(project)}, out, failure))
    return ::testing::AssertionFailure() << failure.message << ": " << failure.detail;
  for (const DataPoint& p : out.grids.at(0).grid.Cells())
    if (p.state != kCellValid && p.state != kCellInvalid) return ::testing::AssertionFailure() << "a cell left empty";
  std::vector<std::string> made;
  if (!CommitImport(project, out, made, failure)) return ::testing::AssertionFailure() << failure.message;
  return ::testing::AssertionSuccess();
}

// An imported file either makes one grid or is refused with a message, as `outcome` says.
::testing::AssertionResult PointFileImports(const std::filesystem::path& path, Reader reader, Outcome outcome) {
  SilentPrompter prompter;
  const ProjectFile project(prompter);
  const ImportContext context{project, ImportRangeOf(project)};
  ImportOutput out;
  ImportFailure failure;
  const bool read = reader == Reader::XyzImport        ? ReadXyzFile(path, {}, context, out, failure)
                    : reader == Reader::TraverseImport ? ReadTraverseFile(path, {}, context, out, failure)
                                                       : ReadTerraSurveyorFile(path, {}, context, out, failure);
  if (outcome == Outcome::Refused) {
    if (read || failure.message.empty() || !out.grids.empty())
      return ::testing::AssertionFailure() << "expected a refusal with its message";
    return ::testing::AssertionSuccess();
  }
  if (!read) return ::testing::AssertionFailure() << failure.message << ": " << failure.detail;
  if (out.grids.size() != 1 || !out.grids[0].grid.HasCells()) return ::testing::AssertionFailure() << "no grid";
  return ::testing::AssertionSuccess();
}

class FuzzRegression : public ::testing::TestWithParam<Reproducer> {};

TEST_P(FuzzRegression, ReadsCleanly) {
  const Reproducer& r = GetParam();
  const auto path = kFuzzData / r.file;
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
  switch (r.reader) {
    case Reader::MainView:
      EXPECT_TRUE(MainViewSavesBack(path, r.outcome));
      break;
    case Reader::MapComposition:
      EXPECT_TRUE(MapComposes(path, kFuzzData / r.second, r.outcome));
      break;
    case Reader::MultiplexorSplit:
      EXPECT_TRUE(MultiplexorSplitsOnce(path));
      break;
    case Reader::GeoplotGrid:
      EXPECT_TRUE(GeoplotImports(path));
      break;
    case Reader::XyzImport:
    case Reader::TraverseImport:
    case Reader::TerraSurveyor:
      EXPECT_TRUE(PointFileImports(path, r.reader, r.outcome));
      break;
  }
}

const Reproducer kReproducers[] = {
    // A filter-history line holding a CR before its end ("\r\0"): the view opened but every save
    // was refused, since no data line can hold such a CR.
    {"view_history_line_with_inner_cr.svw", Reader::MainView, Outcome::ReadsAndSavesBack},
    // A map placing one grid whose header claims 16000 x 16000 cells and which holds no reading:
    // the composition allocated 3 GB for a grid that could not be read.
    {"map_of_unreadable_huge_grid.smp", Reader::MapComposition, Outcome::Refused, "unreadable_huge_grid.srd"},
    // Two MultiDepth headers whose sizes reach past the next one's start: the multiplexer split
    // copied the shared readings once per header (a hundred headers, a hundred copies).
    {"multidepth_overlapping_headers.sim", Reader::MultiplexorSplit, Outcome::ReadsAndSavesBack},
    // A Geoplot float of -3.7e19: its tenths were cast to a 64-bit integer they do not fit
    // (undefined behaviour; a dummy now, as every value beyond the import range).
    {"geoplot_huge_float.dat", Reader::GeoplotGrid, Outcome::ReadsAndSavesBack},
    // A reading of more than 18 digits: the conversion's one-pass reading overflowed its sum
    // before it found the text too long for it (undefined behaviour).
    {"xyz_reading_of_many_digits.xyz", Reader::XyzImport, Outcome::ReadsAndSavesBack},
    {"traverse_reading_of_many_digits.csv", Reader::TraverseImport, Outcome::Refused},
    // Four XYZ lines 9990 m apart at 32 readings per metre: a grid of 2.4 GB for 80 bytes.
    {"xyz_far_flung_positions.xyz", Reader::XyzImport, Outcome::Refused},
    // A TraverseLen of 5.6e18 m at two readings per metre: the rows (metres times readings) overflowed
    // 64 bits before the grid limits could refuse them (undefined behaviour).
    {"terrasurveyor_huge_traverse_length.xgd", Reader::TerraSurveyor, Outcome::Refused},
};

INSTANTIATE_TEST_SUITE_P(Reproducers, FuzzRegression, ::testing::ValuesIn(kReproducers));

// A print_plan_fuzzer input: little-endian 32-bit values (0 once the bytes end), the page (dots,
// whole millimetres, dots per inch) and the grid shape taken in the target's order.
struct PrintPlanInput {
  std::string bytes;
  size_t at = 0;
  explicit PrintPlanInput(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  int32_t Next() {
    int32_t v = 0;
    const size_t n = std::min(sizeof v, bytes.size() - at);
    std::memcpy(&v, bytes.data() + at, n);
    at += n;
    return v;
  }
  void PageAndShape(PrinterPage& page, GridShape& shape) {
    for (int* field : {&page.width_dots, &page.height_dots, &page.width_mm, &page.height_mm, &page.dpi_x, &page.dpi_y})
      *field = Next();
    shape.width = Next() & 0x7FFF;
    shape.height = Next() & 0x7FFF;
    shape.read_h = shape.read_h_adj = static_cast<int16_t>(Next());
    shape.read_v = shape.read_v_adj = static_cast<int16_t>(Next());
  }
};

// print_plan_fuzzer: the seven print settings, then a page (dots, whole millimetres, dots per
// inch), a grid shape and display grid fields, each a little-endian 32-bit value (0 once the
// input ends). Found:
// - a page of 16777215 dots on under a millimetre made 16777215 units per millimetre, and the
//   information block's font size (u x 4000) overflowed;
// - "DPI" on a page of 16777215 dots at under one dot per inch: its size in thousandths of an
//   inch (dots / dpi x 1000) overflowed;
// - 255 columns without rows at a huge "MM" scale: a view without cells took the scale's cell
//   (the size of the page), and the tick lines beyond the last column ran past 32 bits.
TEST(FuzzRegressionPrint, PagesOfAbsurdSizesGiveAPlanInRange) {
  for (const char* file : {"print_plan_page_of_huge_dots_per_mm.bin", "print_plan_dpi_page_of_huge_whole_inches.bin",
                           "print_plan_columns_without_rows_at_huge_mm.bin"}) {
    SCOPED_TRACE(file);
    PrintPlanInput input(kFuzzData / file);
    ASSERT_FALSE(input.bytes.empty());
    OptionsBlock options;
    for (int32_t* field : {&options.print_scale, &options.scale_mm, &options.scale_inch, &options.scale_dpi,
                           &options.print_info, &options.dist_tick, &options.dist_tick_value})
      *field = input.Next();
    PrinterPage page;
    GridShape shape;
    input.PageAndShape(page, shape);
    const PrintSettings settings = PrintSettingsOf(options);
    const DisplaySettings display;
    const PrintPlan plan = PlanPrint(shape, display, settings, page);
    EXPECT_GE(plan.cell_size, 1);
    EXPECT_GE(plan.page_width, 0);
    EXPECT_GE(plan.page_height, 0);
    EXPECT_LE(plan.units_per_mm, 100000);
    const ViewLayout layout(shape, display, ViewOptions{settings.distance_ticks, settings.tick_value, true},
                            plan.Surface());
    EXPECT_GT(layout.Information("Fuzz", 1).font_tenths_of_point, 0);
    EXPECT_LT(layout.ColumnX(shape.width), INT_MAX / 2);
    EXPECT_LT(layout.RowY(shape.height), INT_MAX / 2);
  }
}

// print_plan_fuzzer, read as the target reads it (the settings through the settings store, then
// the page, the grid shape and the display grid): a view whose bottom edge reached the end of 32
// bits. The layout saturates there, but the bottom tick marks were placed one unit past that
// edge in plain int arithmetic and wrapped below zero (undefined behaviour).
TEST(FuzzRegressionPrint, TickMarksPastTheLastColumnStayInRange) {
  PrintPlanInput input(kFuzzData / "print_plan_ticks_past_32_bits.bin");
  ASSERT_GT(input.bytes.size(), 23u * 4);
  MemorySettingsStore store;
  for (const char* key : {"PrintScale", "ValMM", "ValInch", "ValDPI", "PrintInfo", "DistTick", "DistTickVal"})
    store.SetInt(kSettingsSection, key, input.Next());
  OptionsBlock options;
  LoadSettings(store, options);
  const PrintSettings settings = PrintSettingsOf(options);
  PrinterPage page;
  GridShape shape;
  input.PageAndShape(page, shape);
  DisplaySettings display;
  display.grid_active = static_cast<int16_t>(input.Next() & 1);
  for (int16_t* field : {&display.grid_x_width, &display.grid_y_width, &display.grid_x_offset, &display.grid_y_offset})
    *field = static_cast<int16_t>(input.Next());
  const PrintPlan plan = PlanPrint(shape, display, settings, page);
  const ViewLayout layout(
      shape, display, ViewOptions{settings.distance_ticks, settings.tick_value, settings.print_info}, plan.Surface());
  ASSERT_EQ(layout.RowY(shape.height), INT_MAX) << "fixture changed";
  const std::vector<Line> ticks = layout.TickLines();
  ASSERT_FALSE(ticks.empty());
  for (const Line& l : ticks) {
    EXPECT_GE(std::min({l.x0, l.y0, l.x1, l.y1}), 0);
    EXPECT_LE(l.x0, l.x1);
    EXPECT_LE(l.y0, l.y1);
  }
  const Rect last = layout.CellBounds(0, shape.height - 1);
  EXPECT_LE(last.top, last.bottom);
}

// view_edit_fuzzer: "clip --low 7777777.7722...22" (a hundred decimals): the option reader summed
// every decimal before it refused more than two, and the sum overflowed (undefined behaviour,
// seen by the sanitizers). Every word after "--low" of the reproducer is refused cleanly.
TEST(FuzzRegressionViewEdit, ReadingsOfManyDecimalsAreRefused) {
  std::ifstream in(kFuzzData / "view_edit_reading_of_many_decimals.bin", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::istringstream words(bytes.str());
  const FilterInfo* clip = FindFilterByCliName("clip");
  ASSERT_NE(clip, nullptr);
  int tried = 0;
  for (std::string word, last; words >> word; last = word) {
    if (last != "--low") continue;
    ++tried;
    EXPECT_FALSE(ParseReading(word).has_value()) << word;
    MainViewModel view;
    ASSERT_TRUE(view.Grid().Allocate(2, 2));
    FilterProgress progress;
    std::string message;
    EXPECT_EQ(clip->run_command(view, {{"--low", word}}, ValueEditRange{}, progress, message),
              FilterCommandResult::kBadOption);
    EXPECT_EQ(view.Undo().Count(), 0);
  }
  EXPECT_GT(tried, 0);
}

// keyboard_entry_fuzzer: four bytes of grid, the valid range as two 32-bit values, the --order
// line, then typed lines. A valid range reaching 1.6 billion (a project file may hold any) let
// "999999999" through, and its hundredths were cut to 32 bits: the cell took a reading nobody
// typed. A typed line now either reads as exactly its text or is refused.
TEST(FuzzRegressionKeyboard, ReadingsBeyondWhatACellHoldsAreRefused) {
  std::ifstream in(kFuzzData / "keyboard_reading_beyond_32_bits.bin", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 12u);
  ImportRange range;
  std::memcpy(&range.low, bytes.data() + 4, 4);
  std::memcpy(&range.high, bytes.data() + 8, 4);
  ASSERT_GT(int64_t{range.high} * 100, int64_t{INT32_MAX}) << "fixture changed";
  std::istringstream lines(bytes.substr(12));
  std::string line;
  std::getline(lines, line);  // the order
  int refused = 0;
  while (std::getline(lines, line)) {
    const KeyboardLine k = ParseKeyboardLine(line, range);
    if (k.kind == KeyboardLine::Kind::kReading) {
      EXPECT_EQ(ParseReading(line), std::optional<int64_t>{k.value}) << line;
    } else if (k.cause == "\"" + line + "\" is larger than a reading can hold") {
      ++refused;
    }
  }
  EXPECT_EQ(refused, 1);  // "999999999"
}

}  // namespace
}  // namespace tervalon
