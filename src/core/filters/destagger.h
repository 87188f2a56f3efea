#pragma once
// "Destagger": shifts alternate traverse lines (or alternate pairs of lines, for two-sensor
// instruments) by a number of readings in opposite directions, removing the stagger left by an
// instrument triggered early or late on zig-zag traverses. The toolbar's manual destagger moves
// the lines of a one-square selection by one reading. Both are immediate changes of a main view.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/display/view_selection.h"
#include "core/filters/filter_table.h"

namespace tervalon {

class DataGrid;
class MainViewModel;
struct DisplaySettingsFields;

enum class DestaggerLines : int32_t {
  kHorizontal = 0,  // each row is a traverse
  kVertical = 1,    // each column is a traverse
};

inline constexpr int kDestaggerSliderMin = 1;
inline constexpr int kDestaggerSliderMax = 11;
inline constexpr int kDestaggerSliderCentre = 6;  // no movement

struct DestaggerParams {
  DestaggerLines lines = DestaggerLines::kHorizontal;
  int sensors = 0;                      // 0 "One", 1 "Two"; anything else shows neither button
  int slider = kDestaggerSliderCentre;  // 1 .. 11; the shift is slider - 6 readings
  bool selection_only = false;          // "Selection", else "Entire Image"
  SelectionRect selection;              // used when selection_only
};

// "Destagger: All Data   Moved: -2   Sensors: 1   Lines: Horizontal", a selection's cells after
// it ("   X=1-10   Y=6-6").
std::string DestaggerHistoryLine(const DestaggerParams& params);

// How the dialog opens for this view and selection.
struct DestaggerDialogStart {
  DestaggerParams params;
  bool selection_enabled = false;  // the selection's edges lie on display-grid lines
};
DestaggerDialogStart DestaggerDialogDefaults(const MainViewModel& view, const SelectionRect& selection);
// Whether every edge of `selection` lies on a line of the display grid of `settings`.
bool SelectionOnGridLines(const SelectionRect& selection, const DisplaySettingsFields& settings);

// The shift itself, in place on the area (the selection clipped to the grid, or all of it): a line
// with absolute index i moves by c readings, c = +m or -m by the parity of i / (sensors + 1).
// A cell changes only when both it and its source are valid.
void DestaggerShift(DataGrid& grid, const DestaggerParams& params);

// The command: snapshot, shift, history line, display bounds, modified. False (nothing changed)
// when the slider is at the centre or out of range, or the area holds no cells.
bool RunDestagger(MainViewModel& view, const DestaggerParams& params);

// The toolbar's manual destagger: rows of a selection wider than tall, columns of one taller than
// wide, move by one reading (value and state); a square selection moves nothing. One run of clicks
// makes one "Manual Destagger" line and one undo step.
inline constexpr std::string_view kManualDestaggerLine = "Manual Destagger";
void ManualDestagger(DataGrid& grid, const SelectionRect& selection, bool up_or_left);
void ManualDestagger(MainViewModel& view, const SelectionRect& selection, bool up_or_left);

// ---------------------------------------------------------------- command line

extern const FilterOption kDestaggerOptions[5];
extern const FilterOption kManualDestaggerOptions[3];
FilterCommandResult DestaggerCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange& range,
                                     FilterProgress& progress, std::string& message);
// The toolbar buttons' clicks: --select the one-square selection, --direction, --clicks.
FilterCommandResult ManualDestaggerCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange& range,
                                           FilterProgress& progress, std::string& message);

}  // namespace tervalon
