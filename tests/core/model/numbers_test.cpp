// Strict number parsing for other programs' files, and the one text of a reading in hundredths.
#include "core/model/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "support/scoped_locale.h"

namespace tervalon {
namespace {

struct IntCase {
  const char* text;
  std::optional<int32_t> want;
};
const IntCase kIntCases[] = {
    {"0", 0},
    {"42", 42},
    {"-42", -42},
    {"+42", 42},
    {"007", 7},
    {"  12\t", 12},  // blanks around a number are not part of it
    {"12\r", 12},    // a CR LF line end left on the value
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"2147483648", std::nullopt},  // beyond 32 bits: an error, not a saturated value
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"- 1", std::nullopt},
    {"12abc", std::nullopt},  // trailing text is an error, not 12
    {"abc", std::nullopt},    // no number is an error, not 0
    {"1.5", std::nullopt},
    {"1e3", std::nullopt},
    {"0x10", std::nullopt},
    {"1 2", std::nullopt},
    {"1,000", std::nullopt},
};

struct RealCase {
  const char* text;
  std::optional<double> want;
};
const RealCase kRealCases[] = {
    {"0", 0.0},
    {"1.5", 1.5},
    {"-1.5", -1.5},
    {"+1.5", 1.5},
    {".5", 0.5},
    {"5.", 5.0},
    {"-.25", -0.25},
    {"1e3", 1000.0},
    {"1E-2", 0.01},
    {"2.5e+2", 250.0},
    {" 451234.500000 ", 451234.5},
    {"12\r", 12.0},
    {"1,5", std::nullopt},  // a decimal comma is no decimal point, whatever the locale
    {"1.5x", std::nullopt},
    {"x1.5", std::nullopt},
    {"", std::nullopt},
    {".", std::nullopt},
    {"-", std::nullopt},
    {"e5", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"--1", std::nullopt},
    {"+-1", std::nullopt},
    {"1.2.3", std::nullopt},
    {"inf", std::nullopt},
    {"-infinity", std::nullopt},
    {"nan", std::nullopt},
    {"0x1p3", std::nullopt},
    {"1e999", std::nullopt},  // beyond a double
    {"1e-400", std::nullopt},
    {"4.9e-324", 4.9e-324},  // the smallest subnormal still converts
    {"1 2", std::nullopt},
};

void CheckTables(const std::string& where) {
  for (const IntCase& c : kIntCases) EXPECT_EQ(ParseIntStrict(c.text), c.want) << where << " \"" << c.text << "\"";
  for (const RealCase& c : kRealCases) EXPECT_EQ(ParseRealStrict(c.text), c.want) << where << " \"" << c.text << "\"";
}

TEST(StrictNumbers, WholeTextIsOneNumberOrNothing) {
  CheckTables("C locale");
}

// Qt sets the user's locale; a strtod-based parser would then read "1.5" as 1 followed by text
// and accept "1,5".
TEST(StrictNumbers, IgnoreTheLocale) {
  test::ScopedLocale german("de_DE.UTF-8");
  if (!german.HasDecimalComma()) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  CheckTables("de_DE.UTF-8");
}

TEST(StrictNumbers, LenientFormsAreUnchanged) {
  // What stored files rely on: trailing text ignored, nothing converted gives 0.
  EXPECT_EQ(ParseInt("12abc"), 12);
  EXPECT_EQ(ParseInt("abc"), 0);
  EXPECT_EQ(ParseInt("99999999999"), INT32_MAX);
  EXPECT_EQ(ParseReal("1.5x"), 1.5);
  EXPECT_EQ(ParseReal("x"), 0.0);
}

TEST(Hundredths, TwoDecimalsExactly) {
  struct Case {
    int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0.00"},
      {5, "0.05"},
      {-5, "-0.05"},
      {99, "0.99"},
      {-100, "-1.00"},
      {1234, "12.34"},
      {-1234, "-12.34"},
      {2147483647, "21474836.47"},
      {-2147483648LL, "-21474836.48"},
      // Beyond 2^53 a division in doubles would no longer give the exact hundredths.
      {9007199254740993LL, "90071992547409.93"},
      {INT64_MIN, "-92233720368547758.08"},
  };
  test::ScopedLocale german("de_DE.UTF-8");  // a decimal comma must not leak in
  for (const Case& c : cases) EXPECT_EQ(FormatHundredths(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace tervalon
