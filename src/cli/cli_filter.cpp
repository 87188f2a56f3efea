// tervalon-cli filter <view.svw> <filter> [options]
#include <iostream>
#include <set>
#include <string>

#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "core/display/main_view_model.h"
#include "core/filters/filter_table.h"
#include "core/model/project_file.h"

namespace tervalon::cli {
namespace {

std::string FilterNames() {
  std::string names;
  for (const FilterInfo& f : FilterTable()) {
    if (f.cli_name.empty()) continue;
    if (!names.empty()) names += ", ";
    names += f.cli_name;
  }
  return names;
}

std::string Help() {
  return "Usage:\n"
         "  tervalon-cli filter <view.svw> <filter> [options]\n"
         "      Runs a filter on a saved main view as the desktop program's Filters menu does (same\n"
         "      readings, history line and display recalculation) and saves the view. Values are in\n"
         "      data units as the dialogs take them (a threshold of 2.5 is 250 hundredths). A view\n"
         "      that cannot be read, an unknown filter or option, or a value out of range is refused\n"
         "      and the file is left as it was. The command line keeps no undo steps.\n"
         "Filters:\n" +
         FilterCommandHelp();
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  if (WantsHelp(args)) {
    out << Help();
    return 0;
  }
  if (args.size() < 2) {
    err << Help();
    return kUsage;
  }
  const std::string& path = args[0];
  const FilterInfo* filter = FindFilterByCliName(args[1]);
  if (!filter || !filter->run_command) {
    err << "tervalon-cli filter: unknown filter '" << args[1] << "'; the filters are " << FilterNames() << "\n";
    return kUsage;
  }
  FilterArgs options;
  std::set<std::string> seen;
  for (size_t i = 2; i < args.size(); ++i) {
    const FilterOption* option = nullptr;
    for (const FilterOption& o : filter->options)
      if (args[i] == o.name) option = &o;
    if (!option) {
      err << "tervalon-cli filter " << filter->cli_name << ": unknown option '" << args[i] << "'\n";
      return kUsage;
    }
    if (!seen.insert(args[i]).second) {
      err << "tervalon-cli filter " << filter->cli_name << ": " << args[i] << " is given twice\n";
      return kUsage;
    }
    const std::string name = args[i];
    std::string value;
    if (!option->argument.empty()) {
      if (i + 1 >= args.size()) {
        err << "tervalon-cli filter " << filter->cli_name << ": " << args[i] << " needs a value (" << option->argument
            << ")\n";
        return kUsage;
      }
      value = args[++i];
    }
    options.emplace_back(name, value);
  }

  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  MainViewModel view;
  const MainViewReadResult r = view.Open(project, path);
  if (r != MainViewReadResult::Ok) {
    const std::string_view message = MainViewReadMessage(r);
    if (!message.empty()) {
      err << message << ": " << path << "\n";
    } else if (!prompter.Shown()) {
      err << "Cannot find project for this file: " << path << "\n";
    }
    return kFailed;
  }
  const InstrumentRecord& defaults = project.Options().GridDefaults();
  const ValueEditRange range{defaults.imp_range_low, defaults.imp_range_high};
  FilterProgress progress;
  std::string message;
  const size_t lines_before = view.History().Lines().size();
  switch (filter->run_command(view, options, range, progress, message)) {
    case FilterCommandResult::kBadOption:
      err << "tervalon-cli filter " << filter->cli_name << ": " << message << "\n";
      return kUsage;
    case FilterCommandResult::kFailed:
      err << "tervalon-cli filter " << filter->cli_name << ": " << message << "\n";
      return kFailed;
    case FilterCommandResult::kDone:
      break;
  }
  if (!view.Save(path)) {
    err << kMainViewWriteMessage << ": " << path << "\n";
    return kFailed;
  }
  // The new history line, if the filter writes one (the edits of the Edit menu do not), then what
  // the desktop program would have shown ("12 values clipped").
  const auto& lines = view.History().Lines();
  if (lines.size() > lines_before) out << lines.back() << "\n";
  if (!message.empty()) out << message << "\n";
  return 0;
}

const CliCommand kFilterCommand(
    "filter", "run a filter of the Filters menu on a main view and save it (filter --help lists them)", Run);

}  // namespace
}  // namespace tervalon::cli
