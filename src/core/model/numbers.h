#pragma once
// Numbers in document files, written and read the same way under every process locale.
// Writers use these instead of printf, which would follow LC_NUMERIC once Qt has set the locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tervalon {

// "%d" / "%hd" / "%ld": plain decimal.
std::string FormatInt(long long value);
// "%Lf": fixed notation with six decimals and '.' as the decimal point.
std::string FormatReal(double value);

// Decimal integer conversion of a value: skips leading white space, takes an optional sign and
// the digits after it, ignores the rest; 0 when no digit follows. Values beyond 32 bits saturate.
int32_t ParseInt(std::string_view text);
// As ParseInt, then narrowed to 16 bits the way a C cast narrows (wraps modulo 2^16).
int16_t ParseInt16(std::string_view text);
// Decimal real conversion with '.' as the point whatever the locale; 0 when nothing converts.
double ParseReal(std::string_view text);

// Strict conversions for other programs' files, where a damaged number must be noticed rather
// than read as 0: the whole text, after leading and trailing blanks (spaces, tabs, CR, LF) are
// set aside, must be one number. An optional sign, then digits (and for reals a '.' fraction and
// an exponent); '.' is the decimal point under every locale. Nothing when the text is empty,
// holds anything else, or (for integers) lies outside 32 bits; reals also refuse infinities,
// NaN, hexadecimal forms and magnitudes a double cannot hold (beyond its largest value, or so
// small that even the smallest subnormal is too large: such a number in a survey file is damage).
std::optional<int32_t> ParseIntStrict(std::string_view text);
std::optional<double> ParseRealStrict(std::string_view text);

// A reading in hundredths as text with two decimals: 1234 "12.34", -5 "-0.05", 0 "0.00". Exact
// integer arithmetic, the same under every locale.
std::string FormatHundredths(int64_t hundredths);

// A file-format version "major.minor".
struct FileVersion {
  int16_t major = 0;
  int16_t minor = 0;
  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// The version this program writes: 1.3.
inline constexpr FileVersion kProgramVersion{1, 3};

// Splits a VERSION value at its first '.'. Gives false when `need_both` is set and either part is
// missing; otherwise a missing part reads as 0.
bool ParseVersion(std::string_view text, FileVersion& out, bool need_both);
std::string FormatVersion(FileVersion v);
// True when `file` is newer than `program` (a greater major, or the same major and a greater minor).
bool IsNewer(FileVersion file, FileVersion program = kProgramVersion);

}  // namespace tervalon
