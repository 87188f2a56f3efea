// tervalon-cli import split
#include "cli/cli_import_split.h"

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "core/app/name_rules.h"
#include "core/imports/import_split.h"
#include "core/model/import_data.h"
#include "core/model/project_file.h"

namespace tervalon::cli {

// Cuts an import file into data grids of a project. ImportSplit collects the options, reads the
// import, opens the project and then takes one of two paths by the import's multiplexer mode. A
// MultiDepth import has its choice of depths and sizes built from the import's own setup, checked,
// and written as a new import; another one gets a name prefix and a data order and is cut into
// grids. Options that can be judged only against the import are checked after it is read, so
// kUsage may still come back late.
const char* const kImportSplitHelp =
    "Usage:\n"
    "  tervalon-cli import split <file.sim> <project.spr> [--prefix P] [--order START,ALONG,PATTERN]\n"
    "  tervalon-cli import split <file.sim> <project.spr> --name N --readings 1,3[,...] [--size A,B,C,D]\n"
    "      Cuts the import into data grids of the project, as \"Create Data Grids\" does: one grid\n"
    "      per block header of the import, or as many grids of the project's default size as its\n"
    "      readings fill, named with the prefix (default: the import's file name) and the smallest\n"
    "      free number, filled in the data order. Prints \"%d Grids Created\" and the grids made.\n"
    "      An import taken in a MultiDepth mode is split by depth instead: the ticked depth\n"
    "      readings go into a new import N, which is then split like any other.\n"
    "  --prefix P             the grids' name prefix\n"
    "  --order START,ALONG,PATTERN\n"
    "                         the data order: START tl|tr|bl|br, ALONG x|y (traverses along x or\n"
    "                         along y), PATTERN zigzag|parallel; any may be left out. Default: the\n"
    "                         instrument's order, else tl,x,zigzag. With several sensors or the\n"
    "                         Grad601 the corner decides the direction, as in the Data Order Selector.\n"
    "  --name N               MultiDepth: the new import's name\n"
    "  --readings LIST        MultiDepth: the depth readings to take, numbered from 1 (1 to 6 of them)\n"
    "  --size A,B,C,D         MultiDepth: metres along a line, metres across, readings per metre\n"
    "                         along, lines per metre (default: the import's first header)\n";

namespace {

constexpr std::string_view kGroup = "tervalon-cli import split: ";

// "1,3,4" as whole numbers; false for anything else.
bool ParseList(const std::string& text, std::vector<long long>& out) {
  // Cleared first because the caller uses one vector for both --readings and --size.
  out.clear();
  size_t pos = 0;
  while (pos <= text.size()) {
    // find gives npos after the last comma, and min turns that into the end of the text. For "1,3"
    // the pieces are at 0 and 2, then pos becomes 4 and the loop ends. As the loop also runs at
    // pos equal to the size, an empty text or a trailing comma hands ParseArgInt an empty piece
    // instead of being passed over.
    const size_t comma = std::min(text.find(',', pos), text.size());
    long long v = 0;
    if (!ParseArgInt(std::string_view(text).substr(pos, comma - pos), v)) return false;
    out.push_back(v);
    pos = comma + 1;
  }
  return true;
}

void ShowFailure(std::ostream& err, const ImportFailure& failure) {
  err << failure.message;
  if (!failure.detail.empty()) err << ": " << failure.detail;
  err << "\n";
}

}  // namespace

int ImportSplit(const Args& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  std::optional<std::string> prefix, order_text, name, readings, size;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Points at the variable the option fills, or is null for a word that is no option. The value
    // is the next word whatever it looks like, and an option given again replaces its earlier
    // value.
    std::optional<std::string>* slot = a == "--prefix"     ? &prefix
                                       : a == "--order"    ? &order_text
                                       : a == "--name"     ? &name
                                       : a == "--readings" ? &readings
                                       : a == "--size"     ? &size
                                                           : nullptr;
    if (slot) {
      if (i + 1 >= args.size()) {
        err << kGroup << a << " needs a value\n";
        return kUsage;
      }
      *slot = args[++i];
    } else if (a.rfind("--", 0) != 0 && files.size() < 2) {
      // The first such word is the import and the second the project; a third falls through to the
      // refusal below.
      files.push_back(a);
    } else {
      err << kGroup << "unknown option '" << a << "'\n" << kImportSplitHelp;
      return kUsage;
    }
  }
  if (files.size() != 2) {
    err << kImportSplitHelp;
    return kUsage;
  }

  StreamPrompter prompter(err);
  ImportData data;
  ReadError error;
  if (!ReadImportFile(files[0], data, prompter, nullptr, &error)) {
    if (!prompter.Shown()) ShowReadFailure(err, kSplitReadMessage, files[0], error);
    return kFailed;
  }
  ProjectFile project(prompter);
  if (!project.OpenProject(files[1])) {
    if (!prompter.Shown()) err << kGroup << "the project " << files[1] << " could not be opened\n";
    return kFailed;
  }

  // This branch returns by itself: it makes a new import and no grids, so the grids take a second
  // run on that import.
  if (IsMultiDepthMode(data.MultiplexerMode())) {
    if (!name || !readings) {
      err << kGroup << "the import was taken in a MultiDepth mode: give --name and --readings\n";
      return kUsage;
    }
    // The import's setup supplies the number of depths and the four sizes that stand when --size
    // is not given.
    const MultiplexorSetup setup = MultiplexorSetupFor(data);
    MultiplexorChoice choice;
    choice.name = *name;
    choice.metres_along = setup.metres_along;
    choice.metres_across = setup.metres_across;
    choice.read_per_metre = setup.read_per_metre;
    choice.lines_per_metre = setup.lines_per_metre;
    std::vector<long long> list;
    if (!ParseList(*readings, list)) {
      err << kGroup << "--readings must be reading numbers separated by commas\n";
      return kUsage;
    }
    for (long long r : list) {
      // Checked before the number is used as an index: reading 1 is slot 0, and with 4 depths
      // reading 4 is slot 3. A number listed twice just sets the same flag again.
      if (r < 1 || r > setup.depths) {
        err << kGroup << "--readings: this import has readings 1 to " << setup.depths << " at each position\n";
        return kUsage;
      }
      choice.readings[static_cast<size_t>(r - 1)] = true;
    }
    if (size) {
      // The vector is overwritten here, so the depth readings must already have been copied into
      // choice.
      if (!ParseList(*size, list) || list.size() != 4) {
        err << kGroup << "--size must be four whole numbers A,B,C,D\n";
        return kUsage;
      }
      // The values are parsed as long long and stored as int32_t; without this test the casts
      // below would turn a large number into a different one.
      for (long long v : list)
        if (v < INT32_MIN || v > INT32_MAX) {
          err << kGroup << "--size: " << v << " is out of range\n";
          return kUsage;
        }
      choice.metres_along = static_cast<int32_t>(list[0]);
      choice.metres_across = static_cast<int32_t>(list[1]);
      choice.read_per_metre = static_cast<int32_t>(list[2]);
      choice.lines_per_metre = static_cast<int32_t>(list[3]);
    }
    // An empty message means the choice is accepted. The check needs the open project as well as
    // the setup and must pass before anything is split.
    if (const MultiplexorCheck check = CheckMultiplexorChoice(project, setup, choice); !check.message.empty()) {
      err << check.message << "\n";
      return kFailed;
    }
    ImportFailure failure;
    if (!RunMultiplexorSplit(project, data, choice, failure)) {
      ShowFailure(err, failure);
      return kFailed;
    }
    out << "Import created: " << choice.name << "\n";
    return 0;
  }

  // A prefix that was typed is taken as it stands and judged below, while the file name is
  // filtered first. For data/site1.sim the stem handed to the filter is site1.
  const std::string grid_prefix =
      prefix ? *prefix : FilterDocumentName(std::filesystem::path(files[0]).stem().string());
  // Reached when the filter leaves nothing of the file name, or when --prefix was given as an
  // empty word.
  if (grid_prefix.empty()) {
    err << kGridPrefixMessage << "\n";
    return kFailed;
  }
  if (!IsValidDocumentName(grid_prefix)) {
    err << kGroup << "--prefix may hold only letters, digits and underscore, at most 30 characters\n";
    return kUsage;
  }
  const SplitOrderPreset preset = SplitOrderPresetFor(data);
  // The order starts from the preset, passed through the selector's rules when the preset calls
  // for the selector.
  DataOrder order =
      preset.show_selector ? SelectorInitialOrder(preset.order, preset.sensors, preset.fixed_pattern) : preset.order;
  if (order_text) {
    // Parsing writes into the order already set up above, so that must be done first for a part
    // left out of the text to have a default.
    if (!ParseOrderText(*order_text, order)) {
      err << kGroup << "--order takes tl|tr|bl|br, x|y and zigzag|parallel separated by commas\n";
      return kUsage;
    }
    // A typed order goes through the selector's rules too, with the same sensors and fixed pattern
    // as the default, and so may come out different from what was typed.
    if (preset.show_selector) order = SelectorOrder(order, preset.sensors, preset.fixed_pattern);
  }
  std::vector<std::string> made;
  ImportFailure failure;
  if (!RunOrdinarySplit(project, data, grid_prefix, order, made, failure)) {
    ShowFailure(err, failure);
    return kFailed;
  }
  out << GridsCreatedMessage(static_cast<int>(made.size())) << "\n";
  for (const std::string& n : made) out << n << "\n";
  return 0;
}

}  // namespace tervalon::cli
