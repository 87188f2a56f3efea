/*
 * Fills the empty cells of a grid from text files, Geoplot files, imports, XYZ files and typed
 * lines, and compares the result as one line of text. Text and Geoplot input goes through two
 * steps: the file is first read completely and its item count held against the number of empty
 * cells, and only then are the readings laid along the walk that a DataOrder describes. A refusal
 * in the first step therefore leaves the grid untouched. Imports and XYZ files have checks of
 * their own, for position and for dimensions, while the keyboard moves cell by cell through a
 * KeyboardWalk. Cells that already hold a value or are marked invalid are passed over by the
 * fills.
 */
#include "core/gridedit/grid_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "grid_fill_cells.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteBytes;

// The limits are whole readings, not hundredths, and belong to the range: -3000 is accepted and
// stored as -300000, while 3000.01 is outside.
const ImportRange kRange{-3000, 3000};

// Builds an order marked as set. With `horizontal` the walk runs along x and steps in y, without
// it the other way round; with `zigzag` every second traverse runs backwards.
DataOrder Order(int16_t start, bool horizontal, bool zigzag) {
  DataOrder o;
  o.set = 1;
  o.start_point = start;
  o.horizontal = horizontal ? 1 : 0;
  o.bi_directional = zigzag ? 1 : 0;
  return o;
}

DataGrid Grid(int w, int h) {
  DataGrid g;
  EXPECT_TRUE(g.Allocate(w, h));
  return g;
}

std::string Cells(const DataGrid& g) {
  return test::CellRows(g);
}

// Packs each float as four bytes, lowest first, by shifting its bits, so the test data is the same
// whatever the byte order of the machine.
std::string Floats(std::initializer_list<float> values) {
  std::string bytes;
  for (float f : values) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xff);
  }
  return bytes;
}

// Text and Geoplot write the bytes to a file, read them against the grid's count of empty cells
// and lay the result. They return false, with `failure` filled, if the reading step refuses, and
// in that case LayReadings is never reached.
class GridFillTest : public ::testing::Test {
 protected:
  bool Text(const std::string& text, DataGrid& g, const DataOrder& order = Order(kStartTopLeft, true, false)) {
    const fs::path file = dir / "readings.txt";
    WriteBytes(file, text);
    StreamReadings r;
    if (!ReadTextReadings(file, g.CountEmpty(), kRange, r, failure)) return false;
    // The count was matched with the empty cells beforehand, so every item read must also find a
    // cell.
    EXPECT_EQ(LayReadings(g, order, r.readings), r.items);
    return true;
  }
  bool Geoplot(const std::string& bytes, DataGrid& g) {
    const fs::path file = dir / "grid.dat";
    WriteBytes(file, bytes);
    StreamReadings r;
    if (!ReadGeoplotReadings(file, g.CountEmpty(), kRange, r, failure)) return false;
    EXPECT_EQ(LayReadings(g, GeoplotFillOrder(), r.readings), r.items);
    return true;
  }

  TempDir dir;
  ImportFailure failure;
};

// ---------------------------------------------------------------- text files

TEST_F(GridFillTest, TextItemsGoIntoTheEmptyCellsInWalkOrder) {
  DataGrid g = Grid(4, 1);
  ASSERT_TRUE(Text("1.5 2  x\n-0.25\n", g));
  EXPECT_EQ(Cells(g), "150 200 X -25");
}

// The lone x counts as an item, so the file holds four (1.5, 2, x and -0.25) against three cells.
TEST_F(GridFillTest, TextCountThatDiffersIsRefusedAndNothingChanges) {
  DataGrid g = Grid(3, 1);
  EXPECT_FALSE(Text("1.5 2  x\n-0.25\n", g));
  EXPECT_EQ(failure.message, "Items in file (4) does not match space in grid (3)");
  EXPECT_EQ(Cells(g), ". . .");
}

TEST_F(GridFillTest, TextItemsTable) {
  struct Case {
    const char* text;
    const char* cells;  // row 0 of a grid as wide as the items
  } cases[] = {
      {"1,2;3/4", "100 200 300 400"},             // any other character separates
      {"1.5\r\n2\r\n3\r\n4", "150 200 300 400"},  // CR LF lines; an item at the very end of the file
      {"Box 1 2 3", "X 100 200 300"},             // the "x" of a word is an item (an invalid cell)
      {"12.345 1.2E3 7", "1234 120 300 700"},     // "E" separates: 1.2 and 3
      {"2047.5 3001 -3001 . -", "X X X 0 0"},     // no dummy rule; the valid range
      {"1.5xxxxxxxxxxxxxxxxx25", "150 2500"},     // 20 characters, then the rest as a new item
  };
  for (const Case& c : cases) {
    // The grid has to be exactly as wide as the number of items or the fill is refused. The
    // expected text has one blank fewer than it has cells: three blanks in "100 200 300 400" make
    // a grid of four.
    const int items = static_cast<int>(std::count(c.cells, c.cells + std::strlen(c.cells), ' ')) + 1;
    DataGrid g = Grid(items, 1);
    ASSERT_TRUE(Text(c.text, g)) << c.text << ": " << failure.message;
    EXPECT_EQ(Cells(g), c.cells) << c.text;
  }
}

TEST_F(GridFillTest, TextLinesOfAnyLengthKeepTheirNumbersWhole) {
  // 60 readings on one line of 300 characters: numbers cross every 100-character boundary.
  std::string line;
  for (int i = 0; i < 60; ++i) line += "12.5 ";
  DataGrid g = Grid(60, 1);
  ASSERT_TRUE(Text(line + "\n", g)) << failure.message;
  for (int x = 0; x < 60; ++x) EXPECT_EQ(g.GetValue(x, 0).value, 1250) << x;
}

// The valid and the invalid cell are both taken, which leaves four spaces for four items. The walk
// puts 1 and 2 at the ends of the top row, then comes back from the right with 3 and 4 and ends at
// the X, which stays.
TEST_F(GridFillTest, TextFillsOnlyEmptyCellsAndCountsOnlyThem) {
  DataGrid g = Grid(3, 2);
  g.SetValue(1, 0, 500, kCellValid);
  g.SetValue(0, 1, 0, kCellInvalid);
  ASSERT_TRUE(Text("1 2 3 4", g, Order(kStartTopLeft, true, true)));
  EXPECT_EQ(Cells(g), "100 500 200|X 400 300");
}

TEST_F(GridFillTest, TextZigZagOrders) {
  // In the second case the walk goes down column 0 with 1 and 2, up column 1 with 3 and 4, and
  // down column 2 with 5 and 6, so the rows read 1 4 5 and 2 3 6. The last case is parallel, and
  // both rows start from the right.
  struct Case {
    DataOrder order;
    const char* cells;
  } cases[] = {
      {Order(kStartTopLeft, true, true), "100 200 300|600 500 400"},
      {Order(kStartTopLeft, false, true), "100 400 500|200 300 600"},
      {Order(kStartBottomRight, true, true), "400 500 600|300 200 100"},
      {Order(kStartTopRight, true, false), "300 200 100|600 500 400"},
  };
  for (const Case& c : cases) {
    DataGrid g = Grid(3, 2);
    ASSERT_TRUE(Text("1 2 3 4 5 6", g, c.order));
    EXPECT_EQ(Cells(g), c.cells);
  }
}

TEST_F(GridFillTest, TextCountIsShownAsSixteenBitsButNeverMatchesByWrapping) {
  // 65536 + 3 items against 3 spaces: the 16-bit count would be 3, yet the file does not fit.
  std::string text;
  text.reserve(2 * 65539);
  for (int i = 0; i < 65539; ++i) text += "1\n";
  DataGrid g = Grid(3, 1);
  EXPECT_FALSE(Text(text, g));
  // Cut to 16 bits the message would say that 3 does not match 3. In the pair below, the two
  // counts differ after wrapping too: 40000 - 65536 = -25536 and 39999 - 65536 = -25537.
  EXPECT_EQ(failure.message, "Items in file (65539) does not match space in grid (3)");
  EXPECT_EQ(Cells(g), ". . .");
  // 40000 items against 39999 spaces: the counts as 16-bit numbers, as ever.
  EXPECT_EQ(TextCountMessage(40000, 39999), "Items in file (-25536) does not match space in grid (-25537)");
}

// 40000 cells are more than the 32767 a signed 16-bit counter can hold, and the last cell at (199,
// 199) shows that the walk reached the end.
TEST_F(GridFillTest, TextOfManyItemsFillsAGridLargerThanSixteenBitsCount) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "7 ";
  DataGrid g = Grid(200, 200);
  ASSERT_TRUE(Text(text, g)) << failure.message;
  EXPECT_EQ(g.CountEmpty(), 0);
  EXPECT_EQ(g.GetValue(199, 199).value, 700);
}

TEST_F(GridFillTest, TextFileThatIsNotTextOrNotThereIsRefused) {
  DataGrid g = Grid(2, 1);
  // The length is given because a string built from the bare literal would end at the zero byte,
  // and that byte is what makes the second line not text.
  EXPECT_FALSE(Text(std::string("1\n2\0\n", 5), g));
  EXPECT_EQ(failure.message, "Error Reading Data File");
  // The message is the same for each of these failures; the detail tells where the reading
  // stopped.
  EXPECT_NE(failure.detail.find("line 2: not text"), std::string::npos) << failure.detail;
  StreamReadings r;
  EXPECT_FALSE(ReadTextReadings(dir / "missing.txt", 2, kRange, r, failure));
  EXPECT_EQ(failure.message, "Error Reading Data File");
  EXPECT_FALSE(ReadTextReadings(dir.path(), 2, kRange, r, failure));  // a folder
  EXPECT_EQ(failure.message, "Error Reading Data File");
  EXPECT_EQ(Cells(g), ". .");
}

TEST_F(GridFillTest, ReadingsBeyondTheWalkAreNotWritten) {
  // Ten readings for three cells: the walk ends with the grid and nothing is written beyond it.
  DataGrid g = Grid(3, 1);
  const std::vector<DataPoint> readings(10, DataPoint{100, kCellValid, 0});
  // The return value counts the cells written, 3, not the ten readings offered.
  EXPECT_EQ(LayReadings(g, Order(kStartTopLeft, true, false), readings), 3);
  EXPECT_EQ(Cells(g), "100 100 100");
}

// ---------------------------------------------------------------- Geoplot files

TEST_F(GridFillTest, GeoplotReadingsAreRoundedToOneDecimal) {
  DataGrid g = Grid(3, 2);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // 3.14159 becomes 3.1 and is stored as 310 hundredths, and -0.04 rounds to zero, stored as a
  // plain 0. The dummy value 2047.5, NaN and infinity each become an invalid cell but still use up
  // their place in the walk.
  ASSERT_TRUE(Geoplot(Floats({3.14159f, 2047.5f, -0.04f, nan, -inf, 12.25f}), g)) << failure.message;
  EXPECT_EQ(Cells(g), "310 X 0|X X 1220");  // 12.25 is 12.2 as "%.1f" writes it
}

TEST_F(GridFillTest, ReadingsDoNotDependOnTheLocale) {
  // The C functions that print and parse numbers follow the locale. With a decimal comma, rounding
  // through text could write "3,1" or stop reading "3.1" at the point and lose the tenths.
  test::ScopedLocale german("de_DE.UTF-8");
  if (!german.HasDecimalComma()) GTEST_SKIP() << "no German locale on this machine";
  DataGrid g = Grid(2, 1);
  ASSERT_TRUE(Geoplot(Floats({3.14159f, -12.25f}), g)) << failure.message;
  EXPECT_EQ(Cells(g), "310 -1220");
  DataGrid t = Grid(3, 1);
  ASSERT_TRUE(Text("1.5 2,5", t)) << failure.message;  // the comma separates, as ever
  EXPECT_EQ(Cells(t), "150 200 500");
}

TEST_F(GridFillTest, GeoplotCountIsOfWholeItems) {
  DataGrid g = Grid(2, 1);
  // Eleven bytes are two whole floats and three over: they fit two cells.
  ASSERT_TRUE(Geoplot(Floats({1, 2, 3}).substr(0, 11), g)) << failure.message;
  EXPECT_EQ(Cells(g), "100 200");
  DataGrid h = Grid(2, 1);
  // One filled cell leaves one space for two floats, so the count check refuses them and the 5
  // stays.
  h.SetValue(0, 0, 5, kCellValid);
  EXPECT_FALSE(Geoplot(Floats({1, 2}), h));
  EXPECT_EQ(failure.message, "Items in file (2) does not match space in grid (1)");
  EXPECT_EQ(Cells(h), "5 .");
  StreamReadings r;
  EXPECT_FALSE(ReadGeoplotReadings(dir / "missing.dat", 1, kRange, r, failure));
  EXPECT_EQ(failure.message, "Error Reading Data File");
}

// ---------------------------------------------------------------- imports

ImportData Import(int readings, int32_t machine = 0) {
  ImportData d;
  d.SetInstrumentType(machine);
  // Each value tells its index: a cell that shows 1100 was filled from the reading at index 10.
  for (int i = 0; i < readings; ++i) d.SetReading(i, (i + 1) * 100, kCellValid);
  return d;
}

IDHeader Header(int w, int h, int start) {
  IDHeader hd;
  hd.width = w;
  hd.height = h;
  hd.start_pos = start;
  hd.sensors = 1;
  return hd;
}

// Positions are numbered from 1, but the index that comes back counts from 0: reading 13 gives 12,
// and grid 2 of a file without headers gives (2 - 1) * 6 = 6. A number below 1 is an invalid
// start, one past the data is not available, and where there are headers the chosen block must
// also have the size of the grid.
TEST(GridFillImport, PositionChecksInTheirOrder) {
  ImportData plain = Import(13);
  ImportData blocks = Import(14);
  blocks.AddHeader(Header(3, 2, 0));
  blocks.AddHeader(Header(2, 2, 6));  // a block of another size
  blocks.AddHeader(Header(3, 2, 10));
  const DataGrid g = Grid(3, 2);
  struct Case {
    const ImportData* data;
    ImportPositionKind kind;
    int64_t number;
    const char* message;
    int64_t first;
  } cases[] = {
      {&plain, ImportPositionKind::kGrid, 0, "Invalid start position", 0},
      {&plain, ImportPositionKind::kReading, -1, "Invalid start position", 0},
      {&plain, ImportPositionKind::kReading, 13, "", 12},
      {&plain, ImportPositionKind::kReading, 14, "Data requested not available in import file", 0},
      {&plain, ImportPositionKind::kGrid, 2, "", 6},  // 13 readings hold two whole grids of 6
      {&plain, ImportPositionKind::kGrid, 3, "Data requested not available in import file", 0},
      {&blocks, ImportPositionKind::kGrid, 1, "", 0},
      {&blocks, ImportPositionKind::kGrid, 2, "Not the correct dimensions for this grid", 0},
      {&blocks, ImportPositionKind::kGrid, 3, "", 10},  // where its header says, not 2 x 6
      {&blocks, ImportPositionKind::kGrid, 4, "Data requested not available in import file", 0},
      {&blocks, ImportPositionKind::kReading, 5, "", 4},
  };
  for (const Case& c : cases) {
    // The index is compared only when the call succeeds; a refusal is known by its message, which
    // must be empty exactly when the call returns true.
    int64_t first = -1;
    std::string message;
    const bool ok = ImportStartIndex(*c.data, g, {c.kind, c.number}, first, message);
    EXPECT_EQ(message, c.message) << c.number;
    EXPECT_EQ(ok, message.empty());
    if (ok) {
      EXPECT_EQ(first, c.first) << c.number;
    }
  }
}

TEST(GridFillImport, ReadingsCopiedWithTheirStateUntilTheyRunOut) {
  ImportData d = Import(5);
  d.SetReading(1, 0, kCellInvalid);
  DataGrid g = Grid(3, 2);
  g.SetValue(2, 0, 9, kCellValid);
  // The start is an index from 0, so the first reading taken is the invalid one at index 1. It is
  // copied as an X and counts among the four. With the 9 passed over, 400 and 500 fill the lower
  // row from the right, and the readings run out before its first cell.
  EXPECT_EQ(FillFromImport(g, Order(kStartTopLeft, true, true), d, 1), 4);
  EXPECT_EQ(Cells(g), "X 300 9|. 500 400");
}

TEST(GridFillImport, TheWalkEndsBeforeTheReadings) {
  const ImportData d = Import(20);
  DataGrid g = Grid(2, 2);
  // Ten readings are left from index 10 on, but the walk has four cells. It goes down each column,
  // so 1100 and 1200 stand in the first and 1300 and 1400 in the second.
  EXPECT_EQ(FillFromImport(g, Order(kStartTopLeft, false, false), d, 10), 4);
  EXPECT_EQ(Cells(g), "1100 1300|1200 1400");
}

// Two imports with the same readings differ only in instrument type. For type 1 both the order
// offered in the selector and the order used for the fill are turned; for type 0 both functions
// return the order unchanged.
TEST(GridFillImport, TrMeterOrderIsTurned) {
  const ImportData tr = Import(6, 1);
  const ImportData other = Import(6, 0);
  const DataOrder shown = ImportSelectorOrder(tr, Order(kStartTopRight, false, true));
  EXPECT_EQ(shown.start_point, kStartBottomLeft);
  EXPECT_EQ(shown.horizontal, 1);
  EXPECT_EQ(ImportSelectorOrder(other, Order(kStartTopRight, false, true)), Order(kStartTopRight, false, true));
  // The corner the fill must start from, indexed by the number of the chosen corner; all four are
  // tried.
  const int16_t turned[4] = {kStartTopRight, kStartBottomRight, kStartTopLeft, kStartBottomLeft};
  for (int16_t start = 0; start < 4; ++start) {
    const DataOrder o = ImportFillOrder(tr, Order(start, true, false));
    EXPECT_EQ(o.start_point, turned[start]);
    // The turn changes more than the corner: a choice along x and parallel comes out along y and
    // zig-zag.
    EXPECT_EQ(o.horizontal, 0);
    EXPECT_EQ(o.bi_directional, 1);
    EXPECT_EQ(ImportFillOrder(other, Order(start, true, false)), Order(start, true, false));
  }
  // Bottom left along x, zig-zag, as chosen walks from the top left along y, parallel.
  DataGrid g = Grid(3, 2);
  FillFromImport(g, ImportFillOrder(tr, shown), tr, 0);
  EXPECT_EQ(Cells(g), "100 300 500|200 400 600");
}

// ---------------------------------------------------------------- XYZ files

TEST_F(GridFillTest, XyzDimensionsMustMatchTheGrid) {
  const fs::path file = dir / "points.xyz";
  // The points are 0.5 apart in x and 1 apart in y, which makes four columns by two rows, with two
  // positions of the second row left out.
  WriteBytes(file, "0 0 1\n0.5 0 2\n1 0 3\n1.5 0 4\n0 1 5\n1.5 1 6\n");
  XyzSurvey survey;
  ASSERT_TRUE(SurveyXyzFile(file, survey, failure));
  DataGrid g;
  ASSERT_TRUE(g.Allocate(2, 2, 2, 1, true));  // 2 x 2 metres at 2 x 1 readings per metre
  EXPECT_TRUE(XyzMatchesGrid(survey, g));
  DataGrid wrong_size;
  ASSERT_TRUE(wrong_size.Allocate(3, 2, 2, 1, true));
  EXPECT_FALSE(XyzMatchesGrid(survey, wrong_size));
  DataGrid wrong_sampling;
  ASSERT_TRUE(wrong_sampling.Allocate(4, 2, 1, 1, true));  // as many cells, at 1 reading per metre
  EXPECT_FALSE(XyzMatchesGrid(survey, wrong_sampling));

  // Six points meet a grid with one cell already taken. The reading 4 for that cell is dropped, so
  // five are counted, and the two positions without a point stay empty.
  g.SetValue(3, 0, 7, kCellValid);
  int64_t filled = 0;
  XyzFillOptions options;
  options.rule.mode = DummyMode::kNonNumericOnly;
  ASSERT_TRUE(FillFromXyz(file, survey, options, kRange, g, filled, failure)) << failure.message;
  EXPECT_EQ(filled, 5);
  EXPECT_EQ(Cells(g), "100 200 300 7|500 . . 600");
}

TEST_F(GridFillTest, XyzFileThatCannotBeReadChangesNothing) {
  XyzSurvey survey;
  const fs::path file = dir / "points.xyz";
  WriteBytes(file, "0 0 1\n1 0 2\n");
  // The survey succeeds before the file is removed, so the failure must come from the fill, which
  // reads the file again and does not rely on the survey alone.
  ASSERT_TRUE(SurveyXyzFile(file, survey, failure));
  fs::remove(file);
  DataGrid g = Grid(2, 1);
  int64_t filled = 0;
  EXPECT_FALSE(FillFromXyz(file, survey, {}, kRange, g, filled, failure));
  EXPECT_EQ(failure.message, "Error reading XYZ File");
  EXPECT_EQ(Cells(g), ". .");
}

// ---------------------------------------------------------------- the keyboard

TEST(GridFillKeyboard, OrderIsTheDocumentsOrElseTopLeftParallel) {
  // An order that is set comes back unchanged; one that is not set is replaced by top left, along
  // x, parallel, and is marked as set.
  const DataOrder given = Order(kStartBottomRight, false, true);
  EXPECT_EQ(KeyboardOrder(given), given);
  const DataOrder fresh = KeyboardOrder(DataOrder{});
  EXPECT_EQ(fresh.set, 1);
  EXPECT_EQ(fresh.start_point, kStartTopLeft);
  EXPECT_EQ(fresh.horizontal, 1);
  EXPECT_EQ(fresh.bi_directional, 0);
}

TEST(GridFillKeyboard, FillWithThreeAtTheSecondCellOfFive) {
  DataGrid g = Grid(5, 2);
  // The walk writes into this grid, so the grid must outlive it. Start moves to the first empty
  // cell and has to come before the position is used.
  KeyboardWalk walk(g, Order(kStartTopLeft, true, true));
  ASSERT_TRUE(walk.Start());
  EXPECT_EQ(walk.Remaining(), 5);
  g.SetValue(walk.X(), walk.Y(), 100, kCellValid);  // the dialog's OK
  ASSERT_TRUE(walk.Next());
  // Remaining counts the cells left in the current traverse, including the current one, and not
  // those of the whole grid: it falls from 5 to 4 to 1 and is 5 again on the next row.
  EXPECT_EQ(walk.Remaining(), 4);
  // The fill begins at the current cell and marks x = 1, 2 and 3. Next is still needed afterwards
  // to reach x = 4.
  EXPECT_EQ(walk.FillInvalid(3), 3);
  ASSERT_TRUE(walk.Next());
  EXPECT_EQ(walk.X(), 4);
  EXPECT_EQ(walk.Y(), 0);
  EXPECT_EQ(walk.Remaining(), 1);
  ASSERT_TRUE(walk.Next());  // the zig-zag's second traverse, from the right
  EXPECT_EQ(walk.X(), 4);
  EXPECT_EQ(walk.Y(), 1);
  EXPECT_EQ(walk.Remaining(), 5);
  EXPECT_EQ(Cells(g), "100 X X X .|. . . . .");
}

TEST(GridFillKeyboard, FillStopsAtTheWalksEndAndPassesOverFilledCells) {
  DataGrid g = Grid(3, 2);
  g.SetValue(1, 1, 5, kCellValid);
  KeyboardWalk walk(g, Order(kStartTopLeft, true, false));
  ASSERT_TRUE(walk.Start());
  // The count asked for is an upper limit. Five cells are marked, the filled one is neither
  // changed nor counted, and the walk has then ended, so Next returns false.
  EXPECT_EQ(walk.FillInvalid(100), 5);
  EXPECT_TRUE(walk.Ended());
  EXPECT_FALSE(walk.Next());
  EXPECT_EQ(Cells(g), "X X X|X 5 X");
  DataGrid full = Grid(1, 1);
  full.SetValue(0, 0, 1, kCellValid);
  KeyboardWalk none(full, Order(kStartTopLeft, true, false));
  // With no empty cell there is no position to stand on, so Start returns false.
  EXPECT_FALSE(none.Start());
}

// Typed lines are judged more strictly than text files: 12.5.1 and a value beyond the range are
// errors here, where a file's value beyond the range becomes an invalid cell. Blanks and a
// carriage return around a number are ignored, and a repeat count of 0 is refused.
TEST(GridFillKeyboard, TypedLines) {
  using K = KeyboardLine::Kind;
  struct Case {
    const char* line;
    K kind;
    int32_t value;
    int64_t count;
  } cases[] = {
      {"12.5", K::kReading, 1250, 1}, {" -0.25 \r", K::kReading, -25, 1}, {"X", K::kInvalid, 0, 1},
      {"x*4", K::kInvalid, 0, 4},     {"fill 3", K::kInvalid, 0, 3},      {"", K::kEmpty, 0, 1},
      {"X*0", K::kBad, 0, 1},         {"fill three", K::kBad, 0, 1},      {"12.5.1", K::kBad, 0, 1},
      {"3000.01", K::kBad, 0, 1},     {"-3000", K::kReading, -300000, 1},
  };
  for (const Case& c : cases) {
    const KeyboardLine k = ParseKeyboardLine(c.line, kRange);
    EXPECT_EQ(k.kind, c.kind) << c.line;
    // The value matters only for a reading and the count only for invalid cells, so the numbers in
    // the other rows of the table are not compared.
    if (k.kind == K::kReading) {
      EXPECT_EQ(k.value, c.value) << c.line;
    }
    if (k.kind == K::kInvalid) {
      EXPECT_EQ(k.count, c.count) << c.line;
    }
    // A cause must be given for a bad line and for no other kind.
    EXPECT_EQ(k.kind == K::kBad, !k.cause.empty()) << c.line;
  }
}

}  // namespace
}  // namespace tervalon
