// Splitting an import into data grids, and the multiplexer split.
#include "core/imports/import_split.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A new project in a temporary folder. The members are built in the order they are declared, so
// the prompter must stay ahead of the project that is constructed with it, and the folder outlives
// both.
struct SplitProject {
  SplitProject() : project(prompter) {
    OptionsBlock app;
    // The project is itself called "Site", which the tests use as a name that is already taken.
    ok = project.NewProject("Site", kProgramVersion, app, dir.path());
  }
  // Enters a document in the project without writing a file for it, which is enough to make its
  // name taken.
  void Enter(const std::string& name, int32_t type = kGeoData) {
    project.AddEntry(type, name, project.DocumentPath(name, type), "", 20, 20, 1, 1);
  }
  TempDir dir;
  RecordingPrompter prompter;
  ProjectFile project;
  bool ok = false;
};

// start is the index of the grid's first reading within the whole import, so the second of two 20
// x 20 grids has 400.
IDHeader Header(int32_t width, int32_t height, int32_t start, int32_t rph = 1, int32_t rpv = 1) {
  IDHeader h;
  h.width = width;
  h.height = height;
  h.start_pos = start;
  h.read_per_h_unit = rph;
  h.read_per_v_unit = rpv;
  h.sensors = 1;
  return h;
}

// An import of `count` readings whose value is the index, with the given headers.
ImportData MakeImport(int32_t count, std::vector<IDHeader> headers, int32_t type = 2, int32_t mode = 0) {
  ImportData d;
  // A count of 0 is passed on as -1 and must succeed too; the loop below then stores nothing.
  EXPECT_TRUE(d.AllocateReadings(count > 0 ? count : -1));
  // With the value equal to the index, a cell's value tells which reading was put there.
  for (int32_t i = 0; i < count; ++i) d.SetReading(i, i, kCellValid);
  for (const IDHeader& h : headers) d.AddHeader(h);
  d.SetInstrumentType(type);
  d.SetMultiplexerMode(mode);
  return d;
}

// The start corners are 0 top left, 1 top right, 2 bottom left and 3 bottom right. A horizontal of
// 1 walks along x and 0 along y; a zigzag of 0 means parallel traverses.
DataOrder Order(int16_t start, int32_t horizontal, int32_t zigzag) {
  DataOrder o;
  o.set = 1;
  o.start_point = start;
  o.horizontal = horizontal;
  o.bi_directional = zigzag;
  return o;
}

TEST(ImportSplit, NamesTakeTheSmallestFreeNumber) {
  struct Case {
    const char* what;
    std::vector<std::string> existing;
    int headers;
    std::string prefix;
    std::vector<std::string> names;
  };
  // Several grids are numbered from 1, passing over taken names: with A2 in use they become A1 and
  // A3. A single grid gets the bare prefix unless that or the prefix with 1 is in use, so T1 alone
  // leads to T2 even though T is free.
  const std::vector<Case> cases = {
      {"two grids after A1", {"A1"}, 2, "A", {"A2", "A3"}},
      {"gaps are filled first", {"A2"}, 2, "A", {"A1", "A3"}},
      {"one grid, prefix free", {}, 1, "T", {"T"}},
      {"one grid, prefix taken", {"T"}, 1, "T", {"T1"}},
      {"one grid, prefix1 taken", {"T1"}, 1, "T", {"T2"}},
      {"one grid, the project's own name", {}, 1, "Site", {"Site1"}},
      {"one grid, another type's document", {"M"}, 1, "M", {"M1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SplitProject p;
    ASSERT_TRUE(p.ok);
    // "M" is entered as a map to show that names are shared by documents of all types, not just by
    // data grids.
    for (const auto& n : c.existing) p.Enter(n, n == "M" ? kMap : kGeoData);
    std::vector<IDHeader> headers;
    // A 20 x 20 grid takes 400 readings, so the headers begin at 0, 400 and so on without
    // overlapping.
    for (int i = 0; i < c.headers; ++i) headers.push_back(Header(20, 20, 400 * i));
    const ImportData data = MakeImport(400 * c.headers, headers);
    std::vector<SplitGridPlan> plans;
    ImportFailure failure;
    ASSERT_TRUE(PlanOrdinarySplit(data, p.project, c.prefix, Order(0, 1, 1), plans, failure)) << failure.detail;
    std::vector<std::string> names;
    for (const auto& pl : plans) names.push_back(pl.name);
    EXPECT_EQ(names, c.names);
  }
}

TEST(ImportSplit, AStrayFileInTheProjectFolderTakesItsName) {
  SplitProject p;
  ASSERT_TRUE(p.ok);
  // The file exists on disk but has no entry in the project, so a search of the entries alone
  // would miss it and the split could overwrite it.
  test::WriteBytes(p.project.DocumentPath("A1", kGeoData), "not a grid");
  const ImportData data = MakeImport(400, {Header(20, 20, 0)});
  std::vector<std::string> made;
  ImportFailure failure;
  ASSERT_TRUE(RunOrdinarySplit(p.project, data, "A", Order(0, 1, 1), made, failure)) << failure.detail;
  EXPECT_EQ(made, std::vector<std::string>{"A2"});
  EXPECT_EQ(test::ReadBytes(p.project.DocumentPath("A1", kGeoData)), "not a grid");
}

TEST(ImportSplit, SizesAreTurnedForVerticalProgressionAndTheTrCiaMeter) {
  struct Case {
    const char* what;
    int32_t type;
    DataOrder order;
    int columns, rows, rph, rpv;
  };
  // Header: 6 readings across, 4 traverses, 2 readings per horizontal unit, 1 per vertical.
  const std::vector<Case> cases = {
      {"horizontal", 2, Order(0, 1, 1), 6, 4, 2, 1},
      {"vertical", 2, Order(0, 0, 1), 4, 6, 1, 2},
      {"TR/CIA horizontal still turned", 1, Order(2, 1, 1), 4, 6, 1, 2},
      {"Grad601 start 3 is horizontal", 4, Order(3, 0, 1), 6, 4, 2, 1},
      {"Grad601 start 1 is vertical", 4, Order(1, 1, 1), 4, 6, 1, 2},
  };
  // The header's 24 readings are the same in each case; what differs is whether width and height,
  // and with them the two densities, change places. Type 1 turns them even for a horizontal order.
  // Type 4 goes by the start corner and not by the order's horizontal field, so start 3 with
  // horizontal 0 stays 6 x 4 while start 1 with horizontal 1 becomes 4 x 6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SplitProject p;
    ASSERT_TRUE(p.ok);
    const ImportData data = MakeImport(24, {Header(6, 4, 0, 2, 1)}, c.type);
    std::vector<SplitGridPlan> plans;
    ImportFailure failure;
    ASSERT_TRUE(PlanOrdinarySplit(data, p.project, "G", c.order, plans, failure));
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].columns, c.columns);
    EXPECT_EQ(plans[0].rows, c.rows);
    EXPECT_EQ(plans[0].read_per_h_unit, c.rph);
    EXPECT_EQ(plans[0].read_per_v_unit, c.rpv);
  }
}

TEST(ImportSplit, Grad601HeadersSetSensorsAndPattern) {
  struct Case {
    int32_t zigzag;
    int16_t start;
    int32_t bi, horizontal;
  };
  // A header zigzag of 1 gives a two-way walk, while 2 and 0 give parallel traverses. Starts 3 and
  // 0 come out horizontal and start 2 vertical.
  for (const Case c : {Case{2, 3, 0, 1}, Case{1, 0, 1, 1}, Case{0, 2, 0, 0}}) {
    SplitProject p;
    ASSERT_TRUE(p.ok);
    IDHeader h = Header(4, 4, 0);
    h.sensors = 2;
    h.sensor_spacing = 100;
    h.zigzag = c.zigzag;
    const ImportData data = MakeImport(16, {h}, 4);
    std::vector<SplitGridPlan> plans;
    ImportFailure failure;
    // The order passed in says vertical and zig-zag throughout, so a differing result must come
    // from the header's pattern or from the start corner.
    ASSERT_TRUE(PlanOrdinarySplit(data, p.project, "G", Order(c.start, 0, 1), plans, failure));
    EXPECT_EQ(plans[0].order.bi_directional, c.bi) << c.zigzag;
    EXPECT_EQ(plans[0].order.horizontal, c.horizontal) << c.start;
    EXPECT_EQ(plans[0].order.sensors, 2);
    EXPECT_EQ(plans[0].order.sensor_spacing, 100);
  }
}

TEST(ImportSplit, PresetsByInstrument) {
  // Type 1 is preset to a bottom left, vertical, zig-zag walk and type 5 to a top left, vertical,
  // parallel one; of these two, type 1 alone shows the selector.
  const ImportData tr = MakeImport(4, {}, 1);
  const SplitOrderPreset t = SplitOrderPresetFor(tr);
  EXPECT_EQ(t.order, Order(kStartBottomLeft, 0, 1));
  EXPECT_TRUE(t.show_selector);
  const SplitOrderPreset e = SplitOrderPresetFor(MakeImport(4, {}, 5));
  EXPECT_EQ(e.order, Order(kStartTopLeft, 0, 0));
  EXPECT_FALSE(e.show_selector);
  IDHeader h = Header(2, 2, 0);
  h.sensors = 3;
  // For type 4 the pattern is fixed and the sensor count is read from the header. The order stays
  // unset, so a caller cannot use it as a ready preset.
  const SplitOrderPreset g = SplitOrderPresetFor(MakeImport(4, {h}, 4));
  EXPECT_TRUE(g.fixed_pattern);
  EXPECT_EQ(g.sensors, 3);
  EXPECT_EQ(g.order.set, 0);
}

TEST(ImportSplit, TrCiaIndexFormula) {
  const IDHeader h = Header(3, 2, 0);
  std::vector<int64_t> got;
  for (int k = 0; k < 6; ++k) got.push_back(SplitReadingIndex(1, &h, 0, k));
  // The six steps use each of the readings 0 to 5 once, though not in rising order; a repeated
  // index would lose a reading and leave its place to another.
  EXPECT_EQ(got, (std::vector<int64_t>{3, 0, 1, 4, 5, 2}));
  // Other instruments take the readings one after another.
  EXPECT_EQ(SplitReadingIndex(2, &h, 10, 4), 14);

  // The whole TR/CIA grid: 2 columns by 3 rows walked bottom left, vertical, zig-zag.
  SplitProject p;
  ASSERT_TRUE(p.ok);
  const ImportData data = MakeImport(6, {h}, 1);
  ImportOutput out;
  ImportFailure failure;
  ASSERT_TRUE(BuildOrdinarySplit(data, p.project, "R", SplitOrderPresetFor(data).order, out, failure));
  const DataGrid& g = out.grids.at(0).grid;
  // The header is 3 wide and 2 high, and this instrument's grids are turned, hence 2 columns and 3
  // rows.
  ASSERT_EQ(g.Width(), 2);
  ASSERT_EQ(g.Height(), 3);
  // Walk: (0,2) (0,1) (0,0) (1,0) (1,1) (1,2) take 3, 0, 1, 4, 5, 2.
  EXPECT_EQ(g.GetValue(0, 2).value, 3);
  EXPECT_EQ(g.GetValue(0, 1).value, 0);
  EXPECT_EQ(g.GetValue(0, 0).value, 1);
  EXPECT_EQ(g.GetValue(1, 0).value, 4);
  EXPECT_EQ(g.GetValue(1, 1).value, 5);
  EXPECT_EQ(g.GetValue(1, 2).value, 2);
}

TEST(ImportSplit, TrCiaGridsBeyond32768CellsFillEveryCell) {
  // 200 x 200 readings: cut to 16 bits the walk's count would go negative at the 32768th cell.
  const IDHeader h = Header(200, 200, 0);
  const ImportData data = MakeImport(40000, {h}, 1);
  SplitProject p;
  ASSERT_TRUE(p.ok);
  ImportOutput out;
  ImportFailure failure;
  ASSERT_TRUE(BuildOrdinarySplit(data, p.project, "R", SplitOrderPresetFor(data).order, out, failure));
  const DataGrid& g = out.grids.at(0).grid;
  EXPECT_EQ(g.CountEmpty(), 0);
  // A full grid could still hold some readings twice. Marking the values shows that 40000 cells
  // hold 40000 different readings, and at() throws if a value lies outside the import.
  std::vector<bool> seen(40000, false);
  for (const DataPoint& c : g.Cells()) seen.at(static_cast<size_t>(c.value)) = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 40000);
}

TEST(ImportSplit, WithoutHeadersGridsHaveTheProjectDefaults) {
  SplitProject p;
  ASSERT_TRUE(p.ok);
  // With no header the readings are cut into grids of the default 20 x 20 cells, so 800 of them
  // make 800 / 400 = 2 grids.
  const ImportData data = MakeImport(800, {});
  ImportOutput out;
  ImportFailure failure;
  ASSERT_TRUE(BuildOrdinarySplit(data, p.project, "D", Order(0, 1, 0), out, failure));
  ASSERT_EQ(out.grids.size(), 2u);
  EXPECT_EQ(out.grids[1].grid.Width(), 20);
  EXPECT_EQ(out.grids[1].grid.Height(), 20);
  EXPECT_EQ(out.grids[0].grid.GetValue(0, 0).value, 0);
  EXPECT_EQ(out.grids[1].grid.GetValue(0, 0).value, 400);
  // The last cell of the second grid holds 400 + 19 x 20 + 19 = 799, because parallel rows all run
  // from left to right.
  EXPECT_EQ(out.grids[1].grid.GetValue(19, 19).value, 799);
}

TEST(ImportSplit, ADefaultSizeOfNothingMakesNoGrid) {
  SplitProject p;
  ASSERT_TRUE(p.ok);
  // A width of 0 makes a grid of 0 cells, by which the number of readings must not be divided.
  p.project.Options().instruments[kManualEntry].default_grid_width = 0;
  const ImportData data = MakeImport(800, {});
  EXPECT_EQ(SplitGridCount(data, p.project), 0);
  std::vector<std::string> made;
  ImportFailure failure;
  // Having no grid to make counts as success, so callers must look at the list of names and not
  // just at the result.
  EXPECT_TRUE(RunOrdinarySplit(p.project, data, "D", Order(0, 1, 0), made, failure));
  EXPECT_TRUE(made.empty());
}

TEST(ImportSplit, MissingReadingsLeaveCellsEmpty) {
  SplitProject p;
  ASSERT_TRUE(p.ok);
  // The header asks for 9 cells and the import has 5 readings. A moderate shortage like this is
  // accepted, unlike the far larger one in the hostile header test.
  ImportData data = MakeImport(5, {Header(3, 3, 0)});
  data.SetReading(1, 0, kCellInvalid);
  ImportOutput out;
  ImportFailure failure;
  ASSERT_TRUE(BuildOrdinarySplit(data, p.project, "M", Order(0, 1, 0), out, failure));
  const DataGrid& g = out.grids.at(0).grid;
  EXPECT_EQ(g.GetValue(1, 0).state, kCellInvalid);
  EXPECT_EQ(g.GetValue(1, 1).value, 4);
  // 9 - 5 = 4 cells get no reading. The cell with the invalid reading is not among them, since
  // invalid and empty are different states.
  EXPECT_EQ(g.CountEmpty(), 4);
}

TEST(ImportSplit, TheWalkPassesOverCellsAlreadyFilled) {
  // Two sensors half a cell apart give every position twice; walking every position would put
  // the second reading over the first. Walking only empty cells each reading takes its own cell.
  SplitGridPlan plan;
  plan.columns = 2;
  plan.rows = 2;
  plan.order = Order(0, 1, 1);
  plan.order.sensors = 2;
  plan.order.sensor_spacing = 50;
  const ImportData data = MakeImport(4, {});
  DataGrid g;
  // The plan is filled in by hand and no header is passed, so the test depends on the walk alone
  // and not on naming or planning.
  FillSplitGrid(data, plan, nullptr, g);
  EXPECT_EQ(g.GetValue(0, 0).value, 0);
  EXPECT_EQ(g.GetValue(1, 0).value, 1);
  EXPECT_EQ(g.GetValue(0, 0).state, kCellValid);
  EXPECT_EQ(g.GetValue(1, 0).state, kCellValid);
}

TEST(ImportSplit, HostileHeadersAreRefusedBeforeAnythingIsAllocated) {
  struct Case {
    const char* what;
    IDHeader header;
    const char* message;
  };
  // The import has 10 readings. The first three headers fail on their sides, whatever the data.
  // The last has sides within the limit but asks for 16000 x 16000 = 256 million cells, so it is
  // refused for its lack of readings, with another message.
  const std::vector<Case> cases = {
      {"zero size", Header(0, 10, 0), "Failed to create new data grid"},
      {"negative size", Header(-5, 10, 0), "Failed to create new data grid"},
      {"side beyond 32767", Header(40000, 1, 0), "Failed to create new data grid"},
      {"far more cells than readings", Header(16000, 16000, 0), "Error reading import file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SplitProject p;
    ASSERT_TRUE(p.ok);
    const ImportData data = MakeImport(10, {c.header});
    std::vector<std::string> made;
    ImportFailure failure;
    EXPECT_FALSE(RunOrdinarySplit(p.project, data, "H", Order(0, 1, 0), made, failure));
    EXPECT_EQ(failure.message, c.message);
    EXPECT_FALSE(failure.detail.empty());
    EXPECT_TRUE(made.empty());
    // A refusal must come before the project is touched, so no entry may be left behind.
    EXPECT_EQ(p.project.Documents().size(), 0u);
  }
}

TEST(ImportSplit, SplitWritesGridsWithTheirOrderAndEntries) {
  SplitProject p;
  ASSERT_TRUE(p.ok);
  const ImportData data = MakeImport(800, {Header(20, 20, 0), Header(20, 20, 400)});
  std::vector<std::string> made;
  ImportFailure failure;
  ASSERT_TRUE(RunOrdinarySplit(p.project, data, "A", Order(1, 1, 1), made, failure)) << failure.detail;
  ASSERT_EQ(made, (std::vector<std::string>{"A1", "A2"}));
  // The grid is read back from its file, which checks the stored order as well as the cells.
  GeoDataFile file;
  ASSERT_EQ(file.Read(p.project.DocumentPath("A2", kGeoData)), GeoDataReadResult::Ok);
  EXPECT_EQ(file.order, Order(1, 1, 1));
  // Reading 400 is the first of the second grid, and a walk from the top right begins in column 19
  // of 20.
  EXPECT_EQ(file.grid.GetValue(19, 0).value, 400);  // start top right
  ASSERT_NE(p.project.FindEntry("A2"), nullptr);
  EXPECT_EQ(p.project.FindEntry("A2")->type, kGeoData);
  EXPECT_EQ(GridsCreatedMessage(2), "2 Grids Created");
}

TEST(ImportSplit, AFailedWriteLeavesNoGridsAndNoEntries) {
  SplitProject p;
  ASSERT_TRUE(p.ok);
  // The first grid's file fits under the limit, the second's (a thousand times larger) does not.
  const ImportData data = MakeImport(2 + 4000, {Header(1, 2, 0), Header(40, 100, 2)});
  // The checks under the limit return a code of their own instead of using test macros, so the
  // number compared below tells which step went wrong: 10 for a split that succeeded, 11 for the
  // message, 12 for names or entries left, 13 for files left.
  const int code = test::RunWithFileSizeLimit(3000, [&] {
    std::vector<std::string> made;
    ImportFailure failure;
    if (RunOrdinarySplit(p.project, data, "W", Order(0, 1, 0), made, failure)) return 10;
    if (failure.message != "Failed to create new data grid") return 11;
    if (!made.empty() || !p.project.Documents().empty()) return 12;
    for (const char* n : {"W1", "W2"})
      if (fs::exists(p.project.DocumentPath(n, kGeoData))) return 13;
    return 0;
  });
  EXPECT_EQ(code, 0);
  // W1 would fit under the limit, so its absence shows that a split leaves all of its grids or
  // none.
  EXPECT_FALSE(fs::exists(p.project.DocumentPath("W1", kGeoData)));
}

// ---------------------------------------------------------------- the multiplexer split

MultiplexorChoice Choice(std::string name, std::initializer_list<int> ticked, int a, int b, int c, int d) {
  MultiplexorChoice ch;
  ch.name = std::move(name);
  // Ticks are given from 1, as depths are counted, and stored from 0. A tick outside the array
  // makes at() throw.
  for (int t : ticked) ch.readings.at(static_cast<size_t>(t - 1)) = true;
  ch.metres_along = a;
  ch.metres_across = b;
  ch.read_per_metre = c;
  ch.lines_per_metre = d;
  return ch;
}

TEST(MultiplexorSplit, SetupFromTheFirstHeader) {
  const ImportData data = MakeImport(400, {Header(10, 10, 0, 2, 1)}, 0, 8);
  const MultiplexorSetup s = MultiplexorSetupFor(data);
  EXPECT_EQ(s.depths, 4);
  // Mode 8 has 4 depths at each position, so 10 x 10 positions hold 400 readings.
  EXPECT_EQ(s.readings_per_grid, 400);
  // The header's width is taken over as it stands and is not divided by the 2 readings per metre.
  EXPECT_EQ(s.metres_along, 10);
  EXPECT_EQ(s.metres_across, 10);
  EXPECT_EQ(s.read_per_metre, 2);
  EXPECT_EQ(s.lines_per_metre, 1);
  // Without a header the number of depths still follows from the mode.
  EXPECT_EQ(MultiplexorSetupFor(MakeImport(4, {}, 0, 21)).depths, 16);
}

TEST(MultiplexorSplit, TheFiveChecksInTheirOrder) {
  SplitProject p;
  ASSERT_TRUE(p.ok);
  // The name is entered as an import, the type that the split itself makes.
  p.Enter("Taken", kImport);
  const MultiplexorSetup setup = MultiplexorSetupFor(MakeImport(400, {Header(10, 10, 0)}, 0, 8));
  struct Case {
    const char* what;
    MultiplexorChoice choice;
    std::string message;
    MultiplexorField field;
  };
  // Each grid has 100 positions, so two ticks need sizes whose product is 200. 10 x 10 x 1 x 1
  // gives 100 and is refused, while 10 x 10 x 2 x 1 is accepted. -10 x -10 x 2 x 1 also gives 200,
  // which is why the signs need a check of their own. The first case is wrong in every field and
  // must still report the name.
  const std::vector<Case> cases = {
      {"empty name", Choice("", {}, 0, 0, 0, 0), "Error: You must enter a filename", MultiplexorField::Name},
      {"project's name", Choice("Site", {1}, 10, 10, 1, 1), "Error: A File By That Name Already Exists",
       MultiplexorField::Name},
      {"a document's name", Choice("Taken", {1}, 10, 10, 1, 1), "Error: A File By That Name Already Exists",
       MultiplexorField::Name},
      {"none ticked", Choice("N", {}, 10, 10, 1, 1), "You must select at least one reading for export",
       MultiplexorField::Readings},
      {"ticks beyond the depths do not count", Choice("N", {5, 6}, 10, 10, 1, 1),
       "You must select at least one reading for export", MultiplexorField::Readings},
      {"wrong size", Choice("N", {1, 3}, 10, 10, 1, 1), "Incorrect number of readings per grid selected",
       MultiplexorField::Sizes},
      {"negatives whose product fits", Choice("N", {1, 3}, -10, -10, 2, 1),
       "Incorrect number of readings per grid selected", MultiplexorField::Sizes},
      {"accepted", Choice("N", {1, 3}, 10, 10, 2, 1), "", MultiplexorField::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MultiplexorCheck check = CheckMultiplexorChoice(p.project, setup, c.choice);
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(check.field, c.field);
  }
  // More than six: a mode of eight depths.
  const MultiplexorSetup eight = MultiplexorSetupFor(MakeImport(800, {Header(10, 10, 0)}, 0, 12));
  // Seven ticks need 700 readings and 10 x 10 x 7 x 1 supplies them, so the sizes are right and
  // the limit of six is what refuses the choice.
  EXPECT_EQ(CheckMultiplexorChoice(p.project, eight, Choice("N", {1, 2, 3, 4, 5, 6, 7}, 10, 10, 7, 1)).message,
            "There is a maximum of 6 readings per layer only");
}

TEST(MultiplexorSplit, TicksTakeTheirDepthsIntoANewParallelImport) {
  SplitProject p;
  ASSERT_TRUE(p.ok);
  const ImportData source = MakeImport(400, {Header(10, 10, 0)}, 0, 8);
  ImportFailure failure;
  ASSERT_TRUE(RunMultiplexorSplit(p.project, source, Choice("Layer", {1, 3}, 10, 10, 2, 1), failure)) << failure.detail;
  ASSERT_NE(p.project.FindEntry("Layer"), nullptr);
  EXPECT_EQ(p.project.FindEntry("Layer")->type, kImport);
  ImportData out;
  ASSERT_TRUE(ReadImportFile(p.project.DocumentPath("Layer", kImport), out, p.prompter));
  // Two of four depths are kept, so half of the 400 readings remain.
  EXPECT_EQ(out.ReadingCount(), 200);
  EXPECT_EQ(out.MultiplexerMode(), 1);  // Parallel 2
  EXPECT_EQ(out.InstrumentType(), 0);
  for (int32_t i = 0; i < 200; ++i) {
    // Each position gives two readings, depth 1 and then depth 3. For i = 3 this is position 1 and
    // its second reading: 1 x 4 + 1 x 2 = 6.
    const int32_t expected = (i / 2) * 4 + (i % 2) * 2;  // remainders 0 and 2 by 4
    ASSERT_EQ(out.Reading(i)->value, expected) << i;
  }
  ASSERT_EQ(out.HeaderCount(), 1);
  const IDHeader& h = *out.Header(0);
  // The new header counts readings and not metres: 10 m at 2 a metre is 20 across, and 20 x 10
  // matches the 200 readings.
  EXPECT_EQ(h.width, 20);
  EXPECT_EQ(h.height, 10);
  // The two ticked depths are stored as two sensors in parallel traverses.
  EXPECT_EQ(h.sensors, 2);
  EXPECT_EQ(h.sensor_spacing, 100);
  EXPECT_EQ(h.zigzag, 0);
}

TEST(MultiplexorSplit, OverlappingHeadersCopyEachReadingOnce) {
  // Both headers claim 10 x 10 positions of 4 depths; the second block begins at reading 4.
  const ImportData source = MakeImport(8, {Header(10, 10, 0), Header(10, 10, 4)}, 0, 8);
  ImportData out;
  ImportFailure failure;
  ASSERT_TRUE(BuildMultiplexorImport(source, Choice("N", {1, 2, 3, 4}, 1, 1, 1, 1), out, failure));
  // Copying the overlap for both headers would give 12 readings, with 4 to 7 in twice.
  EXPECT_EQ(out.ReadingCount(), 8);
  // The first block keeps readings 0 to 3, so the second begins at 4 in the new import as well.
  EXPECT_EQ(out.Header(1)->start_pos, 4);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(out.Reading(i)->value, i);
}

TEST(MultiplexorSplit, NothingToHoldIsAnErrorAndMakesNothing) {
  struct Case {
    const char* what;
    ImportData source;
    MultiplexorChoice choice;
  };
  std::vector<Case> cases;
  // Mode 8 needs 4 readings for one position, so neither an empty import nor one with 3 readings
  // has a complete position to copy. Mode 2 has no depths to choose from.
  cases.push_back({"no readings", MakeImport(0, {Header(10, 10, 0)}, 0, 8), Choice("N", {1}, 10, 10, 1, 1)});
  cases.push_back({"not MultiDepth", MakeImport(40, {Header(2, 2, 0)}, 0, 2), Choice("N", {1}, 2, 2, 1, 1)});
  cases.push_back({"fewer readings than depths", MakeImport(3, {Header(1, 1, 0)}, 0, 8), Choice("N", {1}, 1, 1, 1, 1)});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new project for each case keeps an entry or file from one case out of the checks of the
    // next.
    SplitProject p;
    ASSERT_TRUE(p.ok);
    ImportFailure failure;
    EXPECT_FALSE(RunMultiplexorSplit(p.project, c.source, c.choice, failure));
    EXPECT_EQ(failure.message, "Error creating new file");
    EXPECT_TRUE(p.project.Documents().empty());
    EXPECT_FALSE(fs::exists(p.project.DocumentPath("N", kImport)));
  }
}

TEST(MultiplexorSplit, LinesPerMetreOfZeroGivesNoDivisionByZero) {
  // A header of no size makes P 0, so an entered 0 lines per metre passes the product check
  // unless sizes must be positive; the build itself must not divide by it either.
  const ImportData source = MakeImport(8, {Header(0, 0, 0)}, 0, 8);
  ImportData out;
  ImportFailure failure;
  // The build is called directly, without CheckMultiplexorChoice before it, so it has to cope with
  // the 0 by itself. It succeeds and gives a spacing of 0.
  EXPECT_TRUE(BuildMultiplexorImport(source, Choice("N", {1}, 1, 1, 1, 0), out, failure));
  EXPECT_EQ(out.Header(0)->sensor_spacing, 0);
}

TEST(ImportSplit, OrderText) {
  struct Case {
    const char* text;
    bool ok;
    DataOrder order;
  };
  // The text names the start corner, then the axis, then the pattern. A corner alone is enough and
  // means along x and parallel, so "bl" gives Order(2, 1, 0). An unknown word or an empty text is
  // refused.
  const std::vector<Case> cases = {
      {"tl,x,zigzag", true, Order(0, 1, 1)},
      {"br,y,parallel", true, Order(3, 0, 0)},
      {"bl", true, Order(2, 1, 0)},
      {"tl,sideways", false, DataOrder{}},
      {"", false, DataOrder{}},
  };
  for (const Case& c : cases) {
    DataOrder o;
    EXPECT_EQ(ParseOrderText(c.text, o), c.ok) << c.text;
    // The order is compared after a successful parse alone; callers should not count on its
    // contents after a refusal.
    if (c.ok) {
      EXPECT_EQ(o, c.order) << c.text;
    }
  }
}

}  // namespace
}  // namespace tervalon
