// The grid section's fast path for data lines against the line-by-line reader it replaces: on
// sound and damaged sections alike both give the same success or failure, the same cells, and
// leave the file at the same line. The files are larger than the tagged file's read buffer so
// that lines straddle its refills, and hold every kind of line the fast path must hand back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/model/data_grid.h"
#include "core/model/numbers.h"
#include "core/model/tag_file.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::TempDir;
using test::WriteBytes;

struct SectionRead {
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<DataPoint> cells;
  size_t line_after = 0;
  TagKind next = TagKind::Error;
  std::string next_name;
};

// The section read one ReadTag at a time, with the rules of DataGrid::ReadGridSection.
bool ReadByTags(TagFile& file, SectionRead& out) {
  int16_t width = 0, height = 0;
  bool sized = false;
  size_t total = 0;
  std::string name, value;
  for (;;) {
    switch (file.ReadTag(name, value)) {
      case TagKind::DataLine: {
        if (!sized || out.cells.size() >= total) return false;
        DataPoint p;
        if (!value.empty() && value[0] == 'X') {
          p.state = kCellInvalid;
        } else if (!value.empty() && value[0] == 'x') {
          p.state = kCellEmpty;
        } else {
          p.value = ParseInt(value);
          p.state = kCellValid;
        }
        out.cells.push_back(p);
        break;
      }
      case TagKind::Element:
        if (name == "GRIDWIDTH") {
          width = ParseInt16(value);
        } else if (name == "GRIDHEIGHT") {
          height = ParseInt16(value);
        } else {
          break;
        }
        if (sized) {
          if (width != out.width || height != out.height) return false;
        } else if (width != 0 && height != 0) {
          if (width < 0 || height < 0) return false;
          sized = true;
          out.width = width;
          out.height = height;
          total = static_cast<size_t>(width) * static_cast<size_t>(height);
        }
        break;
      case TagKind::SectionClose:
        return name == "GRIDDATA" && sized && out.cells.size() == total;
      default:
        return false;
    }
  }
}

SectionRead Read(const std::filesystem::path& path, bool reference) {
  SectionRead r;
  TagFile file;
  std::string name, value;
  if (!file.Open(path, "TERVALONRESDATA", 'r') || file.ReadTag(name, value) != TagKind::SectionOpen) return r;
  if (reference) {
    r.ok = ReadByTags(file, r);
    if (!r.ok) r.cells.clear();
  } else {
    DataGrid g;
    r.ok = g.ReadGridSection(file);
    r.width = r.ok ? g.Width() : 0;
    r.height = r.ok ? g.Height() : 0;
    r.cells.assign(g.Cells().begin(), g.Cells().end());
  }
  if (!r.ok) r.width = r.height = 0;
  r.line_after = file.LineNumber();
  r.next = file.ReadTag(name, value);
  r.next_name = name;
  return r;
}

void ExpectSame(const std::filesystem::path& path, const std::string& what) {
  const SectionRead fast = Read(path, false);
  const SectionRead slow = Read(path, true);
  ASSERT_EQ(fast.ok, slow.ok) << what;
  ASSERT_EQ(fast.width, slow.width) << what;
  ASSERT_EQ(fast.height, slow.height) << what;
  ASSERT_EQ(fast.cells.size(), slow.cells.size()) << what;
  for (size_t i = 0; i < fast.cells.size(); ++i) {
    ASSERT_EQ(fast.cells[i].state, slow.cells[i].state) << what << " cell " << i;
    ASSERT_EQ(fast.cells[i].value, slow.cells[i].value) << what << " cell " << i;
  }
  ASSERT_EQ(fast.line_after, slow.line_after) << what;
  ASSERT_EQ(fast.next, slow.next) << what;
  ASSERT_EQ(fast.next_name, slow.next_name) << what;
}

// A data line of a sound file, or now and then one of the lines the fast path must hand back or
// treat exactly as the line reader does.
std::string DataLine(std::mt19937& rng, int damage_per_mille, bool fatal) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  if (pick(1000) >= damage_per_mille) {
    switch (pick(10)) {
      case 0:
        return "X\r\n";
      case 1:
        return "x\r\n";
      default:
        return std::to_string(std::uniform_int_distribution<int32_t>(-100000, 100000)(rng)) + "\r\n";
    }
  }
  // Numbers at the edges of the eight-digit parse, and characters next to the digits in ASCII.
  static const char* const kEdges[] = {"12345678", "-12345678",  "99999999",    "123456789",  "-123456789", "0",
                                       "-0",       "00000042",   "4:",          "9/",         "+5",         "5-",
                                       "1 2",      "2147483647", "-2147483648", "2147483648", "7\x80",      "\3773"};
  if (!fatal || pick(3) == 0) return std::string(kEdges[pick(static_cast<int>(std::size(kEdges)))]) + "\r\n";
  switch (pick(14)) {
    case 0:
      return std::string(111, '7') + "\r\n";  // the longest data line
    case 1:
      return std::string(112, '7') + "\r\n";  // one too long for a data line
    case 2:
      return std::string(198, '7') + "\r\n";  // the longest line, but not as data
    case 3:
      return std::string(400, '7') + "\r\n";  // far too long for any line
    case 4:
      return "<GRIDWIDTH>5</GRIDWIDTH>\r\n";
    case 5:
      return "<NESTED>\r\n";
    case 6:
      return "\r\n";  // an empty data line
    case 7:
      return "12\n";  // LF alone
    case 8:
      return "12\r\r\n";
    case 9:
      return "1.5e3\r\n";
    case 10:
      return "99999999999\r\n";
    case 11:
      return "-\r\n";
    case 12:
      return " 42\r\n";
    default:
      return "<SOMETAG>1</SOMETAG>\r\n";
  }
}

TEST(GridReadFastPath, GivesWhatTheLineByLineReaderGives) {
  TempDir dir;
  std::mt19937 rng(11);
  for (int trial = 0; trial < 60; ++trial) {
    const int width = std::uniform_int_distribution<int>(400, 700)(rng);
    const int height = std::uniform_int_distribution<int>(200, 300)(rng);
    // Per mille of odd data lines: none, lines the reader accepts (numbers at the parse's edges),
    // then any line at all (most such files fail, and must fail alike).
    const int damage = trial < 5 ? 0 : trial < 30 ? 50 : trial < 45 ? 1 : 20;
    const bool fatal = trial >= 30;
    std::string text = "<TERVALONRESDATA>\r\n<GRIDDATA>\r\n";
    text += "<GRIDWIDTH>" + std::to_string(width) + "</GRIDWIDTH>\r\n";
    text += "<GRIDHEIGHT>" + std::to_string(height) + "</GRIDHEIGHT>\r\n";
    // Some files hold one line too many or too few, or end early, without a last LF.
    const int extra = trial % 7 == 3 ? 1 : trial % 7 == 5 ? -1 : 0;
    for (int i = 0; i < width * height + extra; ++i) text += DataLine(rng, damage, fatal);
    text += "</GRIDDATA>\r\n<AFTER>1</AFTER>\r\n</TERVALONRESDATA>\r\n";
    if (trial % 9 == 4) text.resize(text.size() / 2 + std::uniform_int_distribution<size_t>(0, 40)(rng));
    const auto path = dir / ("t" + std::to_string(trial) + ".srd");
    WriteBytes(path, text);
    ASSERT_GT(text.size(), size_t{1} << 18) << "must cross a refill of the read buffer";
    ExpectSame(path, "trial " + std::to_string(trial));
  }
}

TEST(GridReadFastPath, LinesAroundEveryRefillPosition) {
  // Data lines of one length shifted so that line ends fall on each byte around the first refill.
  TempDir dir;
  for (int shift = 0; shift < 12; ++shift) {
    for (const size_t length : {size_t{1}, size_t{7}, size_t{111}, size_t{112}, size_t{199}}) {
      std::string head = "<TERVALONRESDATA>\r\n<GRIDDATA>\r\n<GRIDWIDTH>1</GRIDWIDTH>\r\n";
      head += std::string(static_cast<size_t>(shift), '\n');  // empty data lines move the rest
      const std::string line = std::string(length, '5') + "\r\n";
      const size_t lines = ((size_t{1} << 18) + 4 * line.size()) / line.size();
      std::string text =
          head + "<GRIDHEIGHT>" + std::to_string(lines + static_cast<size_t>(shift)) + "</GRIDHEIGHT>\r\n";
      for (size_t i = 0; i < lines; ++i) text += line;
      text += "</GRIDDATA>\r\n</TERVALONRESDATA>";  // no LF after the last line
      const auto path = dir / "shift.srd";
      WriteBytes(path, text);
      ExpectSame(path, "shift " + std::to_string(shift) + " length " + std::to_string(length));
    }
  }
}

}  // namespace
}  // namespace tervalon
