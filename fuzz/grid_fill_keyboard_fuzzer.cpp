// Typed readings for keyboard entry without a window (tervalon-cli grid fill --from keyboard): the
// first bytes set up a small grid as the other grid-fill targets do, the rest are the lines. Every
// line is a reading, an invalid run, an empty line or refused with a cause; readings land only in
// cells that were empty and lie within the valid range.
#include <string_view>

#include "core/gridedit/grid_fill.h"
#include "fuzz_input.h"
#include "grid_fill_fuzz.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tervalon::fuzz::FillCase c;
  if (!tervalon::fuzz::MakeFillCase(data, size, c)) return 0;
  const tervalon::ImportRange range{};
  tervalon::KeyboardWalk walk(c.grid, c.order);
  bool more = walk.Start();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (more && !text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const tervalon::KeyboardLine k = tervalon::ParseKeyboardLine(text.substr(0, end), range);
    text.remove_prefix(std::min(end + 1, text.size()));
    FUZZ_REQUIRE((k.kind == tervalon::KeyboardLine::Kind::kBad) == !k.cause.empty());
    if (k.kind == tervalon::KeyboardLine::Kind::kReading) {
      FUZZ_REQUIRE(k.value >= range.low * 100 && k.value <= range.high * 100);
      c.grid.SetValue(walk.X(), walk.Y(), k.value, tervalon::kCellValid);
    } else if (k.kind == tervalon::KeyboardLine::Kind::kInvalid) {
      FUZZ_REQUIRE(k.count >= 1);
      FUZZ_REQUIRE(walk.FillInvalid(k.count) <= k.count);
    } else {
      continue;
    }
    more = walk.Next();
  }
  const auto cells = c.grid.Cells();
  for (size_t i = 0; i < cells.size(); ++i)
    if (c.before[i].state != tervalon::kCellEmpty) FUZZ_REQUIRE(cells[i] == c.before[i]);
  return 0;
}
