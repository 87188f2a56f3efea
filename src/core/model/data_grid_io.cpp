// The GRIDDATA section of a data grid: sizes, readings per unit, then one data line per cell.
#include <algorithm>
#include <charconv>
#include <new>
#include <string>

#include "core/model/data_grid.h"
#include "core/model/numbers.h"
#include "core/model/tag_file.h"

namespace tervalon {

namespace {
// ParseInt for a data line, with a quick path for the plain "-123" form every writer produces.
int32_t ParseReading(std::string_view text) {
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

// The cell of one data line: "X" invalid, "x" empty, anything else a reading.
DataPoint CellOfLine(std::string_view value) {
  DataPoint p;
  if (!value.empty() && value[0] == 'X') {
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
  auto make_room = [&] {
    if (cells.size() == cells.capacity()) cells.reserve(std::min(total, std::max(kFirstChunk, 2 * cells.size())));
  };
  std::string_view batch[kLineBatch];

  try {
    for (;;) {
      // The fast path: runs of data lines while cells are still missing. It never takes more lines
      // than the size allows, so a surplus line, like every other line, comes through ReadTag.
      if (sized && cells.size() < total) {
        const size_t taken = file.ReadDataLines(batch, std::min(kLineBatch, total - cells.size()));
        if (taken > 0) {
          for (size_t i = 0; i < taken; ++i) {
            make_room();
            cells.push_back(CellOfLine(batch[i]));
          }
          continue;
        }
      }
      switch (file.ReadTag(name, value)) {
        case TagKind::DataLine: {
          if (!sized || cells.size() >= total) return false;
          make_room();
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
