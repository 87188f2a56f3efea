// tervalon-cli demo
#include <gtest/gtest.h>

#include <algorithm>

#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;
using test::WriteBytes;

// Every file below `root`, as path relative to it and contents.
std::vector<std::pair<std::string, std::string>> Tree(const fs::path& root) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    files.emplace_back(fs::relative(e.path(), root).string(), e.is_regular_file() ? ReadBytes(e.path()) : "");
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(CliDemo, NamesThatLeaveTheDataDirectoryAreRefusedAndNothingIsWritten) {
  TempDir dir;
  const fs::path data = dir / "data";
  fs::create_directories(data);
  // A project outside the data directory that an absolute name used to replace.
  fs::create_directories(dir / "Elsewhere");
  WriteBytes(dir / "Elsewhere" / "Elsewhere.spr", "<TERVALONPROJECT>\r\n</TERVALONPROJECT>\r\n");
  const auto before = Tree(dir.path());
  const std::string invalid =
      "Error: a project name may hold only letters, digits and underscore, at most 30 characters\n";
  struct Case {
    std::string name;
    std::string err;
  };
  const Case cases[] = {
      {(dir / "Elsewhere").string(), invalid},
      {"../escaped", invalid},
      {"..", invalid},
      {"a/b", invalid},
      {"bad name", invalid},
      {std::string(31, 'n'), invalid},
      {"", "Error: You must enter a filename\n"},
  };
  for (const auto& c : cases) {
    auto r = RunCli({"demo", data.string(), "--name", c.name});
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
  }
  EXPECT_EQ(Tree(dir.path()), before);
  EXPECT_FALSE(fs::exists(dir / "escaped"));
  // The option without its value is a usage error, not a data directory called "--name".
  auto r = RunCli({"demo", data.string(), "--name"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(Tree(dir.path()), before);
}

TEST(CliDemo, AnExistingProjectIsNeverOverwritten) {
  TempDir dir;
  auto made = RunCli({"demo", dir.path().string(), "--name", "Site"});
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.out, (dir / "Site" / "Site.spr").string() + "\n");
  // Change a file, so a second demo run that rewrote the project would show.
  WriteBytes(dir / "Site" / "Mag01.srd", "the user's own work");
  const auto before = Tree(dir.path());
  auto again = RunCli({"demo", dir.path().string(), "--name", "Site"});
  EXPECT_EQ(again.code, 1);
  EXPECT_EQ(again.err, "Error: A Project With That Name Already Exists\n");
  EXPECT_EQ(Tree(dir.path()), before);

  // A folder without a project file but with files in it is not written into either.
  fs::create_directories(dir / "Busy");
  WriteBytes(dir / "Busy" / "Mag01.srd", "someone else's grid");
  auto busy = RunCli({"demo", dir.path().string(), "--name", "Busy"});
  EXPECT_EQ(busy.code, 1);
  EXPECT_NE(busy.err.find("already holds files"), std::string::npos) << busy.err;
  EXPECT_EQ(ReadBytes(dir / "Busy" / "Mag01.srd"), "someone else's grid");
  EXPECT_EQ(fs::directory_iterator(dir / "Busy")->path().filename(), "Mag01.srd");
  // An empty folder (a killed `project new`), or one holding only what a killed save left, is fine.
  fs::create_directories(dir / "Empty");
  WriteBytes(dir / "Empty" / ".Empty.spr.tervalon-tmp-99999999-0", "<TERVALONPROJECT>\r\n");
  EXPECT_EQ(RunCli({"demo", dir.path().string(), "--name", "Empty"}).code, 0);
  EXPECT_TRUE(fs::exists(dir / "Empty" / "Empty.spr"));
}

}  // namespace
}  // namespace tervalon
