// tervalon-cli replay <from.svw> <to.svw>... [--threads N]
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "core/display/main_view_model.h"
#include "core/filters/batch_script.h"
#include "core/filters/recipe.h"
#include "core/model/project_file.h"

namespace tervalon::cli {
namespace {

// Repeats one main view's filter history on other views. Run sorts the words into options and
// paths, opens the first path as the source and parses its history into a Recipe; only when the
// whole history parses does it go on. The recipe is then either printed by PrintScript as batch
// lines or given to ReplayOntoFiles, whose outcomes are reported one by one. The first path is the
// source throughout, and targets start at the second.
constexpr std::string_view kHelp =
    "Usage:\n"
    "  tervalon-cli replay <from.svw> <to.svw>... [--threads N] [--script]\n"
    "      Applies the filter history of the main view <from.svw> to each <to.svw> in turn, as\n"
    "      if its filters had been chosen again with the same settings, and saves each view.\n"
    "      The history's lines are the recipe: one that cannot be repeated (manual destripe or\n"
    "      destagger clicks, a line of another program) is named and nothing is changed. A view\n"
    "      that cannot be read, or on which a filter cannot run, is left exactly as it was and\n"
    "      named; the others are still processed. Analyses (destripe's passes) run afresh on\n"
    "      each view. Edits that write no history line (edge correction, flips, turns, cut,\n"
    "      paste) are not part of a recipe.\n"
    "      --threads N   views processed at once, 1 to 256; default one per core\n"
    "      --script      change nothing: print the recipe as a batch script instead, one\n"
    "                    `filter` line per filter and view, to edit and run with\n"
    "                    tervalon-cli batch\n";

// The recipe as `filter` lines of a batch script, view after view.
int PrintScript(const std::vector<std::string>& files, const Recipe& recipe, std::ostream& out, std::ostream& err) {
  // All paths are checked before the first line is written, so no half script comes out. The
  // source is checked too, since its path goes into a comment line that a line break would end
  // early.
  for (const std::string& f : files) {
    if (f.find_first_of("\r\n") != std::string::npos) {
      err << "tervalon-cli replay: a path with a line break cannot be written in a script\n";
      return kUsage;
    }
  }
  out << "# The filter history of " << files[0] << ", " << recipe.steps.size() << " filters\n";
  // Starts at 1 to leave out the source. All steps of one view come before the next view, in
  // history order: 3 steps and 2 targets give 6 filter lines.
  for (size_t t = 1; t < files.size(); ++t) {
    for (const RecipeStep& step : recipe.steps) {
      out << "filter " << ScriptWord(files[t]);
      // Every word goes through ScriptWord on its own, so that the batch reader can tell them
      // apart again.
      for (const std::string& word : StepCommandWords(step)) out << " " << ScriptWord(word);
      out << "\n";
    }
  }
  return 0;
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  if (WantsHelp(args)) {
    out << kHelp;
    return 0;
  }
  std::vector<std::string> files;
  // Stays 0 when --threads is not given. The option itself accepts nothing below 1, so 0 cannot be
  // mistaken for a typed count.
  long long threads = 0;
  bool script = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--script") {
      script = true;
    } else if (args[i] == "--threads") {
      // The order of the tests matters: the next word is read only after it is known to exist, and
      // the range is tested only on a number that parsed.
      if (i + 1 >= args.size() || !ParseArgInt(args[i + 1], threads) || threads < 1 || threads > 256) {
        err << "tervalon-cli replay: --threads needs a whole number from 1 to 256\n";
        return kUsage;
      }
      ++i;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() < 2) {
    err << kHelp;
    return kUsage;
  }

  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  MainViewModel source;
  const MainViewReadResult r = source.Open(project, files[0]);
  if (r != MainViewReadResult::Ok) {
    const std::string_view message = MainViewReadMessage(r);
    if (!message.empty()) {
      err << message << ": " << files[0] << "\n";
    } else if (!prompter.Shown()) {
      err << "Cannot find project for this file: " << files[0] << "\n";
    }
    return kFailed;
  }
  Recipe recipe;
  RecipeError error;
  // The history is parsed as a whole before a target is touched, so one step that cannot be
  // repeated stops the command while the views are still unchanged.
  if (!ParseRecipe(source.History(), recipe, error)) {
    err << "tervalon-cli replay: " << files[0] << ": " << error.Message() << "; no view was changed\n";
    return kFailed;
  }
  // Having nothing to repeat is no failure: the exit code is 0 and the targets are not opened.
  if (recipe.steps.empty()) {
    out << files[0] << " has no filter history: nothing to replay\n";
    return 0;
  }

  // Placed after the parse, so a script is written only from a history that can be repeated, and
  // before the replay, so no target is changed.
  if (script) return PrintScript(files, recipe, out, err);

  const std::vector<std::filesystem::path> targets(files.begin() + 1, files.end());
  // One line on a terminal, rewritten as views finish; nothing of it in a pipe or a log.
  const bool terminal = &out == &std::cout && isatty(STDOUT_FILENO);
  // Left empty when out is not a terminal, and passed on like that. The function refers to targets
  // and out by reference, so both must outlive the replay.
  std::function<void(size_t)> on_done;
  if (terminal) {
    // The carriage return goes back to the start of the line so the next count overwrites this
    // one; the flush is needed because no line end follows.
    on_done = [&](size_t done) { out << "\rreplay: " << done << " of " << targets.size() << " views" << std::flush; };
  }
  const std::vector<ReplayOutcome> outcomes = ReplayOntoFiles(recipe, targets, static_cast<int>(threads), on_done);
  // Wipes the progress line before the results. Its fixed words take 18 characters, so 40 spaces
  // leave room for 22 digits in the two counts.
  if (terminal) out << "\r" << std::string(40, ' ') << "\r";

  int failed = 0;
  // One failed view does not end the loop. Successes go to out and failures to err, so each can be
  // redirected by itself.
  for (const ReplayOutcome& o : outcomes) {
    if (o.replayed) {
      out << o.path.string() << ": " << recipe.steps.size() << " filters replayed\n";
    } else {
      ++failed;
      err << "tervalon-cli replay: " << o.path.string() << ": " << o.message << "; the view was left as it was\n";
    }
  }
  if (failed == 0) return 0;
  err << "tervalon-cli replay: " << failed << " of " << outcomes.size() << " views not replayed\n";
  // A single failure is enough for this exit code, even though the views reported as replayed keep
  // their changes.
  return kFailed;
}

const CliCommand kReplayCommand("replay", "apply one main view's filter history to other views and save them", Run);

}  // namespace
}  // namespace tervalon::cli
