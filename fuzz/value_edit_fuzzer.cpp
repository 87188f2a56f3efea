// The value edit box's reading of typed text. The first byte picks the decimals, the next eight
// the valid range (two 32-bit bounds, any values); the rest is read once as pasted text and then
// typed key by key as the box would take it (appended at the caret, or replacing the selection
// after a zero). Every result must be well formed, stay within the bound of its sign, fit the
// length the box is told to allow, and read again unchanged: the box skips the change its own
// rewrite makes, which is only sound when a second read would not rewrite again.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "core/gridedit/value_edit.h"
#include "round_trip.h"

namespace {

using tervalon::ReadValue;
using tervalon::ReadValueResult;
using tervalon::ValueEditRange;

int64_t Pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

void Check(const ReadValueResult& r, int decimals, const ValueEditRange& range) {
  const int d = decimals < 0 ? 0 : decimals > 2 ? 2 : decimals;
  const int length = static_cast<int>(r.text.size());
  FUZZ_REQUIRE(length <= r.max_length);
  FUZZ_REQUIRE(r.max_length >= tervalon::kValueEditMaxLength);
  FUZZ_REQUIRE(0 <= r.selection_start && r.selection_start <= r.selection_end && r.selection_end <= length);

  // The text is [-]digits[.d digits] and says the value.
  std::string_view t = r.text;
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  FUZZ_REQUIRE(!t.empty());
  int64_t n = 0;
  int point = -1;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '.') {
      FUZZ_REQUIRE(point < 0);
      point = static_cast<int>(i);
      continue;
    }
    FUZZ_REQUIRE(t[i] >= '0' && t[i] <= '9');
    FUZZ_REQUIRE(n <= std::numeric_limits<int32_t>::max());
    n = n * 10 + (t[i] - '0');
  }
  FUZZ_REQUIRE(d == 0 ? point < 0 : point >= 1 && static_cast<int>(t.size()) - point - 1 == d);
  const int64_t value = (negative ? -n : n) * Pow10(2 - d);
  FUZZ_REQUIRE(value == r.value);

  const int64_t bound = negative ? -int64_t{range.lo} * 100 : int64_t{range.hi} * 100;
  FUZZ_REQUIRE(n == 0 || n * Pow10(2 - d) <= bound);

  // A second read keeps it as it is.
  const ReadValueResult again = ReadValue(r.text, decimals, range);
  FUZZ_REQUIRE(!again.rewritten);
  FUZZ_REQUIRE(again.text == r.text);
  FUZZ_REQUIRE(again.value == r.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const int decimals = static_cast<int>(data[0] % 4) - (data[0] >= 252 ? 5 : 0);  // 0..3, a few below 0
  ValueEditRange range;
  std::memcpy(&range.lo, data + 1, 4);
  std::memcpy(&range.hi, data + 5, 4);
  const std::string_view text(reinterpret_cast<const char*>(data + 9), size - 9);

  Check(ReadValue(text, decimals, range), decimals, range);

  // Typed key by key, as the box takes keys: at most its length limit, at most 64 keys.
  ReadValueResult r = ReadValue(tervalon::ShowValue(0, decimals, range).text, decimals, range);
  Check(r, decimals, range);
  for (size_t i = 0; i < text.size() && i < 64; ++i) {
    std::string shown = r.value == 0 ? r.text.substr(0, static_cast<size_t>(r.selection_start)) + text[i] +
                                           r.text.substr(static_cast<size_t>(r.selection_end))
                                     : r.text + text[i];
    if (static_cast<int>(shown.size()) > r.max_length) continue;  // the box refuses the key
    r = ReadValue(shown, decimals, range);
    Check(r, decimals, range);
  }
  return 0;
}
