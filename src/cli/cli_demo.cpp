// tervalon-cli demo: writes the synthetic demonstration survey.
#include <iostream>

#include "cli/cli_command.h"
#include "core/demo/demo_survey.h"
#include "core/platform/prompter.h"

namespace tervalon::cli {
namespace {

constexpr const char* kHelp =
    "Usage: tervalon-cli demo <data-directory> [--name NAME]\n"
    "  Writes a complete demonstration project into <data-directory>/NAME (default Demo_Survey;\n"
    "  letters, digits and underscore, at most 30; never over an existing project):\n"
    "  six 20 x 20 m gradiometer grids (8 readings per metre, zig-zag traverses) with an enclosure\n"
    "  ditch, pits, iron, traverse stripes and stagger, four earth-resistance grids with a wall over a\n"
    "  geological trend, a map of each block and a main view of each map. The same files every time.\n";

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  if (WantsHelp(args)) {
    out << kHelp;
    return 0;
  }
  // This default holds unless --name is given; with several, the last one wins.
  std::string name = "Demo_Survey";
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--name") {
      if (i + 1 == args.size()) {  // never take the option itself for the data directory
        err << kHelp;
        return kUsage;
      }
      // Moving on to the value here keeps it out of the positional arguments, which must come to
      // exactly one.
      name = args[++i];
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 1) {
    err << kHelp;
    return kUsage;
  }
  // Nothing is shown while the survey is written; a failure is reported through the error text.
  SilentPrompter prompter;
  std::string error;
  if (!WriteDemoSurvey(positional[0], name, prompter, error)) {
    err << error << "\n";
    return kFailed;
  }
  // The project file has the name of its directory: "data" with the default name gives
  // data/Demo_Survey/Demo_Survey.spr.
  out << (std::filesystem::path(positional[0]) / name / (name + ".spr")).string() << "\n";
  return 0;
}

// Registers the command during static initialisation; no other code refers to this object.
const CliCommand kDemo("demo", "write the demonstration survey project", Run);

}  // namespace
}  // namespace tervalon::cli
