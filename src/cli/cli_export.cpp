// tervalon-cli export png | world | text | xyz | vrml | res2dinv | layout: a main view's picture
// and its world file, and the grid, view, import and map exports, the files the desktop
// program's "Export PNG File", "World File" and export commands write. The dialogs' choices are
// options.
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "cli/cli_bscan.h"
#include "cli/cli_channel.h"
#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "cli/cli_view_set.h"
#include "core/display/view_doc_model.h"
#include "core/exports/export_document.h"
#include "core/exports/png_export.h"
#include "core/exports/world_file.h"
#include "core/imports/import_split.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"

namespace tervalon::cli {
namespace {

constexpr const char* kGroupHelp =
    "Usage:\n"
    "  tervalon-cli export png <view.svw> <out.png> [--magnification N] [--units-per-mm N]\n"
    "  tervalon-cli export png <bscan.sbs> <out.png>\n"
    "  tervalon-cli export png <channel.sch> <out.png> [--magnification N]\n"
    "  tervalon-cli export world <view.svw> <out.pgw> [--magnification N] [--units-per-mm N]\n"
    "  tervalon-cli export text <document> <out.txt> [--order CORNER,x|y,zigzag|parallel]\n"
    "  tervalon-cli export xyz <document> <out.txt> [--origin top-left|bottom-left]\n"
    "                          [--dummy x|zero|geoplot|TEXT]\n"
    "  tervalon-cli export vrml <view.svw> <out.wrl> [--readings X,Y] [--max-elevation N]\n"
    "                          [--ground COLOUR] [--sky COLOUR] [--clip] [--view-from CORNER]\n"
    "  tervalon-cli export res2dinv <grid.srd> <out.dat> [--order CORNER,x|y,zigzag|parallel]\n"
    "  tervalon-cli export layout <map.smp> <out.txt>\n"
    "Run 'tervalon-cli export <kind> --help' for details.\n";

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
    "      cannot be written is reported and nothing is left behind.\n"
    "  tervalon-cli export png <bscan.sbs> <out.png>\n"
    "      Writes a GPR B-scan's picture, one pixel per sample, as its view's export does.\n"
    "  tervalon-cli export png <channel.sch> <out.png> [--magnification N]\n"
    "      Writes a channel file's false-colour picture as its window's \"Export PNG File\" does,\n"
    "      at its magnification (or N pixels per reading); the no-data colour is transparent\n"
    "      with the project's transparent-invalid option.\n";

constexpr const char* kWorldHelp =
    "Usage:\n"
    "  tervalon-cli export world <view.svw> <out.pgw> [--magnification N] [--units-per-mm N]\n"
    "      Writes the world file that places the view's PNG picture (exported with the same\n"
    "      options) on the ground, from the view's physical grid, as \"World File\" does. Name it\n"
    "      after the picture with .pgw (or .wld) for a GIS to find it. Refused when the view has\n"
    "      no physical grid, shows its information on screen, or its grid is turned 90 degrees\n"
    "      or more from north.\n";

constexpr const char* kTextHelp =
    "Usage:\n"
    "  tervalon-cli export text <document> <out.txt> [--order CORNER,x|y,zigzag|parallel]\n"
    "      Writes the readings of a geophysics data file (.srd), a main view (.svw) or an import\n"
    "      (.sim) of a project, one a line, as \"To Text File\" does: a grid walked in its data\n"
    "      order (the file's, changed by --order as in the data order selector; top left, along\n"
    "      x, parallel when the file has none), \"X\" for an invalid reading, nothing for an empty\n"
    "      cell; an import's readings in the order they arrived.\n";

constexpr const char* kXyzHelp =
    "Usage:\n"
    "  tervalon-cli export xyz <document> <out.txt> [--origin top-left|bottom-left]\n"
    "                          [--dummy x|zero|geoplot|TEXT]\n"
    "      Writes \"x y value\" lines of a geophysics data file or a main view, column by column,\n"
    "      as \"To XYZ File\" does: cell numbers for one reading per unit, else metres. The 0,0\n"
    "      origin is the top-left cell (default) or the bottom-left one. Cells without a valid\n"
    "      reading write the dummy value: X (default), 0, 2047.5 or TEXT (at most 15 characters).\n";

constexpr const char* kVrmlHelp =
    "Usage:\n"
    "  tervalon-cli export vrml <view.svw> <out.wrl> [--readings X,Y] [--max-elevation N]\n"
    "                          [--ground COLOUR] [--sky COLOUR] [--clip] [--view-from CORNER]\n"
    "      Writes a main view as a VRML 2.0 elevation model, as \"To VRML\" does. --readings gives\n"
    "      the readings per metre along x and y (default the view's, 1 for 0), --max-elevation the\n"
    "      height of the range in metres (default the larger readings per metre / 10). Colours:\n"
    "      red, yellow, green, cyan, blue, purple (ground green, sky blue by default). --clip\n"
    "      clips the heights to the view's display bounds instead of the data's own range.\n"
    "      --view-from tl|tr|bl|br is the corner the model is seen from (default tl).\n";

constexpr const char* kRes2dinvHelp =
    "Usage:\n"
    "  tervalon-cli export res2dinv <grid.srd> <out.dat> [--order CORNER,x|y,zigzag|parallel]\n"
    "      Writes a geophysics data file as a RES2DINV Wenner pseudosection, as \"To RES2DINV\n"
    "      File\" does: each traverse a layer, at least 20 probes along it, layer L holding\n"
    "      probes - 3 (L + 1) readings and invalid cells after them. --order gives the data order\n"
    "      when the file has none (default top left, along x, parallel).\n";

constexpr const char* kLayoutHelp =
    "Usage:\n"
    "  tervalon-cli export layout <map.smp> <out.txt>\n"
    "      Writes the layout of a map as a text table, as \"Export Map As Text File\" does.\n";

// A word that is not an option of the command is one of its two file names; anything else is a
// wrong command line. Gives 0 or kUsage.
int TakeFileName(const std::string& word, std::vector<std::string>& names, const char* help, std::ostream& err) {
  if (word.rfind("--", 0) != 0 && names.size() < 2) {
    names.push_back(word);
    return 0;
  }
  err << "tervalon-cli export: unexpected argument '" << word << "'\n" << help;
  return kUsage;
}

// Answers the export's questions from the command line.
struct CliChoices : ExportChoices {
  std::filesystem::path out;
  std::optional<std::string> order_text;
  XyzOptions xyz;
  std::optional<std::pair<int, int>> readings;
  std::optional<int> max_elevation;
  std::optional<int> ground, sky, view_from;
  bool clip = false;

  bool ChooseOrder(DataOrder& order) override {
    if (!order.set) order = DataOrder{};
    return !order_text || ParseOrderText(*order_text, order);
  }
  bool ChooseXyz(XyzOptions& o) override {
    o = xyz;
    return true;
  }
  bool ChooseVrml(VrmlOptions& o) override {
    if (readings) {
      o.x_per_metre = readings->first;
      o.y_per_metre = readings->second;
      o.max_elevation = std::max(o.x_per_metre, o.y_per_metre) / 10;
    }
    if (max_elevation) o.max_elevation = *max_elevation;
    if (ground) o.ground_colour = *ground;
    if (sky) o.sky_colour = *sky;
    if (view_from) o.view_from = *view_from;
    o.use_clipping = clip;
    return true;
  }
  bool ChoosePath(const SaveRequest&, std::filesystem::path& path) override {
    path = out;
    return true;
  }
};

std::optional<int> ColourIndex(std::string_view word) {
  for (size_t i = 0; i < kVrmlColourNames.size(); ++i) {
    std::string name(kVrmlColourNames[i]);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

// Parses "<document> <out> [options]" of the data exports; 0 or the exit code of a wrong line.
int ParseDataExportArgs(const Args& args, ExportKind kind, const char* help, std::string& document, CliChoices& c,
                        std::ostream& err) {
  std::vector<std::string> positional;
  auto fail = [&](const std::string& text) {
    err << "tervalon-cli export: " << text << "\n";
    return kUsage;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    const bool orders = kind == ExportKind::kText || kind == ExportKind::kRes2dinv;
    if (orders && a == "--order" && has_value) {
      c.order_text = args[++i];
      DataOrder probe;
      if (!ParseOrderText(*c.order_text, probe))
        return fail("--order takes tl|tr|bl|br, x|y and zigzag|parallel separated by commas");
    } else if (kind == ExportKind::kXyz && a == "--origin" && has_value) {
      const std::string& v = args[++i];
      if (v != "top-left" && v != "bottom-left") return fail("--origin takes top-left or bottom-left");
      c.xyz.origin = v == "top-left" ? kXyzTopLeft : kXyzBottomLeft;
    } else if (kind == ExportKind::kXyz && a == "--dummy" && has_value) {
      const std::string& v = args[++i];
      c.xyz.other.clear();
      if (v == "x" || v == "X") {
        c.xyz.dummy = kXyzDummyX;
      } else if (v == "zero") {
        c.xyz.dummy = kXyzDummyZero;
      } else if (v == "geoplot") {
        c.xyz.dummy = kXyzDummyGeoplot;
      } else {
        c.xyz.dummy = kXyzDummyOther;
        c.xyz.other = v;
      }
      if (const std::string_view m = CheckXyzOptions(c.xyz); !m.empty()) return fail("--dummy: " + std::string(m));
    } else if (kind == ExportKind::kVrml && a == "--readings" && has_value) {
      const auto v = ParseRealList(args[++i], 2);
      if (!v || (*v)[0] != static_cast<int>((*v)[0]) || (*v)[1] != static_cast<int>((*v)[1]) || (*v)[0] < 1 ||
          (*v)[1] < 1 || (*v)[0] > 32767 || (*v)[1] > 32767)
        return fail("--readings takes two whole numbers X,Y from 1 to 32767");
      c.readings = {static_cast<int>((*v)[0]), static_cast<int>((*v)[1])};
    } else if (kind == ExportKind::kVrml && a == "--max-elevation" && has_value) {
      long long v = 0;
      if (!ParseArgInt(args[++i], v) || v < 0 || v > 1000000) return fail("--max-elevation takes 0 to 1000000");
      c.max_elevation = static_cast<int>(v);
    } else if (kind == ExportKind::kVrml && (a == "--ground" || a == "--sky") && has_value) {
      const auto colour = ColourIndex(args[++i]);
      if (!colour) return fail(a + " takes red, yellow, green, cyan, blue or purple");
      (a == "--ground" ? c.ground : c.sky) = *colour;
    } else if (kind == ExportKind::kVrml && a == "--view-from" && has_value) {
      int16_t corner = 0;
      if (!ParseStartCorner(args[++i], corner)) return fail("--view-from takes tl, tr, bl or br");
      c.view_from = corner;
    } else if (kind == ExportKind::kVrml && a == "--clip") {
      c.clip = true;
    } else if (const int r = TakeFileName(a, positional, help, err); r != 0) {
      return r;
    }
  }
  if (positional.size() != 2) {
    err << help;
    return kUsage;
  }
  document = positional[0];
  c.out = positional[1];
  return 0;
}

// The entry of the project holding `document`, after opening that project.
const DocList* FindDocument(ProjectFile& project, const std::filesystem::path& document, std::ostream& err) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(document, ec)) {
    err << "tervalon-cli export: no such document file: " << document.string() << "\n";
    return nullptr;
  }
  if (!project.EnsureProjectOf(document)) return nullptr;
  for (const DocList& entry : project.Documents())
    if (std::filesystem::equivalent(entry.path, document, ec)) return &entry;
  err << "tervalon-cli export: the project does not list " << document.string() << "\n";
  return nullptr;
}

// Runs the export procedure over a document file; the path written on standard output, every
// message but the confirmation on standard error.
int RunDataExport(const Args& args, std::optional<ExportKind> kind, const char* help, std::ostream& out,
                  std::ostream& err) {
  std::string document;
  CliChoices choices;
  if (const int r = ParseDataExportArgs(args, kind.value_or(ExportKind::kText), help, document, choices, err); r != 0)
    return r;
  StreamPrompter project_prompter(err);
  ProjectFile project(project_prompter);
  const DocList* entry = FindDocument(project, document, err);
  if (!entry) return kFailed;
  const std::string name = entry->name;
  RecordingPrompter messages;
  // A main view is exported as from its window: opened, with its display bounds for clipping
  // and its bounds first recalculated when it asks for that.
  MainViewFile view;
  const OpenSourceFinder open_view = [&](const DocList& e, ExportSource& source) {
    if (e.type != kMainView || OpenMainViewFile(project, e.path, view) != MainViewReadResult::Ok) return false;
    view.grid.AutoRange(view.settings);
    UseOpenGrid(source, view.grid, view.order, true, view.settings.low_value, view.settings.high_value);
    return true;
  };
  const ExportResult r = kind ? ExportDocument(project, name, *kind, choices, messages, open_view)
                              : ExportMapText(project, name, choices, messages);
  if (r.outcome == ExportOutcome::kExported) {
    out << r.path.string() << "\n";
    return 0;
  }
  for (const auto& e : messages.Entries()) {
    err << e.text;
    if (!e.detail.empty()) err << ": " << e.detail;
    err << "\n";
  }
  if (messages.Entries().empty()) {
    const bool applies = kind ? KindAppliesTo(*kind, entry->type) : entry->type == kMap;
    err << "tervalon-cli export: " << (applies ? "nothing to export in " : "this export does not apply to ") << document
        << "\n";
  }
  return kFailed;
}

int Text(const Args& a, std::ostream& o, std::ostream& e) {
  return RunDataExport(a, ExportKind::kText, kTextHelp, o, e);
}
int Xyz(const Args& a, std::ostream& o, std::ostream& e) {
  return RunDataExport(a, ExportKind::kXyz, kXyzHelp, o, e);
}
int Vrml(const Args& a, std::ostream& o, std::ostream& e) {
  return RunDataExport(a, ExportKind::kVrml, kVrmlHelp, o, e);
}
int Res2dinv(const Args& a, std::ostream& o, std::ostream& e) {
  return RunDataExport(a, ExportKind::kRes2dinv, kRes2dinvHelp, o, e);
}
int Layout(const Args& a, std::ostream& o, std::ostream& e) {
  return RunDataExport(a, std::nullopt, kLayoutHelp, o, e);
}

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
    } else if (const int r = TakeFileName(a, positional, help, err); r != 0) {
      return r;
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
  if (NamesBScan(args)) return ExportBScanPngCommand(args, out, err);
  if (IsChannelExport(args)) return ExportChannelPngCommand(args, out, err);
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
  return RunSubcommands("export", args, out, err, kGroupHelp,
                        {{"png", kPngHelp, Png},
                         {"world", kWorldHelp, World},
                         {"text", kTextHelp, Text},
                         {"xyz", kXyzHelp, Xyz},
                         {"vrml", kVrmlHelp, Vrml},
                         {"res2dinv", kRes2dinvHelp, Res2dinv},
                         {"layout", kLayoutHelp, Layout}});
}

const CliCommand kExportCommand("export",
                                "write a view's PNG picture or world file, or a document as text, XYZ, VRML, "
                                "RES2DINV or a map layout table",
                                Run);

}  // namespace
}  // namespace tervalon::cli
