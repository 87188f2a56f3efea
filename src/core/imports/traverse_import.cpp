/*
 * Bins scattered x, y, value readings of a delimited text file into the cells of one data grid and
 * works out the order they were taken in. ReadTraverseFile looks at the start of the file for its
 * layout, resolves the options against it, then loads the whole file and parses it in parts, on
 * several threads when it is large. The parts stay in file order, because the OrderFinder fed by
 * BinTraverseReadings compares neighbouring readings. The bounds merged from the parts fix the
 * grid's size and the zero of its cell indices. A stage that fails fills the ImportFailure and the
 * later ones do not run.
 */
#include "core/imports/traverse_import.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "core/model/grid_limits.h"

namespace tervalon {

namespace {

// Positions this close below a cell boundary belong to the next cell: decimal coordinates such as
// 0.35 - 0.1 come out a hair under 0.25 in binary.
constexpr double kBoundarySlack = 1e-6;
// Files are parsed in parts of at least this size, one thread a part.
constexpr size_t kMinPartBytes = size_t{1} << 20;
constexpr unsigned kMaxParts = 8;

// Clears the general text so that nothing of an earlier failure stays beside the new message.
void SetFailure(ImportFailure& failure, std::string_view message, std::string detail) {
  failure.message = std::string(message);
  failure.general.clear();
  failure.detail = std::move(detail);
}

std::string FileDetail(const std::filesystem::path& file, const std::string& cause) {
  return file.filename().string() + ": " + cause;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
// Either character alone ends a line, so CR LF reads as an end followed by an empty line, which
// the callers pass over.
bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

// Reads the whole of a regular file (a FIFO or a device is refused, so this cannot block).
// The bytes of a file, not cleared before they are read into.
struct FreeBytes {
  // free rather than delete, because AllocateLarge takes its blocks from malloc or aligned_alloc.
  void operator()(char* p) const { std::free(p); }
};
// Owns the bytes; a view made from it is good only while it lives.
struct FileBytes {
  std::unique_ptr<char, FreeBytes> data;
  size_t size = 0;
  std::string_view View() const { return {data.get(), size}; }
};

}  // namespace

void* AllocateLarge(size_t size) {
  // Huge pages cut the page faults of filling a large block by a factor of 512.
  constexpr size_t kHuge = size_t{2} << 20;
  // At least one byte is asked for, so that null means failure even for an empty file.
  if (size < kHuge) return std::malloc(std::max<size_t>(size, 1));
  // aligned_alloc wants a multiple of the alignment: 3 MiB is rounded up to 4 MiB.
  const size_t rounded = (size + kHuge - 1) / kHuge * kHuge;
  void* p = std::aligned_alloc(kHuge, rounded);
  // Only a hint, so its result is not tested: without huge pages the block works all the same.
  if (p) ::madvise(p, rounded, MADV_HUGEPAGE);
  return p;
}

namespace {

// Reads [from, to) of the file; false on a read error or a file that shrank.
bool ReadRange(int fd, char* into, uint64_t from, uint64_t to) {
  while (from < to) {
    // pread takes the offset with the call and leaves the file position alone, so several threads
    // can share `fd`. A short read moves `from` on and the loop asks for the rest.
    const ssize_t n = ::pread(fd, into + from, static_cast<size_t>(to - from), static_cast<off_t>(from));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    from += static_cast<uint64_t>(n);
  }
  return true;
}

// Reads the whole of a regular file (a FIFO or a device is refused, so this cannot block); large
// files are read in parts by several threads. With `prefix_only` only the first kLookBytes.
constexpr uint64_t kLookBytes = uint64_t{1} << 20;
bool LoadFile(const std::filesystem::path& file, uint64_t limit, bool prefix_only, FileBytes& bytes,
              std::string& cause) {
  // O_NONBLOCK keeps the open itself from waiting for a writer when the path is a FIFO. The type
  // is then checked on the open descriptor, so it is that of the very file being read.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    cause = "the file cannot be opened";
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok || !S_ISREG(st.st_mode)) {
    ::close(fd);
    cause = ok ? "not a regular file" : "the file cannot be read";
    return false;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  // Cut before the limit is tested, so the start of a file too large to import can still be looked
  // at.
  if (prefix_only) size = std::min(size, kLookBytes);
  if (size > limit) {
    ::close(fd);
    cause = "larger than " + std::to_string(limit >> 20) + " MiB";
    return false;
  }
  bytes.data.reset(static_cast<char*>(AllocateLarge(static_cast<size_t>(size))));
  if (!bytes.data) {
    ::close(fd);
    cause = "no memory for the file's " + std::to_string(size) + " bytes";
    return false;
  }
  bytes.size = static_cast<size_t>(size);
  // One part per 8 MiB, from 1 to 8: a 20 MiB file is read by two threads, 10 MiB each, and
  // anything under 16 MiB by the calling thread.
  const unsigned n = static_cast<unsigned>(std::clamp<uint64_t>(size / (8 * kMinPartBytes), 1, kMaxParts));
  if (n == 1) {
    ok = ReadRange(fd, bytes.data.get(), 0, size);
  } else {
    // A char for each thread, not a vector of bool, whose packed bits could not be written by
    // several threads at once.
    std::vector<char> done(n, 0);
    {
      // The threads join at the end of this block, before `done` is read and the file is closed.
      std::vector<std::jthread> threads;
      // A part ends at the offset where the next begins, so they meet without gap or overlap even
      // when n does not divide the size.
      for (unsigned k = 0; k < n; ++k)
        threads.emplace_back([&, k] { done[k] = ReadRange(fd, bytes.data.get(), size * k / n, size * (k + 1) / n); });
    }
    ok = std::all_of(done.begin(), done.end(), [](char d) { return d != 0; });
  }
  ::close(fd);
  if (!ok) {
    cause = "the file cannot be read";
    bytes = {};
    return false;
  }
  return true;
}

// 1-based number of the line at `offset`, CR LF counting as one line end.
size_t LineNumberAt(std::string_view bytes, size_t offset) {
  size_t line = 1;
  for (size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
  }
  return line;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  // One pair of quotes goes, after the blanks around it; blanks inside the quotes stay.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// Splits a line (without its end) into fields.
template <typename Take>
void ForEachField(std::string_view line, TraverseDelimiter d, Take take) {
  // A run of blanks is one separator, so this form gives no empty fields. With the other
  // delimiters "1,,2" gives three fields, the middle one empty, and a trailing separator adds an
  // empty last one. `take` returns false to stop early.
  if (d == TraverseDelimiter::kBlanks) {
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i >= line.size()) return;
      const size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      if (!take(line.substr(start, i - start))) return;
    }
    return;
  }
  const char sep = d == TraverseDelimiter::kComma ? ',' : d == TraverseDelimiter::kTab ? '\t' : ';';
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(sep, start);
    if (!take(Trim(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)))) return;
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// The order matters: a comma may be a decimal sign beside tabs or semicolons, so it is tried after
// them. "1,5;2,5;30" therefore splits into three fields at the semicolons.
TraverseDelimiter DelimiterOf(std::string_view line) {
  if (line.find('\t') != std::string_view::npos) return TraverseDelimiter::kTab;
  if (line.find(';') != std::string_view::npos) return TraverseDelimiter::kSemicolon;
  if (line.find(',') != std::string_view::npos) return TraverseDelimiter::kComma;
  return TraverseDelimiter::kBlanks;
}

// Strict: the whole field is one finite number.
bool ParseCoordinate(std::string_view field, double& v) {
  if (field.empty()) return false;
  const char* begin = field.data();
  // from_chars takes no plus sign, so one is stepped over.
  if (*begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, field.data() + field.size(), v);
  // from_chars does accept "inf" and "nan"; isfinite refuses them, as they would spoil the bounds
  // and the cell indices.
  return ec == std::errc() && ptr == field.data() + field.size() && std::isfinite(v);
}

struct FirstLine {
  size_t begin = 0;  // offset of the first non-empty line
  size_t end = 0;    // its end (before the line end)
  bool found = false;
};

// The first line holding anything but blanks; `why` set when it is over-long.
FirstLine FindFirstLine(std::string_view bytes, std::string& why) {
  FirstLine first;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t end = i;
    while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
    // Tested before blankness, so an over-long line of blanks is an error too. `found` then stays
    // false, and `why` tells this case from a file without any line.
    if (end - i > kTraverseMaxLine) {
      why = "line " + std::to_string(LineNumberAt(bytes, i)) + ": longer than " + std::to_string(kTraverseMaxLine) +
            " characters";
      return first;
    }
    const std::string_view line = bytes.substr(i, end - i);
    if (!Trim(line).empty()) {
      first.begin = i;
      first.end = end;
      first.found = true;
      return first;
    }
    i = end + 1;
  }
  return first;
}

// Delimiter, column count and header names of the first line.
TraverseLayout LayoutOf(std::string_view line) {
  TraverseLayout layout;
  layout.delimiter = DelimiterOf(line);
  std::vector<std::string> fields;
  bool all_numbers = true;
  ForEachField(line, layout.delimiter, [&](std::string_view f) {
    double v = 0;
    if (!ParseCoordinate(f, v)) all_numbers = false;
    fields.emplace_back(f);
    // Stops one field past the limit, so a first line with far too many columns is not copied
    // whole.
    return fields.size() <= kTraverseMaxColumns;
  });
  layout.columns = fields.size();
  // `names` stays empty when the line is all numbers, and that emptiness is how the rest of the
  // code knows there is no header to skip.
  if (!all_numbers) layout.names = std::move(fields);
  return layout;
}

bool HasNul(std::string_view bytes, size_t& at) {
  const void* p = std::memchr(bytes.data(), 0, bytes.size());
  if (!p) return false;
  at = static_cast<size_t>(static_cast<const char*>(p) - bytes.data());
  return true;
}

// Loads the file (or its start) and finds its first line that is not blank. False with failure set
// for a file that cannot be read, a binary one, an over-long first line or no line at all.
bool LoadText(const std::filesystem::path& file, bool prefix_only, FileBytes& loaded, FirstLine& first,
              ImportFailure& failure) {
  std::string cause;
  if (!LoadFile(file, kTraverseMaxFileBytes, prefix_only, loaded, cause)) {
    SetFailure(failure, kTraverseReadErrorMessage, FileDetail(file, cause));
    return false;
  }
  const std::string_view bytes = loaded.View();
  size_t nul = 0;
  if (HasNul(bytes, nul)) {
    SetFailure(failure, kTraverseNotValidMessage,
               FileDetail(file, "line " + std::to_string(LineNumberAt(bytes, nul)) + ": not text (a NUL byte)"));
    return false;
  }
  std::string why;
  first = FindFirstLine(bytes, why);
  if (!first.found) {
    SetFailure(failure, kTraverseNotValidMessage, FileDetail(file, why.empty() ? "the file holds no readings" : why));
    return false;
  }
  return true;
}

// One part of the file, parsed by a thread of its own.
struct Part {
  // The bytes are cut between lines, so a line belongs to one part only.
  size_t begin = 0;
  size_t end = 0;
  LargeVector<TraverseReading> readings;
  // Set by the first reading; without meaning while `readings` is empty.
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  size_t error_at = std::string::npos;  // offset of the line at fault
  std::string error;
};

// 0-based columns; `last` is the greatest of the three, past which a line need not be split.
struct Columns {
  size_t x, y, v, last;
};

// The position of the next `c` in [from, end), or `end`.
size_t NextOf(std::string_view bytes, char c, size_t from, size_t end) {
  const void* p = std::memchr(bytes.data() + from, c, end - from);
  return p ? static_cast<size_t>(static_cast<const char*>(p) - bytes.data()) : end;
}

void ParsePart(std::string_view bytes, TraverseDelimiter d, const Columns& c, const DummyRule* rule,
               const ImportRange& range, Part& part) {
  // Lines are at least two bytes (a digit and a line end) apart, bar the last.
  part.readings.reserve((part.end - part.begin) / 16 + 1);
  std::array<std::string_view, 3> wanted;
  size_t i = part.begin;
  size_t next_lf = NextOf(bytes, '\n', i, part.end);
  size_t next_cr = NextOf(bytes, '\r', i, part.end);
  while (i < part.end) {
    const size_t start = i;
    // The line ends at the first LF or CR (a CR LF pair leaves a blank line, passed over below).
    // The next of each is kept, so every byte is searched once whichever line ends the file uses.
    if (next_lf < i) next_lf = NextOf(bytes, '\n', i, part.end);
    if (next_cr < i) next_cr = NextOf(bytes, '\r', i, part.end);
    // When no line end is left both are part.end, so a last line without one closes there.
    const size_t end = std::min(next_lf, next_cr);
    i = end + 1;
    const std::string_view line = bytes.substr(start, end - start);
    if (line.size() > kTraverseMaxLine) {
      part.error_at = start;
      part.error = "longer than " + std::to_string(kTraverseMaxLine) + " characters";
      return;
    }
    if (Trim(line).empty()) continue;
    size_t index = 0;
    size_t got = 0;
    ForEachField(line, d, [&](std::string_view f) {
      // One field may serve several roles: with columns 1,1,2 the first field fills both x and y,
      // and `got` still reaches 3.
      for (size_t k = 0; k < 3; ++k) {
        if (index == (k == 0 ? c.x : k == 1 ? c.y : c.v)) {
          wanted[k] = f;
          ++got;
        }
      }
      // Stops once the last needed column is taken. A line of two fields with column 3 wanted
      // leaves `index` at 2, the count given in the message.
      return index++ < c.last;
    });
    if (got < 3) {
      part.error_at = start;
      part.error = "holds " + std::to_string(index) + " columns, column " + std::to_string(c.last + 1) + " needed";
      return;
    }
    // With semicolons or tabs between columns a comma is a decimal point ("-1,5").
    std::array<std::array<char, 64>, 3> copies;
    // The copies must last until the value is converted, because `wanted` points into them. A
    // field longer than 64 characters is left as it is.
    if (d != TraverseDelimiter::kComma) {
      for (size_t k = 0; k < 3; ++k) {
        const std::string_view f = wanted[k];
        if (f.size() > copies[k].size() || f.find(',') == std::string_view::npos) continue;
        for (size_t j = 0; j < f.size(); ++j) copies[k][j] = f[j] == ',' ? '.' : f[j];
        wanted[k] = std::string_view(copies[k].data(), f.size());
      }
    }
    TraverseReading r;
    // A bad position ends the part with an error. The value is not refused here: ConvertReading
    // gives it a state instead.
    if (!ParseCoordinate(wanted[0], r.x) || !ParseCoordinate(wanted[1], r.y)) {
      part.error_at = start;
      part.error = "the position \"" + std::string(wanted[0]).substr(0, 40) + "\", \"" +
                   std::string(wanted[1]).substr(0, 40) + "\" is not a pair of numbers";
      return;
    }
    const DataPoint point = ConvertReading(wanted[2], rule, range);
    r.value = point.value;
    r.state = point.state;
    // The bounds start from a real reading; starting from 0 would stretch the grid to the origin.
    if (part.readings.empty()) {
      part.min_x = part.max_x = r.x;
      part.min_y = part.max_y = r.y;
    }
    part.min_x = std::min(part.min_x, r.x);
    part.max_x = std::max(part.max_x, r.x);
    part.min_y = std::min(part.min_y, r.y);
    part.max_y = std::max(part.max_y, r.y);
    part.readings.push_back(r);
  }
}

// Where part k of n should start: the start of a line at or after its share of the bytes.
size_t PartStart(std::string_view bytes, size_t from, size_t share) {
  // Skips the rest of the line the share falls in, then the line ends, so that CR LF is not split
  // between parts. In "1,2,3\r\n4,5,6" a share of 2 from offset 0 leads to 7, the start of the
  // second line. A very long line can lead to the end of the file, which leaves later parts empty.
  size_t i = std::min(bytes.size(), from + share);
  while (i < bytes.size() && !IsLineEnd(bytes[i])) ++i;
  while (i < bytes.size() && IsLineEnd(bytes[i])) ++i;
  return i;
}

int64_t CellIndex(double c, double minimum, int readings) {
  // The slack is in cells, not metres. With a minimum of 0.1 and 4 readings per metre, 0.35 comes
  // out a hair under 1 and still gets cell 1.
  return static_cast<int64_t>(std::floor((c - minimum) * readings + kBoundarySlack));
}

bool ParseColumn(std::string_view text, const TraverseLayout& layout, size_t& column) {
  // Names are tried before numbers, so a header column called "3" is found by its name. Of equal
  // names the first is taken.
  for (size_t i = 0; i < layout.names.size(); ++i) {
    if (layout.names[i] == text) {
      column = i;
      return true;
    }
  }
  size_t n = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Whether the file has that many columns is not tested here; ParsePart reports a line that is
  // too short.
  if (ec != std::errc() || ptr != text.data() + text.size() || n < 1 || n > kTraverseMaxColumns) return false;
  column = n - 1;
  return true;
}

std::vector<std::string_view> SplitComma(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Empty pieces are kept: "1," has two, the second empty, and so fails as a pair of numbers.
  for (;;) {
    const size_t end = text.find(',', start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Works out the data order from the cells of the readings in file order, fed one at a time:
// traverses run along the axis whose cell index changes between fewest consecutive readings;
// they zig-zag when most neighbouring traverses run opposite ways; the first reading's corner is
// the start point. Both axes are followed at once, since which one is the traverses' is known
// only at the end.
class OrderFinder {
 public:
  // Readings must come in file order. Two in a row in the same cell add to both counts, which does
  // not tip the choice of axis.
  void Add(int32_t column, int32_t row) {
    if (count_++ == 0) {
      first_ = {column, row};
    } else {
      same_column_ += column == previous_.first;
      same_row_ += row == previous_.second;
    }
    // A traverse along x keeps its row, so the row is the index across it and the column the one
    // along it; along y it is the other way round.
    along_x_.Add(row, column);
    along_y_.Add(column, row);
    previous_ = {column, row};
  }

  DataOrder Order(int columns, int rows) {
    DataOrder order;
    order.set = 1;
    order.sensors = 1;
    // Equal counts, as with a single reading, give traverses along y.
    const bool along_x = same_row_ > same_column_;
    order.horizontal = along_x ? 1 : 0;
    Runs& runs = along_x ? along_x_ : along_y_;
    // The last run is still open, since Add closes a run only when the index across changes.
    runs.Finish();
    order.bi_directional = runs.alternating > runs.same_way ? 1 : 0;
    // Doubled to avoid halves: of 10 columns 0 to 4 are left and 5 to 9 right, and the middle one
    // of an odd number counts as left. Rows are treated alike, row 0 being the top.
    const bool right = 2 * int64_t{first_.first} > columns - 1;
    const bool bottom = 2 * int64_t{first_.second} > rows - 1;
    order.start_point =
        bottom ? (right ? kStartBottomRight : kStartBottomLeft) : (right ? kStartTopRight : kStartTopLeft);
    return order;
  }

 private:
  // Traverses as runs of readings with the same index across them.
  struct Runs {
    void Add(int32_t across, int32_t along) {
      if (!started || across != across_now) {
        Finish();
        started = true;
        across_now = across;
        first_along = along;
      }
      last_along = along;
    }
    void Finish() {
      if (!started) return;
      const int32_t run = last_along - first_along;
      const int direction = run > 0 ? 1 : run < 0 ? -1 : 0;
      // A run that ends where it began, such as a single reading, has no direction; it is passed
      // over and `previous` stays for the next run.
      if (direction != 0) {
        // Runs 0 to 9, 9 to 0 and 0 to 9 have directions 1, -1, 1: two alternations and no repeat,
        // so the order is zig-zag.
        if (previous != 0) (direction == previous ? same_way : alternating) += 1;
        previous = direction;
      }
      // Makes a second Finish do nothing, so no run is counted twice.
      started = false;
    }
    bool started = false;
    int32_t across_now = 0, first_along = 0, last_along = 0;
    int previous = 0;
    int64_t alternating = 0, same_way = 0;
  };

  int64_t count_ = 0;
  int64_t same_column_ = 0, same_row_ = 0;
  std::pair<int32_t, int32_t> first_{0, 0}, previous_{0, 0};
  Runs along_x_, along_y_;
};

// The names of the first two are repeated as literals in TakeTraverseSettings and
// PutTraverseSettings and must match them.
constexpr std::array<CommandOption, 4> kTraverseOptions{{
    {"--columns", "X,Y,V",
     "the columns of x, y and the value, by header name or 1-based number; default the first three"},
    {"--readings-per-metre", "RX,RY", "cells per metre along x and along y; default 1,1"},
    {"--origin", "top-left|bottom-left", "the corner of the grid where the smallest x and y lie; default bottom-left"},
    kDummyOption,
}};

constexpr std::array<ImportFileFilter, 4> kTraverseFilters{{
    {"CSV Files (*.csv)", "*.csv"},
    {"Text Files (*.txt)", "*.txt"},
    {"Text Files (*.dat)", "*.dat"},
    {"All Files (*.*)", "*.*"},
}};

// Three columns are the least that can hold x, y and a value. The failure is dropped, as the
// caller gets just a yes or no.
bool CanReadTraverse(const std::filesystem::path& file) {
  TraverseLayout layout;
  ImportFailure failure;
  return LookAtTraverseFile(file, layout, failure) && layout.columns >= 3;
}

}  // namespace

std::string TraverseLayout::ColumnName(size_t index) const {
  if (index < names.size() && !names[index].empty()) return names[index];
  return "Column " + std::to_string(index + 1);
}

bool LookAtTraverseFile(const std::filesystem::path& file, TraverseLayout& layout, ImportFailure& failure) {
  layout = {};
  FileBytes loaded;
  FirstLine first;
  // The first line is all that is needed; lines are far shorter than what is read of the file.
  if (!LoadText(file, true, loaded, first, failure)) return false;
  // The names are copied into the layout, so it outlives the loaded bytes.
  layout = LayoutOf(loaded.View().substr(first.begin, first.end - first.begin));
  return true;
}

bool TakeTraverseSettings(const CommandArgs& options, const TraverseLayout& layout, TraverseSettings& settings,
                          ImportFailure& failure) {
  // Options not given leave `settings` as the caller passed it. Names are looked up in `layout`,
  // which must therefore come from the same file.
  if (const std::string* text = FindArg(options, "--columns")) {
    const auto parts = SplitComma(*text);
    bool ok = parts.size() == 3;
    for (size_t i = 0; ok && i < 3; ++i) ok = ParseColumn(parts[i], layout, settings.columns[i]);
    if (!ok) {
      std::string names;
      for (size_t i = 0; i < layout.names.size(); ++i) names += (i ? "," : "") + layout.names[i];
      SetFailure(
          failure, kTraverseBadColumnsMessage,
          "--columns " + *text + ": three column names or numbers expected" +
              (names.empty() ? std::string(" (the file has no header line)") : " (the header names " + names + ")"));
      return false;
    }
  }
  if (const std::string* text = FindArg(options, "--readings-per-metre")) {
    const auto parts = SplitComma(*text);
    bool ok = parts.size() == 2;
    // Both numbers are parsed before either is stored, so a bad second one leaves the settings as
    // they were.
    int values[2] = {0, 0};
    for (size_t i = 0; ok && i < 2; ++i) {
      const auto [ptr, ec] = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), values[i]);
      ok = ec == std::errc() && ptr == parts[i].data() + parts[i].size() && values[i] >= 1 &&
           values[i] <= kTraverseMaxReadingsPerMetre;
    }
    if (!ok) {
      SetFailure(failure, kTraverseBadReadingsMessage,
                 "--readings-per-metre " + *text + ": two whole numbers from 1 to " +
                     std::to_string(kTraverseMaxReadingsPerMetre) + " expected");
      return false;
    }
    settings.readings_x = values[0];
    settings.readings_y = values[1];
  }
  if (!TakeOrigin(options, settings.origin, failure)) return false;
  if (FindArg(options, kDummyOption.name)) {
    if (!TakeDummyRule(options, settings.rule, failure)) return false;
    // Decides whether ReadTraverseReadings hands on the rule or a null pointer.
    settings.has_rule = true;
  }
  return true;
}

void PutTraverseSettings(const TraverseSettings& settings, CommandArgs& options) {
  // Columns go out as 1-based numbers whatever the header calls them: the stored 0, 1, 2 become
  // "1,2,3".
  options.emplace_back("--columns", std::to_string(settings.columns[0] + 1) + "," +
                                        std::to_string(settings.columns[1] + 1) + "," +
                                        std::to_string(settings.columns[2] + 1));
  options.emplace_back("--readings-per-metre",
                       std::to_string(settings.readings_x) + "," + std::to_string(settings.readings_y));
  PutOrigin(settings.origin, options);
  if (settings.has_rule) PutDummyRule(settings.rule, options);
}

bool ReadTraverseReadings(const std::filesystem::path& file, const TraverseSettings& settings, const ImportRange& range,
                          TraverseReadings& out, ImportFailure& failure) {
  out = {};
  FileBytes buffer;
  FirstLine first;
  if (!LoadText(file, false, buffer, first, failure)) return false;
  const std::string_view bytes = buffer.View();
  out.layout = LayoutOf(bytes.substr(first.begin, first.end - first.begin));
  const Columns c{settings.columns[0], settings.columns[1], settings.columns[2],
                  std::max({settings.columns[0], settings.columns[1], settings.columns[2]})};
  // After a header the data begins at its line end, which ParsePart passes over as a blank line;
  // without one the first line is itself a reading.
  const size_t data_begin = out.layout.names.empty() ? first.begin : first.end;

  const size_t size = bytes.size() - data_begin;
  // hardware_concurrency may return 0 when the number is not known.
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  // One part per whole MiB, bounded by the processors and kMaxParts: 5 MiB on 4 processors make 4
  // parts, and less than 2 MiB makes one.
  const unsigned n =
      static_cast<unsigned>(std::clamp<size_t>(size / kMinPartBytes, 1, std::min<size_t>(hardware, kMaxParts)));
  std::vector<Part> parts(n);
  size_t from = data_begin;
  for (unsigned k = 0; k < n; ++k) {
    parts[k].begin = from;
    parts[k].end = k + 1 == n ? bytes.size() : PartStart(bytes, from, size / n);
    from = parts[k].end;
  }
  const DummyRule* rule = settings.has_rule ? &settings.rule : nullptr;
  if (n == 1) {
    ParsePart(bytes, out.layout.delimiter, c, rule, range, parts[0]);
  } else {
    // A thread writes to its own Part and only reads what is shared. All join at the end of this
    // block, before the parts are looked at.
    std::vector<std::jthread> threads;
    threads.reserve(n);
    for (unsigned k = 0; k < n; ++k)
      threads.emplace_back([&, k] { ParsePart(bytes, out.layout.delimiter, c, rule, range, parts[k]); });
  }
  bool first_part = true;
  // Taken in file order, and a part stops at its first fault, so the fault reported is the
  // earliest in the file.
  for (Part& part : parts) {
    if (part.error_at != std::string::npos) {
      SetFailure(failure, kTraverseNotValidMessage,
                 FileDetail(file, "line " + std::to_string(LineNumberAt(bytes, part.error_at)) + ": " + part.error));
      out = {};
      return false;
    }
    // The bounds of an empty part are zeros and would pull the grid towards the origin.
    if (part.readings.empty()) continue;
    if (first_part) {
      out.min_x = part.min_x, out.max_x = part.max_x, out.min_y = part.min_y, out.max_y = part.max_y;
      first_part = false;
    }
    out.min_x = std::min(out.min_x, part.min_x);
    out.max_x = std::max(out.max_x, part.max_x);
    out.min_y = std::min(out.min_y, part.min_y);
    out.max_y = std::max(out.max_y, part.max_y);
    out.count += static_cast<int64_t>(part.readings.size());
    out.parts.push_back(std::move(part.readings));
  }
  if (out.count == 0) {
    SetFailure(failure, kTraverseNotValidMessage, FileDetail(file, "the file holds no readings"));
    out = {};
    return false;
  }
  return true;
}

TraverseGridSize TraverseGridSizeOf(const TraverseReadings& data, int readings_x, int readings_y) {
  TraverseGridSize size;
  auto axis = [](double lo, double hi, int r, int64_t& metres, int64_t& cells) {
    const double span = (hi - lo) * r;
    // Far beyond any grid: held here so the arithmetic stays exact, and refused by the check.
    if (!(span < 1e9)) {
      metres = cells = int64_t{1} << 40;
      return;
    }
    // A span of 9.25 m at 2 readings per metre has 18 as its last index, so 19 cells are needed;
    // they are rounded up to 10 whole metres and 20 cells. A single position makes one metre.
    const int64_t needed = CellIndex(hi, lo, r) + 1;
    metres = (needed + r - 1) / r;
    cells = metres * r;
  };
  axis(data.min_x, data.max_x, readings_x, size.metres_x, size.columns);
  axis(data.min_y, data.max_y, readings_y, size.metres_y, size.rows);
  return size;
}

std::string CheckTraverseGridSize(const TraverseGridSize& size, int64_t readings) {
  return PointGridRefusal(size.columns, size.rows, readings);
}

bool BinTraverseReadings(const TraverseReadings& data, const TraverseSettings& settings, DataGrid& grid,
                         DataOrder& order, ImportFailure& failure) {
  const int rx = settings.readings_x, ry = settings.readings_y;
  const TraverseGridSize size = TraverseGridSizeOf(data, rx, ry);
  // Must come before the casts to int below, which the 2^40 of an enormous span would not survive,
  // and before memory is taken.
  if (const std::string why = CheckTraverseGridSize(size, data.count); !why.empty()) {
    SetFailure(failure, kCreateGridFailedMessage, why);
    return false;
  }
  if (!grid.Allocate(static_cast<int>(size.metres_x), static_cast<int>(size.metres_y), rx, ry, true)) {
    SetFailure(failure, kCreateGridFailedMessage,
               "no memory for " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + " cells");
    return false;
  }
  const int columns = grid.Width(), rows = grid.Height();
  const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
  struct Sum {
    // With 64 bits the sum holds as many 32-bit values as `count` can count.
    int64_t sum = 0;
    int32_t count = 0;  // valid readings; -1: only dummies so far
  };
  LargeVector<Sum> sums(cells);
  OrderFinder finder;
  for (const LargeVector<TraverseReading>& part : data.parts) {
    for (const TraverseReading& r : part) {
      // The grid was sized from the same bounds; the clamp keeps the index into `sums` inside it
      // whatever the rounding.
      const int64_t cx = std::clamp<int64_t>(CellIndex(r.x, data.min_x, rx), 0, columns - 1);
      const int64_t cy = std::clamp<int64_t>(CellIndex(r.y, data.min_y, ry), 0, rows - 1);
      // Rows count from the top and cy from the smallest y: with 20 rows and a bottom-left origin,
      // a cy of 0 goes to row 19.
      const int64_t row = settings.origin == PointOrigin::kBottomLeft ? rows - 1 - cy : cy;
      // Fed the row after the flip, so the start point is a corner of the grid as it is stored.
      finder.Add(static_cast<int32_t>(cx), static_cast<int32_t>(row));
      Sum& c = sums[static_cast<size_t>(cx + columns * row)];
      if (r.state == kCellValid) {
        // One valid reading outweighs the dummies of its cell: a dummy, 100 and 201 give a count
        // of 2, a sum of 301 and the value 150. A dummy coming later changes nothing.
        if (c.count < 0) c.count = 0;
        c.sum += r.value;
        ++c.count;
      } else if (c.count == 0) {
        c.count = -1;
      }
    }
  }
  std::span<DataPoint> out = grid.Cells();
  // A cell without readings matches neither case and stays as Allocate made it.
  for (size_t i = 0; i < cells; ++i) {
    if (sums[i].count > 0) {
      out[i].value = static_cast<int32_t>(sums[i].sum / sums[i].count);  // toward zero, as the conversion truncates
      out[i].state = kCellValid;
    } else if (sums[i].count < 0) {
      out[i].value = 0;
      out[i].state = kCellInvalid;
    }
  }
  grid.colours_stale = 1;
  order = finder.Order(columns, rows);
  return true;
}

bool ReadTraverseFile(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                      ImportOutput& out, ImportFailure& failure) {
  out = {};
  TraverseLayout layout;
  // The look comes first because column names need the header. A bad option or grid name is then
  // refused before the whole file is loaded.
  if (!LookAtTraverseFile(file, layout, failure)) return false;
  TraverseSettings settings;
  if (!TakeTraverseSettings(options, layout, settings, failure)) return false;
  ImportedGrid made;
  if (!TakeImportName(context.project, options, ImportNameFromFile(file), made.name, failure)) return false;
  TraverseReadings data;
  if (!ReadTraverseReadings(file, settings, context.range, data, failure)) return false;
  if (!BinTraverseReadings(data, settings, made.grid, made.order, failure)) {
    // BinTraverseReadings is not given the file, so its name is put before the detail here.
    failure.detail = FileDetail(file, failure.detail);
    return false;
  }
  out.grids.push_back(std::move(made));
  return true;
}

const ImporterInfo& TraverseImporter() {
  // Made on the first call and kept to the end of the program, so the reference can be held.
  static const ImporterInfo info{
      "traverse",
      "Import Traverse Data",
      "Delimited text of readings at irregular positions along traverses (comma, tab, semicolon or blanks between "
      "columns; an optional header line naming them), as instruments log them: every reading is binned into its "
      "cell at the readings per metre given, a cell taking the mean of its readings (cells without any stay "
      "empty), and the data order is worked out from the positions. Zeros are readings unless --dummy says "
      "otherwise.",
      kTraverseFilters,
      "csv",
      kTraverseOptions,
      &CanReadTraverse,
      &ReadTraverseFile,
  };
  return info;
}

}  // namespace tervalon
