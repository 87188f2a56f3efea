// Filter histories read back as recipes: every filter's line, run again from what it says, gives
// the same readings and the same line; lines of older versions still read; a line that cannot be
// repeated is named and changes nothing.
#include "core/filters/recipe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/filters/batch_script.h"
#include "core/filters/clip_modify.h"
#include "core/filters/despike.h"
#include "core/filters/destagger.h"
#include "core/filters/destripe.h"
#include "core/filters/filter_worker.h"
#include "core/filters/interpolate.h"
#include "core/filters/remove_geology.h"
#include "core/filters/sharpen.h"
#include "filters/filter_test_grids.h"

namespace tervalon {
namespace {

constexpr ValueEditRange kRange{-3000, 3000};

// A view of random readings with a display grid of 4 x 4 and bounds of -20.00 to 20.00.
void Fill(MainViewModel& view, const DataGrid& grid) {
  view.Grid().CopyFrom(grid);
  // Filters can read the settings as well as the grid, as the destripe analysis does, so two views
  // to be compared must both be filled here.
  view.Settings().low_value = -2000;
  view.Settings().high_value = 2000;
  view.Settings().grid_x_width = 4;
  view.Settings().grid_y_width = 4;
}

bool SameCells(const DataGrid& a, const DataGrid& b) {
  // Sizes are compared first, since std::equal walks the second range as far as the first one
  // reaches. It also tells a 2 x 6 grid from a 3 x 4 one holding the same cells.
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Cells().begin(), a.Cells().end(), b.Cells().begin(),
                    [](const DataPoint& p, const DataPoint& q) { return p.value == q.value && p.state == q.state; });
}

// `square` has a default, so a row names it just where the readings per unit must differ between
// the axes.
struct RoundTrip {
  const char* name;
  std::function<void(MainViewModel&)> run;  // the filter as the desktop program calls it
  bool square = true;                       // on square readings, else on 2 x 8 readings per unit
};

SelectionRect Rect(int x0, int y0, int x1, int y1) {
  // Corners count from 0 and both belong to the selection. History lines count from 1, so columns
  // 2 to 9 here read X=3-10 there.
  return SelectionRect{x0, y0, x1, y1};
}

TEST(RecipeTest, EveryFilterLineRepeatsItsFilter) {
  // The table's functions hold this record by reference and run in the loop below, so it has to
  // outlive the table. All rows use the same one.
  FilterProgress p;
  const std::vector<RoundTrip> table = {
      {"despike normal",
       [&](MainViewModel& v) {
         // Thresholds are in hundredths: 250 is written as 2.5, which one decimal can hold. The
         // next two rows, 12.55 and -12.34, cannot be told in one decimal and rely on the exact
         // threshold in the line.
         RunDespike(v, {250, DespikeAction::kNormal}, p);
       }},
      {"despike hundredths",
       [&](MainViewModel& v) {
         RunDespike(v, {1255, DespikeAction::kMoose}, p);
       }},
      {"despike negative",
       [&](MainViewModel& v) {
         RunDespike(v, {-1234, DespikeAction::kLight}, p);
       }},
      {"geology",
       [&](MainViewModel& v) {
         RunRemoveGeology(v, {2, false}, p);
       }},
      {"geology resampled",
       [&](MainViewModel& v) {
         // With 2 x 8 readings per unit the resolved grid differs from the original one. This row
         // and the next differ in the flag for leaving it resolved, which the line has to carry.
         RunRemoveGeology(v, {3, false}, p);
       },
       false},
      {"geology left resolved",
       [&](MainViewModel& v) {
         RunRemoveGeology(v, {3, true}, p);
       },
       false},
      {"interpolate both", [&](MainViewModel& v) { RunInterpolate(v, {InterpolateMode::kBoth}, p); }},
      {"interpolate x", [&](MainViewModel& v) { RunInterpolate(v, {InterpolateMode::kXOnly}, p); }},
      {"interpolate y", [&](MainViewModel& v) { RunInterpolate(v, {InterpolateMode::kYOnly}, p); }},
      {"sharpen",
       [&](MainViewModel& v) {
         RunSharpen(v, {2, false, 0, false}, p);
       }},
      {"sharpen directed",
       [&](MainViewModel& v) {
         RunSharpen(v, {5, true, -30, false}, p);
       }},
      {"sharpen left resolved",
       [&](MainViewModel& v) {
         RunSharpen(v, {3, true, 40, true}, p);
       },
       false},
      {"destripe multi",
       [&](MainViewModel& v) {
         // The number of passes comes from an analysis of this very grid, made before the filter
         // changes it. A line read back as the multi method names no pass count, so the replay has
         // to arrive at the same number on its own.
         DestripeAnalysis a;
         RunDestripeAnalysis(v.Grid(), v.Settings(), p, a);
         RunDestripe(v, {DestripeOrientation::kVertical, DestripeMethod::kMultiZeroMean, false, {}, a.passes}, p);
       }},
      {"destripe zero mean selection",
       [&](MainViewModel& v) {
         RunDestripe(v, {DestripeOrientation::kHorizontal, DestripeMethod::kZeroMeanLine, true, Rect(2, 1, 9, 6), 1},
                     p);
       }},
      {"destagger",
       [&](MainViewModel& v) {
         RunDestagger(v, {DestaggerLines::kVertical, 1, 3, false, {}});
       }},
      {"destagger selection",
       [&](MainViewModel& v) {
         // The second field is 0 where the line says one sensor, and 8 is the slider position that
         // reads as Moved: -2.
         RunDestagger(v, {DestaggerLines::kHorizontal, 0, 8, true, Rect(0, 4, 7, 7)});
       }},
      {"clip",
       [&](MainViewModel& v) {
         RunClip(v, {false, {}, -1500, 1250, ClipEffect::kToMaxMin}, 2);
       }},
      {"clip one decimal",
       [&](MainViewModel& v) {
         // The last argument is the number of decimals shown. At one decimal -12.34 and 14.56 are
         // rounded in the line, so without its exact part the replay would clip at other bounds.
         RunClip(v, {false, {}, -1234, 1456, ClipEffect::kToMaxMin}, 1);
       }},
      {"clip selection invalid",
       [&](MainViewModel& v) {
         // With no decimals, -1000 and 1000 are still exact as -10 and 10. What this row adds is
         // the selection and the invalid effect.
         RunClip(v, {true, Rect(1, 1, 6, 8), -1000, 1000, ClipEffect::kInvalid}, 0);
       }},
      {"modify add", [&](MainViewModel& v) { RunModify(v, Rect(0, 0, 3, 3), ModifyChoice::kAdd, 250); }},
      {"modify to mean", [&](MainViewModel& v) { RunModify(v, Rect(2, 2, 9, 9), ModifyChoice::kAddSubAverage, -700); }},
      {"modify multiply", [&](MainViewModel& v) { RunModify(v, Rect(5, 0, 11, 4), ModifyChoice::kMultiply, 150); }},
      {"modify divide", [&](MainViewModel& v) { RunModify(v, Rect(0, 5, 4, 9), ModifyChoice::kDivide, 325); }},
  };
  for (const RoundTrip& row : table) {
    SCOPED_TRACE(row.name);
    // The fixed seed gives each row the same readings, so a failure can be repeated by itself.
    DataGrid grid = test::RandomGrid(12, 10, 7);
    if (!row.square) {
      grid.read_per_h_unit = grid.read_per_h_unit_adj = 2;
      grid.read_per_v_unit = grid.read_per_v_unit_adj = 8;
    }
    // One view gets the filter directly, the other gets what its history line says. They start
    // equal, so a difference afterwards comes from the line or from reading it.
    MainViewModel by_hand, replayed;
    Fill(by_hand, grid);
    Fill(replayed, grid);
    row.run(by_hand);
    // A filter that stopped or found nothing to do would leave no line, and the comparison below
    // would then prove nothing.
    ASSERT_EQ(by_hand.History().Size(), 1u);
    Recipe recipe;
    RecipeError error;
    ASSERT_TRUE(ParseRecipe(by_hand.History(), recipe, error)) << error.Message();
    std::string message;
    ASSERT_TRUE(ApplyRecipe(replayed, recipe, kRange, message)) << message;
    // Comparing the lines as well as the cells shows that a recipe's result can be read back as a
    // recipe again.
    EXPECT_EQ(replayed.History().Lines(), by_hand.History().Lines());
    EXPECT_TRUE(SameCells(replayed.Grid(), by_hand.Grid()));
    // Filters may change the display along with the readings; interpolation halves the cell size,
    // for one. The replay has to do the same.
    EXPECT_EQ(replayed.Settings().low_value, by_hand.Settings().low_value);
    EXPECT_EQ(replayed.Settings().cell_size, by_hand.Settings().cell_size);
    EXPECT_EQ(replayed.Undo().Count(), 1);
  }
}

TEST(RecipeTest, LinesThatLoseNothingKeepTheirOldForm) {
  // The extensions are written only where the old line could not say it all.
  EXPECT_EQ(DespikeHistoryLine({250, DespikeAction::kNormal}), "Despike:  Threshold=2.5  Action=Normal");
  // 12.55 is shown as 12.6, so the exact value is added. For 2.50 above, 2.5 says it all and the
  // line stays short.
  EXPECT_EQ(DespikeHistoryLine({1255, DespikeAction::kMoose}),
            "Despike:  Threshold=12.6  Action=Moose  Exact Threshold=12.55");
  DestripeParams d;
  EXPECT_EQ(DestripeHistoryLine(d), "Destripe: Horizontal Affecting: Everything");
  d.method = DestripeMethod::kImagePerSensor;
  d.selection_only = true;
  // The corners are given right to left on purpose. The line puts them in order and counts from 1:
  // columns 9 to 0 become X=1-10 and row 5 becomes Y=6-6.
  d.selection = Rect(9, 5, 0, 5);
  EXPECT_EQ(DestripeHistoryLine(d),
            "Destripe: Horizontal Affecting: Selection  X=1-10  Y=6-6  Method: Image Per Sensor Direction");
  EXPECT_EQ(DestaggerHistoryLine({DestaggerLines::kHorizontal, 0, 8, false, {}}),
            "Destagger: All Data   Moved: -2   Sensors: 1   Lines: Horizontal");
  // 123 and 456 round to 1.2 and 4.6 at one decimal, so the line ends with the exact bounds. The
  // selection is always needed to repeat the clip, whatever the decimals.
  EXPECT_EQ(ClipHistoryLine({true, Rect(0, 0, 1, 1), 123, 456, ClipEffect::kInvalid}, 1),
            "Data Clip: Selection Only   Effect: Clipped Values Invalid   From: 1.2   To: 4.6   X=1-2   Y=1-2   "
            "Exact: 1.23 to 4.56");
  EXPECT_EQ(GeologyHistoryLine(3, true), "Remove Geology:  Sample Radius=3  Leave Resolved");
}

// `filter` is the command-line name and `args` the options that would run the same filter from the
// command line.
struct OldLine {
  const char* line;
  const char* filter;
  FilterArgs args;
};

TEST(RecipeTest, LinesOfOlderVersionsTakeTheOldDefaults) {
  // What a line leaves out takes the old meaning: no method means multi, and bounds without an
  // exact part are used as written. Positions turn back to counting from 0, so X=1-10 Y=6-6
  // becomes 0,5,9,5.
  const std::vector<OldLine> table = {
      {"Destripe: Vertical Affecting: Everything", "destripe", {{"--orientation", "vertical"}, {"--method", "multi"}}},
      // The lines were the dialog's choice for the view: left to the command's default.
      {"Destagger: All Data   Moved: -2   Sensors: 2", "destagger", {{"--slider", "8"}, {"--sensors", "2"}}},
      {"Despike:  Threshold=-12.3  Action=Light", "despike", {{"--threshold", "-12.3"}, {"--action", "light"}}},
      {"Remove Geology:  Sample Radius=10", "geology", {{"--radius", "10"}}},
      {"Sharpen:  Effect=1  Action=Directed  Offset=0 Deg",
       "sharpen",
       {{"--effect", "1"}, {"--directed", ""}, {"--angle", "0"}}},
      {"Interpolate Y Only", "interpolate", {{"--mode", "y"}}},
      {"Data Clip: All Data   Effect: Clip To Max/Min   From: 1.2   To: 4.6",
       "clip",
       {{"--decimals", "1"}, {"--low", "1.2"}, {"--high", "4.6"}}},
      {"Subtract:  Value=2.50  X=1-10  Y=6-6", "modify", {{"--select", "0,5,9,5"}, {"--subtract", "2.50"}}},
  };
  for (const OldLine& row : table) {
    SCOPED_TRACE(row.line);
    RecipeStep step;
    std::string cause;
    ASSERT_TRUE(ParseHistoryLine(row.line, step, cause)) << cause;
    EXPECT_EQ(step.filter->cli_name, row.filter);
    EXPECT_EQ(step.args, row.args);
  }
}

// `cause` is a part of the expected explanation, not the whole text.
struct Refused {
  const char* line;
  const char* cause;
};

TEST(RecipeTest, ALineThatCannotBeRepeatedIsNamedAndNothingChanges) {
  // Some lines are well formed but lack something: manual clicks are not recorded, and a selection
  // without X and Y names no cells. Others hold values out of range, such as a move of 0, or X=0-3
  // where positions start at 1.
  const std::vector<Refused> table = {
      {"Manual Destriping", "manual destripe clicks"},
      {"Manual Destagger", "manual destagger clicks"},
      {"Destripe: Horizontal Affecting: Selection", "does not say which cells"},
      {"Data Clip: Selection Only   Effect: Clip To Max/Min   From: 1.00   To: 2.00", "does not say which cells"},
      {"Despike:  Threshold=lots  Action=Normal", "not in the form"},
      {"Despike:  Threshold=2.5  Action=Gentle", "not Light, Normal or Moose"},
      {"Destagger: All Data   Moved: 0   Sensors: 1", "-5 to 5"},
      {"Destripe: Diagonal Affecting: Everything", "not in the form"},
      {"Add:  Value=1.00  X=0-3  Y=1-2", "not in the form"},
      {"Kriging:  Range=20", "not a line any filter"},
  };
  for (const Refused& row : table) {
    SCOPED_TRACE(row.line);
    MainViewModel view;
    Fill(view, test::RandomGrid(8, 8, 3));
    FilterProgress p;
    // Writes a good first line; another good one follows the bad one. The bad line is thus number
    // 2 in the middle, and the good lines around it must not end up in the recipe.
    RunDespike(view, {300, DespikeAction::kNormal}, p);
    view.History().AddLine(row.line, false);
    view.History().AddLine("Interpolate", false);
    Recipe recipe;
    // The single empty step is a marker: if parsing wrote to the recipe before it failed, the size
    // would no longer be 1.
    recipe.steps.resize(1);  // left as it was on failure
    RecipeError error;
    ASSERT_FALSE(ParseRecipe(view.History(), recipe, error));
    EXPECT_EQ(recipe.steps.size(), 1u);
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.text, row.line);
    EXPECT_NE(error.cause.find(row.cause), std::string::npos) << error.cause;
    // Finding the text at position 0 means the message begins with it. The cause comes after and
    // was checked in part above.
    EXPECT_EQ(error.Message().rfind("Filter history line 2 cannot be replayed: \"" + std::string(row.line) + "\": ", 0),
              0u);
  }
}

TEST(RecipeTest, AFilterThatCannotRunNamesItsLine) {
  Recipe recipe;
  RecipeError error;
  // Reading checks each line by itself, so three interpolations parse. The limit of two shows up
  // when the recipe is applied.
  ASSERT_TRUE(ParseRecipe({"Interpolate", "Interpolate", "Interpolate", "Despike:  Threshold=1.0  Action=Normal"},
                          recipe, error));
  MainViewModel view;
  Fill(view, test::RandomGrid(4, 4, 1));
  std::string message;
  EXPECT_FALSE(ApplyRecipe(view, recipe, kRange, message));
  EXPECT_EQ(message, "filter history line 3 \"Interpolate\": Cannot Interpolate Further");
  // The steps before the failing one stay in place and nothing is rolled back; the despike after
  // it has not run.
  EXPECT_EQ(view.History().Size(), 2u);  // the caller throws the view away
}

TEST(RecipeTest, AClipWithNothingToClipIsNoFailure) {
  Recipe recipe;
  RecipeError error;
  ASSERT_TRUE(ParseRecipe(
      {"Data Clip: All Data   Effect: Clip To Max/Min   From: -99.00   To: 99.00", "Remove Geology:  Sample Radius=2"},
      recipe, error));
  MainViewModel view;
  // Readings lie within -50.00 to 50.00, so bounds of 99.00 touch none of them. The clip then adds
  // no line of its own and the recipe goes on to the next step.
  Fill(view, test::RandomGrid(6, 6, 2, 5000));
  std::string message;
  ASSERT_TRUE(ApplyRecipe(view, recipe, kRange, message)) << message;
  EXPECT_EQ(view.History().Lines(), std::vector<std::string>{"Remove Geology:  Sample Radius=2"});
}

TEST(RecipeTest, AStopOnTheOuterRecordEndsTheRecipe) {
  Recipe recipe;
  RecipeError error;
  ASSERT_TRUE(ParseRecipe({"Remove Geology:  Sample Radius=2", "Interpolate"}, recipe, error));
  MainViewModel view;
  Fill(view, test::RandomGrid(20, 20, 5));
  FilterProgress outer;
  outer.Open();
  outer.Begin(true);
  std::vector<int32_t> seen;
  // Set after Open and Begin, so `seen` holds just the changes that come later. The upper limit of
  // 100 keeps marks beyond the percentages from asking for a stop.
  outer.SetChangeHook([&](const FilterProgress::State& s) {
    seen.push_back(s.percent);
    if (s.percent >= 40 && s.percent <= 100) outer.RequestStop();
  });
  std::string message;
  EXPECT_FALSE(ApplyRecipe(view, recipe, kRange, message, {&outer, 0, 100}));
  EXPECT_EQ(message, kRecipeStoppedMessage);
  // The stop came during the recipe, so its second step must not have left a line.
  EXPECT_EQ(view.History().CountStartingWith("Interpolate"), 0);
  ASSERT_FALSE(seen.empty());
}

TEST(RecipeTest, StepCommandWordsAreTheFilterCommandLine) {
  RecipeStep step;
  std::string cause;
  ASSERT_TRUE(ParseHistoryLine("Sharpen:  Effect=5  Action=Directed  Offset=-30 Deg  Leave Resolved", step, cause));
  // An option with an empty value is a flag and gives one word, so no empty word follows
  // --directed.
  EXPECT_EQ(StepCommandWords(step),
            (std::vector<std::string>{"sharpen", "--effect", "5", "--directed", "--angle", "-30", "--leave-resolved"}));
}

struct ScriptCase {
  const char* text;
  // One list of words for each line that holds a command; blank lines and comments give none.
  std::vector<std::vector<std::string>> words;
  const char* error;  // empty: it reads
};

TEST(BatchScriptTest, LinesCommentsAndQuotes) {
  const std::vector<ScriptCase> table = {
      {"demo out\n\n  # a comment\r\nfilter \"my survey/v 1.svw\" despike\n",
       {{"demo", "out"}, {"filter", "my survey/v 1.svw", "despike"}},
       ""},
      {"replay a\"b c\"d \"\" \"say \\\"hi\\\" \\\\ \"", {{"replay", "ab cd", "", "say \"hi\" \\ "}}, ""},
      {"filter a#b", {{"filter", "a#b"}}, ""},
      {"demo\n\nfilter \"open", {}, "line 3: a quote (\") is not closed"},
  };
  for (const ScriptCase& row : table) {
    SCOPED_TRACE(row.text);
    std::vector<ScriptLine> lines;
    std::string error;
    const bool ok = ParseBatchScript(row.text, lines, error);
    EXPECT_EQ(ok, std::string(row.error).empty());
    EXPECT_EQ(error, row.error);
    if (!ok) continue;
    std::vector<std::vector<std::string>> words;
    for (const ScriptLine& l : lines) words.push_back(l.words);
    EXPECT_EQ(words, row.words);
  }
  std::vector<ScriptLine> lines;
  std::string error;
  // The length of 10 is given because a view made from the bare literal would end at the NUL and
  // leave nothing to find.
  EXPECT_FALSE(ParseBatchScript(std::string_view("demo\n x\0y\n", 10), lines, error));
  EXPECT_EQ(error, "line 2: it holds a NUL character");
  for (const char* word : {"plain", "my survey/v 1.svw", "", "say \"hi\"", "back\\slash", "a#b", "tab\there"}) {
    std::vector<std::string> words;
    std::string cause;
    // Writing a word and splitting it again must give the same word, including the empty one and
    // those with spaces, quotes, backslashes or tabs.
    ASSERT_TRUE(SplitScriptLine("filter " + ScriptWord(word), words, cause)) << cause;
    EXPECT_EQ(words, (std::vector<std::string>{"filter", word}));
  }
  ASSERT_TRUE(ParseBatchScript("\n\n  view show a.svw\n", lines, error));
  ASSERT_EQ(lines.size(), 1u);
  // The number counts the two blank lines before it, so messages match what an editor shows. The
  // text loses its leading spaces.
  EXPECT_EQ(lines[0].number, 3u);
  EXPECT_EQ(lines[0].text, "view show a.svw");
}

}  // namespace
}  // namespace tervalon

namespace tervalon {
namespace {

TEST(RecipeTest, AThreadBudgetChangesNothingButTheThreads) {
  {
    // The budget lasts as long as the object, so the braces decide where it ends. An inner one
    // takes over and the outer one returns afterwards.
    const FilterThreadBudget one(1);
    EXPECT_EQ(FilterThreads(), 1);
    {
      const FilterThreadBudget three(3);
      // Comparing with the minimum means at most 3, which also holds where fewer threads are
      // available.
      EXPECT_EQ(FilterThreads(), std::min(3, FilterThreads()));
    }
    EXPECT_EQ(FilterThreads(), 1);
  }
  // Large enough for every threaded filter to share its work out.
  const DataGrid grid = test::RandomGrid(400, 300, 11);
  Recipe recipe;
  RecipeError error;
  ASSERT_TRUE(ParseRecipe({"Despike:  Threshold=3.0  Action=Normal", "Remove Geology:  Sample Radius=5",
                           "Destripe: Vertical Affecting: Everything", "Sharpen:  Effect=2  Action=Normal",
                           "Destagger: All Data   Moved: 2   Sensors: 2   Lines: Vertical", "Interpolate"},
                          recipe, error));
  MainViewModel single, shared;
  Fill(single, grid);
  Fill(shared, grid);
  std::string message;
  {
    // Its scope closes before the second view is run, so that run is no longer held to one thread.
    const FilterThreadBudget one(1);
    ASSERT_TRUE(ApplyRecipe(single, recipe, kRange, message)) << message;
  }
  ASSERT_TRUE(ApplyRecipe(shared, recipe, kRange, message)) << message;
  // Equality is exact, with no tolerance: the way the work is shared out may not change a single
  // reading or state.
  EXPECT_TRUE(SameCells(single.Grid(), shared.Grid()));
  EXPECT_EQ(single.History().Lines(), shared.History().Lines());
}

}  // namespace
}  // namespace tervalon
