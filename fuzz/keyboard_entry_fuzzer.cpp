// Readings typed one a line into the empty cells of a grid, as `tervalon-cli grid fill --from
// keyboard` takes them from standard input. The first bytes give the grid (as the other grid-fill
// targets make it) and the valid range (any two 32-bit values, as a project file may hold them);
// the first line is laid over the walking order as --order text, the other lines are typed. A line
// that reads is a reading of exactly its text within the range, or a positive count of invalid
// cells; the walk touches only empty cells and never more than there are.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/filters/filter_table.h"
#include "core/gridedit/grid_fill.h"
#include "core/imports/import_split.h"
#include "grid_fill_fuzz.h"
#include "round_trip.h"

namespace {

using tervalon::KeyboardLine;

void CheckLine(std::string_view line, const KeyboardLine& k, const tervalon::ImportRange& range) {
  switch (k.kind) {
    case KeyboardLine::Kind::kBad:
      FUZZ_REQUIRE(!k.cause.empty());
      break;
    case KeyboardLine::Kind::kInvalid:
      FUZZ_REQUIRE(k.count >= 1);
      break;
    case KeyboardLine::Kind::kEmpty:
      FUZZ_REQUIRE(line.find_first_not_of(" \t\r") == std::string_view::npos);
      break;
    case KeyboardLine::Kind::kReading: {
      const size_t first = line.find_first_not_of(" \t\r");
      const size_t last = line.find_last_not_of(" \t\r");
      const auto value = tervalon::ParseReading(line.substr(first, last - first + 1));
      FUZZ_REQUIRE(value && *value == k.value);
      FUZZ_REQUIRE(k.value >= int64_t{range.low} * 100 && k.value <= int64_t{range.high} * 100);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervalon;
  fuzz::FillCase c;
  if (!fuzz::MakeFillCase(data, size, c) || size < 8) return 0;
  ImportRange range;
  std::memcpy(&range.low, data, 4);
  std::memcpy(&range.high, data + 4, 4);
  std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);

  const size_t eol = std::min(text.find('\n'), text.size());
  DataOrder order = c.order;
  const DataOrder before = order;
  if (!ParseOrderText(text.substr(0, eol), order)) {
    FUZZ_REQUIRE(order == before);
  } else {
    FUZZ_REQUIRE(order.set == 1 && order.start_point >= 0 && order.start_point <= 3);
  }
  text.remove_prefix(std::min(eol + 1, text.size()));

  const int64_t empty = c.grid.CountEmpty();
  int64_t filled = 0;
  KeyboardWalk walk(c.grid, order);
  if (!walk.Start()) {
    FUZZ_REQUIRE(empty == 0);
    return 0;
  }
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const KeyboardLine k = ParseKeyboardLine(line, range);
    CheckLine(line, k, range);
    if (k.kind == KeyboardLine::Kind::kBad || walk.Ended()) break;
    if (k.kind == KeyboardLine::Kind::kEmpty) continue;
    const DataPoint* cell = c.grid.PointAt(walk.X(), walk.Y());
    FUZZ_REQUIRE(cell && cell->state == kCellEmpty);
    if (k.kind == KeyboardLine::Kind::kReading) {
      c.grid.SetValue(walk.X(), walk.Y(), k.value, kCellValid);
      ++filled;
    } else {
      const int64_t made = walk.FillInvalid(k.count);
      FUZZ_REQUIRE(made >= 1 && made <= k.count);
      filled += made;
    }
    walk.Next();
  }
  FUZZ_REQUIRE(filled <= empty && c.grid.CountEmpty() == empty - filled);
  const auto cells = c.grid.Cells();
  for (size_t i = 0; i < cells.size(); ++i)
    if (c.before[i].state != kCellEmpty) FUZZ_REQUIRE(cells[i] == c.before[i]);
  return 0;
}
