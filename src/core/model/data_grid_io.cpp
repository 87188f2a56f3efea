// The GRIDDATA section of a data grid: sizes, readings per unit, then one data line per cell.
#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/model/data_grid.h"
#include "core/model/grid_section_tuning.h"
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

// ---- bulk reading: big blocks of the file split into parts at line ends, each part's lines
// checked and parsed by a thread of its own straight into its cells. A part stops at the first
// line that is not a whole, plain data line; everything from there on is left to the line reader,
// so checks, failures and line numbers stay those of the line reader.

constexpr unsigned kMaxParts = 64;

// Bit i set where byte i of the 64 bytes at p is an LF.
inline uint64_t LfMask64(const char* p) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  uint64_t mask = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << (16 * k);
  }
  return mask;
#else
  uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) mask |= static_cast<uint64_t>(p[i] == '\n') << i;
  return mask;
#endif
}

// Bit i set where byte i of the `n` bytes (at most 64) at p is an LF.
inline uint64_t LfMask(const char* p, size_t n) {
  if (n == 64) return LfMask64(p);
  uint64_t mask = 0;
  for (size_t i = 0; i < n; ++i) mask |= static_cast<uint64_t>(p[i] == '\n') << i;
  return mask;
}

size_t CountLineEnds(const char* p, const char* end) {
  size_t n = 0;
  for (; end - p >= 64; p += 64) n += static_cast<size_t>(std::popcount(LfMask64(p)));
  return n + static_cast<size_t>(std::popcount(LfMask(p, static_cast<size_t>(end - p))));
}

// Runs work(k) for every k below `parts` on at most `threads` threads, the calling one among them;
// parts whose thread cannot be started run on the calling thread. `work` must not throw.
template <typename Work>
void RunParts(size_t parts, unsigned threads, Work&& work) {
  const size_t stride = std::clamp<size_t>(threads, 1, parts);
  auto run = [&work, parts, stride](size_t first) {
    for (size_t k = first; k < parts; k += stride) work(k);
  };
  std::vector<std::thread> started;
  size_t inline_from = stride;
  try {
    started.reserve(stride);
    for (size_t t = 1; t < stride; ++t) started.emplace_back(run, t);
  } catch (...) {
    inline_from = started.size() + 1;
  }
  run(0);
  for (size_t t = inline_from; t < stride; ++t) run(t);
  for (auto& t : started) t.join();
}

unsigned HardwareThreads() {
  const unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : hw;
}

// Asks the kernel to fault in the pages of [p, p + bytes) now (only advice: the memory is ours and
// holds no objects yet), so that the threads rather than one resize take the first-touch faults.
void Prefault(void* p, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  constexpr uintptr_t kPage = 4096;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kPage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)bytes;
#endif
}

struct BulkPart {
  const char* begin = nullptr;
  const char* end = nullptr;  // just after a line end
  size_t lines = 0;           // line ends in [begin, end)
  size_t first = 0;           // index of its first line among the block's
  size_t taken = 0;           // lines parsed into cells, from the first on
  size_t bytes = 0;           // bytes of those lines
};

struct BulkResult {
  size_t lines = 0;    // taken into cells
  size_t counted = 0;  // whole lines in the block
  bool whole = false;  // every counted line taken
};

// One block: at most `max_lines` lines appended to `cells`, each exactly as the line reader's data
// line would give it; the file moves past them.
BulkResult ReadBulk(TagFile& file, CellStore& cells, size_t max_lines, size_t block_bytes,
                    const GridSectionTuning& tuning, unsigned threads, double& lines_per_byte) {
  BulkResult result;
  const std::string_view block = file.BufferAhead(block_bytes);
  const void* last_lf = block.empty() ? nullptr : ::memrchr(block.data(), '\n', block.size());
  if (!last_lf) return result;
  const char* const begin = block.data();
  const char* const end = static_cast<const char*>(last_lf) + 1;
  const size_t size = static_cast<size_t>(end - begin);
  const size_t parts = std::clamp<size_t>(size / std::max<size_t>(tuning.min_part_bytes, 1), 1,
                                          std::clamp(tuning.max_parts, 1u, kMaxParts));

  BulkPart part[kMaxParts];
  const char* at = begin;
  for (size_t k = 0; k < parts; ++k) {
    part[k].begin = at;
    if (k + 1 == parts) {
      at = end;
    } else {
      const char* nominal = std::max(at, begin + size * (k + 1) / parts);
      // A line end follows: the block ends with one.
      if (nominal < end)
        at = static_cast<const char*>(std::memchr(nominal, '\n', static_cast<size_t>(end - nominal))) + 1;
    }
    part[k].end = at;
  }

  const size_t filled = cells.size();
  const size_t room = cells.capacity() - filled;
  DataPoint* const storage = cells.data();
  // Count each part's lines and meanwhile fault in the cells this block is expected to fill (by the
  // line length seen so far, and within the reserved room only).
  const size_t expected =
      std::min({room, max_lines, static_cast<size_t>(static_cast<double>(size) * lines_per_byte * 1.125) + 1});
  RunParts(parts, threads, [&](size_t k) {
    part[k].lines = CountLineEnds(part[k].begin, part[k].end);
    const size_t from = expected * k / parts, to = expected * (k + 1) / parts;
    if (to > from) Prefault(storage + filled + from, (to - from) * sizeof(DataPoint));
  });
  for (size_t k = 0, first = 0; k < parts; ++k) {
    part[k].first = first;
    first += part[k].lines;
  }
  for (size_t k = 0; k < parts; ++k) result.counted += part[k].lines;
  const size_t take = std::min(result.counted, max_lines);
  cells.resize(filled + take);

  DataPoint* const out = cells.data() + filled;
  RunParts(parts, threads, [&](size_t k) {
    BulkPart& pt = part[k];
    const size_t limit = pt.first >= take ? 0 : std::min(pt.lines, take - pt.first);
    const char* p = pt.begin;
    // The line ends of 64 bytes at a time (every line of the part has one before its end).
    const char* scanned = p;
    const char* ends_at = p;
    uint64_t ends = 0;
    size_t n = 0;
    for (; n < limit; ++n) {
      while (ends == 0) {
        const size_t m = std::min<size_t>(64, static_cast<size_t>(pt.end - scanned));
        ends = LfMask(scanned, m);
        ends_at = scanned;
        scanned += m;
      }
      const char* lf = ends_at + std::countr_zero(ends);
      ends &= ends - 1;
      std::string_view text;
      if (!TagFile::DataLineText(p, static_cast<size_t>(lf - p), text)) break;
      out[pt.first + n] = CellOfLine(text, end);
      p = lf + 1;
    }
    pt.taken = n;
    pt.bytes = static_cast<size_t>(p - pt.begin);
  });

  size_t bytes = 0;
  result.whole = true;
  for (size_t k = 0; k < parts; ++k) {
    result.lines += part[k].taken;
    bytes += part[k].bytes;
    if (part[k].taken < part[k].lines) {
      result.whole = false;
      break;
    }
  }
  cells.resize(filled + result.lines);
  file.SkipBuffered(bytes, result.lines);
  if (result.counted > 0) lines_per_byte = static_cast<double>(result.counted) / static_cast<double>(size);
  return result;
}
}  // namespace

GridSectionTuning& GridSectionReadTuning() {
  static GridSectionTuning tuning;
  return tuning;
}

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
  CellStore cells;               // resized by ReadBulk, whose parts write every cell they keep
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
  // Bulk reading while it pays: its block doubles while every line is data; after a stop, the
  // line reader takes as many lines as the bulk read counted in vain before it is tried again, so
  // a file full of other lines costs at most twice the line reader's work.
  const GridSectionTuning tuning = GridSectionReadTuning();
  const unsigned threads = HardwareThreads();
  const bool bulk = threads >= tuning.min_threads;
  size_t bulk_block = tuning.min_block_bytes;
  size_t bulk_wait = 0;  // lines the line reader takes before the next bulk block
  bool bulk_reserved = false;
  double lines_per_byte = 0.125;  // until a block has been counted

  try {
    for (;;) {
      // The fast path: runs of data lines while cells are still missing. It never takes more lines
      // than the size allows, so a surplus line, like every other line, comes through ReadTag.
      if (bulk && sized && bulk_wait == 0 && total - cells.size() >= std::max<size_t>(tuning.min_cells, 1)) {
        if (!bulk_reserved) {
          // Every line takes at least one byte: no more cells than the rest of the file can hold.
          bulk_reserved = true;
          const uint64_t left = file.BytesLeft();
          cells.reserve(cells.size() + static_cast<size_t>(std::min<uint64_t>(total - cells.size(), left)));
        }
        const BulkResult bulk =
            ReadBulk(file, cells, total - cells.size(), bulk_block, tuning, threads, lines_per_byte);
        if (bulk.whole && bulk.lines > 0) {
          bulk_block = std::min(2 * bulk_block, std::max(tuning.max_block_bytes, tuning.min_block_bytes));
          continue;
        }
        bulk_block = tuning.min_block_bytes;
        bulk_wait = std::max<size_t>(bulk.counted - bulk.lines, 1);
      }
      if (sized && cells.size() < total) {
        const size_t taken = file.ReadDataLines(batch, std::min(kLineBatch, total - cells.size()));
        if (taken > 0) {
          make_room(taken);
          // The batch's lines lie one after another up to the last one's line end.
          const char* readable_end = batch[taken - 1].data() + batch[taken - 1].size() + 1;
          for (size_t i = 0; i < taken; ++i) cells.push_back(CellOfLine(batch[i], readable_end));
          bulk_wait -= std::min(bulk_wait, taken);
          continue;
        }
      }
      if (bulk_wait > 0) --bulk_wait;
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
