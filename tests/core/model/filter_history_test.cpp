#include "core/model/filter_history.h"

#include <gtest/gtest.h>

#include "core/model/tag_file.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

FilterHistory Make(std::initializer_list<const char*> lines) {
  FilterHistory h;
  for (const char* l : lines) h.AddLine(l, false);
  return h;
}

TEST(FilterHistory, AddLineOnlyIfDifferent) {
  FilterHistory h;
  EXPECT_TRUE(h.AddLine("Manual Destriping", true));   // an empty list always takes it
  EXPECT_FALSE(h.AddLine("Manual Destriping", true));  // same as the last line
  EXPECT_TRUE(h.AddLine("Despike", true));
  EXPECT_TRUE(h.AddLine("Manual Destriping", true));   // differs from the last, not from all
  EXPECT_TRUE(h.AddLine("Manual Destriping", false));  // without the flag, always
  EXPECT_EQ(h.Lines(),
            (std::vector<std::string>{"Manual Destriping", "Despike", "Manual Destriping", "Manual Destriping"}));
}

TEST(FilterHistory, FirstAndNextLine) {
  FilterHistory h;
  std::string t = "unchanged";
  EXPECT_FALSE(h.FirstLine(t));
  EXPECT_FALSE(h.NextLine(t));
  EXPECT_EQ(t, "unchanged");

  h = Make({"a", "b", "c"});
  EXPECT_FALSE(h.NextLine(t));  // before FirstLine
  std::vector<std::string> seen;
  for (bool ok = h.FirstLine(t); ok; ok = h.NextLine(t)) seen.push_back(t);
  EXPECT_EQ(seen, h.Lines());
  EXPECT_FALSE(h.NextLine(t));  // stays past the end
  ASSERT_TRUE(h.FirstLine(t));  // and starts over
  EXPECT_EQ(t, "a");
}

TEST(FilterHistory, CountStartingWith) {
  FilterHistory h = Make({"Interpolate X Only", "Despike", "Interpolate Y Only", "interpolate", "Interpolat", ""});
  EXPECT_EQ(h.CountStartingWith("Interpolate"), 2);
  EXPECT_EQ(h.CountStartingWith(""), 6);
  EXPECT_EQ(FilterHistory().CountStartingWith("Interpolate"), 0);
}

TEST(FilterHistory, CopyReplacesAllLines) {
  FilterHistory a = Make({"x", "y", "z"});
  std::string t;
  a.FirstLine(t);
  a.CopyFrom(Make({"only"}));
  EXPECT_EQ(a.Lines(), std::vector<std::string>{"only"});
  EXPECT_FALSE(a.NextLine(t));  // the read position started over
}

TEST(FilterHistory, LinesAreMadeStorable) {
  struct Case {
    std::string in, out;
  };
  const std::string long_ascii(150, 'a');
  std::string long_utf8(110, 'b');
  long_utf8 += "\xC3\xA9\xC3\xA9";  // an e-acute would straddle byte 111
  const Case cases[] = {
      {"Remove Geology:  Sample Radius=3", "Remove Geology:  Sample Radius=3"},
      {"<Clip>", "[Clip>"},
      {"a<b", "a<b"},
      {"two\r\nlines", "two  lines"},
      {long_ascii, std::string(111, 'a')},
      {long_utf8, std::string(110, 'b')},
  };
  for (const Case& c : cases) {
    FilterHistory h;
    h.AddLine(c.in, false);
    EXPECT_EQ(h.Lines().back(), c.out) << c.in;
  }
  // The comparison of only-if-different is with the stored form.
  FilterHistory h;
  h.AddLine("<X>", true);
  EXPECT_FALSE(h.AddLine("<X>", true));
}

// Writes `h` as the only section of a file and gives the bytes.
std::string WriteToBytes(const TempDir& dir, const FilterHistory& h) {
  TagFile f;
  EXPECT_TRUE(f.Open(dir / "h.svw", "ROOT", 'w'));
  EXPECT_TRUE(h.WriteHistorySection(f));
  EXPECT_TRUE(f.Close());
  return ReadBytes(dir / "h.svw");
}

// Reads the first section of `bytes` (after its root) with ReadHistorySection.
bool ReadFromBytes(const TempDir& dir, const std::string& bytes, FilterHistory& h) {
  WriteBytes(dir / "r.svw", bytes);
  TagFile f;
  std::string name, value;
  if (!f.Open(dir / "r.svw", "ROOT", 'r') || f.ReadTag(name, value) != TagKind::SectionOpen) return false;
  return h.ReadHistorySection(f);
}

TEST(FilterHistory, SectionRoundTrip) {
  TempDir dir;
  EXPECT_EQ(WriteToBytes(dir, FilterHistory()), "<ROOT>\r\n<FILTERHISTORY>\r\n</FILTERHISTORY>\r\n</ROOT>\r\n");
  FilterHistory back = Make({"stale"});
  ASSERT_TRUE(ReadFromBytes(dir, WriteToBytes(dir, FilterHistory()), back));
  EXPECT_TRUE(back.Empty());

  FilterHistory h = Make({"Despike", "", "  spaced  ", "a<b", "Interpolate X Only"});
  const std::string bytes = WriteToBytes(dir, h);
  EXPECT_EQ(bytes,
            "<ROOT>\r\n<FILTERHISTORY>\r\nDespike\r\n\r\n  spaced  \r\na<b\r\nInterpolate X Only\r\n"
            "</FILTERHISTORY>\r\n</ROOT>\r\n");
  ASSERT_TRUE(ReadFromBytes(dir, bytes, back));
  EXPECT_EQ(back.Lines(), h.Lines());
}

TEST(FilterHistory, SectionReadFailures) {
  TempDir dir;
  const char* bodies[] = {
      "<FILTERHISTORY>\r\nA\r\n<NAME>x</NAME>\r\n</FILTERHISTORY>\r\n</ROOT>\r\n",            // an element
      "<FILTERHISTORY>\r\nA\r\n<INNER>\r\nB\r\n</INNER>\r\n</FILTERHISTORY>\r\n</ROOT>\r\n",  // nested section
      "<FILTERHISTORY>\r\nA\r\n</OTHER>\r\n</ROOT>\r\n",                                      // a wrong close
      "<FILTERHISTORY>\r\nA\r\n</ROOT>\r\n",                                                  // the document end
      "<FILTERHISTORY>\r\nA\r\n",                                                             // the end of the file
      "<FILTERHISTORY>\r\nA\r\n<broken\r\n</FILTERHISTORY>\r\n</ROOT>\r\n",                   // a malformed line
  };
  for (const char* body : bodies) {
    FilterHistory h;
    EXPECT_FALSE(ReadFromBytes(dir, std::string("<ROOT>\r\n") + body, h)) << body;
    EXPECT_TRUE(h.Empty()) << body;  // the line read before the fault is not kept
  }
}

}  // namespace
}  // namespace tervalon
