/*
 * Limits out-of-range readings or marks them invalid, and applies arithmetic to selected ones,
 * working in whole hundredths. RunClip counts first and edits only if the count is not zero;
 * RunModify has ResolveModify turn the choice into an operation, then puts the valid cells through
 * ModifiedReading. Both settle the area on the unchanged grid and hand ApplyImmediate the edit
 * together with a history line.
 */
#include "core/filters/clip_modify.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/display/main_view_model.h"
#include "core/display/view_layout.h"
#include "core/filters/filter_table.h"
#include "core/filters/filter_text.h"
#include "core/filters/grid_area.h"
#include "core/model/numbers.h"

namespace tervalon {

namespace {

// Callers add or subtract in 64 bits, so the result cannot wrap before it is clamped here.
int32_t Held(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A product or quotient truncated toward zero; NaN cannot arise (the divisor is never 0).
int32_t HeldTruncated(double v) {
  // The limits are tested before the cast because converting a double outside the int32_t range is
  // undefined behaviour.
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);  // conversion truncates toward zero
}

// A clip area: the selection only when asked for, else everything.
bool ClipArea(const DataGrid& grid, const ClipParams& params, GridArea& area) {
  // kNoSelection stands for the whole grid in the call below, so an empty selection has to be
  // refused here; otherwise "selection only" would clip all the data.
  if (params.selection_only && params.selection.IsNone()) return false;
  return AreaOf(grid, params.selection_only ? params.selection : kNoSelection, area);
}

}  // namespace

bool ClipRangeValid(const ClipParams& params) {
  return params.from < params.to;
}

std::string ClipHistoryLine(const ClipParams& params, int decimals) {
  decimals = std::clamp(decimals, 0, 2);
  const std::string from = FormatFixed(params.from / 100.0, decimals), to = FormatFixed(params.to / 100.0, decimals);
  std::string line =
      std::string("Data Clip: ") + (params.selection_only ? "Selection Only" : "All Data") +
      "   Effect: " + (params.effect == ClipEffect::kInvalid ? "Clipped Values Invalid" : "Clip To Max/Min") +
      "   From: " + from + "   To: " + to;
  // What the line needs to be replayed follows: the selection's cells, and the exact bounds when
  // fewer decimals than two hide some of their hundredths.
  if (params.selection_only) line += "   " + SelectionFields(params.selection, "   ");
  // Reading the printed text back shows whether rounding lost anything: 123 at one decimal prints
  // as 1.2, which reads as 120, so the exact bounds are added. If both bounds survive, the line
  // stays short.
  if (ParseReading(from) != std::optional<int64_t>(params.from) ||
      ParseReading(to) != std::optional<int64_t>(params.to))
    line += "   Exact: " + FormatHundredths(params.from) + " to " + FormatHundredths(params.to);
  return line;
}

std::string ClippedMessage(int64_t count) {
  return std::to_string(count) + " values clipped";
}

int64_t CountToClip(const DataGrid& grid, const ClipParams& params) {
  GridArea area;
  if (!ClipArea(grid, params, area)) return 0;
  int64_t count = 0;
  ForEachInArea(grid, area, [&](const DataPoint& p) {
    // The condition adds 0 or 1. It must stay the exact opposite of the inside test in RunClip, or
    // the reported count would differ from the cells changed.
    count += p.state == kCellValid && (p.value < params.from || p.value > params.to);
  });
  return count;
}

int64_t RunClip(MainViewModel& view, const ClipParams& params, int decimals) {
  GridArea area;
  // The area is worked out once here and captured by the edit below, so a refusal returns before
  // the view is touched.
  if (!ClipRangeValid(params) || !ClipArea(view.Grid(), params, area)) return -1;
  const int64_t count = CountToClip(view.Grid(), params);
  if (count == 0) {
    // The snapshot alone: one Undo step that changes nothing, and the view stays unmodified.
    view.ChangeDisplayIf([](DisplaySettings&) { return true; }, false);
    return 0;
  }
  view.ApplyImmediate(
      nullptr,
      [&](DataGrid& grid, DisplaySettings&) {
        ForEachInArea(grid, area, [&](DataPoint& p) {
          if (p.state != kCellValid) return;
          if (p.value >= params.from && p.value <= params.to) return;
          if (params.effect == ClipEffect::kInvalid) {
            p.value = 0;
            p.state = kCellInvalid;
          } else {
            // Readings inside the range have already returned, so one that is not below From must
            // be above To. With a range of 100 to 500, 40 becomes 100 and 730 becomes 500.
            p.value = p.value < params.from ? params.from : params.to;
          }
        });
      },
      ClipHistoryLine(params, decimals));
  return count;
}

// ---------------------------------------------------------------- modify selection

std::string_view ModifyChoiceText(ModifyChoice choice) {
  switch (choice) {
    case ModifyChoice::kAddSubAverage:
      return "Add/Sub Average";
    case ModifyChoice::kAdd:
      return "Add";
    case ModifyChoice::kSubtract:
      return "Subtract";
    case ModifyChoice::kMultDivAverage:
      return "Mult/Div Average";
    case ModifyChoice::kMultiply:
      return "Multiply";
    case ModifyChoice::kDivide:
      return "Divide";
  }
  // Reached only by a value outside the enumerators, for example one cast from an integer.
  return "";
}

int ModifyChoiceDecimals(ModifyChoice choice, int app_decimals) {
  switch (choice) {
    case ModifyChoice::kMultDivAverage:
    case ModifyChoice::kMultiply:
    case ModifyChoice::kDivide:
      return 2;
    default:
      return std::clamp(app_decimals, 0, 2);
  }
}

int32_t ModifyChoiceValue(ModifyChoice choice, int32_t remembered_mean, int32_t selection_mean) {
  switch (choice) {
    case ModifyChoice::kAddSubAverage:
      return remembered_mean;
    case ModifyChoice::kMultDivAverage:
      if (selection_mean == 0) return 0;
      // The cast makes this a floating-point division; whole numbers would lose the fraction. A
      // remembered mean of 150 over a selection mean of 400 gives 37.5, held as 37, a factor of
      // 0.37.
      return HeldTruncated(static_cast<double>(remembered_mean) / selection_mean * 100.0);
    default:
      return 0;
  }
}

int32_t SelectionMeanOf(const DataGrid& grid, const SelectionRect& selection) {
  GridArea area;
  // Without a selection the mean is 0, not the mean of the whole grid.
  if (selection.IsNone() || !AreaOf(grid, selection, area)) return 0;
  return grid.MeanOfRect(area.x0, area.y0, area.x1, area.y1);
}

ModifyOperation ResolveModify(ModifyChoice choice, int32_t value, int32_t selection_mean) {
  switch (choice) {
    case ModifyChoice::kAddSubAverage:
      // The direction goes into the operation, so the amount is never negative: with a selection
      // mean of 350, a value of 200 gives Subtract 150 and a value of 500 gives Add 150.
      if (value < selection_mean) return {ModifyChoice::kSubtract, Held(int64_t{selection_mean} - value)};
      return {ModifyChoice::kAdd, Held(int64_t{value} - selection_mean)};
    case ModifyChoice::kMultDivAverage:
      // The value is already a factor in hundredths, as ModifyChoiceValue computes it, so the
      // selection mean is not used again.
      return {ModifyChoice::kMultiply, value};
    default:
      return {choice, value};
  }
}

std::string ModifyHistoryLine(const ModifyOperation& op, const SelectionRect& selection) {
  return std::string(ModifyChoiceText(op.op)) + ":  Value=" + FormatHundredths(op.value) + "  " +
         SelectionFields(selection, "  ");
}

int32_t ModifiedReading(int32_t v, const ModifyOperation& op) {
  switch (op.op) {
    case ModifyChoice::kAdd:
      return Held(int64_t{v} + op.value);
    case ModifyChoice::kSubtract:
      return Held(int64_t{v} - op.value);
    case ModifyChoice::kMultiply:
      // The stored factor is scaled back by 100 first: 150 is 1.5, so 333 becomes 499.5 and is cut
      // to 499, and -333 becomes -499.
      return HeldTruncated(op.value / 100.0 * v);
    case ModifyChoice::kDivide:
      if (op.value == 0) return v;
      return HeldTruncated(v / (op.value / 100.0));
    default:
      // The two average choices end up here if they were not passed through ResolveModify first,
      // and change nothing.
      return v;
  }
}

bool RunModify(MainViewModel& view, const SelectionRect& selection, ModifyChoice choice, int32_t value) {
  GridArea area;
  if (selection.IsNone() || !AreaOf(view.Grid(), selection, area)) return false;
  // Built from the resolved area, so the mean, the edit and the history line all refer to the same
  // cells.
  const SelectionRect clipped{area.x0, area.y0, area.x1, area.y1};
  // The operation is fixed before any cell changes. Taking the mean during the edit would let
  // cells already moved shift the amount applied to the later ones.
  const ModifyOperation op = ResolveModify(choice, value, SelectionMeanOf(view.Grid(), clipped));
  return view.ApplyImmediate(
      nullptr,
      [&](DataGrid& grid, DisplaySettings&) {
        ForEachInArea(grid, area, [&](DataPoint& p) {
          if (p.state == kCellValid) p.value = ModifiedReading(p.value, op);
        });
      },
      ModifyHistoryLine(op, clipped));
}

}  // namespace tervalon
