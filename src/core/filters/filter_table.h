#pragma once
// The one table of the filters of a main view. The desktop program builds its "&Filters" menu,
// toolbar buttons and enabling rules from it, the command line its `filter` command and help,
// and the help page its list; a new filter adds a row here (and its unit), nothing else.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/display/view_selection.h"
#include "core/filters/filter_progress.h"
#include "core/gridedit/value_edit.h"
#include "core/model/command_option.h"

namespace tervalon {

class MainViewModel;

enum class FilterId {
  kRemoveGeology,
  kRemoveSpikes,
  kInterpolate,
  kSharpen,
  kDestripe,
  kFilterHistory,
  kManualDestripeAdd,
  kManualDestripeSubtract,
  kModifySelection,
  kClipData,
  kCut,
  kPaste,
  kTransparentPaste,
  kFlipHorizontal,
  kFlipVertical,
  kRotate90,
  kRotate180,
  kDestagger,
  kManualDestaggerUp,
  kManualDestaggerDown,
  kEdgeCorrection,
};

// Where the command sits.
// The Edit menu's rows carry their shortcut after a tab ("Cu&t\tCtrl+X").
enum class FilterPlace { kFiltersMenu, kViewToolbar, kEditMenu };

// How it runs: on a worker thread behind the "Processing..." dialog, at once on the user-interface
// thread, or as a dialog that changes nothing.
enum class FilterRuns { kWorker, kImmediate, kDialog };

enum class FilterEnable {
  kAlways,
  kSelection,     // the view has a selection
  kSingleSquare,  // the view's single-square flag is set
  kClipboard,     // the internal clipboard's grid is not empty
};

// What the enabling rules look at.
struct FilterContext {
  bool has_selection = false;
  bool single_square = false;
  bool clipboard_filled = false;
};
bool FilterEnabled(FilterEnable rule, const FilterContext& context);

// One option of a filter on the command line, and the options given.
using FilterOption = CommandOption;
using FilterArgs = CommandArgs;

enum class FilterCommandResult {
  kDone,       // the view changed
  kBadOption,  // an option's value is unknown or out of range: nothing changed
  kFailed,     // the filter could not run on this view: nothing changed
};

// Runs a filter headless on an open view, exactly as the desktop program's command would with the
// dialogs answered by the options, synchronously on the calling thread. `range` is the valid
// range of the value boxes; `message` says why when the result is not kDone.
using FilterCommandFn = FilterCommandResult (*)(MainViewModel& view, const FilterArgs& args,
                                                const ValueEditRange& range, FilterProgress& progress,
                                                std::string& message);

struct FilterInfo {
  FilterId id;
  std::string_view menu_text;  // with its '&' ("Remove &Spikes")
  std::string_view prompt;     // status bar text
  FilterPlace place;
  FilterRuns runs;
  FilterEnable enable;
  std::string_view help_topic;  // every filter dialog's Help button
  std::string_view help_text;   // one paragraph for the help page and the command line
  std::string_view cli_name;    // empty: no command-line form
  std::span<const FilterOption> options;
  FilterCommandFn run_command = nullptr;
};

std::span<const FilterInfo> FilterTable();

// Option values: a reading as the value boxes take it (an optional sign, digits, at most two
// decimals) in hundredths; a selection "X0,Y0,X1,Y1" of cells inside `grid`.
std::optional<int64_t> ParseReading(std::string_view text);
std::optional<SelectionRect> ParseSelection(std::string_view text, const DataGrid& grid);
// The option `name` (X0,Y0,X1,Y1) of `args` into `selection`, which keeps its value when the option
// is not given; false with the message when it is given and does not lie inside `grid`.
bool TakeSelectionArg(const FilterArgs& args, const DataGrid& grid, SelectionRect& selection, std::string& message,
                      std::string_view name = "--select");
const FilterInfo* FindFilter(FilterId id);
const FilterInfo* FindFilterByCliName(std::string_view name);

// "Remove &Spikes" -> "Remove Spikes", "Cu&t\tCtrl+X" -> "Cut"
std::string MenuTextWithoutMnemonic(std::string_view menu_text);

// Every filter with a command-line form: its name, what it does and its options with defaults.
std::string FilterCommandHelp();

}  // namespace tervalon
