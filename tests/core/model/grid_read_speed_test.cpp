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
#include "core/model/grid_section_tuning.h"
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

// The bulk read splits blocks of the file into parts read by threads of their own. Small sizes put
// block and part boundaries at every kind of position in small files; each part's faults must
// leave exactly what the line reader leaves.
class GridReadParts : public ::testing::Test {
 protected:
  void TearDown() override { GridSectionReadTuning() = saved_; }
  static void Tune(size_t part_bytes, size_t block_bytes, size_t max_block, unsigned parts) {
    GridSectionTuning& t = GridSectionReadTuning();
    t.min_part_bytes = part_bytes;
    t.min_block_bytes = block_bytes;
    t.max_block_bytes = max_block;
    t.min_cells = 1;
    t.max_parts = parts;
    t.min_threads = 1;  // the parts run one after another where the machine has one thread
  }
  GridSectionTuning saved_ = GridSectionReadTuning();
};

std::string Head(int width, int height) {
  return "<TERVALONRESDATA>\r\n<GRIDDATA>\r\n<GRIDWIDTH>" + std::to_string(width) + "</GRIDWIDTH>\r\n<GRIDHEIGHT>" +
         std::to_string(height) + "</GRIDHEIGHT>\r\n";
}

TEST_F(GridReadParts, RandomFilesAtSmallBlocksAndParts) {
  struct Split {
    size_t part_bytes, block_bytes, max_block;
    unsigned parts;
  };
  const Split splits[] = {{1, 1, 1, 2},          {1, 7, 64, 3},          {5, 64, 4096, 4},         {16, 100, 100, 7},
                          {3, 1000, 1 << 20, 8}, {64, 4096, 1 << 16, 5}, {1, 1 << 12, 1 << 18, 64}};
  TempDir dir;
  std::mt19937 rng(29);
  int file = 0;
  for (const Split& sp : splits) {
    Tune(sp.part_bytes, sp.block_bytes, sp.max_block, sp.parts);
    for (int trial = 0; trial < 24; ++trial, ++file) {
      const int width = std::uniform_int_distribution<int>(1, 60)(rng);
      const int height = std::uniform_int_distribution<int>(1, 50)(rng);
      // None, accepted odd readings, then any line at all (faults fall in any part).
      const int damage = trial < 4 ? 0 : trial < 12 ? 80 : trial < 18 ? 10 : 40;
      std::string text = Head(width, height);
      // Some claim more cells than they hold, some hold one too many.
      const int extra = trial % 5 == 1 ? -std::uniform_int_distribution<int>(1, 30)(rng) : trial % 5 == 3 ? 1 : 0;
      for (int i = 0; i < width * height + extra; ++i) text += DataLine(rng, damage, trial >= 12);
      text += "</GRIDDATA>\r\n<AFTER>1</AFTER>\r\n</TERVALONRESDATA>\r\n";
      if (trial % 7 == 2) text.resize(text.size() * 2 / 3);  // ends in the middle of the data
      const auto path = dir / ("p" + std::to_string(file) + ".srd");
      WriteBytes(path, text);
      ExpectSame(path, "split " + std::to_string(sp.part_bytes) + "/" + std::to_string(sp.block_bytes) + " parts " +
                           std::to_string(sp.parts) + " trial " + std::to_string(trial));
    }
  }
}

TEST_F(GridReadParts, OneFaultAtEveryLineWithPartsAtEveryPosition) {
  // 40 readings; the one odd line moves over every position while the parts of 1..9 bytes cut the
  // block everywhere. Each kind of line the parts must hand back, or take as the line reader does.
  const std::string odd[] = {"<GRIDWIDTH>8</GRIDWIDTH>",
                             "<NESTED>",
                             "</GRIDDATA>",
                             "",
                             "12\r",
                             "-123456789",
                             std::string(111, '1'),
                             std::string(112, '1'),
                             std::string(250, '1'),
                             "x",
                             "X7",
                             "+3"};
  TempDir dir;
  for (const std::string& line : odd) {
    for (int at = 0; at < 40; ++at) {
      for (const size_t part : {size_t{1}, size_t{4}, size_t{9}}) {
        Tune(part, 1 << 10, 1 << 10, 8);
        std::string text = Head(8, 5);
        for (int i = 0; i < 40; ++i) text += (i == at ? line : std::to_string(i * 37 - 500)) + "\r\n";
        text += "</GRIDDATA>\r\n</TERVALONRESDATA>\r\n";
        const auto path = dir / "odd.srd";
        WriteBytes(path, text);
        ExpectSame(path, "odd '" + line + "' at " + std::to_string(at) + " part " + std::to_string(part));
      }
    }
  }
}

TEST_F(GridReadParts, LineEndsAndTheLastLine) {
  // CR LF, LF alone, and a mix; files that end right after a data line with or without its line
  // end, and a grid that is still missing cells where the file ends.
  TempDir dir;
  int file = 0;
  for (const char* eol : {"\r\n", "\n", "mixed"}) {
    for (const int missing : {0, 1, 3}) {
      for (const bool last_eol : {true, false}) {
        for (const size_t part : {size_t{1}, size_t{6}, size_t{50}}) {
          Tune(part, 64, 256, 5);
          std::string text = Head(20, 30);
          const int lines = 20 * 30 - missing;
          for (int i = 0; i < lines; ++i) {
            const std::string e = std::string(eol) == "mixed" ? (i % 3 ? "\n" : "\r\n") : eol;
            text += std::to_string(i * 1013 % 20001 - 10000);
            if (i + 1 < lines || last_eol) text += e;
          }
          const auto path = dir / ("e" + std::to_string(file++) + ".srd");
          WriteBytes(path, text);
          ExpectSame(path, std::string("eol ") +
                               (eol[0] == '\r'   ? "crlf"
                                : eol[0] == '\n' ? "lf"
                                                 : "mixed") +
                               " missing " + std::to_string(missing) + " last eol " + std::to_string(last_eol) +
                               " part " + std::to_string(part));
          // The same with the section closed after the data.
          WriteBytes(path, text + (last_eol ? "" : "\r\n") + "</GRIDDATA>\r\n</TERVALONRESDATA>\r\n");
          ExpectSame(path, "closed, file " + std::to_string(file));
        }
      }
    }
  }
}

TEST_F(GridReadParts, DefaultSplitOnAFileOfManyBlocks) {
  // The sizes as shipped, on a file of several maximal blocks with faults far in.
  TempDir dir;
  std::mt19937 rng(5);
  GridSectionReadTuning() = GridSectionTuning{};
  GridSectionReadTuning().min_threads = 1;
  for (int trial = 0; trial < 3; ++trial) {
    const int width = 2000, height = 3000;
    std::string text = Head(width, height);
    text.reserve(size_t{width} * height * 8);
    for (int i = 0; i < width * height; ++i) {
      if (trial == 1 && i == width * height - 12345)
        text += "<GRIDWIDTH>2000</GRIDWIDTH>\r\n";  // an element far in: read, and the read goes on
      if (trial == 2 && i == 4000000)
        text += std::string(150, '9') + "\r\n";  // an over-long data line in a later block
      text += DataLine(rng, 0, false);
    }
    text += "</GRIDDATA>\r\n</TERVALONRESDATA>\r\n";
    const auto path = dir / "big.srd";
    WriteBytes(path, text);
    ExpectSame(path, "big trial " + std::to_string(trial));
  }
}

TEST_F(GridReadParts, AClaimOfTheLargestGridHoldingFewLines) {
  // 32767 x 32767 cells claimed, a few hundred thousand held: the read fails as the line reader's
  // does, at the same line, having reserved cells only for the lines the file can hold.
  TempDir dir;
  GridSectionReadTuning() = GridSectionTuning{};
  GridSectionReadTuning().min_threads = 1;
  for (const bool closed : {true, false}) {
    std::string text = Head(32767, 32767);
    for (int i = 0; i < 300000; ++i) text += std::to_string(i % 1999 - 999) + "\r\n";
    if (closed) text += "</GRIDDATA>\r\n</TERVALONRESDATA>\r\n";
    const auto path = dir / "huge.srd";
    WriteBytes(path, text);
    ExpectSame(path, closed ? "closed" : "cut off");
  }
}

}  // namespace
}  // namespace tervalon
