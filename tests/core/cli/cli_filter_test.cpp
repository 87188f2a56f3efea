// tervalon-cli filter: each filter on a copy of the demo survey gives what the core functions give
// in-process (the desktop program calls the same ones); refusals change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/filters/despike.h"
#include "core/filters/destripe.h"
#include "core/filters/remove_geology.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// Runs despike, geology and destripe through the command line on a fresh demo survey and checks
// that the saved view equals the result of calling the core functions directly.
// ExpectSameAsInProcess does the comparison: it filters a copy in memory, runs the command on the
// file, then reopens the file and compares history, cells and bounds. Successive calls within a
// test build on each other, because the command saves into the view that the next call opens. The
// other tests check odd view settings, refusals that must keep the files' bytes, and the help
// text.
class CliFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::CliResult r = RunCli({"demo", dir.path().string()});
    ASSERT_EQ(r.code, 0) << r.err;
    project = dir.path() / "Demo_Survey";
    // Both views are confirmed here so that a change in the demo project shows up as a setup
    // failure and not as a puzzling filter error.
    ASSERT_TRUE(std::filesystem::exists(Mag()));
    ASSERT_TRUE(std::filesystem::exists(Res()));
  }
  std::string Mag() const { return (project / "MagMapView.svw").string(); }
  std::string Res() const { return (project / "ResMapView.svw").string(); }

  // The view as the program would open it.
  void Open(const std::string& path, MainViewModel& view) {
    SilentPrompter prompter;
    ProjectFile p(prompter);
    // ASSERT leaves only this helper, so a caller continues with a view that did not open, and its
    // later checks may fail as well.
    ASSERT_EQ(view.Open(p, path), MainViewReadResult::Ok);
  }

  // The same filter in-process on the file as it is now, against the command line's saved result;
  // `args` follow the view's path (the filter's name first).
  template <typename Run>
  void ExpectSameAsInProcess(const std::string& path, const std::vector<std::string>& args, Run run) {
    // The expected result is made first and stays in memory. Were the command run before this, the
    // model would load a view that is already filtered.
    MainViewModel expected;
    Open(path, expected);
    FilterProgress p;
    // Any other outcome stops the comparison before the command touches the file.
    ASSERT_EQ(run(expected, p), FilterOutcome::kFinished);
    std::vector<std::string> full = {"filter", path};
    full.insert(full.end(), args.begin(), args.end());
    const test::CliResult r = RunCli(full);
    ASSERT_EQ(r.code, 0) << r.err;
    // On success the command prints the history line it has just added, and nothing else.
    EXPECT_EQ(r.out, expected.History().Lines().back() + "\n");
    MainViewModel saved;
    Open(path, saved);
    EXPECT_EQ(saved.History().Lines(), expected.History().Lines());
    EXPECT_TRUE(saved.Grid().Width() == expected.Grid().Width() && saved.Grid().Height() == expected.Grid().Height());
    // Value and state are both compared, so a cell that keeps its number but changes validity
    // counts as a difference.
    EXPECT_TRUE(
        std::equal(saved.Grid().Cells().begin(), saved.Grid().Cells().end(), expected.Grid().Cells().begin(),
                   [](const DataPoint& a, const DataPoint& b) { return a.value == b.value && a.state == b.state; }));
    // The bounds are part of the saved view, so they have to agree along with the cells.
    EXPECT_EQ(saved.Settings().low_value, expected.Settings().low_value);
    EXPECT_EQ(saved.Settings().high_value, expected.Settings().high_value);
  }

  TempDir dir;
  std::filesystem::path project;
};

TEST_F(CliFilterTest, DespikeGeologyAndDestripeMatchTheCoreFunctions) {
  // The threshold goes to the core in hundredths, so 2.5 is passed as 250.
  ExpectSameAsInProcess(Mag(), {"despike", "--threshold", "2.5", "--action", "moose"},
                        [](MainViewModel& v, FilterProgress& p) {
                          return RunDespike(v, {250, DespikeAction::kMoose}, p);
                        });
  ExpectSameAsInProcess(Res(), {"geology", "--radius", "4"}, [](MainViewModel& v, FilterProgress& p) {
    return RunRemoveGeology(v, {4, false}, p);
  });
  // Without --radius: the analysis's suggestion, as the dialog opens with it.
  ExpectSameAsInProcess(Res(), {"geology"}, [](MainViewModel& v, FilterProgress& p) {
    RadiusAnalysis a;
    // EXPECT is used because ASSERT returns without a value, which does not compile in a lambda
    // that returns an outcome.
    EXPECT_EQ(RunRadiusAnalysis(v.Grid(), p, a), FilterOutcome::kFinished);
    return RunRemoveGeology(v, {GeologyDialogRadius(a), false}, p);
  });
  // The gradiometer view has a data order along x: horizontal lines, passes from the analysis.
  ExpectSameAsInProcess(Mag(), {"destripe"}, [](MainViewModel& v, FilterProgress& p) {
    DestripeAnalysis a;
    // The analysis has to run first, since it supplies the number of passes and feeds the choice
    // of orientation. The method keeps its default, as the command line names none.
    EXPECT_EQ(RunDestripeAnalysis(v.Grid(), v.Settings(), p, a), FilterOutcome::kFinished);
    DestripeParams params;
    params.orientation = DestripeStartOrientation(v, a);
    params.passes = a.passes;
    // Pins the direction itself; comparing the two results would not notice if both sides chose
    // vertical.
    EXPECT_EQ(params.orientation, DestripeOrientation::kHorizontal);
    return RunDestripe(v, params, p);
  });
  ExpectSameAsInProcess(Mag(),
                        {"destripe", "--method", "grid-sensor", "--orientation", "vertical", "--select", "30,5,2,38"},
                        [](MainViewModel& v, FilterProgress& p) {
                          // The selection's corners are given out of order on purpose: x runs from
                          // 30 to 2, and the command must sort it into the span 2,5 to 30,38.
                          DestripeParams params{DestripeOrientation::kVertical, DestripeMethod::kGridPerSensor, true,
                                                SpanOf(2, 5, 30, 38)};
                          return RunDestripe(v, params, p);
                        });
  MainViewModel done;
  Open(Mag(), done);
  // The three Mag runs each leave one line, in order. History counts cells from 1, so the span x 2
  // to 30, y 5 to 38 appears as X=3-31 Y=6-39.
  EXPECT_EQ(done.History().Lines(), (std::vector<std::string>{"Despike:  Threshold=2.5  Action=Moose",
                                                              "Destripe: Horizontal Affecting: Everything",
                                                              "Destripe: Vertical Affecting: Selection  X=3-31  Y=6-39  Method: Grid Per Sensor Direction"}));
}

// A view whose display grid has a negative offset and narrow squares, and whose bounds make the
// analysis ask for a pass per hundredth of difference: destripe stays inside its tables.
TEST_F(CliFilterTest, HostileDisplayGridAndBoundsStillDestripe) {
  // The file is edited as text because "view set" refuses a negative offset or a low bound above
  // the high one, so these values can only arrive in a file.
  std::string text = ReadBytes(Mag());
  auto set = [&](const std::string& tag, const std::string& value) {
    const size_t at = text.find("<" + tag + ">");
    ASSERT_NE(at, std::string::npos) << tag;
    // Only the text between the tags is replaced. The 2 counts the angle brackets: for HIGHVAL the
    // old value starts 7 + 2 = 9 characters after the opening bracket.
    const size_t end = text.find("</" + tag + ">", at);
    text.replace(at + tag.size() + 2, end - at - tag.size() - 2, value);
  };
  set("GRIDXOFFSET", "-7");
  set("GRIDYOFFSET", "-32768");
  set("GRIDXWIDTH", "3");
  set("GRIDYWIDTH", "32767");
  set("HIGHVAL", "1");
  set("LOWVAL", "300000");
  // By now the bounds are reversed, with 300000 as the low value and 1 as the high one.
  test::WriteBytes(Mag(), text);
  // No analysis is run here; the passes keep their default and only the method and direction are
  // set.
  ExpectSameAsInProcess(Mag(), {"destripe", "--method", "grid-sensor"}, [](MainViewModel& v, FilterProgress& p) {
    DestripeParams params;
    params.method = DestripeMethod::kGridPerSensor;
    params.orientation = DestripeOrientation::kHorizontal;
    return RunDestripe(v, params, p);
  });
  ExpectSameAsInProcess(Mag(), {"destripe"}, [](MainViewModel& v, FilterProgress& p) {
    DestripeAnalysis a;
    EXPECT_EQ(RunDestripeAnalysis(v.Grid(), v.Settings(), p, a), FilterOutcome::kFinished);
    // Two more passes than the difference a.d are wanted, up to the fixed maximum. The explicit
    // type lets std::min compare operands whose own types may differ.
    EXPECT_EQ(a.passes, std::min<int64_t>(a.d + 2, kMaxDestripePasses));
    DestripeParams params;
    params.passes = a.passes;
    return RunDestripe(v, params, p);
  });
}

TEST_F(CliFilterTest, RefusalsChangeNothing) {
  struct Case {
    std::vector<std::string> args;  // after "filter"; "MAG" / "RES" stand for the views
    int code;
    // Only a part of the error text, so the wording around it may change.
    const char* message;
  };
  // Several cases sit just past a limit: 3000.01 against 3000.00, radius 0 and 11 against 1 to 10,
  // and column 480 where the last one is 479. All give 2, the code for a wrong command line.
  const Case cases[] = {
      {{"MAG", "unsharp"}, 2, "unknown filter 'unsharp'"},
      {{"MAG", "despike", "--thresh", "1"}, 2, "unknown option '--thresh'"},
      {{"MAG", "despike", "--threshold"}, 2, "needs a value"},
      {{"MAG", "despike", "--threshold", "2.555"}, 2, "at most two decimals"},
      {{"MAG", "despike", "--threshold", "2,5"}, 2, "at most two decimals"},
      {{"MAG", "despike", "--threshold", "1e3"}, 2, "at most two decimals"},
      {{"MAG", "despike", "--threshold", ""}, 2, "at most two decimals"},
      {{"MAG", "despike", "--threshold", "3000.01"}, 2, "outside the valid range -3000.00 to 3000.00"},
      {{"MAG", "despike", "--threshold", "1", "--threshold", "2"}, 2, "given twice"},
      {{"MAG", "despike", "--action", "hard"}, 2, "not light, normal or moose"},
      {{"RES", "geology", "--radius", "0"}, 2, "1 to 10"},
      {{"RES", "geology", "--radius", "11"}, 2, "1 to 10"},
      {{"RES", "geology", "--radius", "3x"}, 2, "1 to 10"},
      {{"MAG", "destripe", "--method", "fancy"}, 2, "not zero-mean"},
      {{"MAG", "destripe", "--orientation", "diagonal"}, 2, "not horizontal or vertical"},
      {{"MAG", "destripe", "--select", "0,0,480,1"}, 2, "inside the grid of 480 x 40"},
      {{"MAG", "destripe", "--select", "0,0,1"}, 2, "X0,Y0,X1,Y1"},
      {{"MAG", "destripe", "--select", "0,0,1,1,"}, 2, "X0,Y0,X1,Y1"},
      {{"RES", "destripe", "--method", "image-sensor"}, 2, "needs a view with a data order"},
      {{"RES", "despike", "--leave-resolved"}, 2, "unknown option"},
  };
  // Read once for the whole loop, so a write by one refused command would also show in the cases
  // after it.
  const std::string mag_before = ReadBytes(Mag()), res_before = ReadBytes(Res());
  for (const Case& c : cases) {
    std::vector<std::string> args = {"filter"};
    // The placeholders are swapped for real paths here, since the temporary folder differs from
    // run to run.
    for (const std::string& a : c.args) args.push_back(a == "MAG" ? Mag() : a == "RES" ? Res() : a);
    const test::CliResult r = RunCli(args);
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Both files are compared although a command names only one, which also catches a write to the
    // wrong view.
    EXPECT_EQ(ReadBytes(Mag()), mag_before) << c.message;
    EXPECT_EQ(ReadBytes(Res()), res_before) << c.message;
  }
}

TEST_F(CliFilterTest, DamagedOrMissingViewsAreRefused) {
  const std::string good = ReadBytes(Mag());
  const std::filesystem::path damaged = project / "Damaged.svw";
  // Cut inside the grid section: the file no longer closes it.
  test::WriteBytes(damaged, good.substr(0, good.size() / 2));
  // The bytes are taken after the file was cut, so the check below proves that the damaged view
  // was neither repaired nor rewritten.
  const std::string before = ReadBytes(damaged);
  test::CliResult r = RunCli({"filter", damaged.string(), "despike"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Error reading View File"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(damaged), before);
  r = RunCli({"filter", (project / "Nothing.svw").string(), "despike"});
  // Just failure is required here, and the next check makes sure that the missing view was not
  // created by the attempt.
  EXPECT_NE(r.code, 0);
  EXPECT_FALSE(std::filesystem::exists(project / "Nothing.svw"));
  // A view without a filter name is a wrong command line, so this gives 2 where the unreadable
  // file gave 1.
  r = RunCli({"filter", Mag()});
  EXPECT_EQ(r.code, 2);
}

TEST_F(CliFilterTest, HelpListsEachFilterWithItsOptionsAndDefaults) {
  const test::CliResult r = RunCli({"filter", "--help"});
  ASSERT_EQ(r.code, 0);
  // Each piece is looked for by itself, so layout and order of the help may change, but a renamed
  // option or a changed default must be updated here too.
  for (const char* text : {"despike", "--threshold T", "(HIGHVAL - LOWVAL) / 4", "--action light|normal|moose",
                           "default normal", "geology", "--radius R", "suggestion", "--leave-resolved", "destripe",
                           "--method zero-mean|grid-sensor|image-sensor|multi", "default multi",
                           "--orientation horizontal|vertical", "--select X0,Y0,X1,Y1"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace tervalon
