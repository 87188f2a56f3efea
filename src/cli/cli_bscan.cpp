// tervalon-cli bscan import | show | set, and export png of a B-scan: "Import SEGY File", the
// B-scan's file and the "B-Scan Display Settings" dialog's choices as options.
#include "cli/cli_bscan.h"

#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "core/exports/png_export.h"
#include "core/gpr/bscan_dialog.h"
#include "core/gpr/bscan_file.h"
#include "core/gpr/bscan_process.h"
#include "core/gpr/segy_import.h"
#include "core/model/project_file.h"

namespace tervalon::cli {
namespace {

// Imports, prints, edits and exports B-scan documents from the command line. Run hands the words
// after "bscan" to the handler of the named subcommand, while the PNG export is entered from
// outside through NamesBScan and ExportBScanPngCommand. Showing, setting and exporting share
// OpenBScan, which loads the document together with its project and reports why it could not.
// Setting works on a copy of the display settings and writes the file only once every channel's
// bounds pass. Handlers return 0, kUsage for a wrong command line or kFailed for work that failed.
constexpr const char* kGroupHelp =
    "Usage:\n"
    "  tervalon-cli bscan import <file.sgy> <project.spr> [--name N]\n"
    "  tervalon-cli bscan show <file.sbs>\n"
    "  tervalon-cli bscan set <file.sbs> --channel normal|red|green|blue [--process P] [--usage U]\n"
    "                     [--palette white-to-black|black-to-white] [--low L --high H] [--active y|n]\n"
    "                     [--invalid white|black|red|green]\n"
    "  tervalon-cli export png <file.sbs> <out.png>\n"
    "Run 'tervalon-cli bscan <command> --help' for details.\n";

constexpr const char* kImportHelp =
    "Usage:\n"
    "  tervalon-cli bscan import <file.sgy> <project.spr> [--name N]\n"
    "      Reads a SEG-Y radar profile as \"Import SEGY File\" does (sample formats 1 IBM float,\n"
    "      2 and 3 integers of 32 and 16 bits, 5 IEEE float, 8 bytes; metres only) and writes it\n"
    "      into the project as a GPR B-scan (.sbs) named after the file, its name kept to letters,\n"
    "      digits and underscore (or N). A file that is refused is named with the cause.\n";

constexpr const char* kShowHelp =
    "Usage:\n"
    "  tervalon-cli bscan show <file.sbs>\n"
    "      Prints a B-scan's name, its trace count, samples per trace, the smallest and largest\n"
    "      sample and the display settings of its four channels.\n";

constexpr const char* kSetHelp =
    "Usage:\n"
    "  tervalon-cli bscan set <file.sbs> --channel normal|red|green|blue\n"
    "      [--process wiggle|amplitude|agc|agc-amplitude] [--usage linear|non-linear]\n"
    "      [--palette white-to-black|black-to-white] [--low L] [--high H] [--active y|n]\n"
    "      [--invalid white|black|red|green]\n"
    "      Changes one channel as the \"B-Scan Display Settings\" dialog does: a new process type\n"
    "      first takes its default bounds, palette and usage (then --low, --high, --usage and\n"
    "      --palette apply); --active keeps NORMAL and the colour channels apart and adjusts the\n"
    "      invalid colour. Every channel must keep its low bound below its high bound (\"Channel\n"
    "      data incorrect\"), else nothing is saved.\n";

constexpr const char* kPngHelp =
    "Usage:\n"
    "  tervalon-cli export png <file.sbs> <out.png>\n"
    "      Writes a B-scan's picture as \"Export PNG File\" does: one pixel per sample, the\n"
    "      channels composed from their processed data, interlaced, no transparent colour.\n";

// A word of a fixed list, case-insensitive through the spellings given; -1 for none.
int Choice(const std::string& word, std::initializer_list<const char*> names) {
  // The position found is the number stored in the display settings, so the order of each list
  // matters: "agc" among wiggle, amplitude, agc, agc-amplitude gives 2.
  int i = 0;
  for (const char* n : names) {
    if (word == n) return i;
    ++i;
  }
  return -1;
}

// Opens a B-scan document with its project; reports every failure with the file and the cause.
bool OpenBScan(const std::string& path, ProjectFile& project, StreamPrompter& prompter, BScanFile& doc,
               std::ostream& err) {
  ReadError error;
  // The project is opened on the way, so on success the caller's project can be asked for the
  // document's parent when writing.
  const BScanReadResult r = OpenBScanFile(project, path, doc, prompter, &error);
  if (r == BScanReadResult::Ok) return true;
  if (r == BScanReadResult::NoProject) {
    // The prompter may have told the user already; the line is added only when it showed nothing,
    // so that one failure is not reported twice.
    if (!prompter.Shown()) err << "Cannot find project for this file: " << path << "\n";
  } else if (r == BScanReadResult::SectionFailed) {
    // The desktop fails silently here; the command line says what was wrong.
    ShowReadFailure(err, kBScanReadMessage, path, error);
  }
  return false;
}

int Import(const Args& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  std::string name;
  for (size_t i = 0; i < args.size(); ++i) {
    // A trailing --name without a value fails this test and the next one, and so ends as an
    // unexpected argument, as does a third file.
    if (args[i] == "--name" && i + 1 < args.size()) {
      name = args[++i];
    } else if (args[i].rfind("--", 0) != 0 && files.size() < 2) {
      files.push_back(args[i]);
    } else {
      err << "tervalon-cli bscan: unexpected argument '" << args[i] << "'\n" << kImportHelp;
      return kUsage;
    }
  }
  if (files.size() != 2) {
    err << kImportHelp;
    return kUsage;
  }
  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  // The project comes first: without one to hold the B-scan the SEG-Y file is not read at all.
  if (!project.OpenProject(files[1])) {
    if (!prompter.Shown()) err << "Error opening project file: " << files[1] << "\n";
    return kFailed;
  }
  // The name is empty when --name was not given, which leaves the naming to the import.
  const SegyImportOutcome o = ImportSegyFile(project, files[0], name);
  (o.result == SegyImportResult::Created ? out : err) << SegyImportText(o, files[0]) << "\n";
  if (o.result != SegyImportResult::Created) return kFailed;
  // The new document's path gets a line of its own on the output, after the import's text.
  out << o.path.string() << "\n";
  return 0;
}

std::string ChannelText(const GPRBScanDisplay& d, int ch) {
  // These numbers come from the file and may lie outside the name table. The negative test has to
  // come before the cast, which would turn -1 into a huge index; such a value is printed as
  // "unknown (-1)".
  const auto name = [](auto& names, int v) {
    return v >= 0 && static_cast<size_t>(v) < names.size() ? std::string(names[v]) : "unknown (" + FormatInt(v) + ")";
  };
  return std::string(kBScanChannelNames[ch]) + ": " + (d.IsActive(ch) ? "active" : "not active") + ", " +
         name(kBScanProcessNames, d.process_type[ch]) + ", " + name(kBScanUsageNames, d.palette_usage[ch]) + ", " +
         name(kBScanPaletteNames, d.palette[ch]) + ", bounds " + FormatInt(d.low_bound[ch]) + " to " +
         FormatInt(d.high_bound[ch]);
}

int Show(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1 || args[0].rfind("--", 0) == 0) {
    err << kShowHelp;
    return kUsage;
  }
  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  BScanFile doc;
  if (!OpenBScan(args[0], project, prompter, doc, err)) return kFailed;
  const GPRBScan& b = doc.bscan;
  // The zeros are placeholders that the first sample replaces. Starting from them instead would
  // report samples 5 and 9 as 0 to 9 rather than 5 to 9.
  double lo = 0, hi = 0;
  size_t samples = 0;
  bool differ = false;
  for (const GPRAScan& t : b.traces) {
    for (double v : t.samples) {
      lo = samples == 0 ? v : std::min(lo, v);
      hi = samples == 0 ? v : std::max(hi, v);
      ++samples;
    }
    // Trace 0 is the reference for the length printed below; it exists whenever this loop body
    // runs.
    differ = differ || t.samples.size() != b.traces[0].samples.size();
  }
  out << "Name: " << doc.name << "\n"
      << "Version: " << FormatVersion(doc.version) << "\n"
      << "Traces: " << b.traces.size() << "\n"
      << "Samples per trace: " << b.SamplesPerTrace() << (differ ? " (trace 0; the traces differ)" : "") << "\n";
  // Without samples there is no range, so the line is left out instead of showing the placeholder
  // zeros.
  if (samples > 0) out << "Samples: " << FormatBScanSample(lo) << " to " << FormatBScanSample(hi) << "\n";
  out << "Sample interval: not kept in a B-scan file\n";
  for (int ch = 0; ch < kBScanChannelCount; ++ch) out << "Channel " << ChannelText(doc.display, ch) << "\n";
  // Checked against the four known colours before indexing, for the same reason as the channel
  // names.
  const int16_t ic = doc.display.invalid_colour;
  out << "Invalid colour: "
      << (ic >= 0 && ic < 4 ? std::string(kBScanInvalidColourNames[ic]) : "unknown (" + FormatInt(ic) + ")") << "\n";
  return 0;
}

// An empty optional means the option was not given, which differs from a choice of 0: "--process
// wiggle" is 0 and must still be applied. The channel is required, so -1 is enough to mark it
// missing.
struct SetOptions {
  int channel = -1;
  std::optional<int> process, usage, palette, invalid;
  std::optional<int32_t> low, high;
  std::optional<bool> active;
};

// Gives 0, or the exit code of a wrong command line.
int ParseSet(const Args& args, std::string& file, SetOptions& o, std::ostream& err) {
  // Options may come in any order around the single file. When one is repeated the last value
  // wins, so one call changes one channel.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      if (!file.empty()) {
        err << "tervalon-cli bscan: unexpected argument '" << a << "'\n";
        return kUsage;
      }
      file = a;
      continue;
    }
    if (i + 1 >= args.size()) {
      err << "tervalon-cli bscan: " << a << " needs a value\n";
      return kUsage;
    }
    // The next word is taken as the value whatever it starts with, which lets "--low -50" through.
    const std::string& v = args[++i];
    // Starts at 0 so that --low and --high, which pick from no list, pass the check after the
    // chain.
    int choice = 0;
    long long number = 0;
    if (a == "--channel") {
      choice = o.channel = Choice(v, {"normal", "red", "green", "blue"});
    } else if (a == "--process") {
      choice = Choice(v, {"wiggle", "amplitude", "agc", "agc-amplitude"});
      o.process = choice;
    } else if (a == "--usage") {
      choice = Choice(v, {"linear", "non-linear"});
      o.usage = choice;
    } else if (a == "--palette") {
      choice = Choice(v, {"white-to-black", "black-to-white"});
      o.palette = choice;
    } else if (a == "--invalid") {
      choice = Choice(v, {"white", "black", "red", "green"});
      o.invalid = choice;
    } else if (a == "--active") {
      // The order is n, y so that the position reads as a truth value: "y" gives 1.
      choice = Choice(v, {"n", "y"});
      o.active = choice == 1;
    } else if (a == "--low" || a == "--high") {
      // The range is tested on the wide number, before the cast to 32 bits could change it.
      if (!ParseArgInt(v, number) || number < -2147483647 || number > 2147483647) {
        err << "tervalon-cli bscan: " << a << " needs a whole number\n";
        return kUsage;
      }
      (a == "--low" ? o.low : o.high) = static_cast<int32_t>(number);
    } else {
      err << "tervalon-cli bscan: unexpected argument '" << a << "'\n" << kSetHelp;
      return kUsage;
    }
    // One check serves all the list options. A -1 may already sit in the options by now, but the
    // usage code makes the caller drop them.
    if (choice < 0) {
      err << "tervalon-cli bscan: " << a << " does not take '" << v << "'\n" << kSetHelp;
      return kUsage;
    }
  }
  if (file.empty() || o.channel < 0) {
    err << kSetHelp;
    return kUsage;
  }
  return 0;
}

int Set(const Args& args, std::ostream& out, std::ostream& err) {
  std::string file;
  SetOptions o;
  if (const int r = ParseSet(args, file, o, err); r != 0) return r;
  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  BScanFile doc;
  if (!OpenBScan(file, project, prompter, doc, err)) return kFailed;
  // The dialog opens on a copy after all four data sets were built.
  BScanDataSets sets;
  // Edits go to a copy, so a refused combination leaves the document's own settings as they were.
  GPRBScanDisplay copy = doc.display;
  ProcessBScan(doc.bscan, copy, sets, true);
  const int ch = o.channel;
  // The process type must go first because it resets the channel's bounds, palette and usage. With
  // "--process agc --low -50" the type becomes 2 with its defaults, then the low bound alone is
  // replaced by -50; the other way round the -50 would be lost.
  if (o.process) ChangeProcessType(copy, ch, static_cast<int16_t>(*o.process), sets);
  if (o.usage) copy.palette_usage[ch] = static_cast<int16_t>(*o.usage);
  if (o.palette) copy.palette[ch] = static_cast<int16_t>(*o.palette);
  if (o.low) copy.low_bound[ch] = *o.low;
  if (o.high) copy.high_bound[ch] = *o.high;
  if (o.invalid) copy.invalid_colour = static_cast<int16_t>(*o.invalid);
  // Follows --invalid because switching a channel may adjust the invalid colour, and that
  // adjustment has to see the colour just chosen.
  if (o.active) SetChannelActive(copy, ch, *o.active);
  // All channels are checked, not just the edited one, so bad bounds already in the file on
  // another channel also stop the save.
  const std::vector<int> failing = ChannelsFailingOk(copy);
  // Each failing channel is named with its bounds before giving up, so they can be corrected
  // together.
  for (int f : failing)
    prompter.Message(kChannelDataIncorrect, std::string(kBScanChannelNames[f]) + ": low bound " +
                                                FormatInt(copy.low_bound[f]) + ", high bound " +
                                                FormatInt(copy.high_bound[f]));
  if (!failing.empty()) return kFailed;
  // Only now does the document take the new settings, and it is written back over the file it was
  // read from.
  doc.display = copy;
  std::string cause;
  if (!doc.Write(file, project.ParentOf(doc.name), &cause)) {
    err << kBScanWriteMessage << ": " << file << ": " << cause << "\n";
    return kFailed;
  }
  for (int c = 0; c < kBScanChannelCount; ++c) out << "Channel " << ChannelText(copy, c) << "\n";
  return 0;
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  return RunSubcommands("bscan", args, out, err, kGroupHelp,
                        {{"import", kImportHelp, Import}, {"show", kShowHelp, Show}, {"set", kSetHelp, Set}});
}

const CliCommand kBScanCommand("bscan", "import a SEG-Y radar profile as a GPR B-scan (.sbs); show or set its display",
                               Run);

}  // namespace

bool NamesBScan(const Args& args) {
  // The first word that is not an option decides alone: "grid.svw x.sbs" gives false. The length
  // test refuses a bare ".sbs", and the ending must be in lower case.
  for (const std::string& a : args)
    if (a.rfind("--", 0) != 0) return a.size() > 4 && a.ends_with(".sbs");
  return false;
}

int ExportBScanPngCommand(const Args& args, std::ostream& out, std::ostream& err) {
  // Help and a wrong command line print the same text to the error stream; only the exit code
  // tells them apart.
  if (WantsHelp(args) || args.size() != 2 || args[1].rfind("--", 0) == 0) {
    err << kPngHelp;
    return WantsHelp(args) ? 0 : kUsage;
  }
  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  BScanFile doc;
  if (!OpenBScan(args[0], project, prompter, doc, err)) return kFailed;
  // As the view first shows the document: the needed data sets, then the picture.
  BScanDataSets sets;
  // The last argument is false here, unlike in Set: a picture needs the data sets its display
  // uses, not all four.
  ProcessBScan(doc.bscan, doc.display, sets, false);
  BScanPicture picture;
  ComposePicture(doc.bscan, doc.display, sets, picture);
  std::string cause;
  if (!ExportBScanPng(args[1], picture, &cause)) {
    err << kPngWriteMessage << ": " << args[1] << ": " << cause << "\n";
    return kFailed;
  }
  out << args[1] << "\n";
  return 0;
}

}  // namespace tervalon::cli
