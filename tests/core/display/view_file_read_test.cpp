// Reading a main view file: the header through the shared reader, failures with their cause, and
// corner coordinates that could not be saved again refused on the way in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/display/view_doc_model.h"
#include "core/model/read_error.h"
#include "display/view_test_project.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::RunCli;
using test::TempDir;
using test::ViewTestProject;
using test::WriteBytes;

const std::filesystem::path kHostile = std::filesystem::path(TERVALON_TEST_DATA) / "hostile";

TEST(MainViewFileRead, FailuresSayWhereAndWhy) {
  TempDir dir;
  const std::string head = "<TERVALONMAINVIEW>\r\n<VERSION>1.3</VERSION>\r\n<NAME>V</NAME>\r\n";
  struct Case {
    std::string bytes;
    MainViewReadResult result;
    std::string detail;
  };
  const Case cases[] = {
      {head + "<MAPGRID>\r\n</MAPGRID>\r\n</TERVALONMAINVIEW>\r\n", MainViewReadResult::ReadFailed,
       "v.svw: line 4: <MAPGRID> is no section of a view file"},
      {head + "<FILTERHISTORY>\r\n<X>1</X>\r\n</FILTERHISTORY>\r\n</TERVALONMAINVIEW>\r\n",
       MainViewReadResult::ReadFailed, "v.svw: line 5: the FILTERHISTORY section is damaged"},
      {head + "<DISPSETTINGS>\r\nloose\r\n</DISPSETTINGS>\r\n</TERVALONMAINVIEW>\r\n", MainViewReadResult::ReadFailed,
       "v.svw: line 5: a data line inside the DISPSETTINGS section"},
      {head, MainViewReadResult::ReadFailed,
       "v.svw: line 4: a malformed or over-long line, or the file ends before </TERVALONMAINVIEW>"},
      {"<TERVALONRESDATA>\r\n</TERVALONRESDATA>\r\n", MainViewReadResult::OpenFailed,
       "v.svw: line 1: the first line is not <TERVALONMAINVIEW>"},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / "v.svw", c.bytes);
    MainViewFile v;
    ReadError error;
    EXPECT_EQ(v.Read(dir / "v.svw", 1, 1, &error), c.result) << c.bytes;
    EXPECT_EQ(ReadErrorDetail(dir / "v.svw", error), c.detail) << c.bytes;
  }
}

// VERSION is read by the shared header reader before the sections it governs; NAME and PARENT
// may come anywhere at the top level.
TEST(MainViewFileRead, HeaderAnywhereAndVersionBeforeTheSettings) {
  TempDir dir;
  WriteBytes(
      dir / "v.svw",
      "<TERVALONMAINVIEW>\r\n<PARENT>P</PARENT>\r\n<VERSION>0.3</VERSION>\r\n<DISPSETTINGS>\r\n<OUTPUT>3</OUTPUT>\r\n"
      "</DISPSETTINGS>\r\n<NAME>Late</NAME>\r\n</TERVALONMAINVIEW>\r\n");
  MainViewFile v;
  ASSERT_EQ(v.Read(dir / "v.svw", 1, 1), MainViewReadResult::Ok);
  EXPECT_EQ(v.name, "Late");
  EXPECT_EQ(v.parent, "P");
  EXPECT_EQ(v.version, (FileVersion{0, 3}));
  EXPECT_EQ(v.settings.process, 2);  // palette 3 of a 0.3 file is the relief process
}

// Such a view used to open and then fail every save: its corner's text with six decimals is
// longer than a value may be. It is refused where it enters, with the tag and the line.
TEST(MainViewFileRead, UnsaveableCornersAreRefused) {
  struct Case {
    const char* file;
    std::string detail;
  };
  const Case cases[] = {
      {"huge_corner.svw",
       "huge_corner.svw: line 9: PHYSICALGRID_TOPLEFT_NORTHING 1e104 is not a coordinate a view "
       "can store"},
      {"long_negative_corner.svw", "long_negative_corner.svw: line 9: PHYSICALGRID_TOPLEFT_EASTING -1" +
                                       std::string(103, '0') + " is not a coordinate a view can store"},
  };
  for (const Case& c : cases) {
    MainViewFile v;
    v.name = "Before";
    ReadError error;
    EXPECT_EQ(v.Read(kHostile / c.file, 1, 1, &error), MainViewReadResult::ReadFailed) << c.file;
    EXPECT_EQ(ReadErrorDetail(kHostile / c.file, error), c.detail);
    EXPECT_EQ(v.name, "Before");
  }
}

TEST(MainViewFileRead, ViewShowNamesTheFileAndTheCause) {
  TempDir dir;
  ViewTestProject p{dir.path()};
  const std::filesystem::path view = p.project.Directory() / "Huge.svw";
  WriteBytes(view, ReadBytes(kHostile / "huge_corner.svw"));
  const auto r = RunCli({"view", "show", view.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "Error reading View File: Huge.svw: line 9: PHYSICALGRID_TOPLEFT_NORTHING 1e104 is not a coordinate a "
            "view can store\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace tervalon
