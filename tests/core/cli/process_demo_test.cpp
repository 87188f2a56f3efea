// examples/process-demo.sh keeps working: the demonstration survey processed end to end with
// tervalon-cli ends with views that open with the same filter history, a picture and a world file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;

// Runs the example shell script from start to finish in a temporary directory and inspects what it
// leaves behind. The helper opens a view through the model and returns its filter history. The
// test compares the history of the processed view with the expected lines, then requires the two
// walk views to have the same one.
std::vector<std::string> HistoryOf(const fs::path& path) {
  SilentPrompter prompter;
  ProjectFile project(prompter);
  MainViewModel view;
  EXPECT_EQ(view.Open(project, path), MainViewReadResult::Ok) << path;
  return view.History().Lines();
}

TEST(ProcessDemoExample, RunsToViewsWithTheSameHistory) {
  // Two levels above the test data directory is the root that holds examples.
  const fs::path script = fs::path(TERVALON_TEST_DATA).parent_path().parent_path() / "examples" / "process-demo.sh";
  ASSERT_TRUE(fs::exists(script)) << script;
  test::TempDir dir;
  const fs::path out = dir.path() / "out";
  // Paths are quoted so that spaces in them survive the shell. Both output streams go to a log,
  // which is printed if the script fails.
  const std::string command = "TERVALON_CLI=" + test::ShellQuote(TERVALON_CLI) + " bash " +
                              test::ShellQuote(script.string()) + " " + test::ShellQuote(out.string()) + " >" +
                              test::ShellQuote((dir.path() / "log").string()) + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << test::ReadBytes(dir.path() / "log");
  const fs::path survey = out / "Demo_Survey";
  const std::vector<std::string> history = HistoryOf(survey / "Processed.svw");
  EXPECT_EQ(history, (std::vector<std::string>{"Despike:  Threshold=5.0  Action=Normal",
                                               "Destripe: Horizontal Affecting: Everything  Method: Zero Mean Line",
                                               "Destagger: All Data   Moved: 1   Sensors: 1   Lines: Horizontal"}));
  EXPECT_EQ(HistoryOf(survey / "WalkView1.svw"), history);
  EXPECT_EQ(HistoryOf(survey / "WalkView2.svw"), history);
  // The sizes are only lower bounds, so the picture may change without breaking the test.
  EXPECT_GT(fs::file_size(out / "Processed.png"), 1000u);
  EXPECT_GT(fs::file_size(out / "Processed.pgw"), 20u);
}

}  // namespace
}  // namespace tervalon
