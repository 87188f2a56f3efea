/*
 * Feeds text made up of "Start of Grid" blocks to ReadFrobisherFile and checks the grids, names,
 * messages and walk order that come back. Cases come from fixture files or from Block, which
 * builds one block and can be given a wrong reading count or no closing blank line. ReadText
 * writes that text to the project folder and hands it to Read, which refills the fixture's shared
 * out and failure. The tests then look at those two, so a second read in a test replaces the
 * results of the first.
 */
#include "core/imports/frobisher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_test_project.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ImportProject;
using test::WriteBytes;

class FrobisherTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on a project that was not set up.
  void SetUp() override { ASSERT_TRUE(p.ok); }

  // Both results are cleared before the call, so a loop that reads several files cannot pass on a
  // grid or message left by the previous round.
  bool Read(const fs::path& file, const CommandArgs& options = {}) {
    out = {};
    failure = {};
    return ReadFrobisherFile(file, options, p.Context(), out, failure);
  }
  // The same blocks.txt is overwritten by each call, so a test can go through many texts without
  // cleaning up.
  bool ReadText(const std::string& text, const CommandArgs& options = {}) {
    const fs::path file = p.dir / "blocks.txt";
    WriteBytes(file, text);
    return Read(file, options);
  }

  ImportProject p;
  ImportOutput out;
  ImportFailure failure;
};

// The reading count is passed apart from the sizes so that a test can make the two disagree. An
// empty end leaves out the blank line that closes the block.
std::string Block(int rx, int ry, int sx, int sy, int readings, const std::string& end = "\n") {
  std::string text = "++ Start of Grid ++\n**\tRead/m\tX dir= " + std::to_string(rx) +
                     "\tY dir= " + std::to_string(ry) + "\n**\tGrid\tX size= " + std::to_string(sx) +
                     "\tY size= " + std::to_string(sy) + "\n# Reading, X in m, Y in m, Value\n";
  for (int i = 1; i <= readings; ++i) text += std::to_string(i) + ",0,0," + std::to_string(i) + "\n";
  return text + end;
}

TEST_F(FrobisherTest, EachBlockBecomesAGridWalkedInTheOrder) {
  ASSERT_TRUE(Read(ImportProject::Fixture("frobisher/two_grids.txt"))) << failure.message << " " << failure.detail;
  ASSERT_EQ(out.grids.size(), 2u);
  const DataGrid& first = out.grids[0].grid;
  EXPECT_EQ(out.grids[0].name, "two_grids1");
  EXPECT_EQ(out.grids[1].name, "two_grids2");
  EXPECT_EQ(out.done_message, "2 grids imported");
  ASSERT_EQ(first.Width(), 4);
  ASSERT_EQ(first.Height(), 1);
  EXPECT_EQ(first.read_per_h_unit, 2);
  // Cells hold hundredths, so 1050 is a reading of 10.5.
  const int32_t row[4] = {1050, 1125, 1200, 1375};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(first.GetValue(x, 0), (CellValue{kCellValid, row[x]})) << x;
  EXPECT_EQ(out.grids[0].order, FrobisherDefaultOrder());
  // From the bottom left: a zero becomes 0.01 under "Non-Numeric Only"; a "Dummy" note is invalid.
  const DataGrid& second = out.grids[1].grid;
  ASSERT_EQ(second.Width(), 1);
  ASSERT_EQ(second.Height(), 2);
  // Row 1 is the bottom of this grid of two rows, and 0.01 is stored as 1 hundredth.
  EXPECT_EQ(second.GetValue(0, 1), (CellValue{kCellValid, 1}));
  EXPECT_EQ(second.GetValue(0, 0).state, kCellInvalid);
}

TEST_F(FrobisherTest, TraversesAlongYExchangeTheAxes) {
  ASSERT_TRUE(Read(ImportProject::Fixture("frobisher/two_grids.txt"),
                   {{"--name", "F"}, {"--along", "y"}, {"--start", "tl"}, {"--parallel", ""}}));
  const DataGrid& first = out.grids[0].grid;
  EXPECT_EQ(out.grids[0].name, "F1");
  // The fixture that gave 4 x 1 cells along x now gives 1 x 4, and its 2 readings a metre move
  // from the horizontal to the vertical unit.
  ASSERT_EQ(first.Width(), 1);
  ASSERT_EQ(first.Height(), 4);
  EXPECT_EQ(first.read_per_v_unit, 2);
  EXPECT_EQ(first.GetValue(0, 0), (CellValue{kCellValid, 1050}));
  EXPECT_EQ(first.GetValue(0, 3), (CellValue{kCellValid, 1375}));
  EXPECT_EQ(out.grids[0].order.horizontal, 0);
  EXPECT_EQ(out.grids[0].order.bi_directional, 0);
  EXPECT_EQ(out.grids[0].order.start_point, kStartTopLeft);
}

TEST_F(FrobisherTest, ABlockNeedsExactlyItsReadings) {
  // 20 x 20 m at 4 x 1 a metre: 1600 reading lines.
  ASSERT_TRUE(ReadText(Block(4, 1, 20, 20, 1600))) << failure.detail;
  EXPECT_EQ(out.grids[0].grid.Width(), 80);
  EXPECT_EQ(out.grids[0].grid.Height(), 20);
  EXPECT_EQ(out.grids[0].grid.CountEmpty(), 0);
  // One reading too few and one too many are both refused; a surplus is not cut off.
  for (int n : {1599, 1601}) {
    EXPECT_FALSE(ReadText(Block(4, 1, 20, 20, n))) << n;
    EXPECT_EQ(failure.message, "Error Processing Frobisher File");
    EXPECT_TRUE(out.grids.empty());
  }
  EXPECT_FALSE(Read(ImportProject::Fixture("frobisher/too_many.txt")));
  EXPECT_NE(failure.detail.find("line 6"), std::string::npos) << failure.detail;
}

TEST_F(FrobisherTest, BadLayoutsAreRefusedWithTheLine) {
  struct Case {
    std::string text;
    const char* cause;
  };
  // The counts in the density cases match their sizes (2 x 3 x 2 = 12 and 2 x 2 x 32 = 128), so
  // the density alone is at fault. The 20 characters kept by substr are exactly the start line,
  // and 16 x 3000 would give 48000 cells a side.
  const Case cases[] = {
      {"", "no grid"},
      {"just a note\n", "no grid"},
      {Block(3, 1, 2, 2, 12), "1, 2, 4, 8 or 16"},
      {Block(1, 32, 2, 2, 128), "1, 2, 4, 8 or 16"},
      {Block(1, 1, 0, 2, 0), "above 0"},
      {Block(1, 1, 2, -1, 0), "above 0"},
      {Block(1, 1, 2, 2, 4).substr(0, 20), "ends inside a grid"},
      {"++ Start of Grid ++\n# Reading, X in m, Y in m, Value\n", "no \"Read/m\" line"},
      {Block(16, 16, 3000, 3000, 0), "more than a grid holds"},
      {Block(1, 1, 1, 2, 1) + Block(1, 1, 1, 1, 1), "1 reading lines where"},
      {Block(1, 1, 1, 1, 1, "") + Block(1, 1, 1, 1, 1), "starts before the previous one has ended"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ReadText(c.text)) << c.text;
    EXPECT_EQ(failure.message, "Error Processing Frobisher File") << c.text;
    EXPECT_NE(failure.detail.find(c.cause), std::string::npos) << c.text << "\n-> " << failure.detail;
    EXPECT_TRUE(out.grids.empty());
  }
  const fs::path hostile = fs::path(TERVALON_TEST_DATA) / "hostile";
  EXPECT_FALSE(Read(hostile / "frobisher_truncated.txt"));
  EXPECT_NE(failure.detail.find("ends inside a grid"), std::string::npos) << failure.detail;
  std::string long_line = Block(1, 1, 1, 1, 1);
  // A valid block follows the 300 characters, so the length of the first line is the one reason to
  // refuse the file.
  long_line.insert(0, std::string(300, 'a') + "\n");
  EXPECT_FALSE(ReadText(long_line));
  EXPECT_NE(failure.detail.find("longer than 299"), std::string::npos) << failure.detail;
}

TEST_F(FrobisherTest, LastGridMayEndWithTheFile) {
  // Both readings are there when the text stops, so the missing blank line does no harm at the end
  // of the file.
  ASSERT_TRUE(ReadText(Block(1, 1, 1, 2, 2, ""))) << failure.detail;
  ASSERT_EQ(out.grids.size(), 1u);
  // CR line ends read the same.
  std::string text = Block(1, 1, 1, 2, 2);
  for (char& c : text)
    if (c == '\n') c = '\r';
  ASSERT_TRUE(ReadText(text)) << failure.detail;
  // The walk starts at the bottom left, which puts reading 1 in row 1, stored as 100.
  EXPECT_EQ(out.grids[0].grid.GetValue(0, 1), (CellValue{kCellValid, 100}));
}

TEST_F(FrobisherTest, NamesCountOnPastTakenOnes) {
  // The number is carried between calls: it moves from 1 to 3 past P1 and P2, and after the
  // increment 4 is taken, which gives P5.
  int number = 1;
  EXPECT_EQ(FrobisherGridName(p.project, {"P1", "P2", "P4"}, "P", number), "P3");
  ++number;
  EXPECT_EQ(FrobisherGridName(p.project, {"P1", "P2", "P4"}, "P", number), "P5");
  EXPECT_EQ(FrobisherImportedMessage(3), "3 grids imported");
  EXPECT_FALSE(ReadText(Block(1, 1, 1, 1, 1), {{"--name", "Site"}}));
  EXPECT_EQ(failure.message, "Error: A File By That Name Already Exists");
  EXPECT_EQ(failure.general, "Error Processing Frobisher File");
}

TEST(FrobisherOrderTest, OrderOptionsGoBackAsTheyCame) {
  DataOrder order = FrobisherDefaultOrder();
  order.horizontal = 0;
  order.bi_directional = 0;
  order.start_point = kStartTopRight;
  CommandArgs args;
  PutFrobisherOrder(order, args);
  // Starting from the default shows up a lost option, since the start point and direction in order
  // differ from it.
  DataOrder back = FrobisherDefaultOrder();
  ImportFailure failure;
  ASSERT_TRUE(TakeFrobisherOrder(args, back, failure));
  EXPECT_EQ(back, order);
  EXPECT_FALSE(TakeFrobisherOrder({{"--start", "middle"}}, back, failure));
  EXPECT_FALSE(TakeFrobisherOrder({{"--along", "z"}}, back, failure));
}

}  // namespace
}  // namespace tervalon
