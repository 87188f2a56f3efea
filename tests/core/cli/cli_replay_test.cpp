// tervalon-cli replay and batch on the demonstration survey: a replayed view is byte for byte the
// view filtered line by line with `tervalon-cli filter`; many views at once give what one thread
// gives; a history that cannot be repeated, or a view that cannot take it, changes nothing of it;
// a batch script stops at its failing line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/filters/recipe.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// The demo's magnetometer map view processed with five filters, and views of each of its grids.
class CliReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunCli({"demo", dir.path().string()}).code, 0);
    project = dir.path() / "Demo_Survey";
    for (const char* args :
         {"despike --threshold 3.5 --action light", "destripe --method zero-mean",
          "destagger --slider 7 --lines horizontal", "sharpen --effect 5", "clip --low -20 --high 20 --decimals 1"}) {
      std::vector<std::string> full = {"filter", Source()};
      // Splits the text at single spaces: "sharpen --effect 5" gives three arguments. Without a
      // further space substr takes the rest and `rest` becomes empty, which ends the loop. An
      // argument containing a space cannot be written this way, and two spaces in a row would give
      // an empty argument.
      for (std::string_view rest = args; !rest.empty();) {
        const size_t space = rest.find(' ');
        full.emplace_back(rest.substr(0, space));
        rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
      }
      const test::CliResult r = RunCli(full);
      ASSERT_EQ(r.code, 0) << r.err;
    }
  }
  std::string Source() const { return (project / "MagMapView.svw").string(); }
  std::string Spr() const { return (project / "Demo_Survey.spr").string(); }
  // A new view of grid MagNN named `name`.
  std::string NewView(const std::string& grid, const std::string& name) {
    const test::CliResult r = RunCli({"view", "new", "--from", grid, "--name", name, Spr()});
    // The path is returned even when the command fails, because a fatal assertion cannot be used
    // in a function with a return value; the test then goes on to fail at its next step.
    EXPECT_EQ(r.code, 0) << r.err;
    return (project / (name + ".svw")).string();
  }
  // Reads the history through the view model and not through a command, so the tests have a second
  // way to see what was saved. The project object it passes has no project opened in it.
  std::vector<std::string> History(const std::string& path) {
    SilentPrompter prompter;
    ProjectFile p(prompter);
    MainViewModel view;
    EXPECT_EQ(view.Open(p, path), MainViewReadResult::Ok);
    return view.History().Lines();
  }

  TempDir dir;
  fs::path project;
};

TEST_F(CliReplayTest, ReplayIsTheFiltersRunOneByOne) {
  // Both views come from the same grid, so a difference between them can come only from the way
  // the filters were run.
  const std::string replayed = NewView("Mag01", "Replayed"), by_hand = NewView("Mag01", "ByHand");
  const test::CliResult r = RunCli({"replay", Source(), replayed});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, replayed + ": 5 filters replayed\n");
  Recipe recipe;
  RecipeError error;
  // Turns the source's history lines back into steps; StepCommandWords then gives each step as the
  // words a user would type after `filter <view>`.
  ASSERT_TRUE(ParseRecipe(History(Source()), recipe, error)) << error.Message();
  ASSERT_EQ(recipe.steps.size(), 5u);
  for (const RecipeStep& step : recipe.steps) {
    std::vector<std::string> full = {"filter", by_hand};
    for (const std::string& w : StepCommandWords(step)) full.push_back(w);
    const test::CliResult f = RunCli(full);
    ASSERT_EQ(f.code, 0) << f.err;
  }
  EXPECT_EQ(History(replayed), History(Source()));
  // The files differ only in the name each view carries.
  std::string a = ReadBytes(replayed), b = ReadBytes(by_hand);
  // Replaces the first occurrence of the name, 8 characters long. A second occurrence would make
  // the comparison fail, so this also checks that the name stands in the file once.
  a.replace(a.find("Replayed"), 8, "ByHand");
  EXPECT_EQ(a, b);
}

TEST_F(CliReplayTest, ManyViewsAtOnceGiveWhatOneThreadGives) {
  // The thread option comes before the views in `one` and after them in `many`. The views
  // therefore start at index 4 in the first list and at index 2 in the second, which is why the
  // loop below reads one[3 + i] and many[1 + i].
  std::vector<std::string> one = {"replay", Source(), "--threads", "1"}, many = {"replay", Source()};
  for (int i = 1; i <= 6; ++i) {
    const std::string grid = "Mag0" + std::to_string(i);
    one.push_back(NewView(grid, "One" + std::to_string(i)));
    many.push_back(NewView(grid, "Many" + std::to_string(i)));
  }
  many.push_back("--threads");
  many.push_back("6");
  ASSERT_EQ(RunCli(one).code, 0);
  const test::CliResult r = RunCli(many);
  ASSERT_EQ(r.code, 0) << r.err;
  // Reported in the order given, whatever order they finished in.
  std::string expected;
  // Indexes 2 to 7 are the six views; 8 and 9 hold the thread option.
  for (size_t i = 2; i < 8; ++i) expected += many[i] + ": 5 filters replayed\n";
  EXPECT_EQ(r.out, expected);
  for (int i = 1; i <= 6; ++i) {
    std::string a = ReadBytes(one[3 + i]), b = ReadBytes(many[1 + i]);
    const std::string n = std::to_string(i);
    // The name to replace is "One" and its number, for example the 4 characters of "One1".
    a.replace(a.find("One" + n), 3 + n.size(), "Many" + n);
    EXPECT_EQ(a, b) << i;
  }
}

TEST_F(CliReplayTest, AHistoryThatCannotBeRepeatedChangesNothing) {
  // Adds a sixth line that records the selection and direction but not the clicks, so it cannot be
  // turned back into a command.
  ASSERT_EQ(RunCli({"filter", Source(), "destagger-manual", "--select", "0,0,19,0", "--direction", "up-left"}).code, 0);
  const std::string target = NewView("Mag02", "Target");
  const std::string before = ReadBytes(target);
  const test::CliResult r = RunCli({"replay", Source(), target});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "tervalon-cli replay: " + Source() +
                ": Filter history line 6 cannot be replayed: \"Manual Destagger\": manual destagger clicks: the line "
                "does not record which cells were clicked or how often, so the clicks cannot be repeated; no view "
                "was changed\n");
  // The five filters before the refused line must not have been applied either: the history is
  // judged as a whole before the target is touched.
  EXPECT_EQ(ReadBytes(target), before);
}

TEST_F(CliReplayTest, AViewThatCannotTakeTheRecipeIsLeftAsItWas) {
  const std::string good = NewView("Mag03", "Good"), small = NewView("Res01", "Small");
  const std::string broken = (project / "Broken.svw").string();
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // command reads the file.
  std::ofstream(broken) << "<MAINVIEW>\nVERSION 1.0\n<GRIDDATA>\nnonsense\n";
  // Twice interpolated, Small refuses the recipe's interpolation.
  ASSERT_EQ(RunCli({"filter", Source(), "interpolate", "--mode", "x"}).code, 0);
  // Two runs bring the view to the limit of interpolation. The recipe's own interpolation is its
  // sixth step, so the refusal comes after five filters have gone through, and the unchanged bytes
  // below show that none of them was saved.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(RunCli({"filter", small, "interpolate", "--mode", "y"}).code, 0);
  const std::string small_before = ReadBytes(small), broken_before = ReadBytes(broken);
  // The good view stands last, so its success shows that the two failures before it did not end
  // the run.
  const test::CliResult r = RunCli({"replay", Source(), small, broken, good});
  // One failed view is enough for code 1, even though another was replayed and saved.
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, good + ": 6 filters replayed\n");
  EXPECT_NE(r.err.find(small + ": filter history line 6 \"Interpolate X Only\": Cannot Interpolate Further; the view "
                               "was left as it was\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(broken + ": "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 of 3 views not replayed"), std::string::npos);
  EXPECT_EQ(ReadBytes(small), small_before);
  EXPECT_EQ(ReadBytes(broken), broken_before);
  EXPECT_EQ(History(good).size(), 6u);
}

TEST_F(CliReplayTest, BatchRunsItsLinesAndStopsAtTheFirstFailure) {
  const fs::path spaced = dir.path() / "my survey";
  fs::create_directories(spaced);
  const std::string target = NewView("Mag04", "Batched");
  const std::string script = (spaced / "process.txt").string();
  std::ofstream(script) << "# process the survey\n"
                           "\n"
                           "replay \""
                        << Source() << "\" \"" << target
                        << "\"\n"
                           "view show \""
                        << target
                        << "\"\n"
                           "filter \""
                        << target
                        << "\" despike --threshold lots\n"
                           "filter \""
                        << target << "\" interpolate\n";
  const test::CliResult r = RunCli({"batch", script});
  // The batch ends with code 2, as a single command with a bad argument does.
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find(target + ": 5 filters replayed\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("line 5: tervalon-cli filter despike: --threshold 'lots' is not a reading"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("tervalon-cli batch: stopped at line 5: filter"), std::string::npos) << r.err;
  // Line 6 did not run.
  EXPECT_EQ(History(target).size(), 5u);

  // Opening the stream again empties the file, so this is the whole script. A quote left open is
  // found before the first command starts.
  std::ofstream(script) << "filter \"unclosed\n";
  const test::CliResult bad = RunCli({"batch", script});
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.err, "tervalon-cli batch: " + script + ": line 1: a quote (\") is not closed; nothing was run\n");
  // The nested script need not exist, because the refusal concerns the command itself. The message
  // gives its line number in the outer script.
  std::ofstream(script) << "view show \"" << target << "\"\nbatch other.txt\n";
  const test::CliResult nested = RunCli({"batch", script});
  EXPECT_NE(nested.err.find("line 2: a script cannot run another script"), std::string::npos) << nested.err;
}

TEST_F(CliReplayTest, UsageAndAnEmptyHistory) {
  const std::string target = NewView("Mag05", "Plain"), other = NewView("Mag06", "Other");
  EXPECT_EQ(RunCli({"replay", Source()}).code, 2);
  const test::CliResult threads = RunCli({"replay", Source(), target, "--threads", "0"});
  EXPECT_EQ(threads.code, 2);
  EXPECT_EQ(threads.err, "tervalon-cli replay: --threads needs a whole number from 1 to 256\n");
  const std::string before = ReadBytes(other);
  // Here the untouched view is the source. An empty history is no error: the command says so, ends
  // with code 0 and leaves the other view as it was.
  const test::CliResult empty = RunCli({"replay", target, other});
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.out, target + " has no filter history: nothing to replay\n");
  EXPECT_EQ(ReadBytes(other), before);
  EXPECT_EQ(RunCli({"replay", (project / "Missing.svw").string(), other}).code, 1);
}

TEST_F(CliReplayTest, TheRecipeAsABatchScriptDoesWhatReplayDoes) {
  const std::string replayed = NewView("Mag02", "ByReplay"), scripted = NewView("Mag02", "ByScript");
  const std::string before = ReadBytes(scripted);
  // With --script the command prints one filter line for each step, already carrying the path of
  // the target view, and runs none of them.
  const test::CliResult printed = RunCli({"replay", Source(), scripted, "--script"});
  ASSERT_EQ(printed.code, 0) << printed.err;
  EXPECT_EQ(ReadBytes(scripted), before);  // printing changes nothing
  // The first line is a comment, which batch skips, so the output can be used as a script just as
  // it stands.
  EXPECT_EQ(printed.out.substr(0, printed.out.find('\n')), "# The filter history of " + Source() + ", 5 filters");
  EXPECT_NE(printed.out.find("\nfilter " + scripted + " despike --threshold 3.5 --action light\n"), std::string::npos)
      << printed.out;
  const std::string script = (dir.path() / "recipe.txt").string();
  std::ofstream(script) << printed.out;
  ASSERT_EQ(RunCli({"batch", script}).code, 0);
  ASSERT_EQ(RunCli({"replay", Source(), replayed}).code, 0);
  std::string a = ReadBytes(replayed), b = ReadBytes(scripted);
  // Both views were made from grid Mag02, so once the name is exchanged the files must be equal
  // byte for byte.
  a.replace(a.find("ByReplay"), 8, "ByScript");
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace tervalon
