/*
 * Runs the project commands on folders built in a temporary directory and checks exit code,
 * standard output and standard error. `project new` makes the folder and its project file; the
 * tests then drop small documents beside it, mostly made by Doc, and `project show` has to decide
 * which of them belong in the tree. Other tests give it damaged project files or a folder without
 * one. Where a command might block or loop, RunCli gets a limit of 20 seconds, and code 137 then
 * means that it was killed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::RunCli;
using test::TempDir;
using test::WriteBytes;

// Builds the smallest document the listing needs: root element, version, name and parent. An empty
// name leaves the NAME element out altogether, while PARENT is written even when empty, which
// places a document directly under its type's heading.
std::string Doc(std::string_view root, std::string_view name, std::string_view parent) {
  std::string s = "<" + std::string(root) + ">\r\n<VERSION>1.3</VERSION>\r\n";
  if (!name.empty()) s += "<NAME>" + std::string(name) + "</NAME>\r\n";
  return s + "<PARENT>" + std::string(parent) + "</PARENT>\r\n</" + std::string(root) + ">\r\n";
}

TEST(CliProject, NewThenShowListsQualifyingDocumentsInTreeOrder) {
  TempDir dir;
  auto made = RunCli({"project", "new", dir.path().string(), "Castle_Field"});
  ASSERT_EQ(made.code, 0) << made.err;
  const auto proj = dir / "Castle_Field";
  EXPECT_EQ(made.out, (proj / "Castle_Field.spr").string() + "\n");

  // The map is written first, yet its heading comes after the geophysics data in the tree, so the
  // order of the groups does not follow the order of creation.
  WriteBytes(proj / "m1.smp", Doc("TERVALONMAP", "Map1", ""));
  WriteBytes(proj / "g1.srd", Doc("TERVALONRESDATA", "Grid1", ""));
  WriteBytes(proj / "g2.srd", Doc("TERVALONRESDATA", "Grid2", "Grid1"));
  WriteBytes(proj / "v1.svw", Doc("TERVALONMAINVIEW", "View1", "Grid2"));
  WriteBytes(proj / "v2.svw", Doc("TERVALONMAINVIEW", "View2", "Map1"));
  // Four files that must stay out of the tree: a view whose parent does not exist, a grid under a
  // map's extension, a grid without a name and, further down, a grid in a subfolder, which is not
  // searched.
  WriteBytes(proj / "orphan.svw", Doc("TERVALONMAINVIEW", "Orphan", "Gone"));
  WriteBytes(proj / "liar.smp", Doc("TERVALONRESDATA", "Liar", ""));
  WriteBytes(proj / "nameless.srd", Doc("TERVALONRESDATA", "", ""));
  WriteBytes(proj / "readme.txt", "not a document\r\n");
  std::filesystem::create_directory(proj / "backup");
  WriteBytes(proj / "backup" / "g9.srd", Doc("TERVALONRESDATA", "Hidden", ""));

  auto shown = RunCli({"project", "show", (proj / "Castle_Field.spr").string()});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_NE(shown.out.find("Project: Castle_Field\nVersion: 1.3\n"), std::string::npos);
  EXPECT_NE(shown.out.find("  Default cell size: 3\n"), std::string::npos);
  // Nesting follows the PARENT names: View1 names Grid2, which names Grid1. The count is one
  // higher than the five documents drawn, so the one figure cannot be worked out from the other.
  const std::string tree =
      "Documents: 6\n"
      "  Castle_Field\n"
      "    Geophysics Data\n"
      "      Grid1  [130] g1.srd\n"
      "        Grid2  [130] g2.srd\n"
      "          View1  [133] v1.svw\n"
      "    Maps\n"
      "      Map1  [132] m1.smp\n"
      "        View2  [133] v2.svw\n";
  EXPECT_NE(shown.out.find(tree), std::string::npos) << shown.out;
  // The tree above is matched as part of the output, so these checks cover the text around it as
  // well.
  EXPECT_EQ(shown.out.find("Orphan"), std::string::npos);
  EXPECT_EQ(shown.out.find("Liar"), std::string::npos);
  EXPECT_EQ(shown.out.find("Hidden"), std::string::npos);
}

TEST(CliProject, FailuresPrintTheMessageAndExitNonZero) {
  TempDir dir;
  // Creates P first, so that the first row of the table meets a project that already exists.
  ASSERT_EQ(RunCli({"project", "new", dir.path().string(), "P"}).code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  WriteBytes(dir / "bad.spr", "<TERVALONPROJECT>\r\n<VERSION>1.4</VERSION>\r\n</TERVALONPROJECT>\r\n");
  WriteBytes(dir / "odd.spr", "<TERVALONPROJECT>\r\n<VERSION>1.3</VERSION>\r\n<COLOUR>red</COLOUR>\r\n");
  WriteBytes(dir / "cut.spr", "<TERVALONPROJECT>\r\n<VERSION>1.3</VERSION>\r\n<PROJNAME>P</PROJ");
  WriteBytes(dir / "text.spr", "just some text\n");
  // The design's message, then the file and the cause.
  const Case cases[] = {
      {{"project", "new", dir.path().string(), "P"}, "Error: A Project With That Name Already Exists\n"},
      {{"project", "new", dir.path().string(), ""}, "Error: You must enter a filename\n"},
      {{"project", "show", (dir / "missing.spr").string()}, "Error opening project file: missing.spr: no such file\n"},
      {{"project", "show", (dir / "text.spr").string()},
       "Error opening project file: text.spr: line 1: the first line is not <TERVALONPROJECT>\n"},
      {{"project", "show", (dir / "bad.spr").string()},
       "This project requires a later version of the software: bad.spr: line 2: VERSION 1.4\n"},
      {{"project", "show", (dir / "odd.spr").string()},
       "Unknown tag in project file: odd.spr: line 3: <COLOUR> is no element of a project file\n"},
      {{"project", "show", (dir / "cut.spr").string()},
       "Error reading project file: cut.spr: line 3: a malformed or over-long line, or the file ends before "
       "</TERVALONPROJECT>\n"},
  };
  for (const auto& c : cases) {
    auto r = RunCli(c.args);
    EXPECT_NE(r.code, 0);
    // Messages name the file without its folder, so the text does not depend on the temporary
    // directory and can be compared whole.
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_NE(RunCli({"project", "new", dir.path().string(), "bad name"}).code, 0);
  EXPECT_EQ(RunCli({"project"}).code, 2);
  EXPECT_EQ(RunCli({"nonsense"}).code, 2);
  // The first entry spells out its type so that the element type of the list can be deduced; the
  // other braces are converted to it.
  for (auto args : {std::vector<std::string>{"--help"}, {"project", "--help"}, {"project", "show", "--help"}}) {
    auto r = RunCli(args);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Usage"), std::string::npos);
  }
}

TEST(CliProject, ShowSkipsSpecialFilesAndLinksLeadingOutAndReturnsPromptly) {
  TempDir dir;
  ASSERT_EQ(RunCli({"project", "new", dir.path().string(), "P"}).code, 0);
  const auto proj = dir / "P";
  WriteBytes(proj / "Grid.srd", Doc("TERVALONRESDATA", "Grid1", ""));
  WriteBytes(dir / "Secret.srd", Doc("TERVALONRESDATA", "Secret", ""));
  // Opening a FIFO for reading blocks until a writer comes, and /dev/zero never ends, so the
  // listing must not read either as a document. The extension alone would let both through.
  ASSERT_EQ(::mkfifo((proj / "Fifo.srd").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", proj / "Zero.srd");
  // The link leads to a well-formed grid outside the project, so it has to be left out for where
  // it points and not for what it contains.
  std::filesystem::create_symlink(dir / "Secret.srd", proj / "Secret.srd");
  auto shown = RunCli({"project", "show", (proj / "P.spr").string()}, 20);
  ASSERT_EQ(shown.code, 0) << "137: killed after 20 s\n" << shown.err;
  // Of the four .srd entries the regular file is the one counted.
  EXPECT_NE(shown.out.find("Documents: 1\n"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Grid1  [130] Grid.srd"), std::string::npos) << shown.out;
  EXPECT_EQ(shown.out.find("Secret"), std::string::npos);
}

TEST(CliProject, NewCreatesIntoAFolderLeftWithoutItsProjectFile) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Killed");  // what a killed `project new` leaves
  // An existing folder alone does not count as an existing project; the project file inside it
  // does.
  auto made = RunCli({"project", "new", dir.path().string(), "Killed"});
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Killed" / "Killed.spr"));
  const std::string saved = test::ReadBytes(dir / "Killed" / "Killed.spr");
  auto again = RunCli({"project", "new", dir.path().string(), "Killed"});
  EXPECT_NE(again.code, 0);
  EXPECT_EQ(again.err, "Error: A Project With That Name Already Exists\n");
  // The refused second call must not have rewritten the project file.
  EXPECT_EQ(test::ReadBytes(dir / "Killed" / "Killed.spr"), saved);
}

// A comment of 111 UTF-8 continuation bytes: before, every command that opened the project looped
// for ever while its memory grew.
TEST(CliProject, HostileCommentDoesNotHangAnyCommand) {
  TempDir dir;
  // The demo is named Utf8 so that its folder and project file match the project name expected
  // from the prepared file, which then takes the place of the demo's own project file.
  ASSERT_EQ(RunCli({"demo", dir.path().string(), "--name", "Utf8"}).code, 0);
  const auto proj = dir / "Utf8";
  const std::string hostile =
      test::ReadBytes(std::filesystem::path(TERVALON_TEST_DATA) / "hostile" / "utf8_continuation_comment.spr");
  // Makes sure the prepared file still holds the run of 111 bytes; if an editor or a checkout had
  // altered it, the test would pass without trying anything.
  ASSERT_NE(hostile.find(std::string(111, '\x80')), std::string::npos) << "fixture missing";
  WriteBytes(proj / "Utf8.spr", hostile);

  auto shown = RunCli({"project", "show", (proj / "Utf8.spr").string()}, 20);
  EXPECT_EQ(shown.code, 0) << "137: killed after 20 s\n" << shown.err;
  EXPECT_NE(shown.out.find("Project: Utf8\n"), std::string::npos);
  // This command opens the project as well, and the view it creates is what the next command
  // shows.
  auto made = RunCli({"view", "new", "--from", "Res01", "--name", "Res01Hostile", (proj / "Utf8.spr").string()}, 20);
  EXPECT_EQ(made.code, 0) << "137: killed after 20 s\n" << made.err;
  auto view = RunCli({"view", "show", (proj / "Res01Hostile.svw").string()}, 20);
  EXPECT_EQ(view.code, 0) << "137: killed after 20 s\n" << view.err;
}

}  // namespace
}  // namespace tervalon
