#pragma once
// "Clip Data To Range" limits readings to a range (or marks those outside it invalid) and
// "&Modify Selection" adds, subtracts, multiplies or divides the selected readings by a value, or
// moves their mean to a target. Both are immediate changes of a main view; values are hundredths.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/display/view_selection.h"

namespace tervalon {

class DataGrid;
class MainViewModel;

inline constexpr std::string_view kInvalidValueRangeMessage = "Invalid Value Range";
inline constexpr std::string_view kNothingToClipMessage = "Nothing found to clip";

// ---------------------------------------------------------------- clip

enum class ClipEffect : int32_t {
  kToMaxMin = 0,  // "Clip To &Max/Min": a reading below From becomes From, above To becomes To
  kInvalid = 1,   // "Clipped Values &Invalid"
};

struct ClipParams {
  bool selection_only = false;  // "&Selection Only" (area 1) or "&All Data" (area 0)
  SelectionRect selection;
  int32_t from = 0;  // hundredths; readings equal to From or To are inside the range
  int32_t to = 0;
  ClipEffect effect = ClipEffect::kToMaxMin;
};

// OK is refused (kInvalidValueRangeMessage) unless From < To.
bool ClipRangeValid(const ClipParams& params);
// "Data Clip: All Data   Effect: Clip To Max/Min   From: 1.23   To: 4.56", From and To with the
// application's `decimals` (0 to 2).
std::string ClipHistoryLine(const ClipParams& params, int decimals);
// "%d values clipped"
std::string ClippedMessage(int64_t count);
// The readings that lie outside the range in the area (valid cells only).
int64_t CountToClip(const DataGrid& grid, const ClipParams& params);

// The snapshot is taken also when nothing lies outside the range; only when something does are
// the readings changed, the history line added, the display recalculated and the view marked
// modified. Gives the count (show kNothingToClipMessage for 0, else ClippedMessage). -1 when the
// range is refused or the view has no cells: nothing happened.
int64_t RunClip(MainViewModel& view, const ClipParams& params, int decimals);

// ---------------------------------------------------------------- modify selection

enum class ModifyChoice : int32_t {
  kAddSubAverage = 0,  // "Add/Sub Average": the selection's mean moves to the value
  kAdd = 1,
  kSubtract = 2,
  kMultDivAverage = 3,  // "Mult/Div Average": applied as Multiply with the value as a factor
  kMultiply = 4,
  kDivide = 5,
};
inline constexpr int kModifyChoices = 6;
// The drop-down list's texts, in order.
std::string_view ModifyChoiceText(ModifyChoice choice);

// Decimal places the value box shows and reads for a choice: the application's for the additive
// ones, two for the factors.
int ModifyChoiceDecimals(ModifyChoice choice, int app_decimals);
// What the value box is set to when the list choice becomes `choice`: the remembered mean for 0,
// remembered / selection mean x 100 (truncated; 0 for a selection mean of 0) for 3, else 0.
int32_t ModifyChoiceValue(ModifyChoice choice, int32_t remembered_mean, int32_t selection_mean);
// The mean of the selection's valid readings (truncated), 0 for none.
int32_t SelectionMeanOf(const DataGrid& grid, const SelectionRect& selection);

// The operation a choice comes to and its amount: choice 0 becomes Add or Subtract of the
// distance from the selection mean to the value; choice 3 becomes Multiply.
struct ModifyOperation {
  ModifyChoice op = ModifyChoice::kAdd;  // kAdd, kSubtract, kMultiply or kDivide
  int32_t value = 0;                     // hundredths (a factor of 1.50 is 150)
};
ModifyOperation ResolveModify(ModifyChoice choice, int32_t value, int32_t selection_mean);
// "Subtract:  Value=2.50  X=1-10  Y=6-6" (columns and rows from 1)
std::string ModifyHistoryLine(const ModifyOperation& op, const SelectionRect& selection);
// One reading after the operation: truncated toward zero for the factors, held to the 32-bit
// range where the result would leave it; a division by 0 leaves the reading as it is.
int32_t ModifiedReading(int32_t v, const ModifyOperation& op);

// Snapshot, history line, the change of every valid cell of the selection, display
// recalculation, modified. False (nothing happened) without a selection on the grid.
bool RunModify(MainViewModel& view, const SelectionRect& selection, ModifyChoice choice, int32_t value);

}  // namespace tervalon
