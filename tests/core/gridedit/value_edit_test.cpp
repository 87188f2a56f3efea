// The value edit box's text rules: typing sequences, the range bounds on each side of zero, and
// texts that must not make it loop or overflow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gridedit/value_edit.h"

namespace tervalon {
namespace {

struct Typed {
  std::vector<std::string> shown;
  int32_t value = 0;
};

// Types `keys` one at a time at the end of the box (replacing the selection as a real box
// does), running ReadValue after each as the box does.
Typed Type(const std::string& keys, int decimals, ValueEditRange range = {}) {
  std::string text;
  int sel_start = 0, sel_end = 0;
  Typed t;
  for (char k : keys) {
    text = text.substr(0, static_cast<size_t>(sel_start)) + k + text.substr(static_cast<size_t>(sel_end));
    const ReadValueResult r = ReadValue(text, decimals, range);
    text = r.text;
    sel_start = r.selection_start;
    sel_end = r.selection_end;
    t.shown.push_back(text);
    t.value = r.value;
  }
  return t;
}

TEST(ValueEdit, TypingSequences) {
  struct Case {
    const char* keys;
    int decimals;
    int32_t hi;
    std::vector<std::string> shown;
    int32_t value;
  };
  const Case cases[] = {
      {"1234", 2, 3000, {"0.01", "0.12", "1.23", "12.34"}, 1234},
      {"-25", 2, 3000, {"-0.00", "-0.02", "-0.25"}, -25},
      {"99999", 2, 500, {"0.09", "0.99", "9.99", "99.99", "99.99"}, 9999},
      {"12a3", 1, 3000, {"0.1", "1.2", "1.2", "12.3"}, 1230},
      {"42", 0, 3000, {"4", "42"}, 4200},
      {"--7", 2, 3000, {"-0.00", "0.00", "0.07"}, 7},
      // d = 0: the bound is in hundredths too, so 5 5 5 with a bound of 50 keeps "50" -> 5.
      {"555", 0, 50, {"5", "5", "5"}, 500},
  };
  for (const Case& c : cases) {
    const Typed t = Type(c.keys, c.decimals, {-3000, c.hi});
    EXPECT_EQ(t.shown, c.shown) << c.keys;
    EXPECT_EQ(t.value, c.value) << c.keys;
  }
}

TEST(ValueEdit, ZeroSelectsEverythingAfterTheSign) {
  ReadValueResult r = ReadValue("-", 2, {});
  EXPECT_EQ(r.text, "-0.00");
  EXPECT_EQ(r.selection_start, 1);
  EXPECT_EQ(r.selection_end, 5);
  r = ReadValue("0", 1, {});
  EXPECT_EQ(r.text, "0.0");
  EXPECT_EQ(r.selection_start, 0);
  r = ReadValue("12.34", 2, {});
  EXPECT_FALSE(r.rewritten);
  EXPECT_EQ(r.selection_start, r.selection_end);
}

TEST(ValueEdit, ShowValueClampsAndReadsBack) {
  struct Case {
    int32_t value;
    int decimals;
    std::string text;
    int32_t held;
    std::string rewritten;
  };
  const Case cases[] = {
      {1234, 2, "1234", 1234, "12.34"},
      {1234, 1, "123", 1234, "12.3"},
      {1234, 0, "12", 1234, "12"},
      {-999999, 2, "-300000", -300000, "-3000.00"},
      {400000, 2, "300000", 300000, "3000.00"},
  };
  for (const Case& c : cases) {
    const ShownValue s = ShowValue(c.value, c.decimals, {});
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.value, c.held);
    const ReadValueResult r = ReadValue(s.text, c.decimals, {});
    EXPECT_EQ(r.text, c.rewritten);
    // The box must hold the rewritten text whole: "-3000.00" is 8 characters.
    EXPECT_GE(r.max_length, static_cast<int>(r.text.size()));
    EXPECT_EQ(ReadValue(r.text, c.decimals, {}).value, r.value);
  }
}

// A lower bound above zero (or an upper one below it) can never be reached by dropping digits;
// the rules end anyway and keep what was typed below the bound.
TEST(ValueEdit, RangesThatExcludeZeroNeverLoop) {
  struct Case {
    ValueEditRange range;
    const char* text;
    int32_t value;
  };
  const Case cases[] = {
      {{10, 3000}, "5", 5},    // below lo x 100, kept as typed
      {{10, 3000}, "-5", 0},   // no negative value lies in the range
      {{-3000, -10}, "5", 0},  // no positive value either
      {{-3000, -10}, "-12345", -12345},
      {{0, 0}, "987", 0},
      {{2147483647, 2147483647}, "99999999999999999999999999", 999999999},  // bound beyond 32 bits
      {{-2147483647 - 1, 0}, "-99999999999999999999999999", -999999999},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadValue(c.text, 2, c.range).value, c.value) << c.text;
}

TEST(ValueEdit, OnlyTheFirstLineAndThirtyCharactersCount) {
  EXPECT_EQ(ReadValue("12\n34", 2, {}).value, 12);
  EXPECT_EQ(ReadValue(std::string(29, 'a') + "12", 2, {}).value, 1);
  EXPECT_EQ(ReadValue(std::string(100000, '-') + "5", 2, {}).value, 0);  // long input: linear, no number
}

TEST(ValueEdit, ClampToRange) {
  EXPECT_EQ(ClampToValueRange(5, {10, 3000}), 1000);
  EXPECT_EQ(ClampToValueRange(-1, {3000, -3000}), -1);  // a reversed range is taken as ordered
  EXPECT_EQ(ClampToValueRange(int64_t{1} << 40, {-2147483647 - 1, 2147483647}), 2147483647);
}

}  // namespace
}  // namespace tervalon
