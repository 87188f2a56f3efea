// tervalon-cli view set: the choices of the Display Settings dialog and its two sub-dialogs,
// refused with their messages and stored as they store them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display/display_dialog.h"
#include "core/display/view_doc_model.h"
#include "core/model/doc_types.h"
#include "display/view_test_project.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// Runs "view set" on a view file and checks what is on disk afterwards. Before each test the
// fixture builds a temporary project with one grid and has the CLI itself make a view from it.
// Refused choices are checked by comparing the file's bytes. Accepted ones are checked by opening
// the view again through the model and looking at its settings.
class CliViewSetDisplayTest : public ::testing::Test {
 protected:
  CliViewSetDisplayTest() {
    p.AddGrid("G", test::GridOf(1, 20, 10, 1, 1));
    const auto r = RunCli({"view", "new", "--from", "G", p.project.Path().string()});
    EXPECT_EQ(r.code, 0) << r.err;
    view = p.project.DocumentPath("GView", kMainView).string();
  }
  // Opens the view with a new ProjectFile on each call, so the result comes from the stored file.
  // The open is checked with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  MainViewFile Read() {
    RecordingPrompter quiet;
    ProjectFile project(quiet);
    MainViewFile file;
    EXPECT_EQ(OpenMainViewFile(project, view, file), MainViewReadResult::Ok);
    return file;
  }
  TempDir dir;
  // Built from dir.path(), so it must stay declared after dir.
  test::ViewTestProject p{dir.path()};
  std::string view;
};

TEST_F(CliViewSetDisplayTest, RefusalsLeaveTheViewAsItWas) {
  const std::string before = ReadBytes(view);
  // Code 1 goes with well-formed values outside the range of an angle and code 2 with usage
  // errors. The message is compared for code 1 only, so the empty strings in the code 2 rows
  // expect nothing. A row needs at least two arguments, because the failure text reads args[1].
  const struct {
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {{"--relief", "91,0"}, 1, "Vertical angle must be between 0 and 90 degrees\n"},
      {{"--relief", "-1,0"}, 1, "Vertical angle must be between 0 and 90 degrees\n"},
      {{"--relief", "40,360"}, 1, "Horizontal angle must be between 0 and 359 degrees\n"},
      {{"--relief", "40,1e300"}, 1, "Horizontal angle must be between 0 and 359 degrees\n"},
      {{"--relief", "40"}, 2, ""},
      {{"--relief", "40.5,3"}, 2, ""},
      {{"--percentage", "101"}, 2, ""},
      {{"--percentage", "50", "--bounds", "1,2"}, 2, ""},
      {{"--invalid", "6"}, 2, ""},
      {{"--reverse", "maybe"}, 2, ""},
      {{"--nonlinear", "4,5"}, 2, ""},
      {{"--nonlinear", "1,11"}, 2, ""},
      {{"--centre-on-zero", "1"}, 2, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"view", "set", view};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunCli(args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args[1];
    if (c.code == 1) {
      EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
    }
    EXPECT_EQ(ReadBytes(view), before) << c.args[0] << " " << c.args[1];
  }
}

TEST_F(CliViewSetDisplayTest, StoresWhatTheDialogsStore) {
  auto r = RunCli({"view", "set", view, "--relief", "30,225", "--false-relief", "yes", "--nonlinear", "2,7",
                   "--invalid", "3", "--reverse", "yes", "--centre-on-zero", "yes", "--percentage", "80"});
  ASSERT_EQ(r.code, 0) << r.err;
  const MainViewFile file = Read();
  const DisplaySettings& s = file.settings;
  EXPECT_EQ(s.relief_v_angle, 30);
  EXPECT_EQ(s.relief_h_angle, 225);
  EXPECT_EQ(s.faux_relief, 1);
  EXPECT_EQ(s.nonlinear_equation, 2);
  EXPECT_EQ(s.nonlinear_severity, 7);
  EXPECT_EQ(s.invalid_colour, 3);
  EXPECT_EQ(s.reverse_display, 1);
  EXPECT_EQ(s.centre_on_zero, 1);
  // No option on the command line above names auto recalc, yet it must be on afterwards.
  EXPECT_EQ(s.auto_recalc, 1);
  EXPECT_EQ(s.display_percentage, 80);
  // The bounds are those of "&Set": 80 per cent of the view's readings, centred on zero.
  DisplaySettings expected = s;
  ASSERT_TRUE(file.grid.AutoRange(expected));
  EXPECT_EQ(s.low_value, expected.low_value);
  EXPECT_EQ(s.high_value, expected.high_value);
}

}  // namespace
}  // namespace tervalon
