// tervalon-cli export png | world: a main view's picture and its world file, the files the
// desktop program's "Export PNG File" and "World File" write.
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "cli/cli_view_set.h"
#include "core/display/view_doc_model.h"
#include "core/exports/png_export.h"
#include "core/exports/world_file.h"
#include "core/model/project_file.h"

namespace tervalon::cli {
namespace {

constexpr const char* kGroupHelp =
    "Usage:\n"
    "  tervalon-cli export png <view.svw> <out.png> [--magnification N] [--units-per-mm N]\n"
    "  tervalon-cli export world <view.svw> <out.pgw> [--magnification N] [--units-per-mm N]\n"
    "Run 'tervalon-cli export png --help' or 'tervalon-cli export world --help' for details.\n";

constexpr const char* kPngHelp =
    "Usage:\n"
    "  tervalon-cli export png <view.svw> <out.png> [--magnification N] [--units-per-mm N]\n"
    "      Writes the picture of a main view as \"Export PNG File\" does: the cells in their\n"
    "      display colours at the view's magnification (or N pixels per reading, 1 to 20), the\n"
    "      display grid's gaps, and with Info On Screen the distance ticks and the information\n"
    "      block. The bounds are first recalculated when the view asks for it, as on opening\n"
    "      its window. With the project's transparent-invalid option the invalid colour is\n"
    "      transparent and the picture is not interlaced; otherwise it is interlaced (Adam7).\n"
    "      --units-per-mm gives the pixels per millimetre of the screen the picture stands for\n"
    "      (default 4): it sizes the display grid's gaps and the information block. A file that\n"
    "      cannot be written is reported and nothing is left behind.\n";

constexpr const char* kWorldHelp =
    "Usage:\n"
    "  tervalon-cli export world <view.svw> <out.pgw> [--magnification N] [--units-per-mm N]\n"
    "      Writes the world file that places the view's PNG picture (exported with the same\n"
    "      options) on the ground, from the view's physical grid, as \"World File\" does. Name it\n"
    "      after the picture with .pgw (or .wld) for a GIS to find it. Refused when the view has\n"
    "      no physical grid, shows its information on screen, or its grid is turned 90 degrees\n"
    "      or more from north.\n";

struct ExportArgs {
  std::string view;
  std::string out;
  std::optional<int> magnification;
  int units_per_mm = kExportUnitsPerMm;
};

// Parses "<view> <out> [options]"; gives 0 or the exit code of a wrong command line.
int ParseExportArgs(const Args& args, const char* help, ExportArgs& parsed, std::ostream& err) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--magnification" || a == "--units-per-mm") {
      long long v = 0;
      if (i + 1 >= args.size() || !ParseArgInt(args[i + 1], v)) {
        err << "tervalon-cli export: " << a << " needs a whole number\n";
        return kUsage;
      }
      ++i;
      if (a == "--magnification") {
        if (v < 1 || v > 20) {
          err << "tervalon-cli export: --magnification takes 1 to 20\n";
          return kUsage;
        }
        parsed.magnification = static_cast<int>(v);
      } else {
        if (v < 1 || v > 1000) {
          err << "tervalon-cli export: --units-per-mm takes 1 to 1000\n";
          return kUsage;
        }
        parsed.units_per_mm = static_cast<int>(v);
      }
    } else if (a.rfind("--", 0) != 0 && positional.size() < 2) {
      positional.push_back(a);
    } else {
      err << "tervalon-cli export: unexpected argument '" << a << "'\n" << help;
      return kUsage;
    }
  }
  if (positional.size() != 2) {
    err << help;
    return kUsage;
  }
  parsed.view = positional[0];
  parsed.out = positional[1];
  return 0;
}

// A view opened for export as its window shows it: the bounds recalculated when the view asks
// for it, and the magnification asked for.
struct ExportJob {
  explicit ExportJob(std::ostream& err) : prompter(err), project(prompter) {}
  bool Open(const ExportArgs& a, std::ostream& err) {
    if (!OpenViewFile(a.view, project, view, err)) return false;
    if (view.grid.AutoRange(view.settings)) view.grid.colours_stale = 1;
    if (a.magnification) view.settings.cell_size = static_cast<int16_t>(*a.magnification);
    options = ViewOptionsOf(project.Options());
    return true;
  }
  StreamPrompter prompter;
  ProjectFile project;
  MainViewFile view;
  ViewOptions options;
};

// Parses the command line, opens the view and runs `write`, which gives the failure's message
// and cause (empty message for success, or a refusal without a cause).
int RunExport(const Args& args, const char* help, std::ostream& out, std::ostream& err,
              const std::function<std::string_view(const ExportArgs&, ExportJob&, std::string&)>& write) {
  ExportArgs a;
  if (const int r = ParseExportArgs(args, help, a, err); r != 0) return r;
  ExportJob job(err);
  if (!job.Open(a, err)) return kFailed;
  std::string cause;
  if (const std::string_view message = write(a, job, cause); !message.empty()) {
    err << message;
    if (!cause.empty()) err << ": " << a.out << ": " << cause;
    err << "\n";
    return kFailed;
  }
  out << a.out << "\n";
  return 0;
}

int Png(const Args& args, std::ostream& out, std::ostream& err) {
  return RunExport(args, kPngHelp, out, err, [](const ExportArgs& a, ExportJob& job, std::string& cause) {
    PngPicture picture;
    picture.document_name = job.view.name;
    picture.invalid_transparent = job.project.Options().invalid_trans != 0;
    const bool ok =
        ExportViewPng(a.out, job.view.grid, job.view.settings, job.options, a.units_per_mm, picture, &cause);
    return ok ? std::string_view{} : kPngWriteMessage;
  });
}

int World(const Args& args, std::ostream& out, std::ostream& err) {
  return RunExport(args, kWorldHelp, out, err, [](const ExportArgs& a, ExportJob& job, std::string& cause) {
    if (const std::string_view refusal = CheckWorldFile(job.view.settings); !refusal.empty()) return refusal;
    const bool ok = WriteViewWorldFile(a.out, job.view.grid, job.view.settings, job.options, a.units_per_mm, &cause);
    return ok ? std::string_view{} : kWorldWriteMessage;
  });
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  return RunSubcommands("export", args, out, err, kGroupHelp, {{"png", kPngHelp, Png}, {"world", kWorldHelp, World}});
}

const CliCommand kExportCommand("export", "write a main view's PNG picture or its world file", Run);

}  // namespace
}  // namespace tervalon::cli
