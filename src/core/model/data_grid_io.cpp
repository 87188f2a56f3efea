// The GRIDDATA section of a data grid: sizes, readings per unit, then one data line per cell.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "core/model/data_grid.h"
#include "core/model/numbers.h"
#include "core/model/tag_file.h"

namespace tervalon {

namespace {
// ParseInt for a data line, with a quick path for the plain "-123" form every writer produces.
[[gnu::always_inline]] inline int32_t ParseReading(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  const bool negative = p < end && *p == '-';
  p += negative;
  if (p == end || end - p > 9) return ParseInt(text);  // nothing to take, or could exceed 32 bits
  int32_t v = 0;
  for (; p < end; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - '0';
    if (d > 9) return ParseInt(text);
    v = v * 10 + static_cast<int32_t>(d);
  }
  return negative ? -v : v;
}

// A reading of 1 to 8 digits, after an optional '-', parsed eight bytes at a time and without a
// branch on its length or sign (random lengths and signs would defeat branch prediction). The
// eight bytes from the digits on must lie before `readable_end`. False, for ParseReading to
// decide, for anything else; where it gives true the value is the one ParseReading gives.
[[gnu::always_inline]] inline bool ParseShortReading(std::string_view text, const char* readable_end, int32_t& out) {
  if constexpr (std::endian::native != std::endian::little) return false;
  if (text.empty()) return false;
  const size_t negative = text[0] == '-';
  const char* digits = text.data() + negative;
  const size_t len = text.size() - negative;
  if (len == 0 || len > 8 || readable_end - digits < 8) return false;
  uint64_t w;
  std::memcpy(&w, digits, 8);
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  // Only the text's bytes count; the leading ones (the first characters) are the low bytes.
  const uint64_t keep = len == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * len)) - 1;
  // Every kept byte must be '0'..'9' (0x30..0x39): high nibble 3, and still 3 after adding 6. A
  // carry out of a byte only comes from one that already fails, and runs towards the later bytes.
  const uint64_t high = kOnes * 0xF0 & keep;
  const uint64_t threes = kOnes * 0x30 & keep;
  if ((w & high) != threes || ((w + kOnes * 0x06) & high) != threes) return false;
  const uint64_t t = (w - kOnes * '0') & keep;
  // Right-align the digits as eight with leading zeros, then fold pairs, quads and the halves.
  uint64_t v = t << (8 * (8 - len));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFULL;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
  v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFULL;
  const int32_t magnitude = static_cast<int32_t>(v);
  out = negative ? -magnitude : magnitude;
  return true;
}

// The cell of one data line: "X" invalid, "x" empty, anything else a reading. `readable_end` as for
// ParseShortReading (null when nothing beyond the line may be read).
[[gnu::always_inline]] inline DataPoint CellOfLine(std::string_view value, const char* readable_end = nullptr) {
  DataPoint p;
  if (readable_end && ParseShortReading(value, readable_end, p.value)) {
    p.state = kCellValid;
  } else if (!value.empty() && value[0] == 'X') {
    p.state = kCellInvalid;
  } else if (!value.empty() && value[0] == 'x') {
    p.state = kCellEmpty;
  } else {
    p.value = ParseReading(value);
    p.state = kCellValid;
  }
  return p;
}

// Data lines taken from the file's buffer at a time once the size is known.
constexpr size_t kLineBatch = 1024;
}  // namespace

bool DataGrid::WriteGridSection(TagFile& file) const {
  if (!HasCells()) return false;
  bool ok = file.WriteSectionOpen(kGridDataSection);
  ok = file.WriteInt("GRIDWIDTH", width_) && ok;
  ok = file.WriteInt("GRIDHEIGHT", height_) && ok;
  ok = file.WriteInt("READPERHUNIT", read_per_h_unit) && ok;
  ok = file.WriteInt("READPERVUNIT", read_per_v_unit) && ok;
  ok = file.WriteInt("READPERHUNITADJ", read_per_h_unit_adj) && ok;
  ok = file.WriteInt("READPERVUNITADJ", read_per_v_unit_adj) && ok;
  char digits[16];
  for (const DataPoint& p : cells_) {
    if (p.state == kCellValid) {
      // "%ld" of the reading, formatted in place (no string per cell).
      const auto end = std::to_chars(digits, digits + sizeof digits, p.value).ptr;
      ok = file.WriteDataLine(std::string_view(digits, static_cast<size_t>(end - digits))) && ok;
    } else {
      ok = file.WriteDataLine(p.state == kCellInvalid ? "X" : "x") && ok;
    }
  }
  ok = file.WriteSectionClose(kGridDataSection) && ok;
  return ok;
}

// The cells are filled in as their lines arrive rather than allocated when the sizes are known,
// so a damaged file that claims a huge grid uses memory only for the lines it really holds. A
// size element that changes the size after the first cells exist fails the read (the cells would
// no longer match the size). Everything read is committed only when the section ends correctly.
bool DataGrid::ReadGridSection(TagFile& file) {
  Clear();
  int16_t width = 0, height = 0;
  int16_t rph = read_per_h_unit, rpv = read_per_v_unit;
  int16_t rph_adj = read_per_h_unit_adj, rpv_adj = read_per_v_unit_adj;
  bool sized = false;  // both sizes known: the cells exist from here on
  int16_t sized_width = 0, sized_height = 0;
  size_t total = 0;
  std::vector<DataPoint> cells;
  std::string_view name, value;  // views into the file's buffer: no copy per line
  // Reserved at once up to this many cells (untouched reserved memory costs nothing); beyond it the
  // cells grow with the lines actually read.
  constexpr size_t kFirstChunk = size_t{1} << 25;
  // Room for `more` cells (never more than the size still allows).
  auto make_room = [&](size_t more) {
    if (cells.capacity() - cells.size() < more)
      cells.reserve(std::min(total, std::max({kFirstChunk, 2 * cells.size(), cells.size() + more})));
  };
  std::string_view batch[kLineBatch];

  try {
    for (;;) {
      // The fast path: runs of data lines while cells are still missing. It never takes more lines
      // than the size allows, so a surplus line, like every other line, comes through ReadTag.
      if (sized && cells.size() < total) {
        const size_t taken = file.ReadDataLines(batch, std::min(kLineBatch, total - cells.size()));
        if (taken > 0) {
          make_room(taken);
          // The batch's lines lie one after another up to the last one's line end.
          const char* readable_end = batch[taken - 1].data() + batch[taken - 1].size() + 1;
          for (size_t i = 0; i < taken; ++i) cells.push_back(CellOfLine(batch[i], readable_end));
          continue;
        }
      }
      switch (file.ReadTag(name, value)) {
        case TagKind::DataLine: {
          if (!sized || cells.size() >= total) return false;
          make_room(1);
          cells.push_back(CellOfLine(value));
          break;
        }
        case TagKind::Element: {
          if (name == "GRIDWIDTH") {
            width = ParseInt16(value);
          } else if (name == "GRIDHEIGHT") {
            height = ParseInt16(value);
          } else if (name == "READPERHUNIT") {
            rph = ParseInt16(value);
          } else if (name == "READPERVUNIT") {
            rpv = ParseInt16(value);
          } else if (name == "READPERHUNITADJ") {
            rph_adj = ParseInt16(value);
          } else if (name == "READPERVUNITADJ") {
            rpv_adj = ParseInt16(value);
          } else {
            break;
          }
          if (sized) {
            if (width != sized_width || height != sized_height) return false;
          } else if (width != 0 && height != 0) {
            if (width < 0 || height < 0) return false;  // Allocate refuses such sizes
            sized = true;
            sized_width = width;
            sized_height = height;
            total = static_cast<size_t>(width) * static_cast<size_t>(height);
          }
          break;
        }
        case TagKind::SectionClose: {
          if (name != kGridDataSection || !sized || cells.size() != total) return false;
          cells_.swap(cells);
          width_ = sized_width;
          height_ = sized_height;
          read_per_h_unit = rph;
          read_per_v_unit = rpv;
          read_per_h_unit_adj = rph_adj;
          read_per_v_unit_adj = rpv_adj;
          colours_stale = 1;
          return true;
        }
        default:  // a nested section, the document end, an error or the end of the file
          return false;
      }
    }
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
}

bool ExtractGridData(const std::filesystem::path& path, DataGrid& grid, Prompter& prompter) {
  DataGrid read;
  bool ok = ExtractSection(
      path, kGridDataSection, [&read](TagFile& file) { return read.ReadGridSection(file); }, prompter,
      kGridReadMessage);
  if (!ok) return false;
  grid.Clear();
  grid.TakeOver(read);
  return true;
}

}  // namespace tervalon
