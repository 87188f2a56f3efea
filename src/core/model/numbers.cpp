/*
 * Turns numbers into text and back through to_chars and from_chars, which ignore the process
 * locale. The parsers come in two kinds: ParseInt, ParseInt16 and ParseReal give a number for any
 * text, while the strict pair gives nothing unless the whole text is one number. Versions are
 * built on the lenient integers, and no function keeps state between calls.
 */
#include "core/model/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tervalon {

std::string FormatInt(long long value) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
  // of room and its error code is not tested.
  std::array<char, 24> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), res.ptr);
}

std::string FormatReal(double value) {
  if (!std::isfinite(value)) value = 0.0;  // "%Lf" of inf/nan would not read back as a number
  // The largest double has 309 digits before the point; sign, point and six decimals bring that to
  // 317.
  std::array<char, 400> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 6);
  return std::string(buf.data(), res.ptr);
}

namespace {
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

int32_t ParseInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t v = 0;
  // One more than the largest int32_t, so that -2147483648 stays reachable; the positive side is
  // cut back after the sign is applied.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Clamping inside the loop keeps v * 10 from overflowing 64 bits however many digits follow.
    if (v > kLimit) v = kLimit;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// 40000 becomes -25536. Saturation comes first, so 3000000000 turns into 2147483647 and then into
// -1.
int16_t ParseInt16(std::string_view text) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(ParseInt(text)) & 0xFFFFu));
}

double ParseReal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  // from_chars accepts no '+', so the sign is taken off here and put back at the end.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0.0;  // "--1" does not convert
  double v = 0.0;
  auto res = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Keep strtod's behaviour: overflow gives a huge value of the right sign, underflow zero.
    v = std::numeric_limits<double>::max();
    // from_chars reports both directions alike and leaves v alone, so the exponent's sign decides:
    // 1e999 gives the largest double, 1e-999 gives 0.
    bool tiny = false;
    for (const char* p = text.data() + i; p < res.ptr; ++p)
      if (*p == 'e' || *p == 'E') tiny = p + 1 < res.ptr && p[1] == '-';
    if (tiny) v = 0.0;
  } else if (res.ec != std::errc()) {
    return 0.0;
  }
  return negative ? -v : v;
}

namespace {
// Form feed and vertical tab are not in this set, unlike in IsSpace, so the strict parsers refuse
// them.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}
}  // namespace

std::optional<int32_t> ParseIntStrict(std::string_view text) {
  text = TrimBlanks(text);
  // from_chars takes '-' but no '+'; after a '+' no further sign may follow ("+-1").
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  int32_t v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  // from_chars stops at the first character it cannot use, so 12a converts to 12 but ends short of
  // the text and is refused.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseRealStrict(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  // Only digits, a point, an exponent and signs: from_chars would also take "inf" and "nan".
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return std::nullopt;
  const size_t first = text.front() == '-' ? 1 : 0;
  if (first >= text.size() || !((text[first] >= '0' && text[first] <= '9') || text[first] == '.')) return std::nullopt;
  double v = 0.0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string FormatHundredths(int64_t hundredths) {
  const bool negative = hundredths < 0;
  // Through unsigned, so that the most negative value has a magnitude too.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(hundredths) : static_cast<uint64_t>(hundredths);
  std::array<char, 32> buf{};
  char* p = buf.data();
  // The sign is written apart because the whole part may be 0: for -5 the magnitude 5 gives 0,
  // then 0 and 5, so -0.05.
  if (negative) *p++ = '-';
  p = std::to_chars(p, buf.data() + buf.size(), magnitude / 100).ptr;
  *p++ = '.';
  *p++ = static_cast<char>('0' + magnitude % 100 / 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return std::string(buf.data(), p);
}

bool ParseVersion(std::string_view text, FileVersion& out, bool need_both) {
  size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    if (need_both) return false;
    out = {ParseInt16(text), 0};
    return true;
  }
  // Only the first point splits: in 1.3.7 the minor part is 3.7, which ParseInt16 reads as 3.
  std::string_view major = text.substr(0, dot), minor = text.substr(dot + 1);
  if (need_both && (major.empty() || minor.empty())) return false;
  out = {ParseInt16(major), ParseInt16(minor)};
  return true;
}

std::string FormatVersion(FileVersion v) {
  return FormatInt(v.major) + "." + FormatInt(v.minor);
}

bool IsNewer(FileVersion file, FileVersion program) {
  // The parts compare as whole numbers, not as a decimal fraction, so 1.10 is newer than 1.3.
  return file.major > program.major || (file.major == program.major && file.minor > program.minor);
}

}  // namespace tervalon
