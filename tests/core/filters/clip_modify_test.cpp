// Clip Data To Range and Modify Selection: the readings, the counts, the history lines and the
// undo steps.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/display/main_view_model.h"
#include "core/filters/clip_modify.h"
#include "filters/filter_test_grids.h"

namespace tervalon {
namespace {

using test::CellsOf;
using test::Rows;

TEST(Clip, InvalidEffectCountsTwoOutsideAndKeepsTheBounds) {
  MainViewModel view;
  // In these rows "X" makes an invalid cell and "x" an empty one. Only 499 and 1001 lie outside
  // 500 to 1000: the bounds themselves are inside, and the last two cells hold no valid reading to
  // count.
  view.Grid().CopyFrom(Rows({{"499", "500", "1001", "1000", "X", "x"}}));
  ClipParams p;
  p.from = 500;
  p.to = 1000;
  p.effect = ClipEffect::kInvalid;
  // The last argument is the number of decimals for the history line, which is why the bounds
  // appear there as 5.00 and 10.00. The return value is the count of clipped readings.
  EXPECT_EQ(RunClip(view, p, 2), 2);
  EXPECT_EQ(ClippedMessage(2), "2 values clipped");
  // A clipped reading loses its value as well as its state: 499 and 1001 both become an invalid 0.
  const std::vector<std::pair<int32_t, int32_t>> expected = {{0, kCellInvalid},  {500, kCellValid}, {0, kCellInvalid},
                                                             {1000, kCellValid}, {0, kCellInvalid}, {0, kCellEmpty}};
  EXPECT_EQ(CellsOf(view.Grid()), expected);
  ASSERT_EQ(view.History().Lines().size(), 1u);
  EXPECT_EQ(view.History().Lines()[0], "Data Clip: All Data   Effect: Clipped Values Invalid   From: 5.00   To: 10.00");
  EXPECT_TRUE(view.Modified());
  EXPECT_EQ(view.Undo().Count(), 1);
}

TEST(Clip, ToMaxMinSetsTheNearerBoundInTheSelectionOnly) {
  MainViewModel view;
  // Both rows hold the same readings, so the untouched first row shows that the selection limits
  // the clip to the second.
  view.Grid().CopyFrom(Rows({{"-50", "20", "900"}, {"-50", "20", "900"}}));
  ClipParams p;
  p.from = 0;
  p.to = 100;
  p.selection_only = true;
  p.selection = SpanOf(0, 1, 2, 1);
  EXPECT_EQ(RunClip(view, p, 1), 2);
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Rows({{"-50", "20", "900"}, {"0", "20", "100"}})));
  // The line counts columns and rows from 1, so columns 0 to 2 and row 1 become X=1-3 and Y=2-2.
  EXPECT_EQ(view.History().Lines().back(), "Data Clip: Selection Only   Effect: Clip To Max/Min   From: 0.0   To: 1.0   X=1-3   Y=2-2");
}

TEST(Clip, NothingOutsideLeavesOneUndoStepThatChangesNothing) {
  MainViewModel view;
  view.Grid().CopyFrom(Rows({{"10", "20"}}));
  // With automatic recalculation on, a recalculated display range would replace these two marker
  // values. Finding -7 unchanged below therefore proves that a clip without effect leaves the
  // display alone.
  view.Settings().auto_recalc = 1;
  view.Settings().low_value = -7;
  view.Settings().high_value = 7;
  ClipParams p{false, {}, 0, 100, ClipEffect::kInvalid};
  EXPECT_EQ(RunClip(view, p, 2), 0);
  EXPECT_TRUE(view.History().Lines().empty());
  EXPECT_FALSE(view.Modified());
  EXPECT_EQ(view.Settings().low_value, -7);  // no recalculation
  // The undo step exists even though the count is 0, so a caller can't take the presence of a step
  // as a sign that readings changed.
  EXPECT_EQ(view.Undo().Count(), 1);
  ASSERT_TRUE(view.UndoChange());
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Rows({{"10", "20"}})));
  EXPECT_TRUE(view.History().Lines().empty());
}

TEST(Clip, RangeNotRisingIsRefusedWithoutASnapshot) {
  MainViewModel view;
  view.Grid().CopyFrom(Rows({{"10", "20"}}));
  // Equal bounds are refused just like falling ones: 100 to 100 is no range. The result -1 keeps a
  // refusal apart from 0, which means a valid range with nothing outside it.
  for (int32_t to : {100, 99}) {
    ClipParams p{false, {}, 100, to, ClipEffect::kToMaxMin};
    EXPECT_FALSE(ClipRangeValid(p));
    EXPECT_EQ(RunClip(view, p, 2), -1);
  }
  EXPECT_EQ(view.Undo().Count(), 0);
}

TEST(Clip, HistoryShowsTheApplicationsDecimals) {
  const ClipParams p{false, {}, 123, 456, ClipEffect::kToMaxMin};
  const struct {
    int decimals;
    const char* line;
  } cases[] = {
      {2, "Data Clip: All Data   Effect: Clip To Max/Min   From: 1.23   To: 4.56"},
      // Fewer decimals hide hundredths: the exact bounds follow, so the line can be replayed.
      {1, "Data Clip: All Data   Effect: Clip To Max/Min   From: 1.2   To: 4.6   Exact: 1.23 to 4.56"},
      {0, "Data Clip: All Data   Effect: Clip To Max/Min   From: 1   To: 5   Exact: 1.23 to 4.56"},
  };
  // With one decimal 4.56 shows as 4.6, and replaying that would clip at 460 instead of 456. The
  // exact part appears only where the rounding loses something, so the two-decimal line goes
  // without it.
  for (const auto& c : cases) EXPECT_EQ(ClipHistoryLine(p, c.decimals), c.line) << c.decimals;
}

TEST(Modify, AddSubAverageMovesTheMeanDownByTwoFifty) {
  MainViewModel view;
  // Selected valid readings 10.00 and 15.00 (mean 12.50), one invalid cell, one outside.
  view.Grid().CopyFrom(Rows({{"1000", "1500", "X", "777"}}));
  const SelectionRect sel = SpanOf(0, 0, 2, 0);
  // The mean is (1000 + 1500) / 2 = 1250. The invalid cell is in the selection but counts neither
  // in the sum nor in the divisor.
  EXPECT_EQ(SelectionMeanOf(view.Grid(), sel), 1250);
  // The wanted mean 1000 lies 250 below the present one, so the choice turns into a plain
  // subtraction of 250. The history names that operation and its value, not the choice the user
  // made.
  ASSERT_TRUE(RunModify(view, sel, ModifyChoice::kAddSubAverage, 1000));
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Rows({{"750", "1250", "X", "777"}})));
  EXPECT_EQ(view.History().Lines().back(), "Subtract:  Value=2.50  X=1-3  Y=1-1");
}

TEST(Modify, ReadingsByOperation) {
  const struct {
    ModifyChoice op;
    int32_t value, reading, expected;
  } cases[] = {
      {ModifyChoice::kMultiply, 150, -3, -4},  // -4.5 truncated toward zero
      {ModifyChoice::kMultiply, 150, 3, 4},
      {ModifyChoice::kDivide, 150, 300, 200},
      {ModifyChoice::kDivide, 300, -100, -33},
      {ModifyChoice::kDivide, 0, 123, 123},  // dividing by 0 leaves the reading
      {ModifyChoice::kAdd, 250, -100, 150},
      {ModifyChoice::kSubtract, 250, -100, -350},
      // Beyond the 32-bit range the reading is held at its end instead of wrapping to the other sign.
      {ModifyChoice::kAdd, 300000, std::numeric_limits<int32_t>::max() - 5, std::numeric_limits<int32_t>::max()},
      {ModifyChoice::kSubtract, 300000, std::numeric_limits<int32_t>::min() + 5, std::numeric_limits<int32_t>::min()},
      {ModifyChoice::kMultiply, 300000, 2000000000, std::numeric_limits<int32_t>::max()},
      {ModifyChoice::kDivide, 1, -2000000000, std::numeric_limits<int32_t>::min()},
  };
  // Operands are in hundredths, so a multiplier of 150 means 1.5: -3 * 150 / 100 is -4.5 and gives
  // -4. Dividing scales the other way, 300 * 100 / 150 = 200. The scaled product can pass 32 bits
  // before the result is brought back into range.
  for (const auto& c : cases)
    EXPECT_EQ(ModifiedReading(c.reading, {c.op, c.value}), c.expected)
        << static_cast<int>(c.op) << " " << c.value << " " << c.reading;
}

TEST(Modify, DivideByZeroStillWritesSnapshotAndHistory) {
  MainViewModel view;
  view.Grid().CopyFrom(Rows({{"10", "20"}}));
  // No reading changes here, yet the operation counts as done: it returns true, writes its line
  // and leaves an undo step. Only a missing selection makes it refuse.
  ASSERT_TRUE(RunModify(view, SpanOf(0, 0, 1, 0), ModifyChoice::kDivide, 0));
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Rows({{"10", "20"}})));
  EXPECT_EQ(view.History().Lines().back(), "Divide:  Value=0.00  X=1-2  Y=1-1");
  EXPECT_EQ(view.Undo().Count(), 1);
}

TEST(Modify, HistoryCountsColumnsAndRowsFromOne) {
  const SelectionRect sel = SpanOf(0, 5, 9, 5);
  EXPECT_EQ(ModifyHistoryLine({ModifyChoice::kMultiply, 150}, sel), "Multiply:  Value=1.50  X=1-10  Y=6-6");
  // Choice 3 is written as Multiply.
  EXPECT_EQ(ResolveModify(ModifyChoice::kMultDivAverage, 150, 999).op, ModifyChoice::kMultiply);
  // The wanted mean 1500 is above the present 1250, so the operation is an addition of the
  // difference, 250. The value handed on is positive in both directions, and the operation carries
  // the sign.
  EXPECT_EQ(ResolveModify(ModifyChoice::kAddSubAverage, 1500, 1250).op, ModifyChoice::kAdd);
  EXPECT_EQ(ResolveModify(ModifyChoice::kAddSubAverage, 1500, 1250).value, 250);
}

TEST(Modify, DialogValueForEachChoice) {
  const struct {
    ModifyChoice choice;
    int32_t remembered, selection_mean, value;
    int decimals;
  } cases[] = {
      {ModifyChoice::kAddSubAverage, 1234, 1000, 1234, 1}, {ModifyChoice::kAdd, 1234, 1000, 0, 1},
      {ModifyChoice::kSubtract, 1234, 1000, 0, 1},         {ModifyChoice::kMultDivAverage, 1500, 1000, 150, 2},
      {ModifyChoice::kMultDivAverage, 1000, 800, 125, 2},  {ModifyChoice::kMultDivAverage, 1000, 0, 0, 2},
      {ModifyChoice::kMultiply, 1234, 1000, 0, 2},         {ModifyChoice::kDivide, 1234, 1000, 0, 2},
  };
  // For a multiplied average the dialog proposes the factor in hundredths that leads to the
  // remembered mean: 1000 * 100 / 800 = 125. A selection mean of 0 gives 0 instead of a division
  // by zero. The added average proposes the remembered mean itself, and the plain operations start
  // at 0.
  for (const auto& c : cases) {
    EXPECT_EQ(ModifyChoiceValue(c.choice, c.remembered, c.selection_mean), c.value) << static_cast<int>(c.choice);
    // The second argument is the application's number of decimals. The additive choices follow it,
    // while factors and divisors use two.
    EXPECT_EQ(ModifyChoiceDecimals(c.choice, 1), c.decimals) << static_cast<int>(c.choice);
  }
}

TEST(Modify, WithoutSelectionNothingHappens) {
  MainViewModel view;
  view.Grid().CopyFrom(Rows({{"10", "20"}}));
  // The refusal comes before the snapshot, so the undo list stays empty.
  EXPECT_FALSE(RunModify(view, kNoSelection, ModifyChoice::kAdd, 100));
  EXPECT_EQ(view.Undo().Count(), 0);
}

}  // namespace
}  // namespace tervalon
