/*
 * Runs EPE text files through the survey, the import and the command line, and checks the
 * readings, headers and messages that come out. The fixture's Read hands a file and its layout
 * options to ReadEpeFile, which fills either out or failure, and the tests look at those two. Line
 * length times readings per metre gives the positions that each marked line fills; lines per grid
 * decides where a new header starts. One test goes on from the command line's import to reading
 * the written file back and splitting it into a grid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/imports/epe_text.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/instrument.h"
#include "core/model/numbers.h"
#include "import_test_project.h"
#include "support/run_cli.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ImportProject;
using test::WriteBytes;

// Builds the options through PutEpeLayout, so the tests need not spell out the option names. The
// arguments are lines per grid, line length in metres and readings per metre, in that order.
CommandArgs Layout(int lines_per_grid, int line_length, int readings_per_metre) {
  CommandArgs args;
  PutEpeLayout({lines_per_grid, line_length, readings_per_metre}, args);
  return args;
}

// Each test gets its own project, and SetUp stops the test if that project could not be made.
class EpeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(p.ok); }

  // Both results are cleared first, so that a test calling this several times cannot pass on what
  // an earlier call left behind.
  bool Read(const fs::path& file, const CommandArgs& options) {
    out = {};
    failure = {};
    return ReadEpeFile(file, options, p.Context(), out, failure);
  }
  // Writes into the project's own folder. Using the same leaf again replaces the earlier file,
  // which the loops over cases rely on.
  fs::path Write(const std::string& leaf, const std::string& text) {
    const fs::path file = p.dir / leaf;
    WriteBytes(file, text);
    return file;
  }
  // The import's readings as text: the value in data units, or "." for an empty position.
  std::vector<std::string> Readings() const {
    // Call this only after a successful Read: it opens out.import without checking that it holds a
    // value. States other than valid and empty show as "x".
    std::vector<std::string> r;
    for (const DataPoint& d : out.import->data.Readings())
      r.push_back(d.state == kCellValid ? FormatHundredths(d.value) : d.state == kCellEmpty ? "." : "x");
    return r;
  }

  ImportProject p;
  ImportOutput out;
  ImportFailure failure;
};

TEST_F(EpeTest, ShortLinesLeaveEmptyPositionsAndOddLinesAreTurnedRound) {
  // N = 1 m x 4: the first line holds 1 to 4, the second 5, 6 and 7.
  ASSERT_TRUE(Read(ImportProject::Fixture("epe/example.txt"), Layout(2, 1, 4))) << failure.detail;
  ASSERT_TRUE(out.import.has_value());
  EXPECT_TRUE(out.grids.empty());
  EXPECT_EQ(out.import->name, "example");
  // The second line is first filled up to four positions, 5 6 7 and an empty one, and then turned
  // round. The gap at its end therefore comes before the 7.
  EXPECT_EQ(Readings(), (std::vector<std::string>{"1.00", "2.00", "3.00", "4.00", ".", "7.00", "6.00", "5.00"}));
  // Empty positions count as readings: two lines of four make 8, though the file holds seven
  // numbers.
  EXPECT_EQ(out.import->data.ReadingCount(), 8);
  EXPECT_EQ(out.import->data.InstrumentType(), kEpeRes);
  ASSERT_EQ(out.import->data.HeaderCount(), 1);
  const IDHeader& h = *out.import->data.Header(0);
  // The width is in readings, 1 m x 4, and the height in lines.
  EXPECT_EQ(h.width, 4);
  EXPECT_EQ(h.height, 2);
  EXPECT_EQ(h.read_per_h_unit, 4);
  EXPECT_EQ(h.read_per_v_unit, 1);
  EXPECT_EQ(h.start_pos, 0);
}

// At 1 m x 2 each line has two positions and one number, and the second and fourth lines are
// turned round. Two lines of two positions fill a grid, so the second header starts at position 4.
TEST_F(EpeTest, EveryLinesPerGridLinesStartAGrid) {
  const fs::path file = Write("four.txt", "1,aaa\n2,aaa\n3,aaa\n4,aaa\n");
  ASSERT_TRUE(Read(file, Layout(2, 1, 2))) << failure.detail;
  EXPECT_EQ(Readings(), (std::vector<std::string>{"1.00", ".", ".", "2.00", "3.00", ".", ".", "4.00"}));
  ASSERT_EQ(out.import->data.HeaderCount(), 2);
  EXPECT_EQ(out.import->data.Header(0)->start_pos, 0);
  EXPECT_EQ(out.import->data.Header(1)->start_pos, 4);
}

// A marked line is one that carries text such as "aaa" or "Row"; numbers on lines without the
// marker are not counted. That is why "1,2,3" followed by a bare "aaa" gives one line and no
// numbers.
TEST_F(EpeTest, TheSurveyCountsMarkedLinesAndTheirNumbers) {
  struct Case {
    std::string text;
    int32_t lines;
    int64_t numbers;
  };
  const std::vector<Case> cases = {
      {"1,2,3,4,aaa\n5,6,7,aaa\n", 2, 7},
      // The first marked line decides the marker: "Row" lines no longer count after an "aaa" one.
      {"1,2,aaa\n3,Row\n4,aaa\n", 2, 3},
      {"1,Row 1\n2,3,aaa\n4,Row 2\n", 2, 2},
      // Only numbers before the first letter; after a number, the next comma.
      {"1,2,x3,aaa\n", 1, 2},
      {"12 13,14,aaa\n", 1, 2},
      {"1,2,3\naaa\n", 1, 0},
      // CR and CR LF line ends, and a last line without one.
      {"1,2,aaa\r3,aaa\r\n4,5,6,aaa", 3, 6},
  };
  for (const Case& c : cases) {
    EpeSurvey survey;
    ImportFailure f;
    ASSERT_TRUE(SurveyEpeFile(Write("s.txt", c.text), survey, f)) << c.text << f.message;
    EXPECT_EQ(survey.lines, c.lines) << c.text;
    EXPECT_EQ(survey.numbers, c.numbers) << c.text;
  }
  EpeSurvey survey;
  ImportFailure f;
  ASSERT_TRUE(SurveyEpeFile(ImportProject::Fixture("epe/rows_crlf.txt"), survey, f));
  EXPECT_EQ(survey.lines, 4);
  // Ten numbers over four marked lines; the title and the blank line do not lower the average.
  EXPECT_DOUBLE_EQ(survey.AveragePerLine(), 2.5);
}

TEST_F(EpeTest, OnlyTheSurveyedLinesAreTakenAndSignsAreKept) {
  // A title line, a blank line and CR LF ends: the title is no survey line and must not become a
  // line of empty positions that moves every line after it. "-3" is a reading below zero.
  ASSERT_TRUE(Read(ImportProject::Fixture("epe/rows_crlf.txt"), Layout(2, 1, 3))) << failure.detail;
  // The second survey line holds 4 and 5 and the fourth only 10; turned round, their missing
  // positions come first.
  EXPECT_EQ(Readings(), (std::vector<std::string>{"-3.00", "12.00", "8.00", ".", "5.00", "4.00", "6.00", "7.00", "8.00",
                                                  ".", ".", "10.00"}));
  EXPECT_EQ(out.import->data.HeaderCount(), 2);
}

// Failures to read the file carry the general import message as well as their own, while failures
// over its contents leave the general message empty.
TEST_F(EpeTest, BadFilesGiveTheirMessages) {
  struct Case {
    fs::path file;
    std::string message;
    std::string detail;
    std::string general = {};
  };
  const std::string failed(kEpeImportFailedMessage);
  const std::vector<Case> cases = {
      {ImportProject::Fixture("epe/raw_values.txt"), std::string(kEpeRawValuesMessage), "line 1"},
      {ImportProject::Fixture("epe/no_lines.txt"), std::string(kEpeNoLinesMessage), ""},
      {ImportProject::Fixture("epe/empty.txt"), std::string(kEpeNoLinesMessage), ""},
      {ImportProject::Fixture("epe/missing.txt"), std::string(kEpeReadErrorMessage), "does not exist", failed},
      {ImportProject::Fixture("../hostile/epe_long_line.txt"), std::string(kEpeReadErrorMessage),
       "line 2: longer than 1999 characters", failed},
      {ImportProject::Fixture("../hostile/epe_binary.txt"), std::string(kEpeReadErrorMessage), "line 2: not text",
       failed},
      {Write("minus.txt", "1,-20001,aaa\n"), std::string(kEpeRawValuesMessage), ""},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Read(c.file, Layout(1, 1, 1))) << c.file;
    EXPECT_EQ(failure.message, c.message) << c.file;
    EXPECT_EQ(failure.general, c.general) << c.file;
    // An empty expected detail is found in any text, so the rows that leave it empty check only
    // the two messages.
    EXPECT_NE(failure.detail.find(c.detail), std::string::npos) << failure.detail;
    EXPECT_FALSE(out.import.has_value());
  }
  // A line of exactly 1999 characters is still taken.
  EXPECT_TRUE(Read(Write("edge.txt",
                         [] {
                           std::string line;
                           // 998 times two characters plus the three letters is 1999, the longest
                           // line allowed. The layout has one position per line, so the other
                           // numbers find no place, and that is not an error.
                           for (int i = 0; i < 998; ++i) line += "1,";
                           return line + "aaa\n";
                         }()),
                   Layout(1, 1, 1)))
      << failure.detail;
}

// The first rows spoil several settings at once to show which is named first: line length, then
// readings per metre, then lines per grid, and only then whether the lines divide into grids. Text
// that is not a whole number, is empty or is too large for an int gets the message of its own
// option.
TEST_F(EpeTest, TheLayoutIsCheckedInTheDialogsOrder) {
  const fs::path two = ImportProject::Fixture("epe/example.txt");  // 2 lines
  struct Case {
    CommandArgs options;
    std::string_view message;
  };
  const std::vector<Case> cases = {
      {Layout(0, 0, 0), kEpeBadLineLengthMessage},
      {Layout(0, 1, 0), kEpeBadReadingsMessage},
      {Layout(0, 1, 1), kEpeBadLinesPerGridMessage},
      {Layout(3, 1, 1), kEpeNotDivisibleMessage},
      {{{"--line-length", "2m"}}, kEpeBadLineLengthMessage},
      {{{"--readings-per-metre", ""}}, kEpeBadReadingsMessage},
      {{{"--lines-per-grid", "99999999999"}}, kEpeBadLinesPerGridMessage},
      {Layout(2, 1001, 1), kEpeTooManyReadingsMessage},
      {Layout(2, 1000, 1), {}},
      {Layout(2, 1, 4), {}},
  };
  for (const Case& c : cases) {
    // A row without a message must succeed, and Read has cleared failure, so the same comparison
    // of messages serves for both outcomes.
    EXPECT_EQ(Read(two, c.options), c.message.empty());
    EXPECT_EQ(failure.message, c.message);
  }
  // The options not given keep their defaults: 20 lines a grid do not divide 2 lines.
  EXPECT_FALSE(Read(two, {}));
  EXPECT_EQ(failure.message, kEpeNotDivisibleMessage);
}

TEST_F(EpeTest, ImportsBeyondWhatTheFileOrAnImportCanHoldAreRefused) {
  std::string many;
  // Each line is six bytes long, so cutting the text at a multiple of 6 keeps whole lines: 101 * 6
  // bytes are 101 lines, and with one line to a grid also 101 grids.
  for (int i = 0; i < 2000; ++i) many += "1,aaa\n";
  // 2000 lines x 999 positions from a 12 kB file.
  EXPECT_FALSE(Read(Write("many.txt", many), Layout(1, 999, 1)));
  EXPECT_EQ(failure.message, kEpeTooManyReadingsMessage);
  // More grids than an import has headers for.
  EXPECT_FALSE(Read(Write("grids.txt", many.substr(0, 101 * 6)), Layout(1, 1, 1)));
  EXPECT_EQ(failure.message, kEpeTooManyGridsMessage);
  // 100 grids are the most that one import takes.
  EXPECT_TRUE(Read(Write("grids.txt", many.substr(0, 100 * 6)), Layout(1, 1, 1)));
  EXPECT_EQ(out.import->data.HeaderCount(), 100);
}

TEST_F(EpeTest, NamesAreCheckedAfterTheLayout) {
  const fs::path file = ImportProject::Fixture("epe/example.txt");
  CommandArgs options = Layout(2, 1, 4);
  // The name is appended last so that it can be changed later through options.back(). An empty
  // name is refused and not replaced by the file's name.
  options.emplace_back("--name", "");
  EXPECT_FALSE(Read(file, options));
  EXPECT_EQ(failure.message, kEpeInvalidNameMessage);
  // Takes the name that the import would get from its file, so the same layout now fails until
  // another name is given.
  p.project.AddEntry(kImport, "example", p.dir / "example.sim", "", 20, 20, 1, 1);
  EXPECT_FALSE(Read(file, Layout(2, 1, 4)));
  EXPECT_EQ(failure.message, kNameTakenMessage);
  options.back().second = "Mag_2";
  EXPECT_TRUE(Read(file, options));
  EXPECT_EQ(out.import->name, "Mag_2");
}

// The product is 0 when a factor is zero or negative, and also when it does not fit: 100000 x
// 100000 is ten thousand million, more than an int holds. Callers can treat 0 as "no usable
// length".
TEST_F(EpeTest, ReadingsExpectedPerLine) {
  EXPECT_EQ((EpeLayout{20, 20, 4}).ReadingsPerLine(), 80);
  EXPECT_EQ((EpeLayout{20, 0, 4}).ReadingsPerLine(), 0);
  EXPECT_EQ((EpeLayout{20, 5, -1}).ReadingsPerLine(), 0);
  EXPECT_EQ((EpeLayout{20, 100000, 100000}).ReadingsPerLine(), 0);
}

TEST_F(EpeTest, TheTableEntry) {
  const ImporterInfo& info = EpeImporter();
  EXPECT_EQ(info.cli_name, "epe");
  EXPECT_EQ(info.menu_text, "Import EPE Mag Grid");
  ASSERT_EQ(info.filters.size(), 2u);
  EXPECT_EQ(info.filters[0].text, "Text Files (*.txt)");
  EXPECT_EQ(info.filters[1].text, "All Files (*.*)");
  EXPECT_TRUE(info.can_read(ImportProject::Fixture("epe/example.txt")));
  // A text file without marked lines is not claimed by the importer, although its ending matches
  // the filter.
  EXPECT_FALSE(info.can_read(ImportProject::Fixture("epe/no_lines.txt")));
}

TEST_F(EpeTest, TheCommandLineTakesTheDialogsChoicesAndRefusesAsItDoes) {
  const fs::path file = ImportProject::Fixture("epe/example.txt");
  const std::string spr = p.project.Path().string();
  const test::CliResult refused = test::RunCli({"import", "file", "epe", file.string(), spr, "--lines-per-grid", "3",
                                                "--line-length", "1", "--readings-per-metre", "4"});
  EXPECT_NE(refused.code, 0);
  EXPECT_TRUE(refused.err.starts_with(std::string(kEpeNotDivisibleMessage) + ": " + file.string())) << refused.err;
  // A refused import must leave nothing on disk; the run that follows makes the file of this name.
  EXPECT_FALSE(fs::exists(p.project.Path().parent_path() / "example.sim"));

  const test::CliResult made = test::RunCli({"import", "file", "epe", file.string(), spr, "--lines-per-grid", "2",
                                             "--line-length", "1", "--readings-per-metre", "4"});
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_NE(made.out.find("Made example"), std::string::npos) << made.out;
  ImportData data;
  ASSERT_TRUE(ReadImportFile(p.project.Path().parent_path() / "example.sim", data, p.prompter));
  ASSERT_EQ(data.ReadingCount(), 8);
  // Stored values are in hundredths, so 700 is the 7.00 at the sixth position.
  EXPECT_EQ(data.Reading(5)->value, 700);
  EXPECT_EQ(data.Reading(4)->state, kCellInvalid);  // empty, written as "x"

  // Split, the lines stand side by side as walked: the second, taken from its far end, reads
  // upwards from the bottom.
  const test::CliResult split =
      test::RunCli({"import", "split", (p.project.Path().parent_path() / "example.sim").string(), spr});
  ASSERT_EQ(split.code, 0) << split.err;
  GeoDataFile grid;
  ASSERT_EQ(grid.Read(p.project.Path().parent_path() / "example1.srd"), GeoDataReadResult::Ok) << split.out;
  // Each line becomes a column: the import was 4 wide and 2 high, and the grid is 2 wide and 4
  // high.
  ASSERT_EQ(grid.grid.Width(), 2);
  ASSERT_EQ(grid.grid.Height(), 4);
  const std::vector<CellValue> column0 = {{kCellValid, 100}, {kCellValid, 200}, {kCellValid, 300}, {kCellValid, 400}};
  const std::vector<CellValue> column1 = {{kCellInvalid, 0}, {kCellValid, 700}, {kCellValid, 600}, {kCellValid, 500}};
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(grid.grid.GetValue(0, y), column0[static_cast<size_t>(y)]) << y;
    EXPECT_EQ(grid.grid.GetValue(1, y), column1[static_cast<size_t>(y)]) << y;
  }
}

}  // namespace
}  // namespace tervalon
