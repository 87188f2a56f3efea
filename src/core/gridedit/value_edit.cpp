#include "core/gridedit/value_edit.h"

#include <algorithm>
#include <limits>

namespace tervalon {

namespace {

int ClampDecimals(int decimals) {
  return std::clamp(decimals, 0, 2);
}

int64_t Pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

}  // namespace

int32_t ClampToValueRange(int64_t value, const ValueEditRange& range) {
  const int64_t lo = int64_t{std::min(range.lo, range.hi)} * 100;
  const int64_t hi = int64_t{std::max(range.lo, range.hi)} * 100;
  const int64_t v = std::clamp(value, lo, hi);
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

ShownValue ShowValue(int32_t value, int decimals, const ValueEditRange& range) {
  const int d = ClampDecimals(decimals);
  ShownValue s;
  s.value = ClampToValueRange(value, range);
  s.text = std::to_string(s.value / Pow10(2 - d));
  return s;
}

ReadValueResult ReadValue(std::string_view shown_text, int decimals, const ValueEditRange& range) {
  const int d = ClampDecimals(decimals);
  std::string_view line = shown_text.substr(0, shown_text.find_first_of("\r\n"));
  line = line.substr(0, std::min<size_t>(line.size(), kValueEditReadLength));

  bool negative = false;
  for (char c : line)
    if (c == '-') negative = !negative;

  // The bound of the sign's side in hundredths, then in typed units (10^-d): magnitudes above it
  // lose their last digits. Since every longer run of digits is at least as large as the run it
  // extends, the kept digits are the longest leading run not above the bound, found in one pass
  // without ever holding a number larger than the bound.
  const int64_t bound_hundredths =
      negative ? std::max<int64_t>(-int64_t{range.lo} * 100, 0) : std::max<int64_t>(int64_t{range.hi} * 100, 0);
  const int64_t scale = Pow10(2 - d);
  const int64_t bound = std::min<int64_t>(bound_hundredths, std::numeric_limits<int32_t>::max()) / scale;
  int64_t n = 0;
  for (char c : line) {
    if (c < '0' || c > '9') continue;
    const int64_t next = n * 10 + (c - '0');
    if (next > bound) break;
    n = next;
  }

  ReadValueResult r;
  const int64_t unit = Pow10(d);
  std::string text = negative ? "-" : "";
  text += std::to_string(n / unit);
  if (d > 0) {
    std::string fraction = std::to_string(n % unit);
    text += '.';
    text.append(static_cast<size_t>(d) - fraction.size(), '0');
    text += fraction;
  }
  r.rewritten = text != shown_text;
  r.text = std::move(text);
  const int length = static_cast<int>(r.text.size());
  r.selection_start = r.selection_end = length;
  if (n == 0) r.selection_start = negative ? 1 : 0;
  r.value = static_cast<int32_t>(negative ? -n * scale : n * scale);
  r.max_length = std::max(kValueEditMaxLength, length);
  return r;
}

}  // namespace tervalon
