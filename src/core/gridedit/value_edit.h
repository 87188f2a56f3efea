#pragma once
// The text rules of the value edit box, the field through which every dialog takes a reading:
// readings are shown and typed in data units with d decimals (0, 1 or 2) and kept in hundredths.
// Every keystroke is turned into a well-formed number at once: the digits typed are kept in
// order, every '-' toggles the sign, and the last d digits are the decimals, so with d = 2
// typing 1, 2, 3, 4 shows 0.01, 0.12, 1.23, 12.34 and holds 1234.
//
// The box in a dialog: on opening, set the text to ShowValue(...).text (and its max length);
// after every change of the text call ReadValue on it; when `rewritten` set the text to the
// result's text (allowing max_length characters) and put the caret at its end; when `value` is 0
// select selection_start .. selection_end. `value` is what the dialog takes.
//
// Both functions are pure and finish in time proportional to the text, whatever the range.

#include <cstdint>
#include <string>
#include <string_view>

namespace tervalon {

// The valid range in whole data units (the application's "Import Valid Range"), e.g. -3000 to 3000.
struct ValueEditRange {
  int32_t lo = -3000;
  int32_t hi = 3000;
};

// Characters the user may type into the box.
inline constexpr int kValueEditMaxLength = 7;
// Characters of the first line that ReadValue looks at.
inline constexpr int kValueEditReadLength = 30;

struct ShownValue {
  std::string text;   // the value / 100 (d = 0), / 10 (d = 1) or itself (d = 2) as a plain integer
  int32_t value = 0;  // the value clamped into lo x 100 .. hi x 100
};
// What the box shows when it opens with `value` (hundredths). The text then passes through
// ReadValue like any other change, which gives it its decimals.
ShownValue ShowValue(int32_t value, int decimals, const ValueEditRange& range);

struct ReadValueResult {
  std::string text;         // the well-formed text
  bool rewritten = false;   // text differs from what was shown: set it, caret to the end
  int selection_start = 0;  // with n = 0 everything after the sign is selected, so the next key replaces it
  int selection_end = 0;
  int32_t value = 0;  // +-n x 10^(2 - d), hundredths
  // The length limit the box must allow for `text`: the rewritten text may be longer than what
  // can be typed ("-3000.00"), and a box that cut it would change the value.
  int max_length = kValueEditMaxLength;
};
// Reads the text after a change. Digits beyond what the range admits are dropped from the end
// while the magnitude exceeds the bound of its sign: hi x 100 for positive values, -lo x 100 for
// negative ones (0 when that bound lies on the other side of zero). A magnitude below the range's
// lower bound is kept as typed, since digits still to come may bring it into range; the dialog
// checks the final value.
ReadValueResult ReadValue(std::string_view shown_text, int decimals, const ValueEditRange& range);

// The value brought into lo x 100 .. hi x 100 (a range the wrong way round is taken as ordered).
int32_t ClampToValueRange(int64_t value, const ValueEditRange& range);

}  // namespace tervalon
