/*
 * Turns filter history lines back into command-line arguments and runs those filters again, on an
 * open view or on a set of files. ParseRecipe passes each line to ParseHistoryLine, which picks a
 * parser by the line's opening words; the parsers consume the rest through a Cursor and refuse
 * leftover text. ApplyRecipe then runs the steps in order on one view and ends at the first
 * failure. ReplayOntoFiles opens the targets' projects first, then lets several threads share the
 * targets, each view being read, changed and saved by one thread.
 */
#include "core/filters/recipe.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "core/display/main_view_model.h"
#include "core/filters/clip_modify.h"
#include "core/filters/destagger.h"
#include "core/filters/destripe.h"
#include "core/filters/filter_progress.h"
#include "core/filters/filter_worker.h"
#include "core/model/doc_types.h"
#include "core/model/filter_history.h"
#include "core/model/numbers.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/platform/prompter.h"

namespace tervalon {

namespace {

// Reads a history line field by field.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : rest_(text) {}
  // A failed match takes nothing, so callers can try an optional field and go on to the next one.
  bool Eat(std::string_view literal) {
    if (!rest_.starts_with(literal)) return false;
    rest_.remove_prefix(literal.size());
    return true;
  }
  // The text up to `end` (or to the end of the line when `end` does not follow), which stays.
  std::string_view Until(std::string_view end) {
    // When `end` is missing, find gives npos and substr takes the whole rest. Callers notice this
    // because their next Eat of the delimiter fails.
    const std::string_view taken = rest_.substr(0, rest_.find(end));
    rest_.remove_prefix(taken.size());
    return taken;
  }
  // One of `names`, or -1 (nothing taken).
  int EatOneOf(std::initializer_list<std::string_view> names) {
    int i = 0;
    for (std::string_view n : names) {
      // The longest name first would matter for prefixes of one another; none of these are.
      if (Eat(n)) return i;
      ++i;
    }
    return -1;
  }
  // Parsers finish with this check, so unknown trailing text makes a line fail rather than being
  // dropped silently from the replay.
  bool Done() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// Only tests the text. The parsers pass on the characters as written, so no digits are lost by
// converting to a number and back.
bool IsReading(std::string_view text) {
  return ParseReading(text).has_value();
}

// Outer spaces are refused here, whatever ParseIntStrict makes of them. Callers dereference
// ParseIntStrict's result without a check only after this has returned true.
bool IsWhole(std::string_view text) {
  return !text.empty() && text.front() != ' ' && text.back() != ' ' && ParseIntStrict(text).has_value();
}

// "X=1-10<separator>Y=6-6" as the --select value "0,5,9,5".
bool EatSelection(Cursor& c, std::string_view separator, std::string& select) {
  // Held as left, top, right, bottom: `axis` fills the first corner and `axis + 2` the second,
  // which is the order --select takes.
  int v[4];
  for (int axis = 0; axis < 2; ++axis) {
    if (!c.Eat(axis == 0 ? "X=" : "Y=")) return false;
    const std::string_view first = c.Until("-");
    if (!c.Eat("-")) return false;
    // The rows end at a single space, or at the end of the line, so a field that follows the
    // selection is left for the caller.
    const std::string_view last = axis == 0 ? c.Until(separator) : c.Until(" ");
    if (!IsWhole(first) || !IsWhole(last)) return false;
    v[axis] = *ParseIntStrict(first) - 1;
    v[axis + 2] = *ParseIntStrict(last) - 1;
    // History lines count cells from 1 and --select from 0, so a written 0 turns into -1 and is
    // refused.
    if (v[axis] < 0 || v[axis + 2] < 0) return false;
    if (axis == 0 && !c.Eat(separator)) return false;
  }
  select = std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," + std::to_string(v[3]);
  return true;
}

// Returns false so that a parser can set its cause and give up in one statement.
bool Fail(std::string& cause, std::string text) {
  cause = std::move(text);
  return false;
}

constexpr std::string_view kNotTheForm = "it is not in the form this program writes for the filter";

// The exact threshold, when present, replaces the displayed one: "2.5  Action=Normal  Exact
// Threshold=2.4567" gives --threshold 2.4567 --action normal. The displayed value must still be a
// reading.
bool ParseDespike(Cursor& c, FilterArgs& args, std::string& cause) {
  const std::string_view threshold = c.Until("  Action=");
  if (!IsReading(threshold) || !c.Eat("  Action=")) return Fail(cause, std::string(kNotTheForm));
  const int action = c.EatOneOf({"Light", "Normal", "Moose"});
  if (action < 0) return Fail(cause, "the action is not Light, Normal or Moose");
  std::string_view exact = threshold;
  if (c.Eat("  Exact Threshold=")) {
    exact = c.Until(" ");
    if (!IsReading(exact)) return Fail(cause, std::string(kNotTheForm));
  }
  if (!c.Done()) return Fail(cause, std::string(kNotTheForm));
  // In the order of the names given to EatOneOf above, because its result is the index here.
  static constexpr const char* kActions[] = {"light", "normal", "moose"};
  args = {{"--threshold", std::string(exact)}, {"--action", kActions[action]}};
  return true;
}

// The field kLeaveResolvedField begins with the two spaces that end the radius, so Until leaves it
// whole for the Eat below.
bool ParseGeology(Cursor& c, FilterArgs& args, std::string& cause) {
  const std::string_view radius = c.Until("  ");
  if (!IsWhole(radius)) return Fail(cause, std::string(kNotTheForm));
  args = {{"--radius", std::string(radius)}};
  if (c.Eat(kLeaveResolvedField)) args.emplace_back("--leave-resolved", "");
  if (!c.Done()) return Fail(cause, std::string(kNotTheForm));
  return true;
}

// Reads for example "50  Action=Directed  Offset=45 Deg" as --effect 50 --directed --angle 45. A
// Normal action adds no option, and options without a value carry an empty string in `args`.
bool ParseSharpen(Cursor& c, FilterArgs& args, std::string& cause) {
  const std::string_view effect = c.Until("  Action=");
  if (!IsWhole(effect) || !c.Eat("  Action=")) return Fail(cause, std::string(kNotTheForm));
  args = {{"--effect", std::string(effect)}};
  if (c.Eat("Directed  Offset=")) {
    const std::string_view angle = c.Until(" Deg");
    if (!IsWhole(angle) || !c.Eat(" Deg")) return Fail(cause, std::string(kNotTheForm));
    args.emplace_back("--directed", "");
    args.emplace_back("--angle", std::string(angle));
  } else if (!c.Eat("Normal")) {
    return Fail(cause, "the action is not Normal or Directed");
  }
  if (c.Eat(kLeaveResolvedField)) args.emplace_back("--leave-resolved", "");
  if (!c.Done()) return Fail(cause, std::string(kNotTheForm));
  return true;
}

constexpr std::string_view kOlderSelection =
    "it affects a selection but does not say which cells (a line written by an older version)";

// The fields are read in a fixed order: orientation, what is affected, the selection's cells, then
// the method. A selection in any other place fails as not in the expected form.
bool ParseDestripe(Cursor& c, FilterArgs& args, std::string& cause) {
  const int orientation = c.EatOneOf({"Horizontal", "Vertical"});
  if (orientation < 0 || !c.Eat(" Affecting: ")) return Fail(cause, std::string(kNotTheForm));
  const int affects = c.EatOneOf({"Everything", "Selection"});
  if (affects < 0) return Fail(cause, std::string(kNotTheForm));
  args = {{"--orientation", orientation == 0 ? "horizontal" : "vertical"}};
  if (affects == 1) {
    std::string select;
    // Tested before the separator is read, so that a line which simply ends after "Selection" gets
    // the more precise cause.
    if (c.Done()) return Fail(cause, std::string(kOlderSelection));
    if (!c.Eat("  ") || !EatSelection(c, "  ", select)) return Fail(cause, std::string(kNotTheForm));
    args.emplace_back("--select", select);
  }
  // A line without a method used the dialog's first choice.
  std::string method = "multi";
  if (c.Eat("  Method: ")) {
    // Must stay in the order of the DestripeMethodName list below, since `m` indexes it.
    static constexpr const char* kMethods[] = {"zero-mean", "grid-sensor", "image-sensor", "multi"};
    // "Multi Zero Mean Line" before "Zero Mean Line" would not matter: Eat matches from the start.
    const int m = c.EatOneOf(
        {DestripeMethodName(DestripeMethod::kZeroMeanLine), DestripeMethodName(DestripeMethod::kGridPerSensor),
         DestripeMethodName(DestripeMethod::kImagePerSensor), DestripeMethodName(DestripeMethod::kMultiZeroMean)});
    if (m < 0) return Fail(cause, "the method is not one of the dialog's four");
    method = kMethods[m];
  }
  if (!c.Done()) return Fail(cause, std::string(kNotTheForm));
  args.emplace_back("--method", method);
  return true;
}

// The line records the movement while the command takes a slider position; the two are mirrored
// around kDestaggerSliderCentre.
bool ParseDestagger(Cursor& c, FilterArgs& args, std::string& cause) {
  const int area = c.EatOneOf({"All Data", "Selection Only"});
  if (area < 0 || !c.Eat("   Moved: ")) return Fail(cause, std::string(kNotTheForm));
  const std::string_view moved = c.Until("   Sensors: ");
  if (!IsWhole(moved) || !c.Eat("   Sensors: ")) return Fail(cause, std::string(kNotTheForm));
  const int m = *ParseIntStrict(moved);
  // The slider is the centre minus the movement, so its largest position gives the smallest
  // movement and the limits change places. A movement of 0 is refused too.
  if (m == 0 || m < kDestaggerSliderCentre - kDestaggerSliderMax || m > kDestaggerSliderCentre - kDestaggerSliderMin)
    return Fail(cause, "the movement is not one of -5 to 5 other than 0");
  const int sensors = c.EatOneOf({"1", "2"});
  if (sensors < 0) return Fail(cause, "the sensors are not 1 or 2");
  args = {{"--slider", std::to_string(kDestaggerSliderCentre - m)}, {"--sensors", sensors == 0 ? "1" : "2"}};
  // A line without its lines leaves them to the dialog's choice for the view.
  if (c.Eat("   Lines: ")) {
    const int lines = c.EatOneOf({"Horizontal", "Vertical"});
    if (lines < 0) return Fail(cause, "the lines are not Horizontal or Vertical");
    args.emplace_back("--lines", lines == 0 ? "horizontal" : "vertical");
  }
  if (area == 1) {
    std::string select;
    if (c.Done()) return Fail(cause, std::string(kOlderSelection));
    if (!c.Eat("   ") || !EatSelection(c, "   ", select)) return Fail(cause, std::string(kNotTheForm));
    // The cells were chosen on the view the line comes from: shift the same cells whatever the
    // display grid of the view it is replayed on.
    args.emplace_back("--select", select);
    // Added only together with --select; a line for all data carries neither option.
    args.emplace_back("--anywhere", "");
  }
  if (!c.Done()) return Fail(cause, std::string(kNotTheForm));
  return true;
}

// Counts the characters after the point: "12.50" gives 2 and "12" gives 0.
int Decimals(std::string_view number) {
  const size_t dot = number.find('.');
  return dot == std::string_view::npos ? 0 : static_cast<int>(number.size() - dot - 1);
}

// Low and high are added last, because an "Exact" field at the end of the line may still replace
// the displayed values read first.
bool ParseClip(Cursor& c, FilterArgs& args, std::string& cause) {
  const int area = c.EatOneOf({"All Data", "Selection Only"});
  if (area < 0 || !c.Eat("   Effect: ")) return Fail(cause, std::string(kNotTheForm));
  const int effect = c.EatOneOf({"Clip To Max/Min", "Clipped Values Invalid"});
  if (effect < 0 || !c.Eat("   From: ")) return Fail(cause, std::string(kNotTheForm));
  std::string_view from = c.Until("   To: ");
  if (!IsReading(from) || !c.Eat("   To: ")) return Fail(cause, std::string(kNotTheForm));
  std::string_view to = c.Until(" ");
  // Both limits must show the same number of decimals, because a single --decimals value stands
  // for the two.
  if (!IsReading(to) || Decimals(to) != Decimals(from)) return Fail(cause, std::string(kNotTheForm));
  // Taken from the displayed values before any exact ones replace them: "From: 1.5   To: 3.5
  // Exact: 1.4567 to 3.5" keeps --decimals 1 but passes --low 1.4567.
  args = {{"--decimals", std::to_string(Decimals(from))}};
  if (effect == 1) args.emplace_back("--invalid", "");
  if (area == 1) {
    std::string select;
    if (c.Done()) return Fail(cause, std::string(kOlderSelection));
    if (!c.Eat("   ") || !EatSelection(c, "   ", select)) return Fail(cause, std::string(kNotTheForm));
    args.emplace_back("--select", select);
  }
  if (c.Eat("   Exact: ")) {
    from = c.Until(" to ");
    if (!IsReading(from) || !c.Eat(" to ")) return Fail(cause, std::string(kNotTheForm));
    to = c.Until(" ");
    if (!IsReading(to)) return Fail(cause, std::string(kNotTheForm));
  }
  if (!c.Done()) return Fail(cause, std::string(kNotTheForm));
  args.emplace_back("--low", std::string(from));
  args.emplace_back("--high", std::string(to));
  return true;
}

// Shared by the four arithmetic lines, which differ only in `option`. The selection is mandatory
// here: a line without one fails.
bool ParseModify(Cursor& c, std::string_view option, FilterArgs& args, std::string& cause) {
  const std::string_view value = c.Until("  ");
  std::string select;
  if (!IsReading(value) || !c.Eat("  ") || !EatSelection(c, "  ", select) || !c.Done())
    return Fail(cause, std::string(kNotTheForm));
  args = {{"--select", select}, {std::string(option), std::string(value)}};
  return true;
}

constexpr std::string_view kClicksCause =
    "the line does not record which cells were clicked or how often, so the clicks cannot be repeated";

}  // namespace

std::string RecipeError::Message() const {
  return "Filter history line " + std::to_string(line) + " cannot be replayed: \"" + text + "\": " + cause;
}

// Fills `step` only once the whole line has been understood; on a parse failure it is untouched
// and `cause` says why. `step.line` is left to the caller, since a single line does not know its
// place in the history.
bool ParseHistoryLine(std::string_view line, RecipeStep& step, std::string& cause) {
  Cursor c(line);
  FilterArgs args;
  std::string_view name;
  bool ok = false;
  // Compared as whole lines, so an Interpolate line with anything after it falls through to the
  // refusal at the end.
  if (line == "Interpolate" || line == "Interpolate X Only" || line == "Interpolate Y Only") {
    name = "interpolate";
    args = {{"--mode", line == "Interpolate" ? "both" : line == "Interpolate X Only" ? "x" : "y"}};
    ok = true;
  } else if (c.Eat("Despike:  Threshold=")) {
    name = "despike";
    ok = ParseDespike(c, args, cause);
  } else if (c.Eat("Remove Geology:  Sample Radius=")) {
    name = "geology";
    ok = ParseGeology(c, args, cause);
  } else if (c.Eat("Sharpen:  Effect=")) {
    name = "sharpen";
    ok = ParseSharpen(c, args, cause);
  } else if (c.Eat("Destripe: ")) {
    name = "destripe";
    ok = ParseDestripe(c, args, cause);
  } else if (c.Eat("Destagger: ")) {
    name = "destagger";
    ok = ParseDestagger(c, args, cause);
  } else if (c.Eat("Data Clip: ")) {
    name = "clip";
    ok = ParseClip(c, args, cause);
  } else if (c.Eat("Add:  Value=")) {
    name = "modify";
    ok = ParseModify(c, "--add", args, cause);
  } else if (c.Eat("Subtract:  Value=")) {
    name = "modify";
    ok = ParseModify(c, "--subtract", args, cause);
  } else if (c.Eat("Multiply:  Value=")) {
    name = "modify";
    ok = ParseModify(c, "--multiply", args, cause);
  } else if (c.Eat("Divide:  Value=")) {
    name = "modify";
    ok = ParseModify(c, "--divide", args, cause);
  } else if (line == kManualDestripeLine) {
    // The manual lines are recognised just to give a precise cause; they cannot become a step.
    return Fail(cause, "manual destripe clicks: " + std::string(kClicksCause));
  } else if (line == kManualDestaggerLine) {
    return Fail(cause, "manual destagger clicks: " + std::string(kClicksCause));
  } else {
    return Fail(cause, "it is not a line any filter of this program writes");
  }
  if (!ok) return false;
  // The original text is kept for the message ApplyRecipe builds when the step fails.
  step.text = std::string(line);
  step.filter = FindFilterByCliName(name);
  step.args = std::move(args);
  // A successful return guarantees a non-null filter, which ApplyRecipe relies on when it calls
  // run_command.
  return step.filter != nullptr || Fail(cause, "the filter has no command-line form");
}

// All or nothing: steps gather in a local recipe that replaces the caller's only when each line
// has parsed. On failure `error` holds the first bad line, counted from 1, and `recipe` is
// unchanged. An empty history gives an empty recipe and succeeds.
bool ParseRecipe(const std::vector<std::string>& lines, Recipe& recipe, RecipeError& error) {
  Recipe read;
  for (size_t i = 0; i < lines.size(); ++i) {
    RecipeStep step;
    std::string cause;
    if (!ParseHistoryLine(lines[i], step, cause)) {
      error = RecipeError{i + 1, lines[i], cause};
      return false;
    }
    step.line = i + 1;
    read.steps.push_back(std::move(step));
  }
  recipe = std::move(read);
  return true;
}

bool ParseRecipe(const FilterHistory& history, Recipe& recipe, RecipeError& error) {
  return ParseRecipe(history.Lines(), recipe, error);
}

// A value is added only when the filter's option list says the option takes an argument, so flags
// such as --invalid appear as a single word.
std::vector<std::string> StepCommandWords(const RecipeStep& step) {
  std::vector<std::string> words;
  if (!step.filter) return words;
  words.emplace_back(step.filter->cli_name);
  for (const auto& [name, value] : step.args) {
    words.push_back(name);
    for (const FilterOption& o : step.filter->options)
      if (o.name == name && !o.argument.empty()) words.push_back(value);
  }
  return words;
}

namespace {

// The running filter's own record, its percentage shown as this step's share of the outer one.
class StepProgress {
 public:
  StepProgress(const RecipeProgress& outer, size_t step, size_t steps) : outer_(outer) {
    if (!outer_.outer) return;
    const int64_t n = static_cast<int64_t>(steps);
    const int from = outer_.base + static_cast<int>(outer_.span * static_cast<int64_t>(step) / n);
    // Computed as the start of the next step, so rounding leaves no gap: three steps over 100 run
    // 0 to 33, 33 to 66 and 66 to 100.
    const int to = outer_.base + static_cast<int>(outer_.span * static_cast<int64_t>(step + 1) / n);
    FilterProgress* o = outer_.outer;
    o->SetPercent(from);
    // The hook captures `this`, so the object must stay where it was built for as long as its
    // record is in use.
    inner_.SetChangeHook([this, o, from, to](const FilterProgress::State& s) {
      // A negative percentage does not move the outer record.
      if (s.percent < 0) return;
      o->SetPercent(from + (to - from) * std::min(s.percent, 100) / 100);
      // "Stop!" on the outer record reaches the filter at its next stop check.
      if (o->StopWaiting()) inner_.RequestStop();
    });
  }
  FilterProgress& Record() { return inner_; }

 private:
  const RecipeProgress& outer_;
  FilterProgress inner_;
};

}  // namespace

// Each step works on the result of the one before. Nothing here undoes earlier steps when a later
// one fails or a stop is asked for, so the caller decides what becomes of the view; ReplayOntoFile
// returns without saving it.
bool ApplyRecipe(MainViewModel& view, const Recipe& recipe, const ValueEditRange& range, std::string& message,
                 const RecipeProgress& progress) {
  for (size_t i = 0; i < recipe.steps.size(); ++i) {
    const RecipeStep& step = recipe.steps[i];
    if (progress.outer && progress.outer->StopWaiting()) {
      message = std::string(kRecipeStoppedMessage);
      return false;
    }
    StepProgress step_progress(progress, i, recipe.steps.size());
    std::string said;
    const FilterCommandResult r = step.filter->run_command(view, step.args, range, step_progress.Record(), said);
    // Checked before the result, so a filter that ended because of the stop is reported as stopped
    // and not as a failed step.
    if (progress.outer && progress.outer->StopWaiting()) {
      message = std::string(kRecipeStoppedMessage);
      return false;
    }
    if (r == FilterCommandResult::kDone) continue;
    // A clip that finds nothing to clip is no reason to end the replay: the next step runs on the
    // unchanged view.
    if (step.filter->id == FilterId::kClipData && said == kNothingToClipMessage) continue;
    message = "filter history line " + std::to_string(step.line) + " \"" + step.text + "\": " + said;
    return false;
  }
  return true;
}

namespace {

// Keeps what a target's reading shows, for its outcome.
class CollectingPrompter : public Prompter {
 public:
  void Message(std::string_view text) override { Add(text); }
  void Message(std::string_view text, std::string_view detail) override {
    Add(detail.empty() ? std::string(text) : std::string(text) + ": " + std::string(detail));
  }
  Answer AskYesNo(std::string_view) override { return Answer::No; }
  Answer AskYesNoCancel(std::string_view) override { return Answer::No; }
  const std::string& Text() const { return text_; }

 private:
  void Add(std::string_view text) {
    if (!text_.empty()) text_ += "; ";
    text_ += text;
  }
  std::string text_;
};

// The project of each target's folder, opened once for all the targets in it (a project lists
// every document of its folder when it opens, so opening it per view would read the headers of
// all the views for each one).
struct TargetProject {
  bool open = false;
  std::string message;  // why not
  OptionsBlock options;
};

// Made absolute because a bare file name has an empty parent path. OpenProjects and
// ReplayOntoFiles both build their map key here, so the lookup finds the entry that was stored.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return (ec ? path : full).parent_path();
}

// Gives one entry per folder, opened through the first target found in it; a folder that fails is
// remembered too and not tried again.
std::map<std::filesystem::path, TargetProject> OpenProjects(const std::vector<std::filesystem::path>& targets) {
  std::map<std::filesystem::path, TargetProject> projects;
  for (const std::filesystem::path& path : targets) {
    const std::filesystem::path folder = FolderOf(path);
    if (projects.count(folder)) continue;
    TargetProject& t = projects[folder];
    CollectingPrompter prompter;
    ProjectFile project(prompter);
    t.open = project.EnsureProjectOf(path) && project.IsOpen();
    // The options are copied out because the project object ends with this pass of the loop.
    if (t.open) t.options = project.Options();
    t.message = !prompter.Text().empty() ? prompter.Text() : "Cannot find project for this file";
  }
  return projects;
}

// Reads, replays and saves one target. `replayed` turns true only after the save, and each earlier
// return leaves a message instead; a failed step returns before Save, so this function has not
// written to the file.
ReplayOutcome ReplayOntoFile(const Recipe& recipe, const std::filesystem::path& path, const TargetProject& project) {
  ReplayOutcome outcome;
  outcome.path = path;
  if (!project.open) {
    outcome.message = project.message;
    return outcome;
  }
  MainViewFile file;
  ReadError error;
  if (file.Read(path, project.options, &error) != MainViewReadResult::Ok) {
    outcome.message = std::string(kMainViewReadMessage) + ": " + ReadErrorDetail(path, error);
    return outcome;
  }
  MainViewModel view(std::move(file));
  const InstrumentRecord& defaults = project.options.GridDefaults();
  if (!ApplyRecipe(view, recipe, ValueEditRange{defaults.imp_range_low, defaults.imp_range_high}, outcome.message))
    return outcome;
  if (!view.Save(path)) {
    outcome.message = std::string(kMainViewWriteMessage);
    return outcome;
  }
  outcome.replayed = true;
  return outcome;
}

// Whether two targets name the same file.
bool AnyTwiceNamed(const std::vector<std::filesystem::path>& targets) {
  std::set<std::filesystem::path> seen;
  for (const std::filesystem::path& p : targets) {
    std::error_code ec;
    // Resolves links and dots, so two spellings of one file give the same key. If that fails, a
    // purely textual normal form is used.
    std::filesystem::path key = std::filesystem::weakly_canonical(p, ec);
    if (ec) key = std::filesystem::absolute(p, ec).lexically_normal();
    if (!seen.insert(key).second) return true;
  }
  return false;
}

}  // namespace

// Gives one outcome per target, in the order of `targets`, whichever thread finishes first. A
// failing target does not hold back the others. `on_done` may run on a worker thread.
std::vector<ReplayOutcome> ReplayOntoFiles(const Recipe& recipe, const std::vector<std::filesystem::path>& targets,
                                           int threads, const std::function<void(size_t done)>& on_done) {
  // Sized before any thread starts: each thread writes only the elements it claimed, and the
  // vector does not move.
  std::vector<ReplayOutcome> outcomes(targets.size());
  if (targets.empty()) return outcomes;
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  // A count of 0 or less means one thread per core.
  const int budget = threads > 0 ? threads : cores;
  int workers = std::min<int>(budget, static_cast<int>(targets.size()));
  // The same file named twice must not be read and written by two threads at once, so such targets
  // are handled one after the other.
  if (AnyTwiceNamed(targets)) workers = 1;
  // Splits the budget between views and the strips inside each: 8 threads for 3 targets give 3
  // workers with 2 filter threads each, and for 20 targets 8 workers with 1 each.
  const int per_target = std::max(1, budget / workers);
  // Finished before the threads start; from then on the map is only read and needs no lock.
  const std::map<std::filesystem::path, TargetProject> projects = OpenProjects(targets);
  std::atomic<size_t> next{0};
  std::mutex done_mutex;
  size_t done = 0;
  auto work = [&] {
    // The budget is kept per thread, so each worker has to set its own; the calling thread gets
    // its earlier one back when `work` returns.
    const FilterThreadBudget held(per_target);
    // The atomic increment hands each index to exactly one thread.
    for (size_t i = next++; i < targets.size(); i = next++) {
      try {
        outcomes[i] = ReplayOntoFile(recipe, targets[i], projects.at(FolderOf(targets[i])));
      } catch (const std::exception& e) {  // out of memory, mostly: this target is not written
        outcomes[i].path = targets[i];
        outcomes[i].message = e.what();
      }
      // The lock also covers the callback, so calls do not overlap and the counts arrive as 1, 2,
      // 3 and so on.
      std::lock_guard lock(done_mutex);
      ++done;
      if (on_done) on_done(done);
    }
  };
  {
    std::vector<std::jthread> pool;
    for (int t = 1; t < workers; ++t) {
      try {
        pool.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // fewer threads: the ones running share the targets
      }
    }
    // The calling thread is one of the workers, which is why the pool starts counting at 1. The
    // pool joins at the end of this block, before the outcomes are returned.
    work();
  }
  return outcomes;
}

// Lists the project's main views whose history could be replayed, leaving out the view named
// `self`.
std::vector<std::string> RecipeSources(const ProjectFile& project, std::string_view self) {
  std::vector<std::string> names;
  for (const DocList& d : project.Documents())
    if (d.type == kMainView && d.name != self) names.push_back(d.name);
  return names;
}

// Reads the whole view file to get at its history. `history` is replaced only after a successful
// read, and `message` is set only on failure.
bool ReadSavedHistory(const std::filesystem::path& path, const OptionsBlock& options, FilterHistory& history,
                      std::string& message) {
  MainViewFile file;
  ReadError error;
  if (file.Read(path, options, &error) != MainViewReadResult::Ok) {
    message = std::string(kMainViewReadMessage) + ": " + ReadErrorDetail(path, error);
    return false;
  }
  history.CopyFrom(file.history);
  return true;
}

}  // namespace tervalon
