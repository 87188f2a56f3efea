// tervalon-cli project new | show
#include <iostream>

#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "core/app/app_settings.h"
#include "core/app/name_rules.h"
#include "core/app/project_tree.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "core/platform/settings_store.h"

namespace tervalon::cli {
namespace {

// Creates a project or prints one. New checks the name, loads default options and has ProjectFile
// write the project under the data directory; Show opens a project and prints its facts, its
// options through PrintOptions and its documents through PrintTree, which calls itself for each
// level. Run picks between the two itself, without the shared subcommand table.
constexpr const char* kHelp =
    "Usage:\n"
    "  tervalon-cli project new <data-directory> <name>\n"
    "      Creates the project folder <data-directory>/<name> holding <name>.spr, with the\n"
    "      default options. The name may hold letters, digits and underscore (at most 30).\n"
    "  tervalon-cli project show <project.spr>\n"
    "      Prints the project's name, version, options and its documents as a tree.\n";

int New(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << kHelp;
    return kUsage;
  }
  const std::filesystem::path data_dir = args[0];
  const std::string& name = args[1];
  // Both name checks come before anything is created, and the first that objects gives the only
  // message. They return kFailed, not kUsage, as the command line itself has the right form.
  if (auto msg = CheckNewProjectName(data_dir, name); !msg.empty()) {
    err << msg << "\n";
    return kFailed;
  }
  if (!IsValidDocumentName(name)) {
    err << kInvalidProjectName << "\n";
    return kFailed;
  }
  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  // Filled before NewProject is called, because the new project is given these options at its
  // creation.
  OptionsBlock options;
  LoadSettings(MemorySettingsStore(), options);  // the application's defaults
  // Nothing is added to err here; the prompter, which writes to that stream, is the one to explain
  // a failure.
  if (!project.NewProject(name, kProgramVersion, options, data_dir)) return kFailed;
  out << project.Path().string() << "\n";
  return 0;
}

// The default instrument is an index into the instruments. It is tested against both ends before
// it is used, so a value such as -1 prints "none" instead of reading outside the list.
void PrintOptions(const OptionsBlock& o, std::ostream& out) {
  out << "Options:\n"
      << "  Data decimal places: " << o.data_dp << "\n"
      << "  Default cell size: " << o.default_display.cell_size << "\n"
      << "  Invalid colour: " << o.invalid_colour << "\n"
      << "  Invalid cells transparent: " << (o.invalid_trans ? "yes" : "no") << "\n"
      << "  Default instrument: "
      << (o.default_instrument >= 0 && o.default_instrument < kInstrumentCount
              ? o.instruments[o.default_instrument].display_name
              : std::string("none"))
      << "\n"
      << "  Instruments:\n";
  for (const auto& r : o.instruments) {
    out << "    " << r.type << " " << r.display_name << ": grid " << r.default_grid_width << " x "
        << r.default_grid_height << " m, " << r.read_per_h_unit << " x " << r.read_per_v_unit << " readings/m, range "
        << r.imp_range_low << " to " << r.imp_range_high << ", COM" << r.com_port;
    // A first baud rate of 0 means there is no rate to show. This and the next two parts are left
    // out when not set, so a plain instrument's line ends at its COM port.
    if (r.baud_rates[0] != 0) out << ", " << EffectiveBaud(r) << " baud";
    if (r.zero_point_drift) out << ", zero-point drift";
    if (r.multiplexer_mode) out << ", multiplexer mode " << r.multiplexer_mode;
    out << "\n";
  }
}

// Prints the node before its children, so a parent stands above what belongs to it. Each level
// indents by two spaces: the root is printed at depth 1 with two, its children with four.
void PrintTree(const ProjectTreeNode& node, int depth, std::ostream& out) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << node.text;
  // A node may have no document, in which case its text stands alone, without type and file name.
  if (node.document) out << "  [" << node.document->type << "] " << node.document->path.filename().string();
  out << "\n";
  for (const auto& child : node.children) PrintTree(child, depth + 1, out);
}

int Show(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << kHelp;
    return kUsage;
  }
  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  if (!project.OpenProject(args[0])) return kFailed;
  out << "Project: " << project.Name() << "\n"
      << "Version: " << FormatVersion(project.Version()) << "\n"
      << "File: " << project.Path().string() << "\n";
  PrintOptions(project.Options(), out);
  out << "Documents: " << project.Documents().size() << "\n";
  PrintTree(BuildProjectTree(project), 1, out);
  return 0;
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  // Asked before the words are looked at, so a request for help goes to out with exit code 0,
  // while an empty command line puts the same text on err as a usage error.
  if (WantsHelp(args)) {
    out << kHelp;
    return 0;
  }
  if (args.empty()) {
    err << kHelp;
    return kUsage;
  }
  // The handlers get the words after the subcommand, so their size checks count only their own
  // arguments: "project new" alone reaches New with none and prints the usage.
  const Args rest(args.begin() + 1, args.end());
  if (args[0] == "new") return New(rest, out, err);
  if (args[0] == "show") return Show(rest, out, err);
  err << "tervalon-cli project: unknown command '" << args[0] << "'\n" << kHelp;
  return kUsage;
}

const CliCommand kProject("project", "create a project or show one", Run);

}  // namespace
}  // namespace tervalon::cli
