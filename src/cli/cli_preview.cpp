// tervalon-cli preview new | show
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "core/display/preview_file.h"
#include "core/display/view_doc_model.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/platform/clock.h"

namespace tervalon::cli {
namespace {

// Makes and shows data previews, one handler for each. New opens the project and lets
// CreatePreview do the work, turning its result into a path or a message. Show starts from the
// preview file, which leads it to the project; it asks the project for the source, rebuilds the
// grid from that source and reports settings and cell counts. A failed rebuild does not stop the
// report but does decide the exit code.
constexpr const char* kGroupHelp =
    "Usage:\n"
    "  tervalon-cli preview new --from <grid-or-map> <project.spr>\n"
    "  tervalon-cli preview show <file.spv> [--cells]\n"
    "Run 'tervalon-cli preview new --help' or 'tervalon-cli preview show --help' for details.\n";

constexpr const char* kNewHelp =
    "Usage:\n"
    "  tervalon-cli preview new --from <grid-or-map> <project.spr>\n"
    "      Makes the data preview of a top-level geophysics data document or map, as \"Preview\n"
    "      Window\" does: <source>Prev.spv in the project folder, holding the project's new view\n"
    "      display settings, listed under its source. Prints its path. A source that has a\n"
    "      preview already is refused (the path of that one is named).\n";

constexpr const char* kShowHelp =
    "Usage:\n"
    "  tervalon-cli preview show <file.spv> [--cells]\n"
    "      Prints a data preview's name, source and display settings, then rebuilds its grid from\n"
    "      the source as opening it does (a grid read from its file, a map composed) and prints\n"
    "      the grid's size and cell counts. With --cells every cell follows, as 'view show' gives\n"
    "      them.\n";

int New(const Args& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> from, project_path;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A --from at the very end has no value and fails this test; as it starts with two dashes it
    // is not taken for the project either, and is reported as unexpected. A second --from replaces
    // the first, a second project is refused.
    if (a == "--from" && i + 1 < args.size()) {
      from = args[++i];
    } else if (!project_path && a.rfind("--", 0) != 0) {
      project_path = a;
    } else {
      err << "tervalon-cli preview: unexpected argument '" << a << "'\n" << kNewHelp;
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
    // Said only when the prompter has shown nothing, so that one failure gives one message.
    if (!prompter.Shown()) err << "Error opening project file\n";
    return kFailed;
  }
  PreviewFile preview;
  const PreviewResult r = CreatePreview(project, *from, preview);
  switch (r) {
    case PreviewResult::Ok:
      // The project works out the path from the new preview's name and type, so what is printed is
      // where the project looks for it.
      out << project.DocumentPath(preview.name, kPreview).string() << "\n";
      return 0;
    case PreviewResult::NoSuchSource:
      err << "tervalon-cli preview: '" << *from << "' is no document of the project\n";
      return kFailed;
    case PreviewResult::WrongType:
      err << "tervalon-cli preview: '" << *from << "' is neither a geophysics data document nor a map\n";
      return kFailed;
    case PreviewResult::HasPreview:
      // The pointer is used without a test: HasPreview is taken to mean that the lookup finds an
      // entry for this source.
      err << "tervalon-cli preview: '" << *from
          << "' has a preview already: " << FindPreviewOf(project, *from)->path.string() << "\n";
      return kFailed;
    // The remaining failures share one form, the result's own message followed by the name a
    // preview of this source has.
    default:
      err << PreviewResultMessage(r) << ": " << PreviewName(*from) << "\n";
      return kFailed;
  }
}

int Show(const Args& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> path;
  bool cells = false;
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
  PreviewFile preview;
  ReadError error;
  // The call is given the still unopened project along with the preview, and both are used further
  // down, so no later step may run unless it returns Ok.
  if (const PreviewReadResult r = OpenPreviewFile(project, *path, preview, &error); r != PreviewReadResult::Ok) {
    // An empty message marks the results that have no text of their own; for these the prompter
    // may already have spoken, and the project line is the fallback.
    if (const std::string_view message = PreviewReadMessage(r); !message.empty()) {
      ShowReadFailure(err, message, *path, error);
    } else if (!prompter.Shown()) {
      err << "Cannot find project for this file\n";
    }
    return kFailed;
  }
  // The project's entry names the source, whatever the file says.
  const std::string source = project.ParentOf(preview.name);
  DataGrid grid;
  SystemClock clock;
  std::vector<std::string> unreadable;
  // Must come before the report, which reads the settings and the grid as they stand after this
  // call. It also collects the names of grids that could not be read.
  const RebuildResult rebuilt =
      RebuildPreviewGrid(project, source, {}, true, clock, grid, preview.settings, &unreadable);
  // Each unreadable grid gets its own line, apart from the overall result below, and none of these
  // messages ends the command.
  for (const std::string& g : unreadable) err << kGridReadMessage << ": " << GridReadDetail(project, g) << "\n";
  if (rebuilt == RebuildResult::GridUnreadable) {
    err << kGridReadMessage << ": " << GridReadDetail(project, source) << "\n";
  } else if (const std::string_view message = RebuildResultMessage(rebuilt); !message.empty()) {
    err << message << ": " << source << "\n";
  }
  // Indexed directly by cell state, so valid, empty and invalid must keep values from 0 to 2.
  int64_t counts[3] = {0, 0, 0};
  // The range test keeps any other state from indexing outside the array. Such a cell is counted
  // nowhere, so the three counts can add up to less than width times height.
  for (const DataPoint& p : grid.Cells())
    if (p.state >= kCellValid && p.state <= kCellInvalid) ++counts[p.state];
  const DisplaySettings& s = preview.settings;
  out << "Name: " << preview.name << "\n"
      << "Source: " << source << "\n"
      << "Version: " << FormatVersion(preview.version) << "\n"
      << "Palette: " << s.palette << "\n"
      << "Process: " << s.process << "\n"
      << "Bounds: " << Hundredths(s.low_value) << " to " << Hundredths(s.high_value)
      << (s.auto_recalc ? " (recalculated)" : "") << "\n"
      << "Reverse: " << (s.reverse_display ? "yes" : "no") << "\n"
      << "Cell size: " << s.cell_size << "\n"
      << "Size: " << grid.Width() << " x " << grid.Height() << " cells (width x height)\n"
      << "Valid cells: " << counts[kCellValid] << "\n"
      << "Empty cells: " << counts[kCellEmpty] << "\n"
      << "Invalid cells: " << counts[kCellInvalid] << "\n";
  if (cells) PrintCells(out, grid);
  // The report is printed in either case, so a script has to look at the exit code: it is 0 only
  // for a grid that was filled.
  return rebuilt == RebuildResult::Filled ? 0 : kFailed;
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  // Each subcommand brings its own help, while the group text with both usage lines serves the
  // group as a whole.
  return RunSubcommands("preview", args, out, err, kGroupHelp, {{"new", kNewHelp, New}, {"show", kShowHelp, Show}});
}

const CliCommand kPreviewCommand("preview", "make a data preview (.spv) of a grid or map; show a preview", Run);

}  // namespace
}  // namespace tervalon::cli
