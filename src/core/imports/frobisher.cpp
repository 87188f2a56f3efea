/*
 * Turns a text file of grid blocks into data grids, one per block. A single line-by-line walk with
 * three states (between grids, in a header, in the readings) serves two uses: given an output it
 * allocates and fills the grids, without one it only checks the layout and counts readings. A
 * reading's cell follows from the order of the lines and the chosen data order; the X and Y
 * printed in the line are not used. Name and order are settled before the walk starts, and a
 * failed walk leaves the output empty.
 */
#include "core/imports/frobisher.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "core/imports/import_lines.h"
#include "core/model/grid_limits.h"
#include "core/model/project_file.h"

namespace tervalon {

namespace {

constexpr std::string_view kStartLine = "++ Start of Grid ++";
// Compared with the start of the untrimmed line, last blank included; whatever follows that blank
// may differ from file to file.
constexpr std::string_view kReadingHeader = "# Reading, X in m, Y in m, ";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The result points into the argument's characters and must not outlive them.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// "**", blanks (a tab as written), then `word`.
bool IsStarLine(std::string_view line, std::string_view word) {
  if (line.substr(0, 2) != "**") return false;
  line.remove_prefix(2);
  if (line.empty() || !IsBlank(line.front())) return false;
  // Only the beginning is compared, so the sizes or rates may follow the word on the same line.
  return Trim(line).substr(0, word.size()) == word;
}

// The whole number after `key` (blanks allowed before it); false when the key is missing or no
// number follows.
bool NumberAfter(std::string_view line, std::string_view key, int& value) {
  // The first occurrence counts, wherever it stands in the line, so two keys can be read from one
  // line in either order.
  const size_t at = line.find(key);
  if (at == std::string_view::npos) return false;
  std::string_view rest = line.substr(at + key.size());
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  // Takes a minus sign but no plus sign, and fails on a number too large for int. The range is
  // left to the caller, which has to refuse 0 and negatives itself.
  const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (ec != std::errc() || ptr == rest.data()) return false;
  // "20.0" is a whole number; "20.5" is not.
  std::string_view after(ptr, static_cast<size_t>(rest.data() + rest.size() - ptr));
  if (!after.empty() && after.front() == '.') {
    after.remove_prefix(1);
    while (!after.empty() && after.front() == '0') after.remove_prefix(1);
    // For "20.0" nothing is left after the zeros and 20 stands; for "20.50" the 5 is left and the
    // line is refused, though `value` already holds 20. Other text, such as a comma or a unit, may
    // follow.
    if (!after.empty() && after.front() >= '1' && after.front() <= '9') return false;
  }
  return true;
}

bool ValidReadingsPerMetre(int r) {
  return r == 1 || r == 2 || r == 4 || r == 8 || r == 16;
}

// The reading line's fourth and fifth comma-separated fields.
void ValueAndNote(std::string_view line, std::string_view& value, std::string_view& note) {
  // Cleared first, so a line with too few fields gives empty views and not those of an earlier
  // reading. "7,0.25,1.5, 3.2 ,Dummy" gives "3.2" and "Dummy".
  value = note = {};
  size_t start = 0;
  for (int field = 0; field < 5; ++field) {
    const size_t end = line.find(',', start);
    const std::string_view f = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (field == 3) value = Trim(f);
    if (field == 4) note = f;
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// Looks for the words anywhere in the note and minds their case, so the note needs no trimming.
bool IsDummyNote(std::string_view note) {
  for (std::string_view word : {"Marked", "Dummy", "Skip"})
    if (note.find(word) != std::string_view::npos) return true;
  return false;
}

struct StartName {
  std::string_view text;
  int16_t corner;
};
// Used in both directions, from option text to corner and back, so that a written order reads back
// the same.
constexpr std::array<StartName, 4> kStarts{{
    {"tl", kStartTopLeft},
    {"tr", kStartTopRight},
    {"bl", kStartBottomLeft},
    {"br", kStartBottomRight},
}};

constexpr std::array<CommandOption, 4> kFrobisherOptions{{
    {"--start", "tl|tr|bl|br", "corner of each grid's first reading; default bl"},
    {"--along", "x|y", "traverses run along x (horizontal progression) or along y; default x"},
    {"--zigzag", "", "each traverse runs opposite to the previous one (the default)"},
    {"--parallel", "", "all traverses run the same way"},
}};

constexpr std::array<ImportFileFilter, 1> kFrobisherFilters{{
    {"Frobisher Data Files (*.txt)", "*.txt"},
}};

// Claims a file only if the start line is among its first 50 lines. A line the reader cannot
// deliver, such as one over the limit, ends the search as the end of the file does.
bool CanReadFrobisher(const std::filesystem::path& file) {
  ImportLineReader reader(kFrobisherMaxLine);
  std::string cause;
  if (!reader.Open(file, cause)) return false;
  std::string_view line;
  for (int i = 0; i < 50 && reader.Next(line) == ImportLineReader::Result::kLine; ++i)
    if (Trim(line) == kStartLine) return true;
  return false;
}

// Walks the file's layout, making the grids as it goes when asked to.
class BlockReader {
 public:
  BlockReader(const std::filesystem::path& file, const ImportContext& context, ImportFailure& failure)
      : file_(file), context_(context), failure_(failure), reader_(kFrobisherMaxLine) {}

  // `blocks` and `out` may each be null. Without `out`, the order and prefix play no part and no
  // grid is allocated, but the checks on header, size and reading count are the same.
  bool Read(const std::string& prefix, const DataOrder& order, std::vector<FrobisherBlock>* blocks, ImportOutput* out) {
    std::string cause;
    if (!reader_.Open(file_, cause)) return Fail(cause, false);
    enum class State { kBetween, kHeader, kData } state = State::kBetween;
    FrobisherBlock block;
    bool have_rates = false, have_size = false;
    int count = 0;  // grids complete
    int number = 1;
    // Names given out during this walk: the new grids are not in the project yet, so a look there
    // alone would not find them.
    std::vector<std::string> names;
    ImportedGrid grid;
    std::string_view line;
    for (;;) {
      const auto result = reader_.Next(line);
      if (result == ImportLineReader::Result::kEnd) break;
      if (result != ImportLineReader::Result::kLine) return Fail(reader_.Cause(result), false);
      const std::string_view trimmed = Trim(line);
      // Tested before the state, so that a start line inside an unfinished grid is an error and is
      // not passed over as an unknown line.
      if (trimmed == kStartLine) {
        if (state != State::kBetween) return Fail("a grid starts before the previous one has ended");
        state = State::kHeader;
        // Each grid must state its own rates and size; nothing carries over from the block before.
        block = {};
        have_rates = have_size = false;
        continue;
      }
      switch (state) {
        case State::kBetween:
          break;
        case State::kHeader:
          // The two header lines may come in either order, and lines matching none of the three
          // forms are skipped.
          if (IsStarLine(line, "Read/m")) {
            if (!NumberAfter(line, "X dir=", block.readings_x) || !NumberAfter(line, "Y dir=", block.readings_y) ||
                !ValidReadingsPerMetre(block.readings_x) || !ValidReadingsPerMetre(block.readings_y))
              return Fail("X dir= and Y dir= must give 1, 2, 4, 8 or 16 readings per metre");
            have_rates = true;
          } else if (IsStarLine(line, "Grid")) {
            if (!NumberAfter(line, "X size=", block.size_x) || !NumberAfter(line, "Y size=", block.size_y) ||
                block.size_x < 1 || block.size_y < 1)
              return Fail("X size= and Y size= must give whole metres above 0");
            have_size = true;
          } else if (line.substr(0, kReadingHeader.size()) == kReadingHeader) {
            if (!have_rates) return Fail("no \"Read/m\" line before the readings");
            if (!have_size) return Fail("no \"Grid\" line before the readings");
            // Widened before multiplying: a size near the int limit times 16 would overflow an
            // int. 20 m at 4 readings per metre gives 80 columns.
            const int64_t columns = int64_t{block.size_x} * block.readings_x;
            const int64_t rows = int64_t{block.size_y} * block.readings_y;
            if (!FitsGridLimits(columns, rows))
              return Fail(std::to_string(columns) + " x " + std::to_string(rows) + " readings: more than a grid holds");
            if (out && !StartGrid(block, order, prefix, names, number, grid)) return false;
            state = State::kData;
          }
          break;
        case State::kData:
          // An empty line closes the grid, so one among the readings fails as a short block.
          // Testing it first also makes sure that line.front() below has a character to read.
          if (trimmed.empty()) {
            if (!EndGrid(block, blocks, out, grid)) return false;
            ++count;
            state = State::kBetween;
          } else if (line.front() >= '0' && line.front() <= '9') {
            // Counted before it is stored, so a surplus line is refused before it reaches the
            // grid. Lines not starting with a digit are neither counted nor stored.
            if (++block.readings > block.Expected()) return Fail(TooMany(block));
            if (out && !Put(line, grid)) return false;
          }
          break;
      }
    }
    // A last grid complete up to the end of the file, without its empty line, is taken.
    if (state == State::kData && block.readings == block.Expected()) {
      if (!EndGrid(block, blocks, out, grid)) return false;
      ++count;
      state = State::kBetween;
    }
    // Reached with the header unfinished or with fewer readings than the grid needs.
    if (state != State::kBetween) return Fail("the file ends inside a grid");
    if (count == 0) return Fail("no \"" + std::string(kStartLine) + "\" line: the file holds no grid");
    return true;
  }

 private:
  // Returns false so that callers can report and leave in one statement. `at_line` is false where
  // the file could not be opened or a line could not be read, and the cause then stands without a
  // line number.
  bool Fail(const std::string& cause, bool at_line = true) {
    failure_.message = std::string(kFrobisherErrorMessage);
    failure_.general.clear();
    failure_.detail = file_.filename().string() + ": " +
                      (at_line ? "line " + std::to_string(reader_.LineNumber()) + ": " : std::string()) + cause;
    return false;
  }

  static std::string TooMany(const FrobisherBlock& b) {
    return "more reading lines than the grid's " + std::to_string(b.size_x) + " x " + std::to_string(b.size_y) +
           " m at " + std::to_string(b.readings_x) + " x " + std::to_string(b.readings_y) + " readings per metre (" +
           std::to_string(b.Expected()) + ")";
  }

  bool StartGrid(const FrobisherBlock& block, const DataOrder& order, const std::string& prefix,
                 std::vector<std::string>& names, int& number, ImportedGrid& grid) {
    grid = {};
    grid.name = FrobisherGridName(context_.project, names, prefix, number);
    names.push_back(grid.name);
    grid.order = order;
    // Traverses along y: the block's axes are exchanged.
    const bool along_x = order.horizontal != 0;
    // A block of 20 x 30 m at 4 x 1 readings per metre, walked along y, is allocated as 30 x 20 m
    // at 1 x 4.
    const bool made = along_x
                          ? grid.grid.Allocate(block.size_x, block.size_y, block.readings_x, block.readings_y, true)
                          : grid.grid.Allocate(block.size_y, block.size_x, block.readings_y, block.readings_x, true);
    if (!made) {
      failure_.message = "Failed to create new data grid";
      failure_.general = std::string(kFrobisherImportFailedMessage);
      failure_.detail = grid.name;
      return false;
    }
    // Makes the first Put of this grid begin a new walk; otherwise it would go on from the
    // previous grid's.
    walk_started_ = false;
    return true;
  }

  // Moves the walk on one step before looking at the reading, so dummies and readings past the
  // edge use up their position too and the later ones stay in place.
  bool Put(std::string_view line, ImportedGrid& grid) {
    int x = 0, y = 0;
    // The order is passed with the first reading of a grid only; null afterwards continues the
    // walk already begun.
    const bool more = grid.grid.NextInOrder(walk_started_ ? nullptr : &grid.order, x, y);
    walk_started_ = true;
    if (!more) return Fail("the walk in the chosen order has no cell left for this reading");
    DataPoint* cell = grid.grid.PointAt(x, y);
    if (!cell) return true;  // a sensor's position past the edge
    std::string_view value, note;
    ValueAndNote(line, value, note);
    // The note wins over the value: a marked reading becomes a dummy even if its number is good.
    if (IsDummyNote(note)) {
      cell->value = 0;
      cell->state = kCellInvalid;
      return true;
    }
    static constexpr DummyRule kNonNumericOnly{0, DummyMode::kNonNumericOnly};
    const DataPoint p = ConvertReading(value, &kNonNumericOnly, context_.range);
    cell->value = p.value;
    cell->state = p.state;
    return true;
  }

  bool EndGrid(const FrobisherBlock& block, std::vector<FrobisherBlock>* blocks, ImportOutput* out,
               ImportedGrid& grid) {
    // Only too few readings can show here, as Read has already refused a surplus line.
    if (block.readings != block.Expected())
      return Fail(std::to_string(block.readings) + " reading lines where the grid's " + std::to_string(block.size_x) +
                  " x " + std::to_string(block.size_y) + " m at " + std::to_string(block.readings_x) + " x " +
                  std::to_string(block.readings_y) + " readings per metre need " + std::to_string(block.Expected()));
    if (blocks) blocks->push_back(block);
    if (out) {
      grid.grid.colours_stale = 1;
      out->grids.push_back(std::move(grid));
      // A moved-from grid has no dependable content, so it is replaced by an empty one.
      grid = {};
    }
    return true;
  }

  // References to the caller's objects, which must outlive the reader.
  const std::filesystem::path& file_;
  const ImportContext& context_;
  ImportFailure& failure_;
  ImportLineReader reader_;
  bool walk_started_ = false;
};

}  // namespace

// The order used where no option says otherwise; it has to agree with the defaults named in the
// option texts above.
DataOrder FrobisherDefaultOrder() {
  DataOrder order;
  order.set = 1;
  order.bi_directional = 1;
  order.horizontal = 1;
  order.start_point = kStartBottomLeft;
  order.sensors = 1;
  return order;
}

// Counts up from `number` past the project's own name, its entries and the names in `taken`.
// `number` stays at the one used, so the caller must add the name to `taken` before asking again.
// With "A1" in the project, prefix "A" and number 1 give "A2".
std::string FrobisherGridName(const ProjectFile& project, const std::vector<std::string>& taken,
                              const std::string& prefix, int& number) {
  for (;; ++number) {
    std::string name = prefix + std::to_string(number);
    if (name == project.Name() || project.FindEntry(name)) continue;
    if (std::find(taken.begin(), taken.end(), name) != taken.end()) continue;
    return name;
  }
}

std::string FrobisherImportedMessage(int grids) {
  char text[64];
  std::snprintf(text, sizeof text, "%d grids imported", grids);
  return text;
}

// Options not given keep the caller's values, and of repeated or opposing ones the last wins.
// Other names are passed over, since the same list also carries the grid name. On failure, options
// before the bad one have already been applied.
bool TakeFrobisherOrder(const CommandArgs& options, DataOrder& order, ImportFailure& failure) {
  for (const auto& option : options) {
    const std::string& name = option.first;
    const std::string& value = option.second;
    if (name == "--zigzag" || name == "--parallel") {
      order.bi_directional = name == "--zigzag";
    } else if (name == "--along") {
      if (value != "x" && value != "y") {
        failure = {"Invalid data order", {}, "--along " + value + ": x or y expected"};
        return false;
      }
      order.horizontal = value == "x";
    } else if (name == "--start") {
      const auto it = std::find_if(kStarts.begin(), kStarts.end(), [&](const StartName& s) { return s.text == value; });
      if (it == kStarts.end()) {
        failure = {"Invalid data order", {}, "--start " + value + ": tl, tr, bl or br expected"};
        return false;
      }
      order.start_point = it->corner;
    }
  }
  order.set = 1;
  return true;
}

// The counterpart of TakeFrobisherOrder. A corner not in the table writes no --start, and the
// number of sensors is not written at all.
void PutFrobisherOrder(const DataOrder& order, CommandArgs& options) {
  for (const StartName& s : kStarts)
    if (s.corner == order.start_point) options.emplace_back("--start", std::string(s.text));
  options.emplace_back("--along", order.horizontal ? "x" : "y");
  options.emplace_back(order.bi_directional ? "--zigzag" : "--parallel", "");
}

bool ReadFrobisherBlocks(const std::filesystem::path& file, const ImportContext& context, const std::string& prefix,
                         const DataOrder& order, std::vector<FrobisherBlock>* blocks, ImportOutput* out,
                         ImportFailure& failure) {
  BlockReader reader(file, context, failure);
  if (reader.Read(prefix, order, blocks, out)) return true;
  // Grids finished before the failure are dropped, so an import is complete or empty; entries
  // already added to `blocks` stay.
  if (out) *out = {};
  return false;
}

bool ReadFrobisherFile(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                       ImportOutput& out, ImportFailure& failure) {
  out = {};
  std::string prefix;
  // The file's name serves as the suggestion for the prefix that each grid's number is added to.
  if (!TakeImportName(context.project, options, ImportNameFromFile(file), prefix, failure)) {
    failure.general = std::string(kFrobisherErrorMessage);
    return false;
  }
  DataOrder order = FrobisherDefaultOrder();
  if (!TakeFrobisherOrder(options, order, failure)) return false;
  if (!ReadFrobisherBlocks(file, context, prefix, order, nullptr, &out, failure)) return false;
  out.done_message = std::to_string(out.grids.size()) + " grids imported";
  return true;
}

const ImporterInfo& FrobisherImporter() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const ImporterInfo info{
      "frobisher",
      "Import Frobisher Data File",
      "Frobisher data file: blocks of numbered readings, each a grid (\"++ Start of Grid ++\", its readings per "
      "metre and size, its reading lines, an empty line), made into one data grid per block named with --name "
      "and a number; the readings are laid in the data order given (default zig-zag along x from the bottom left).",
      kFrobisherFilters,
      "txt",
      kFrobisherOptions,
      &CanReadFrobisher,
      &ReadFrobisherFile,
  };
  return info;
}

}  // namespace tervalon
