// tervalon-cli view new | show
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "cli/cli_view_set.h"
#include "core/app/name_rules.h"
#include "core/display/view_doc_model.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"

namespace tervalon::cli {
namespace {

// The group's own usage text. The set line is cut short with "..." because kViewSetHelp carries
// the complete option list, so a new option of that subcommand belongs there.
constexpr const char* kGroupHelp =
    "Usage:\n"
    "  tervalon-cli view new --from <grid-or-map> [--name N] <project.spr>\n"
    "  tervalon-cli view show <file.svw>\n"
    "  tervalon-cli view set <file.svw> [--bounds LO,HI] [--palette N] [--process N] ...\n"
    "Run 'tervalon-cli view new --help' or 'tervalon-cli view show --help' for details.\n";

// Printed by New for an unexpected argument and when --from or the project is missing. The naming,
// refusal and empty-grid rules in it describe what New reports, so a change to those paths has to
// be carried over to this text.
constexpr const char* kNewHelp =
    "Usage:\n"
    "  tervalon-cli view new --from <grid-or-map> [--name N] <project.spr>\n"
    "      Creates a main view of the project from a geophysics data document or a map, as\n"
    "      \"Spawn Main View\" does, writes its .svw file into the project folder and prints its\n"
    "      path. A map's placed grids are composed into one grid. The view is named <source>View\n"
    "      (then <source>View2, View3 ... while that name is taken) unless --name gives the name;\n"
    "      a name that is taken is refused. Readings below zero give a display range of -2.00 to\n"
    "      +2.00 centred on zero. A placed grid whose file cannot be read is named and left\n"
    "      empty; a map too large to make one grid of is refused and nothing is written.\n";

constexpr const char* kShowHelp =
    "Usage:\n"
    "  tervalon-cli view show <file.svw> [--cells]\n"
    "      Prints a main view file's name, parent, version, grid size and readings per unit, the\n"
    "      counts of valid, empty and invalid cells, its display settings, data order and filter\n"
    "      history. The file's project (the .spr in its folder) is opened to supply the default\n"
    "      display grid. With --cells every cell follows: one grid row per line from the top,\n"
    "      readings with two decimals separated by tabs, X for an invalid cell and an empty field\n"
    "      for an empty one.\n";

// Flags are stored as whole numbers in the view, and any value other than 0 counts as set.
const char* YesNo(int32_t flag) {
  return flag ? "yes" : "no";
}

// The names cover the three values that "view set --process" accepts. Any other number found in a
// file is printed bare, so 2 gives "2 (relief)" while 7 gives just "7".
std::string ProcessName(int32_t process) {
  switch (process) {
    case 1:
      return "1 (linear)";
    case 2:
      return "2 (relief)";
    case 3:
      return "3 (non-linear)";
    default:
      return std::to_string(process);
  }
}

// Why a view could not be made, for the failures that the program itself passes over silently.
std::string SilentFailureText(ViewResult r, const std::string& source) {
  // New comes here only when ViewResultMessage has no text for the result. The default branch
  // keeps a result without a case of its own from ending in a blank error line.
  switch (r) {
    case ViewResult::NoSuchDocument:
      return "tervalon-cli view: '" + source + "' is no document of the project";
    case ViewResult::WrongSourceType:
      return "tervalon-cli view: '" + source + "' is neither a geophysics data document nor a map";
    case ViewResult::NoClipboard:
      return "tervalon-cli view: there is no clipboard outside the program";
    default:
      return "tervalon-cli view: the view could not be made";
  }
}

// Parses the arguments, opens the project, settles the view's name and only then creates the view,
// so a bad command line never touches a file. Wrong usage returns kUsage and anything that fails
// later returns kFailed. Messages go to err; out receives nothing but the path of the new view.
int New(const Args& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> from, name, project_path;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Both options share one branch, and the conditional below picks the variable that receives
    // the value. The next argument is taken whatever it begins with, and an option given twice
    // keeps its last value.
    if (a == "--from" || a == "--name") {
      if (i + 1 >= args.size()) {
        err << "tervalon-cli view: " << a << " needs a value\n";
        return kUsage;
      }
      (a == "--from" ? from : name) = args[++i];
    } else if (!project_path && a.rfind("--", 0) != 0) {
      project_path = a;
    } else {
      err << "tervalon-cli view: unexpected argument '" << a << "'\n" << kNewHelp;
      return kUsage;
    }
  }
  if (!from || !project_path) {
    err << kNewHelp;
    return kUsage;
  }
  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  if (!project.OpenProject(*project_path)) {
    // The prompter writes to err as well, so the general line appears only when opening the
    // project has not already explained the failure.
    if (!prompter.Shown()) err << "Error opening project file\n";
    return kFailed;
  }
  // An empty --name is refused here with its own message. After this test, an empty view_name
  // below can only mean that ProposeViewName found no free name.
  if (name && name->empty()) {
    err << ViewResultMessage(ViewResult::EmptyName) << "\n";
    return kFailed;
  }
  std::string view_name = name ? *name : ProposeViewName(project, *from);
  if (view_name.empty()) {
    err << "tervalon-cli view: no free name for a view of '" << *from << "'; give one with --name\n";
    return kFailed;
  }
  SystemClock clock;
  MainViewFile view;
  std::vector<std::string> unreadable;
  // The list of unreadable grids is printed before the result is looked at, so the grids are named
  // whether or not the view was made. A map with one unreadable grid can therefore print a message
  // and still return 0.
  const ViewResult r =
      CreateMainViewFromSource(project, *from, view_name, nullptr, nullptr, nullptr, nullptr, clock, view, &unreadable);
  // The view is made of the grids that could be read; each one that could not is named.
  for (const std::string& grid : unreadable) err << kGridReadMessage << ": " << GridReadDetail(project, grid) << "\n";
  // Here the source itself could not be read, so the detail is asked for *from instead of for a
  // grid placed on a map.
  if (r == ViewResult::GridUnreadable) {
    err << kGridReadMessage << ": " << GridReadDetail(project, *from) << "\n";
    return kFailed;
  }
  if (r != ViewResult::Ok) {
    const std::string_view message = ViewResultMessage(r);
    // Both arms of the conditional must have one type, hence the std::string made from the view of
    // the message.
    err << (message.empty() ? SilentFailureText(r, *from) : std::string(message)) << "\n";
    return kFailed;
  }
  // The path is built from the name in use, which may be the proposed one, so a script can pick up
  // the file without knowing how it was named.
  out << project.DocumentPath(view_name, kMainView).string() << "\n";
  return 0;
}

// Reads one view and prints it without changing it. The counts are gathered before any output, and
// the cells come last because they can be far longer than the rest.
int Show(const Args& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> path;
  bool cells = false;
  // The order of --cells and the path does not matter, but a second path or any other option ends
  // with the help text.
  for (const std::string& arg : args) {
    if (arg == "--cells") {
      cells = true;
    } else if (!path && arg.rfind("--", 0) != 0) {
      path = arg;
    } else {
      err << kShowHelp;
      return kUsage;
    }
  }
  if (!path) {
    err << kShowHelp;
    return kUsage;
  }
  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  MainViewFile view;
  ReadError error;
  // This call opens the project too, which is why a failure can have two sources: the view file,
  // described by r and error, or the project, described through the prompter.
  const MainViewReadResult r = OpenMainViewFile(project, *path, view, &error);
  if (r != MainViewReadResult::Ok) {
    const std::string_view message = MainViewReadMessage(r);
    // An empty message marks a failure that has no text of its own. It gets the line about the
    // missing project unless the prompter has already shown something.
    if (!message.empty()) {
      ShowReadFailure(err, message, *path, error);
    } else if (!prompter.Shown()) {
      err << "Cannot find project for this file\n";
    }
    return kFailed;
  }
  const DataGrid& g = view.grid;
  int64_t valid = 0, empty = 0, invalid = 0;
  for (const DataPoint& p : g.Cells()) {
    // Each comparison adds 0 or 1. A cell in some other state would be counted nowhere, so the
    // three totals need not add up to width times height.
    valid += p.state == kCellValid;
    empty += p.state == kCellEmpty;
    invalid += p.state == kCellInvalid;
  }
  // The bounds are whole hundredths of a data unit and pass through Hundredths for printing; "view
  // set" stores 1.5 as 150.
  const DisplaySettings& s = view.settings;
  out << "Name: " << view.name << "\n"
      << "Parent: " << view.parent << "\n"
      << "Version: " << FormatVersion(view.version) << "\n"
      << "Size: " << g.Width() << " x " << g.Height() << " cells (width x height)\n"
      << "Readings per unit: " << g.read_per_h_unit << " x " << g.read_per_v_unit << " (x by y, surveyed)\n"
      << "Adjusted readings per unit: " << g.read_per_h_unit_adj << " x " << g.read_per_v_unit_adj << "\n"
      << "Valid cells: " << valid << "\n"
      << "Empty cells: " << empty << "\n"
      << "Invalid cells: " << invalid << "\n"
      << "Display settings:\n"
      << "  Palette: " << s.palette << "\n"
      << "  Process: " << ProcessName(s.process) << "\n"
      << "  Bounds: " << Hundredths(s.low_value) << " to " << Hundredths(s.high_value) << "\n"
      << "  Display percentage: " << s.display_percentage << "\n"
      << "  Cell size: " << s.cell_size << "\n"
      << "  Display grid: " << s.grid_x_width << " x " << s.grid_y_width << " cells, offset " << s.grid_x_offset
      << " x " << s.grid_y_offset << ", " << (s.grid_active ? "shown" : "hidden") << "\n"
      << "  Reverse: " << YesNo(s.reverse_display) << "\n"
      << "  Centre on zero: " << YesNo(s.centre_on_zero) << "\n"
      << "  Auto recalc: " << YesNo(s.auto_recalc) << "\n"
      << "  Invalid colour: " << s.invalid_colour << "\n"
      << "Data order: " << OrderText(view.order) << "\n"
      << "Filter history: " << view.history.Size() << (view.history.Size() == 1 ? " line\n" : " lines\n");
  for (const std::string& line : view.history.Lines()) out << "  " << line << "\n";
  if (cells) PrintCells(out, g);
  return 0;
}

// Each row joins a subcommand's name, its help text and its function. All three functions share
// one signature, and ViewSet is the only one defined outside this file.
int Run(const Args& args, std::ostream& out, std::ostream& err) {
  return RunSubcommands("view", args, out, err, kGroupHelp, {{"new", kNewHelp, New}, {"show", kShowHelp, Show}, {"set", kViewSetHelp, ViewSet}});
}

// Nothing in this file refers to the object by name. It exists for its constructor, which receives
// the command's name, its summary line and Run during static initialization.
const CliCommand kViewCommand("view", "create a main view (.svw) from a grid or map; show a main view", Run);

}  // namespace
}  // namespace tervalon::cli
