/*
 * Runs the editing operations from command-line arguments. Each command parses and checks its
 * options first, then calls the routine that changes the view, so a bad option leaves the view as
 * it was. A wrong or missing argument gives kBadOption, while a request that is well formed but
 * cannot be carried out gives kFailed; both put the reason in message. Readings travel as whole
 * hundredths of a data unit, and rectangles are checked against the grid they refer to. Flip and
 * rotate share one helper, and paste builds a temporary clipboard from a file before it touches
 * the view.
 */
#include "core/filters/edit_commands.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/display/main_view_model.h"
#include "core/display/view_doc_model.h"
#include "core/filters/clip_modify.h"
#include "core/filters/cut_paste.h"
#include "core/filters/rotate_flip.h"
#include "core/model/geo_data_file.h"
#include "core/model/numbers.h"
#include "core/model/read_error.h"

namespace tervalon {

const FilterOption kClipOptions[5] = {
    {"--low", "L", "the lowest reading kept (\"From:\", data units, at most two decimals); default the view's LOWVAL"},
    {"--high", "H", "the highest reading kept (\"To:\"); default the view's HIGHVAL; must be above --low"},
    {"--invalid", "",
     "readings outside the range become invalid (\"Clipped Values Invalid\"); default they are "
     "set to the nearer bound"},
    {"--select", "X0,Y0,X1,Y1", "clip only this rectangle of cells (\"Selection Only\"); default all data"},
    {"--decimals", "D",
     "decimal places of From and To in the history line, 0 to 2 (the desktop program's Options "
     "setting); default 2"},
};

// The table cannot express that exactly one of the five operations must be given; ModifyCommand
// enforces it.
const FilterOption kModifyOptions[6] = {
    {"--select", "X0,Y0,X1,Y1", "the rectangle of cells to change (required)"},
    {"--add", "V", "add V (data units; negative subtracts)"},
    {"--subtract", "V", "subtract V (data units)"},
    {"--multiply", "F", "multiply by the factor F (at most two decimals), truncated toward zero"},
    {"--divide", "F", "divide by the factor F (at most two decimals), truncated toward zero; 0 changes nothing"},
    {"--mean", "V", "move the mean of the rectangle's valid readings to V (\"Add/Sub Average\")"},
};

// The directions are bare words without dashes, yet GeometryCommand looks them up by name like any
// other option.
const FilterOption kFlipOptions[3] = {
    {"horizontal", "", "mirror left-right"},
    {"vertical", "", "mirror top-bottom"},
    {"--select", "X0,Y0,X1,Y1",
     "flip only this rectangle; default the whole grid (its data order and "
     "physical-grid corners follow)"},
};

const FilterOption kRotateOptions[3] = {
    {"90", "", "a quarter turn clockwise (the grid's width and height change places)"},
    {"180", "", "a half turn"},
    {"--select", "X0,Y0,X1,Y1",
     "turn only this rectangle (a quarter turn needs a square one and equal readings "
     "per unit); default the whole grid"},
};

const FilterOption kCutOptions[1] = {
    {"--select", "X0,Y0,X1,Y1", "the rectangle of cells made invalid (required)"},
};

// The source rectangle has its own option name because it counts cells of the --from grid, whereas
// --at counts cells of the view being changed.
const FilterOption kPasteOptions[5] = {
    {"--from", "FILE", "the view (.svw) or data grid (.srd) whose readings are pasted (required)"},
    {"--from-select", "X0,Y0,X1,Y1", "paste only this rectangle of the --from grid; default all of it"},
    {"--at", "X,Y",
     "the cell of this view the pasted block's top-left cell goes to (required); the block is cut "
     "at the right and bottom edges"},
    {"--transparent", "", "leave this view's cell where the pasted cell is not valid (\"Transparent Paste\")"},
    {"--anyway", "", "paste although the readings per unit differ (the desktop program asks)"},
};

namespace {

// Bad and Failed set the message and yield the result in one expression, so a command can leave
// with a single return.
FilterCommandResult Bad(std::string& message, std::string text) {
  message = std::move(text);
  return FilterCommandResult::kBadOption;
}

FilterCommandResult Failed(std::string& message, std::string text) {
  message = std::move(text);
  return FilterCommandResult::kFailed;
}

std::string GridText(const DataGrid& grid) {
  return std::to_string(grid.Width()) + " x " + std::to_string(grid.Height());
}

// A reading option within the valid range of the value boxes.
bool ReadingArg(const std::string& name, const std::string& text, const ValueEditRange& range, int32_t& value,
                std::string& message) {
  const std::optional<int64_t> v = ParseReading(text);
  // The range is in whole data units and the parsed reading in hundredths, hence the factor 100: a
  // range of 0 to 500 accepts 0 to 50000, and 12.5 is held as 1250. The bounds may come in either
  // order, and the product is formed in 64 bits so it cannot overflow.
  const int64_t lo = int64_t{std::min(range.lo, range.hi)} * 100, hi = int64_t{std::max(range.lo, range.hi)} * 100;
  if (!v || *v < lo || *v > hi) {
    message = name + " '" + text + "' is not a reading with at most two decimals from " + FormatHundredths(lo) +
              " to " + FormatHundredths(hi);
    return false;
  }
  // Reached only after the range test; on a refusal the caller's value keeps what it had. The cast
  // needs a range whose hundredths fit in 32 bits.
  value = static_cast<int32_t>(*v);
  return true;
}

}  // namespace

FilterCommandResult ClipCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange& range,
                                FilterProgress&, std::string& message) {
  ClipParams params;
  // The view's bounds go in before the options are read, so an omitted --low or --high keeps the
  // view's value.
  params.from = view.Settings().low_value;
  params.to = view.Settings().high_value;
  int decimals = 2;
  // Names not tested in this loop pass without complaint; --select is among them and is taken
  // after it.
  for (const auto& [name, value] : args) {
    if (name == "--low" && !ReadingArg(name, value, range, params.from, message))
      return FilterCommandResult::kBadOption;
    if (name == "--high" && !ReadingArg(name, value, range, params.to, message)) return FilterCommandResult::kBadOption;
    if (name == "--invalid") params.effect = ClipEffect::kInvalid;
    if (name == "--decimals") {
      const std::optional<int32_t> d = ParseIntStrict(value);
      if (!d || *d < 0 || *d > 2) return Bad(message, "--decimals '" + value + "' is not 0, 1 or 2");
      decimals = *d;
    }
  }
  if (!TakeSelectionArg(args, view.Grid(), params.selection, message)) return FilterCommandResult::kBadOption;
  // Without --select the rectangle stays none, and the clip then covers all data.
  params.selection_only = !params.selection.IsNone();
  // The pair can be judged only after the loop, since one bound may come from an option and the
  // other from the view. With a HIGHVAL of 100, --low 150 alone is refused.
  if (!ClipRangeValid(params))
    return Bad(message, std::string(kInvalidValueRangeMessage) + ": --low " + FormatHundredths(params.from) +
                            " is not below --high " + FormatHundredths(params.to));
  // Tested ahead of the run so that an empty view is not reported as having nothing to clip.
  if (!view.Grid().HasCells()) return Failed(message, "the view holds no readings");
  const int64_t count = RunClip(view, params, decimals);
  // A clip that alters no reading counts as a failure, so the caller can tell it from a real
  // change.
  if (count == 0) return Failed(message, std::string(kNothingToClipMessage));
  message = ClippedMessage(count);
  return FilterCommandResult::kDone;
}

FilterCommandResult ModifyCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange& range,
                                  FilterProgress&, std::string& message) {
  SelectionRect selection;
  if (!TakeSelectionArg(args, view.Grid(), selection, message)) return FilterCommandResult::kBadOption;
  // There is no fallback to the whole grid here, unlike clip, flip and rotate.
  if (selection.IsNone()) return Bad(message, "--select X0,Y0,X1,Y1 is required");
  std::optional<ModifyChoice> choice;
  int32_t value = 0;
  for (const auto& [name, text] : args) {
    // Left without a value because each branch below either assigns it or skips to the next
    // argument.
    ModifyChoice c;
    if (name == "--add") {
      c = ModifyChoice::kAdd;
    } else if (name == "--subtract") {
      c = ModifyChoice::kSubtract;
    } else if (name == "--multiply") {
      c = ModifyChoice::kMultiply;
    } else if (name == "--divide") {
      c = ModifyChoice::kDivide;
    } else if (name == "--mean") {
      c = ModifyChoice::kAddSubAverage;
    } else {
      continue;
    }
    // Catches a second operation before its value is parsed, so the message is about the conflict
    // and not about the number.
    if (choice) return Bad(message, "give one of --add, --subtract, --multiply, --divide and --mean");
    choice = c;
    // Factors take the same route as readings: --multiply 1.5 reaches RunModify as 150, and the
    // reading range limits it too.
    if (!ReadingArg(name, text, range, value, message)) return FilterCommandResult::kBadOption;
  }
  if (!choice) return Bad(message, "one of --add, --subtract, --multiply, --divide and --mean is required");
  // A negative amount to add is a subtraction, as the dialog's "Subtract" would write it.
  if (*choice == ModifyChoice::kAdd && value < 0) {
    // For example, --add -5 is read as -500 and becomes a subtraction of 500.
    choice = ModifyChoice::kSubtract;
    value = -value;
  }
  if (!RunModify(view, selection, *choice, value)) return Failed(message, "the view holds no readings");
  return FilterCommandResult::kDone;
}

namespace {

// Takes two option words with their operations and runs the one that was given. A rectangle left
// as none stands for the whole grid.
FilterCommandResult GeometryCommand(MainViewModel& view, const FilterArgs& args, std::string& message,
                                    std::string_view first_word, GeometryOp first, std::string_view second_word,
                                    GeometryOp second) {
  const bool a = FindArg(args, first_word) != nullptr, b = FindArg(args, second_word) != nullptr;
  // Equality covers both mistakes at once: neither word given, or both.
  if (a == b) return Bad(message, "give one of " + std::string(first_word) + " and " + std::string(second_word));
  SelectionRect selection;
  if (!TakeSelectionArg(args, view.Grid(), selection, message)) return FilterCommandResult::kBadOption;
  switch (RunGeometry(view, a ? first : second, selection)) {
    case GeometryResult::kDone:
      return FilterCommandResult::kDone;
    case GeometryResult::kRefused:
      return Failed(message, std::string(kRotateRefusedMessage));
    case GeometryResult::kNoCells:
      // Leaves the switch for the shared failure text below, which names both possible causes
      // because the result does not tell them apart.
      break;
  }
  return Failed(message, "the view holds no readings, or there is not enough memory");
}

}  // namespace

FilterCommandResult FlipCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange&, FilterProgress&,
                                std::string& message) {
  return GeometryCommand(view, args, message, "horizontal", GeometryOp::kFlipHorizontal, "vertical",
                         GeometryOp::kFlipVertical);
}

FilterCommandResult RotateCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange&, FilterProgress&,
                                  std::string& message) {
  return GeometryCommand(view, args, message, "90", GeometryOp::kRotate90, "180", GeometryOp::kRotate180);
}

FilterCommandResult CutCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange&, FilterProgress&,
                               std::string& message) {
  SelectionRect selection;
  if (!TakeSelectionArg(args, view.Grid(), selection, message)) return FilterCommandResult::kBadOption;
  // Cutting destroys readings, so the rectangle must be spelled out.
  if (selection.IsNone()) return Bad(message, "--select X0,Y0,X1,Y1 is required");
  ViewClipboard clipboard;  // nowhere to keep it: the readings are only made invalid
  if (!RunCut(view, selection, clipboard)) return Failed(message, "there is not enough memory");
  return FilterCommandResult::kDone;
}

FilterCommandResult PasteCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange&, FilterProgress&,
                                 std::string& message) {
  const std::string* from = FindArg(args, "--from");
  const std::string* at = FindArg(args, "--at");
  if (!from) return Bad(message, "--from FILE is required");
  if (!at) return Bad(message, "--at X,Y is required");
  const size_t comma = at->find(',');
  const std::optional<int32_t> x =
      comma == std::string::npos ? std::nullopt : ParseIntStrict(std::string_view(*at).substr(0, comma));
  // The test for a missing comma matters here: npos + 1 wraps to 0, and the whole text would be
  // parsed as Y.
  const std::optional<int32_t> y =
      comma == std::string::npos ? std::nullopt : ParseIntStrict(std::string_view(*at).substr(comma + 1));
  // The order counts: x and y are dereferenced only once both are known to hold a number.
  if (!x || !y || !view.Grid().Contains(*x, *y))
    return Bad(message, "--at '" + *at + "' is not X,Y of a cell of the grid of " + GridText(view.Grid()) + " cells");

  // The source is read like any other document file: a view first, else a data grid.
  ViewClipboard clipboard;
  {
    ReadError error;
    MainViewFile source_view;
    GeoDataFile source_grid;
    // These point into whichever source object was read, or into the plain settings, all of which
    // end with this block. Only the clipboard outlives it, so anything the paste needs must be
    // copied there first.
    const DataGrid* grid = nullptr;
    const DisplaySettings* settings = nullptr;
    const DataOrder* order = nullptr;
    DisplaySettings plain;
    // Both attempts share one ReadError, so the detail in the failure text is what it holds after
    // the second reader has run.
    if (source_view.Read(*from, 0, 0, &error) == MainViewReadResult::Ok) {
      grid = &source_view.grid;
      settings = &source_view.settings;
      order = &source_view.order;
    } else if (source_grid.Read(*from, &error) == GeoDataReadResult::Ok) {
      grid = &source_grid.grid;
      // A data grid supplies no display settings to this code, so default ones go with the copy.
      settings = &plain;
      order = &source_grid.order;
    } else {
      return Failed(message, "--from " + *from + " is neither a view nor a data grid that can be read (" +
                                 ReadErrorDetail(*from, error) + ")");
    }
    if (!grid->HasCells()) return Failed(message, "--from " + *from + " holds no readings");
    // Preset to the whole source, which is what remains when --from-select is absent.
    SelectionRect part = SelectAll(GridShape{grid->Width(), grid->Height()});
    if (!TakeSelectionArg(args, *grid, part, message, "--from-select")) return FilterCommandResult::kBadOption;
    if (!CopySelection(*grid, *settings, *order, part, clipboard)) return Failed(message, "there is not enough memory");
  }
  // No one can answer a question on the command line, so the run stops with the question's text,
  // and --anyway stands for a yes.
  if (PasteNeedsQuestion(clipboard.grid, view.Grid()) && !FindArg(args, "--anyway"))
    return Failed(message, std::string(kPasteQuestion) + " (--anyway pastes)");
  // X and Y place the top-left cell of the copied block. The transparent flag is only a matter of
  // the option being present.
  if (!RunPaste(view, clipboard.grid, *x, *y, FindArg(args, "--transparent") != nullptr))
    return Failed(message, "nothing to paste");
  return FilterCommandResult::kDone;
}

}  // namespace tervalon
