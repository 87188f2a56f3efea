#pragma once
// A view's filter history read back as a recipe: every line becomes the filter that wrote it with
// the command-line options that repeat it, so the processing of one view can be applied to others
// (tervalon-cli replay, "Apply Filter History From..."). A recipe runs each filter through its
// row of the table of filters, the same code as `tervalon-cli filter`, so a replayed view is
// exactly the view filtered by hand with the same choices.
//
// What a replay cannot carry: manual destripe and manual destagger clicks (their lines do not say
// which cells or how often) refuse the recipe; edits that write no history line (edge correction,
// flips, turns, cut, paste) are not part of it. Analyses run afresh on each view: destripe's
// number of passes for Multi Zero Mean Line is the target's own, as the dialog would find it.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/filters/filter_table.h"

namespace tervalon {

class FilterHistory;
class FilterProgress;
class MainViewModel;
class OptionsBlock;
class ProjectFile;

struct RecipeStep {
  size_t line = 0;  // 1-based, in the history it came from
  std::string text;
  const FilterInfo* filter = nullptr;
  FilterArgs args;  // the filter's command-line options, as `tervalon-cli filter` takes them
};

struct Recipe {
  std::vector<RecipeStep> steps;
};

// Why a history does not give a recipe: the first line that does not read.
struct RecipeError {
  size_t line = 0;
  std::string text;
  std::string cause;
  // "Filter history line 3 cannot be replayed: \"Manual Destriping\": <cause>"
  std::string Message() const;
};

// One history line as a filter and its options; false with `cause` when it is not a line this
// program can repeat.
bool ParseHistoryLine(std::string_view line, RecipeStep& step, std::string& cause);
// Every line of `lines` (or of a history). False at the first line that does not read; `recipe` is
// then left as it was.
bool ParseRecipe(const std::vector<std::string>& lines, Recipe& recipe, RecipeError& error);
bool ParseRecipe(const FilterHistory& history, Recipe& recipe, RecipeError& error);

// The step as `tervalon-cli filter` arguments after the view: the filter's name, then its options
// with their values ("despike --threshold 2.5 --action normal").
std::vector<std::string> StepCommandWords(const RecipeStep& step);

// Where a recipe's progress goes: `outer` (when given) moves from `base` through `span` percent,
// step by step; a stop asked for on it ends the recipe at the next moment the running filter can
// stop, or before the next step.
struct RecipeProgress {
  FilterProgress* outer = nullptr;
  int base = 0;
  int span = 100;
};

// Runs the steps in order on `view`, one undo step each (as every filter takes one). A clip that
// finds nothing outside its range is no failure here: the view simply keeps those readings, as in
// the desktop program. False at the first step that cannot run, with `message` naming its line
// and why; the steps before it have then changed the view, so callers apply a recipe to a view
// they can discard (a file not yet saved, a copy).
bool ApplyRecipe(MainViewModel& view, const Recipe& recipe, const ValueEditRange& range, std::string& message,
                 const RecipeProgress& progress = {});

// One target view of a replay onto files.
struct ReplayOutcome {
  std::filesystem::path path;
  bool replayed = false;
  std::string message;  // why not (the file was then left as it was)
};

// Reads each target view (its project first), applies the recipe with the value range of its
// project and saves it; a target whose reading, recipe or saving fails is not written. Up to
// `threads` targets (0: one per core) run at once, each on its own thread with its share of the
// cores for the filters that use several, so the results are those of one thread; targets naming
// the same file run one after the other, in order. `on_done` (when given) is called, one call at a
// time, with the number of targets finished so far. The outcomes are in the targets' order.
std::vector<ReplayOutcome> ReplayOntoFiles(const Recipe& recipe, const std::vector<std::filesystem::path>& targets,
                                           int threads, const std::function<void(size_t done)>& on_done = {});

// The main views of the project whose histories may be applied to the view `self`: every other
// one, in the project's order.
std::vector<std::string> RecipeSources(const ProjectFile& project, std::string_view self);
// The filter history saved in a view file; false with the reader's message when it cannot be read.
bool ReadSavedHistory(const std::filesystem::path& path, const OptionsBlock& options, FilterHistory& history,
                      std::string& message);

// The text shown when a recipe is stopped.
inline constexpr std::string_view kRecipeStoppedMessage = "stopped: nothing was changed";

}  // namespace tervalon
