// The one reader of the document header, the storable-text rules, and read-failure causes.
#include "core/model/doc_header.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "core/model/read_error.h"
#include "core/model/tag_file.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::TempDir;
using test::WriteBytes;

TEST(DocHeader, TakesTheThreeHeaderElementsOnly) {
  struct Case {
    const char* tag;
    const char* value;
    bool taken;
  };
  const Case cases[] = {
      {"VERSION", "0.4", true},  {"NAME", "Grid_1", true},  {"PARENT", "Imp", true},
      {"GRIDWIDTH", "3", false}, {"version", "1.1", false}, {"PROJNAME", "P", false},
  };
  DocHeader h;
  // One header takes all the cases in turn, so the checks below also show that a refused element
  // changes nothing: the lower-case "version" with 1.1 leaves 0.4 in place. Tag names are
  // therefore matched by case.
  for (const Case& c : cases) EXPECT_EQ(h.Take(c.tag, c.value), c.taken) << c.tag;
  EXPECT_EQ(h.version_text, "0.4");
  EXPECT_EQ(h.version, (FileVersion{0, 4}));
  EXPECT_EQ(h.name, "Grid_1");
  EXPECT_EQ(h.parent, "Imp");
  EXPECT_TRUE(h.has_parent);
}

TEST(DocHeader, VersionsAreReadAsStoredFilesAlwaysWere) {
  struct Case {
    const char* text;
    FileVersion want;
  };
  // The part after the point is a whole number of its own, so 0.12 is minor version 12 and not a
  // fraction. A missing part counts as 0, as in "2" and "1.".
  const Case cases[] = {
      {"1.3", {1, 3}}, {"0.12", {0, 12}}, {"2", {2, 0}}, {"x", {0, 0}}, {"1.", {1, 0}}, {"", {0, 0}},
  };
  for (const Case& c : cases) {
    DocHeader h;
    // Take reports that the element belongs to the header, not that its text made sense: "x" is
    // taken too and gives version 0.0, with the original text kept in version_text.
    ASSERT_TRUE(h.Take("VERSION", c.text));
    EXPECT_EQ(h.version, c.want) << c.text;
    EXPECT_EQ(h.version_text, c.text);
  }
  // Without a VERSION the version given at construction stands.
  EXPECT_EQ(DocHeader().version, kProgramVersion);
  EXPECT_EQ(DocHeader(FileVersion{0, 0}).version, (FileVersion{0, 0}));
  EXPECT_FALSE(DocHeader().has_parent);
}

TEST(StorableText, ValuesAndDataLines) {
  struct Case {
    std::string text;
    bool value;
    bool data_line;
  };
  // The limit of 111 holds for values and data lines alike and counts bytes, not characters. Bytes
  // outside ASCII are allowed, as the last case shows.
  const Case cases[] = {
      {"", true, true},
      {"Grid_1", true, true},
      {std::string(111, 'a'), true, true},
      {std::string(112, 'a'), false, false},
      {"a<b", false, true},  // '<' ends a value, but only a leading one makes a data line a tag
      {"<a", false, false},
      {"a\nb", false, false},
      {"a\rb", false, false},
      {"ab\r", false, true},  // the reader keeps one trailing CR of a data line
      {"\xE2\x80\xB9", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsStorableValue(c.text), c.value) << c.text;
    EXPECT_EQ(IsStorableDataLine(c.text), c.data_line) << c.text;
  }
}

TEST(ReadError, DetailNamesTheFileThenTheLineAndCause) {
  EXPECT_EQ(ReadErrorDetail("/data/Survey/Mag03.srd", {212, "reading is not a number"}),
            "Mag03.srd: line 212: reading is not a number");
  EXPECT_EQ(ReadErrorDetail("Mag03.srd", {0, "no such file"}), "Mag03.srd: no such file");
  EXPECT_EQ(ReadErrorDetail("Mag03.srd", {}), "Mag03.srd");
  EXPECT_EQ((ReadError{7, "x"}).Text(), "line 7: x");
}

TEST(ReadError, OpenFailuresSayWhy) {
  TempDir dir;
  WriteBytes(dir / "map.smp", "<TERVALONMAP>\r\n</TERVALONMAP>\r\n");
  WriteBytes(dir / "locked.srd", "<TERVALONRESDATA>\r\n</TERVALONRESDATA>\r\n");
  ::chmod((dir / "locked.srd").c_str(), 0);
  std::filesystem::create_directory(dir / "folder.srd");
  struct Case {
    std::string leaf;
    ReadError want;
  };
  std::vector<Case> cases = {
      {"none.srd", {0, "no such file"}},
      {"map.smp", {1, "the first line is not <TERVALONRESDATA>"}},
      {"folder.srd", {0, "not a regular file"}},
  };
  if (::geteuid() != 0) cases.push_back({"locked.srd", {0, "cannot be read"}});  // root reads anything
  for (const Case& c : cases) {
    TagFile f;
    EXPECT_FALSE(f.Open(dir / c.leaf, "TERVALONRESDATA", 'r')) << c.leaf;
    // The cause is worked out from the path and the expected root alone, separately from the
    // TagFile whose Open has just failed.
    const ReadError e = OpenFailureCause(dir / c.leaf, "TERVALONRESDATA");
    EXPECT_EQ(e.line, c.want.line) << c.leaf;
    EXPECT_EQ(e.cause, c.want.cause) << c.leaf;
  }
}

}  // namespace
}  // namespace tervalon
