/*
 * Turns the text options of a filter command into parameters, runs the filter on an open view, and
 * holds the constant table that lookups, enabling and help are answered from. A caller finds a row
 * by id or command-line name and calls its function pointer, which is null for rows without a
 * command-line form. The commands written here read their options first, then look at the view
 * where needed, and start the Run function last, so a refused option returns before any filter has
 * begun. They run on the calling thread and hand the caller's progress record through to the Run
 * functions. The file keeps no state that changes: view, progress and message belong to the
 * caller.
 */
#include "core/filters/filter_table.h"

#include <array>
#include <optional>

#include "core/display/main_view_model.h"
#include "core/filters/despike.h"
#include "core/filters/destagger.h"
#include "core/filters/destripe.h"
#include "core/filters/edge_correction.h"
#include "core/filters/edit_commands.h"
#include "core/filters/interpolate.h"
#include "core/filters/remove_geology.h"
#include "core/filters/sharpen.h"
#include "core/model/numbers.h"
#include "core/model/options_block.h"

namespace tervalon {

// ---------------------------------------------------------------- option values

std::optional<int64_t> ParseReading(std::string_view text) {
  // Works in whole hundredths without floating point, so "12.34" becomes exactly 1234. The text is
  // consumed from left to right by one index, and what is left over at the end refuses it.
  size_t i = 0;
  // The sign is kept apart from the number because a whole part of 0 cannot carry it: "-0.25"
  // gives whole 0 and fraction 25, and only the last line makes that -25.
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t whole = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    whole = whole * 10 + (text[i] - '0');
    // Checked after every digit, so the next multiplication by 10 starts from at most 2^40 and
    // stays far inside 64 bits, as does the later multiplication by 100. Leading zeros do not
    // count against the limit.
    if (whole > int64_t{1} << 40) return std::nullopt;
  }
  // A digit before the point is required: "", "-" and ".5" are all refused here.
  if (digits == 0) return std::nullopt;
  int64_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    size_t decimals = 0;
    // Digits beyond the second are only counted (they refuse the text): summed, a long run of
    // them would overflow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals)
      if (decimals < 2) fraction = fraction * 10 + (text[i] - '0');
    // A point needs one or two digits after it, so "5." and "1.234" are refused, not rounded.
    if (decimals == 0 || decimals > 2) return std::nullopt;
    // A single decimal stands for tenths: "1.5" has fraction 5, which becomes 50, and the result
    // is 150.
    if (decimals == 1) fraction *= 10;
  }
  // Anything left over refuses the text, such as a trailing space, a unit or a second point.
  if (i != text.size()) return std::nullopt;
  const int64_t v = whole * 100 + fraction;
  return negative ? -v : v;
}

// Cuts the text at its first three commas and checks both corners against the grid. The corners
// may come in either order as far as the checks here go; SpanOf receives them as typed.
std::optional<SelectionRect> ParseSelection(std::string_view text, const DataGrid& grid) {
  int32_t v[4];
  for (int i = 0; i < 4; ++i) {
    // The fourth number has no comma to look for and takes the whole rest of the text, so a fifth
    // field is not dropped unseen but reaches ParseIntStrict as part of the fourth.
    const size_t comma = i < 3 ? text.find(',') : std::string_view::npos;
    if (i < 3 && comma == std::string_view::npos) return std::nullopt;
    const std::optional<int32_t> n = ParseIntStrict(text.substr(0, comma));
    if (!n) return std::nullopt;
    v[i] = *n;
    text = i < 3 ? text.substr(comma + 1) : std::string_view{};
  }
  // Steps through the numbers in x, y pairs. Cells count from 0, so in a grid of 20 x 10 the
  // corner 19,9 is accepted and 20,0 is not; a grid without cells accepts no corner at all.
  for (int i = 0; i < 4; i += 2)
    if (v[i] < 0 || v[i] >= grid.Width() || v[i + 1] < 0 || v[i + 1] >= grid.Height()) return std::nullopt;
  return SpanOf(v[0], v[1], v[2], v[3]);
}

namespace {

// Takes the option's name as a parameter because TakeSelectionArg can read a rectangle from an
// option other than --select. The text gives the grid's size, so the largest index accepted is one
// less than the number shown.
std::string NotASelection(std::string_view name, std::string_view text, const DataGrid& grid) {
  return std::string(name) + " '" + std::string(text) + "' is not X0,Y0,X1,Y1 inside the grid of " +
         std::to_string(grid.Width()) + " x " + std::to_string(grid.Height()) + " cells";
}

}  // namespace

// True covers two cases, option absent and option accepted, so a caller that must tell them apart
// has to look at the arguments itself. On failure the selection keeps its value too, since it is
// assigned only after the check.
bool TakeSelectionArg(const FilterArgs& args, const DataGrid& grid, SelectionRect& selection, std::string& message,
                      std::string_view name) {
  const std::string* text = FindArg(args, name);
  if (!text) return true;
  const std::optional<SelectionRect> s = ParseSelection(*text, grid);
  if (!s) {
    message = NotASelection(name, *text, grid);
    return false;
  }
  selection = *s;
  return true;
}

namespace {

// The bounds are whole data units while FormatHundredths takes hundredths, hence the factor 100.
// They are widened to 64 bits before the multiplication, so a large bound does not overflow.
std::string RangeText(const ValueEditRange& range) {
  return FormatHundredths(int64_t{range.lo} * 100) + " to " + FormatHundredths(int64_t{range.hi} * 100);
}

// Sets the message and gives the result in one expression, so that a command can refuse an option
// with a single return.
FilterCommandResult Bad(std::string& message, std::string text) {
  message = std::move(text);
  return FilterCommandResult::kBadOption;
}

// Translates how a Run function ended into a command result. FilterOutcome carries no reason for
// an abort, so the message lists the possible causes together. The message is left untouched on
// success.
FilterCommandResult Outcome(FilterOutcome outcome, std::string& message) {
  if (outcome == FilterOutcome::kFinished) return FilterCommandResult::kDone;
  message =
      "the filter could not run: the view holds no readings, its readings made square would exceed the grid "
      "limits (32767 cells a side, 2^28 cells), or there is not enough memory";
  return FilterCommandResult::kFailed;
}

// ---------------------------------------------------------------- the commands

FilterCommandResult DespikeCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange& range,
                                   FilterProgress& progress, std::string& message) {
  // The default threshold comes from the view's settings and is set before the loop, so that
  // --threshold simply replaces it. The action's default is the one in DespikeParams.
  DespikeParams params;
  params.threshold = DespikeDefaultThreshold(view.Settings());
  for (const auto& [name, value] : args) {
    if (name == "--threshold") {
      const std::optional<int64_t> t = ParseReading(value);
      if (!t) return Bad(message, "--threshold '" + value + "' is not a reading with at most two decimals");
      // The threshold is in hundredths and the range in whole units, so the bounds are scaled
      // first: with a range of -5 to 20, "12.5" is 1250 and lies between -500 and 2000. Taking min
      // and max lets the range be given with its ends swapped. Both ends are allowed.
      if (*t < int64_t{std::min(range.lo, range.hi)} * 100 || *t > int64_t{std::max(range.lo, range.hi)} * 100)
        return Bad(message, "--threshold " + value + " lies outside the valid range " + RangeText(range));
      params.threshold = static_cast<int32_t>(*t);
    } else if (name == "--action") {
      if (value == "light") {
        params.action = DespikeAction::kLight;
      } else if (value == "normal") {
        params.action = DespikeAction::kNormal;
      } else if (value == "moose") {
        params.action = DespikeAction::kMoose;
      } else {
        return Bad(message, "--action '" + value + "' is not light, normal or moose");
      }
    }
  }
  return Outcome(RunDespike(view, params, progress), message);
}

FilterCommandResult GeologyCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange&,
                                   FilterProgress& progress, std::string& message) {
  GeologyParams params;
  // Stays empty when --radius is absent, which is what decides below whether the radius analysis
  // has to run.
  std::optional<int> radius;
  for (const auto& [name, value] : args) {
    if (name == "--radius") {
      const std::optional<int32_t> r = ParseIntStrict(value);
      // The message spells out the limits, as does the help in kGeologyOptions, so both texts must
      // follow when the constants change.
      if (!r || *r < kMinGeologyRadius || *r > kMaxGeologyRadius)
        return Bad(message, "--radius '" + value + "' is not a whole number from 1 to 10");
      radius = *r;
    } else if (name == "--leave-resolved") {
      params.leave_resolved = true;
    }
  }
  // Comes after the options, so that a wrong option is reported even for an empty view, and before
  // the analysis, which would otherwise be started on a grid without cells.
  if (!view.Grid().HasCells()) return Outcome(FilterOutcome::kAborted, message);
  if (!radius) {
    RadiusAnalysis analysis;
    // The analysis is a run of its own on the same progress record, and the filter starts only
    // when it has finished. With --radius given it is skipped altogether.
    if (RunRadiusAnalysis(view.Grid(), progress, analysis) != FilterOutcome::kFinished)
      return Outcome(FilterOutcome::kAborted, message);
    radius = GeologyDialogRadius(analysis);
  }
  params.radius = *radius;
  return Outcome(RunRemoveGeology(view, params, progress), message);
}

FilterCommandResult DestripeCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange&,
                                    FilterProgress& progress, std::string& message) {
  DestripeParams params;
  // Kept apart from params because the default is known only after the analysis; an empty value
  // means that the option was not given.
  std::optional<DestripeOrientation> orientation;
  for (const auto& [name, value] : args) {
    if (name == "--method") {
      if (value == "zero-mean") {
        params.method = DestripeMethod::kZeroMeanLine;
      } else if (value == "grid-sensor") {
        params.method = DestripeMethod::kGridPerSensor;
      } else if (value == "image-sensor") {
        params.method = DestripeMethod::kImagePerSensor;
      } else if (value == "multi") {
        params.method = DestripeMethod::kMultiZeroMean;
      } else {
        return Bad(message, "--method '" + value + "' is not zero-mean, grid-sensor, image-sensor or multi");
      }
    } else if (name == "--orientation") {
      if (value == "horizontal") {
        orientation = DestripeOrientation::kHorizontal;
      } else if (value == "vertical") {
        orientation = DestripeOrientation::kVertical;
      } else {
        return Bad(message, "--orientation '" + value + "' is not horizontal or vertical");
      }
    } else if (name == "--select") {
      // Calls ParseSelection directly instead of TakeSelectionArg because giving the option also
      // switches selection_only on. Without it, params.selection is left at its default.
      const std::optional<SelectionRect> s = ParseSelection(value, view.Grid());
      if (!s) return Bad(message, NotASelection(name, value, view.Grid()));
      params.selection_only = true;
      params.selection = *s;
    }
  }
  // Tested after the loop, when the final method is known. Only the two per-sensor methods depend
  // on what the view offers; the zero-mean ones skip this check.
  const bool sensor =
      params.method == DestripeMethod::kGridPerSensor || params.method == DestripeMethod::kImagePerSensor;
  if (sensor && !SensorMethodsOffered(view))
    return Bad(message,
               "--method " +
                   std::string(params.method == DestripeMethod::kGridPerSensor ? "grid-sensor" : "image-sensor") +
                   " needs a view with a data order, readings per unit as surveyed, and 1 reading per unit along x "
                   "or y");
  if (!view.Grid().HasCells()) return Outcome(FilterOutcome::kAborted, message);
  // Needed even when --orientation is given, because the number of passes is taken from it as
  // well.
  DestripeAnalysis analysis;
  if (RunDestripeAnalysis(view.Grid(), view.Settings(), progress, analysis) != FilterOutcome::kFinished)
    return Outcome(FilterOutcome::kAborted, message);
  // An orientation given by the user wins; otherwise the view and the analysis together decide.
  params.orientation = orientation ? *orientation : DestripeStartOrientation(view, analysis);
  params.passes = analysis.passes;
  return Outcome(RunDestripe(view, params, progress), message);
}

FilterCommandResult InterpolateCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange&,
                                       FilterProgress& progress, std::string& message) {
  InterpolateParams params;
  // The default depends on the grid, so it is fetched before the loop and --mode overwrites it.
  params.mode = InterpolateDialogMode(view.Grid());
  for (const auto& [name, value] : args) {
    if (name == "--mode") {
      if (value == "both") {
        params.mode = InterpolateMode::kBoth;
      } else if (value == "x") {
        params.mode = InterpolateMode::kXOnly;
      } else if (value == "y") {
        params.mode = InterpolateMode::kYOnly;
      } else {
        return Bad(message, "--mode '" + value + "' is not both, x or y");
      }
    }
  }
  if (!view.Grid().HasCells()) return Outcome(FilterOutcome::kAborted, message);
  // Whether the result fits depends on the axes to be doubled, so this has to follow the options.
  // A view refused for its history and one refused for its size get the same message, and
  // RunInterpolate is not called for either.
  if (!CanInterpolateFurther(view.Grid(), view.History()) || !InterpolateResultFits(view.Grid(), params.mode)) {
    message = std::string(kCannotInterpolateMessage);
    return FilterCommandResult::kFailed;
  }
  // A view read from its file never has a display grid of width 0 (the project's default square
  // replaces it), so the built-in default serves here.
  const OptionsBlock defaults;
  params.default_x_cells = defaults.DefaultGridXCells();
  params.default_y_cells = defaults.DefaultGridYCells();
  return Outcome(RunInterpolate(view, params, progress), message);
}

FilterCommandResult SharpenCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange&,
                                   FilterProgress& progress, std::string& message) {
  SharpenParams params;
  // Tells an angle of 0 that was typed from no angle at all: "--angle 0" without --directed is
  // refused below, while leaving it out is fine.
  std::optional<int32_t> angle;
  for (const auto& [name, value] : args) {
    if (name == "--effect") {
      const std::optional<int32_t> e = ParseIntStrict(value);
      if (!e || *e < 0 || *e > kMaxSharpenEffect)
        return Bad(message, "--effect '" + value + "' is not a whole number from 0 to 6");
      params.effect = *e;
    } else if (name == "--directed") {
      params.directed = true;
    } else if (name == "--angle") {
      angle = ParseIntStrict(value);
      if (!angle) return Bad(message, "--angle '" + value + "' is not a whole number of degrees");
      // Only the upper end is checked, so -30 passes. Text that is no whole number has already
      // been refused with a different message.
      if (*angle > kMaxSharpenAngle)
        return Bad(message, std::string(kInvalidAngleMessage) + ": --angle " + value + " is 90 or more");
    } else if (name == "--leave-resolved") {
      params.leave_resolved = true;
    }
  }
  // Checked after the loop, so --angle may stand before or after --directed.
  if (angle && !params.directed) return Bad(message, "--angle needs --directed");
  // A directed kernel without --angle uses 0 degrees.
  params.angle = angle.value_or(0);
  return Outcome(RunSharpen(view, params, progress), message);
}

// ---------------------------------------------------------------- the table

constexpr FilterOption kDespikeOptions[] = {
    {"--threshold", "T",
     "readings standing apart from every valid neighbour by at least T (data units, at most two decimals) are "
     "spikes; default (HIGHVAL - LOWVAL) / 4 of the view's display bounds"},
    {"--action", "light|normal|moose",
     "how strongly a spike is flattened: light (S + 2v) / (k + 2), normal (S + v) / (k + 1), moose S / k; default "
     "normal"},
};

// An empty argument text marks a switch that takes no value. The option names are repeated as
// literals in GeologyCommand, so a renamed option has to change in both places.
constexpr FilterOption kGeologyOptions[] = {
    {"--radius", "R", "disc radius in readings, 1 to 10; default the radius analysis's suggestion (3 without one)"},
    {"--leave-resolved", "",
     "when the readings per unit differ along x and y, keep the resolved (square) readings instead of resampling "
     "back; default resample back"},
};

// These rows only describe the options. The values accepted are spelled out again in
// DestripeCommand, and a new method needs a branch and a wider error message there.
constexpr FilterOption kDestripeOptions[] = {
    {"--method", "zero-mean|grid-sensor|image-sensor|multi",
     "zero mean per line and band; pooled per sensor direction within each display-grid square or over the image "
     "(views with a data order only); or zero mean repeated for the analysis's passes; default multi"},
    {"--orientation", "horizontal|vertical",
     "lines are rows or columns; default from the view's data order, else from the analysis"},
    {"--select", "X0,Y0,X1,Y1",
     "change only the cells of this rectangle (every reading still counts towards the line means); default "
     "everything"},
};

// The default described here is worked out by InterpolateDialogMode, so this text has to follow
// when that rule changes.
constexpr FilterOption kInterpolateOptions[] = {
    {"--mode", "both|x|y",
     "double the readings along both axes, x only (\"Interpolate Horizontally\") or y only (\"Interpolate "
     "Vertically\"); default x when there are fewer readings per unit along x than along y, y for the reverse, "
     "else both"},
};

// The range 0 to 6 and the limit of 90 degrees also stand in SharpenCommand's messages; a changed
// limit has to reach both.
constexpr FilterOption kSharpenOptions[] = {
    {"--effect", "E",
     "how much of each reading is kept, 0 (the slider at \"Heavy\": only the differences to the neighbours) to 6 "
     "(\"Light\"); default 3"},
    {"--directed", "", "weigh the edge and the diagonal neighbours by an angle instead of equally"},
    {"--angle", "A", "the angle of a directed kernel in whole degrees, below 90 (negative ones are taken); default 0"},
    {"--leave-resolved", "",
     "when the readings per unit differ along x and y, keep the resolved (square) readings instead of resampling "
     "back; default resample back"},
};

// Lookups search by id or name, so the rows need not follow the order of FilterId, but their order
// is the order of the command help. A row with an empty cli_name also has no options and a null
// run_command, so check before calling it. Some of these share the command of a sibling row:
// "flip" is attached to kFlipHorizontal, and its help text speaks for both directions. The option
// arrays must have static storage, because each row keeps only a span of them.
constexpr FilterInfo kTable[] = {
    {FilterId::kRemoveGeology, "Remove &Geology", "Remove Large Geological Features from Image",
     FilterPlace::kFiltersMenu, FilterRuns::kWorker, FilterEnable::kAlways, "filters",
     "Subtracts from every reading the mean of the readings on a disc around it and adds back the mean of the "
     "whole grid, so broad geological trends disappear while smaller features keep their level.",
     "geology", kGeologyOptions, GeologyCommand},
    {FilterId::kRemoveSpikes, "Remove &Spikes", "Remove isolated spikes from the data", FilterPlace::kFiltersMenu,
     FilterRuns::kWorker, FilterEnable::kAlways, "filters",
     "Replaces readings that stand apart from all of their valid neighbours by at least the threshold (iron "
     "objects, instrument glitches) by a mean of their neighbourhood.",
     "despike", kDespikeOptions, DespikeCommand},
    {FilterId::kInterpolate, "&Interpolate", "Interpolate to Increase Resolution", FilterPlace::kFiltersMenu,
     FilterRuns::kWorker, FilterEnable::kAlways, "filters",
     "Doubles the readings along x, y or both, each new reading a weighted mean of the one it comes from and its "
     "neighbours, so the image looks smoother; the cell size halves and the display grid follows. A view is "
     "interpolated at most twice.",
     "interpolate", kInterpolateOptions, InterpolateCommand},
    {FilterId::kSharpen, "S&harpen", "Sharpen Filter", FilterPlace::kFiltersMenu, FilterRuns::kWorker,
     FilterEnable::kAlways, "filters",
     "A 3 x 3 unsharp mask: every reading is scaled by the effect and its differences to its neighbours are "
     "added, so the edges of features stand out; directed, an angle shifts weight between the edge and the "
     "diagonal neighbours.",
     "sharpen", kSharpenOptions, SharpenCommand},
    {FilterId::kModifySelection, "&Modify Selection", "Modify selection", FilterPlace::kFiltersMenu,
     FilterRuns::kImmediate, FilterEnable::kSelection, "filters",
     "Adds to, subtracts from, multiplies or divides the valid readings of the selection by a value, or moves "
     "their mean to a target.",
     "modify", kModifyOptions, ModifyCommand},
    {FilterId::kEdgeCorrection, "&Edge Correction", "Correct grid square discrepancies using edges",
     FilterPlace::kFiltersMenu, FilterRuns::kImmediate, FilterEnable::kAlways, "filters",
     "Levels a display-grid square against a neighbour sharing an edge: shifted by the difference of the means "
     "when either holds a negative reading, else scaled by the ratio of the readings along the shared edge.",
     "edge", kEdgeOptions, EdgeCommand},
    {FilterId::kDestripe, "&Destripe", "Removes stripes from Magnetometer Data", FilterPlace::kFiltersMenu,
     FilterRuns::kWorker, FilterEnable::kAlways, "filters",
     "Levels the stripes that line-to-line differences in sensor level leave in gradiometer data: the mean of "
     "every traverse line within every band of the display grid is subtracted from it.",
     "destripe", kDestripeOptions, DestripeCommand},
    {FilterId::kClipData, "Clip Data To Range", "Clip data to range", FilterPlace::kFiltersMenu, FilterRuns::kImmediate,
     FilterEnable::kAlways, "filters",
     "Limits the valid readings of the view or of the selection to a range, or marks those outside it invalid.", "clip",
     kClipOptions, ClipCommand},
    {FilterId::kDestagger, "Destagger", "Remove stagger from magnetometer data", FilterPlace::kFiltersMenu,
     FilterRuns::kImmediate, FilterEnable::kAlways, "filters",
     "Shifts alternate traverse lines, or alternate pairs of lines for two-sensor instruments, by a number of "
     "readings in opposite directions, removing the stagger of zig-zag surveys.",
     "destagger", kDestaggerOptions, DestaggerCommand},
    {FilterId::kFilterHistory,
     "&Filter History",
     "Show the filters applied to this view",
     FilterPlace::kFiltersMenu,
     FilterRuns::kDialog,
     FilterEnable::kAlways,
     "filters",
     "Lists the filters applied to the view, in order.",
     "",
     {},
     nullptr},
    {FilterId::kManualDestripeAdd,
     "Manual Destripe - Add",
     "Manual Destripe - Add",
     FilterPlace::kViewToolbar,
     FilterRuns::kImmediate,
     FilterEnable::kSingleSquare,
     "filters",
     "Adds 0.50 to every valid reading of a line-snapped selection of one display-grid square.",
     "",
     {},
     nullptr},
    {FilterId::kManualDestripeSubtract,
     "Manual Destripe - Subtract",
     "Manual Destripe - Subtract",
     FilterPlace::kViewToolbar,
     FilterRuns::kImmediate,
     FilterEnable::kSingleSquare,
     "filters",
     "Subtracts 0.50 from every valid reading of a line-snapped selection of one display-grid square.",
     "",
     {},
     nullptr},
    {FilterId::kManualDestaggerUp, "Manual Destagger Lines Up or Left",
     "Manual Destagger Lines Up or Left\nDestagger U/L", FilterPlace::kViewToolbar, FilterRuns::kImmediate,
     FilterEnable::kSingleSquare, "filters",
     "Moves the rows (a selection wider than tall) or columns (taller than wide) of a one-square selection one "
     "reading left or up; the end cell keeps its reading.",
     "destagger-manual", kManualDestaggerOptions, ManualDestaggerCommand},
    {FilterId::kManualDestaggerDown,
     "Manual Destagger Lines Down or Right",
     "Manual Destagger Lines Down or Right\nDestagger D/R",
     FilterPlace::kViewToolbar,
     FilterRuns::kImmediate,
     FilterEnable::kSingleSquare,
     "filters",
     "",
     "",
     {},
     nullptr},
    {FilterId::kCut, "Cu&t\tCtrl+X", "Cut the selection to the clipboard", FilterPlace::kEditMenu,
     FilterRuns::kImmediate, FilterEnable::kSelection, "filters",
     "Makes the readings of the selection invalid (the desktop program copies them to its clipboard first).", "cut",
     kCutOptions, CutCommand},
    {FilterId::kPaste, "&Paste\tCtrl+V", "Paste the clipboard at the next click", FilterPlace::kEditMenu,
     FilterRuns::kImmediate, FilterEnable::kClipboard, "filters",
     "Writes readings copied from a view or data grid into the view at a cell, cut at the right and bottom edges.",
     "paste", kPasteOptions, PasteCommand},
    {FilterId::kTransparentPaste,
     "&Transparent Paste\tCtrl+Shift+V",
     "Paste the clipboard's valid readings at the next click",
     FilterPlace::kEditMenu,
     FilterRuns::kImmediate,
     FilterEnable::kClipboard,
     "filters",
     "",
     "",
     {},
     nullptr},
    {FilterId::kFlipHorizontal, "Flip &Horizontal", "Mirror the image or the selection left to right",
     FilterPlace::kEditMenu, FilterRuns::kImmediate, FilterEnable::kAlways, "filters",
     "Mirrors the view's readings, or the selection's, left to right or top to bottom.", "flip", kFlipOptions,
     FlipCommand},
    {FilterId::kFlipVertical,
     "Flip &Vertical",
     "Mirror the image or the selection top to bottom",
     FilterPlace::kEditMenu,
     FilterRuns::kImmediate,
     FilterEnable::kAlways,
     "filters",
     "",
     "",
     {},
     nullptr},
    {FilterId::kRotate90, "R&otate 90 Deg Clockwise\tCtrl+R", "Turn the image or the selection a quarter clockwise",
     FilterPlace::kEditMenu, FilterRuns::kImmediate, FilterEnable::kAlways, "filters",
     "Turns the view's readings, or a square selection's, a quarter turn clockwise or a half turn.", "rotate",
     kRotateOptions, RotateCommand},
    {FilterId::kRotate180,
     "Rotate 180 Degrees",
     "Turn the image or the selection half a turn",
     FilterPlace::kEditMenu,
     FilterRuns::kImmediate,
     FilterEnable::kAlways,
     "filters",
     "",
     "",
     {},
     nullptr},
};

}  // namespace

// Looks at nothing but the rule and the three flags, so the caller must fill the context afresh
// whenever the selection or the clipboard changes.
bool FilterEnabled(FilterEnable rule, const FilterContext& context) {
  switch (rule) {
    case FilterEnable::kSelection:
      return context.has_selection;
    case FilterEnable::kSingleSquare:
      return context.single_square;
    case FilterEnable::kClipboard:
      return context.clipboard_filled;
    // A value outside the enumeration is treated like kAlways, so a new rule without its own case
    // leaves its command enabled.
    case FilterEnable::kAlways:
    default:
      return true;
  }
}

// The span refers to a constant with static storage, so it and pointers to its rows stay valid for
// the whole run of the program.
std::span<const FilterInfo> FilterTable() {
  return kTable;
}

// The result points into the table and must not be freed. Every FilterId has a row at present; an
// id added without one would give null here.
const FilterInfo* FindFilter(FilterId id) {
  for (const FilterInfo& f : kTable)
    if (f.id == id) return &f;
  return nullptr;
}

const FilterInfo* FindFilterByCliName(std::string_view name) {
  // Rows without a command-line form have an empty name, so without this check an empty argument
  // would match the first of them, kFilterHistory.
  if (name.empty()) return nullptr;
  for (const FilterInfo& f : kTable)
    if (f.cli_name == name) return &f;
  return nullptr;
}

std::string MenuTextWithoutMnemonic(std::string_view menu_text) {
  std::string text;
  // Drops the shortcut. Without a tab, find gives npos and substr keeps the whole text.
  menu_text = menu_text.substr(0, menu_text.find('\t'));
  for (size_t i = 0; i < menu_text.size(); ++i) {
    // Skips the marker and copies the character after it without testing it again, which is how a
    // doubled one leaves a single '&'. One at the very end has nothing to mark and is kept as it
    // is.
    if (menu_text[i] == '&' && i + 1 < menu_text.size()) ++i;  // "&&" stands for one '&'
    text += menu_text[i];
  }
  return text;
}

namespace {

// `text` broken at spaces into lines of at most `width` characters, each after `indent`.
std::string Wrapped(std::string_view text, std::string_view indent, size_t width = 96) {
  // Collects words in `line` and moves them to `out` when the next one no longer fits. Empty text
  // gives an empty string, without a line break.
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    // The last word ends at the end of the text. Left at npos, end + 1 would wrap round to 0 and
    // the loop would start over.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // The width includes the indent and the joining space: after an indent of 6 and a line of 80,
    // a word of 9 gives exactly 96 and still fits, while one of 10 starts a new line. A word too
    // long for any line is put on its own line uncut, because an empty line is never flushed.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
      out += std::string(indent) + line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    start = end + 1;
  }
  // The loop writes a line only when a further word overflows it, so the last one is still waiting
  // here.
  if (!line.empty()) out += std::string(indent) + line + "\n";
  return out;
}

}  // namespace

// Built anew from the table on every call, so a row with a command-line name appears without
// further work here.
std::string FilterCommandHelp() {
  std::string help;
  for (const FilterInfo& f : kTable) {
    // Leaves out commands that exist only in the desktop program's menus and toolbar.
    if (f.cli_name.empty()) continue;
    help += "  " + std::string(f.cli_name) + "  (" + MenuTextWithoutMnemonic(f.menu_text) + ")\n";
    help += Wrapped(f.help_text, "      ");
    for (const FilterOption& o : f.options) {
      help += "      " + std::string(o.name);
      // Switches such as --directed have no argument text and are printed by name alone, without a
      // trailing space.
      if (!o.argument.empty()) help += " " + std::string(o.argument);
      help += "\n" + Wrapped(o.help, "          ");
    }
  }
  return help;
}

}  // namespace tervalon
