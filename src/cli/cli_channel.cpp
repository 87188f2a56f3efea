// tervalon-cli channel new | show: channel files, the false-colour pictures of up to three main
// views, as "New Channel File" and "Edit Channel List" make them; their PNG export is
// "tervalon-cli export png <file.sch> <out.png>".
#include "cli/cli_channel.h"

#include <cctype>
#include <climits>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "core/exports/png_export.h"
#include "core/gpr/channel_composite.h"
#include "core/gpr/channel_file.h"
#include "core/gpr/channel_picture.h"
#include "core/gpr/channel_settings.h"
#include "core/model/data_grid.h"
#include "core/model/doc_types.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"

namespace tervalon::cli {
namespace {

constexpr const char* kGroupHelp =
    "Usage:\n"
    "  tervalon-cli channel new <project.spr> <name> [--red VIEW[,SX,SY,DX,DY,W,H]] [--green ...]\n"
    "                           [--blue ...] [--invalid white|black|red|green|blue] [--cell-size N]\n"
    "  tervalon-cli channel show <file.sch>\n"
    "  tervalon-cli export png <file.sch> <out.png> [--magnification N]\n"
    "Run 'tervalon-cli channel new --help' or 'tervalon-cli channel show --help' for details.\n";

constexpr const char* kNewHelp =
    "Usage:\n"
    "  tervalon-cli channel new <project.spr> <name> [--red VIEW[,SX,SY,DX,DY,W,H]] [--green ...]\n"
    "                           [--blue ...] [--invalid white|black|red|green|blue] [--cell-size N]\n"
    "      Creates the channel file <name>.sch in the project, as \"New Channel File\" and \"Edit\n"
    "      Channel List\" do, and prints its path and the size of its picture. Each channel takes\n"
    "      the grey picture of a main view of the project (its palette must be a greyscale) as\n"
    "      its colour component. SX,SY is where the rectangle starts in the view, DX,DY where it\n"
    "      goes in the picture and W,H its largest size, all in whole metres, 0 or more (W or H 0:\n"
    "      up to the view's edge); all 0 when only VIEW is given. --invalid is the colour of\n"
    "      places no channel covers (white by default; the colour of a channel in use cannot be\n"
    "      chosen). --cell-size is the magnification, 1 to 20 (default the project's).\n";

constexpr const char* kShowHelp =
    "Usage:\n"
    "  tervalon-cli channel show <file.sch>\n"
    "      Prints a channel file's name, magnification and no-data colour, and for each channel\n"
    "      its view, placement and what the view gave when the picture was built from it; then\n"
    "      the picture's size in cells and readings per metre.\n";

// The position of a name is the index of its channel in the file's channel array. New puts "--"
// before each name to recognise the option.
constexpr const char* kChannelNames[kChannelCount] = {"red", "green", "blue"};

// Gives back the wrong-command-line code, so a caller can print the reason and leave in one return
// statement.
int Usage(std::ostream& err, const std::string& text, const char* help) {
  err << "tervalon-cli channel: " << text << "\n" << help;
  return kUsage;
}

// "VIEW[,SX,SY,DX,DY,W,H]" into a channel; false for anything else.
bool ParseChannel(const std::string& text, ChannelData& c) {
  // Starting with one empty part keeps parts.back() valid for the first character and parts[0]
  // valid for empty text.
  std::vector<std::string> parts{""};
  for (char ch : text) {
    // Each comma opens a new part, even at the end: "V," gives two parts and is refused by the
    // count below.
    if (ch == ',') {
      parts.emplace_back();
    } else {
      parts.back() += ch;
    }
  }
  // A view name alone is one part, a view with its six numbers is seven. A partial placement such
  // as "V,0,0" is refused rather than filled up with zeros.
  if (parts[0].empty() || (parts.size() != 1 && parts.size() != 7)) return false;
  // Starting afresh means a repeated option keeps nothing of the earlier one: after "--red
  // A,1,1,0,0,5,5 --red B" only B counts, with default placement.
  c = ChannelData();
  c.filename = parts[0];
  c.active = true;
  // The table follows the order of the numbers on the command line, and parts[i] goes to fields[i
  // - 1] because parts[0] is the view. "V,1,2,3,4,5,6" sets data_start_x to 1, display_start_x to
  // 3 and data_width_x to 5.
  int32_t* fields[] = {&c.data_start_x,    &c.data_start_y, &c.display_start_x,
                       &c.display_start_y, &c.data_width_x, &c.data_width_y};
  for (size_t i = 1; i < parts.size(); ++i) {
    long long v = 0;
    // The range test comes before the cast, which would otherwise change a large number silently.
    // Negative numbers pass here; New hands all the channels to CheckChannelNumbers afterwards.
    if (!ParseArgInt(parts[i], v) || v < INT32_MIN || v > INT32_MAX) return false;
    *fields[i - 1] = static_cast<int32_t>(v);
  }
  return true;
}

void PrintComposite(std::ostream& out, const DataGrid& composite) {
  out << "Picture: ";
  // A picture without cells is a normal outcome and not an error, so the commands still return 0
  // after printing this.
  if (!composite.HasCells()) {
    out << "none (no channel gives a greyscale view)\n";
    return;
  }
  out << composite.Width() << " x " << composite.Height() << " cells at " << composite.read_per_h_unit_adj << " x "
      << composite.read_per_v_unit_adj << " readings per metre\n";
}

// Works from cheap checks to lasting effects: the whole command line is judged before the project
// is opened, and the views are looked up before the channel file is made. A refusal in those
// stages therefore leaves no new file behind.
int New(const Args& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  ChannelFile file;
  // Stays empty without --cell-size, so the magnification that the file has after its creation
  // stands.
  std::optional<int> cell_size;
  std::string invalid = "white";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that comes last without its value matches none of the option branches and ends up
    // as an unexpected argument.
    const bool has_value = i + 1 < args.size();
    int channel = -1;
    for (int c = 0; c < kChannelCount; ++c)
      if (a == std::string("--") + kChannelNames[c]) channel = c;
    if (channel >= 0 && has_value) {
      if (!ParseChannel(args[++i], file.channels[channel]))
        return Usage(err, a + " takes VIEW or VIEW,SX,SY,DX,DY,W,H (whole numbers)", kNewHelp);
    } else if (a == "--invalid" && has_value) {
      invalid = args[++i];
    } else if (a == "--cell-size" && has_value) {
      long long v = 0;
      // The limits also make the later cast to int16_t exact.
      if (!ParseArgInt(args[++i], v) || v < 1 || v > 20) return Usage(err, "--cell-size takes 1 to 20", kNewHelp);
      cell_size = static_cast<int>(v);
    } else if (a.rfind("--", 0) != 0 && positional.size() < 2) {
      positional.push_back(a);
    } else {
      return Usage(err, "unexpected argument '" + a + "'", kNewHelp);
    }
  }
  if (positional.size() != 2) {
    err << kNewHelp;
    return kUsage;
  }
  // The no-data colour as the dialog offers it: not the colour of a channel in use.
  std::string capital = invalid;
  // Only the first letter is raised to match the colour table, so "red" is looked up as "Red"
  // while the other letters stay as typed. The cast to unsigned char is needed because toupper is
  // undefined for negative char values.
  if (!capital.empty()) capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
  // The index is not tested for "not found"; comparing its colour name with the text is what turns
  // an unknown word away.
  const int index = NoDataIndexOfText(capital);
  if (capital != kNoDataColourNames[index])
    return Usage(err, "--invalid takes white, black, red, green or blue", kNewHelp);
  // The colours from kNoDataRed on run in channel order, so the difference is a channel index:
  // green is kNoDataRed + 1 and meets channels[1]. This has to wait until all arguments are read,
  // since --invalid may stand before --green.
  if (index >= kNoDataRed && file.channels[index - kNoDataRed].active)
    return Usage(err, "--invalid " + invalid + ": the " + invalid + " channel is in use", kNewHelp);
  file.invalid_index = static_cast<int16_t>(index);
  // An empty text means the numbers are accepted. A refusal here counts as a failed operation,
  // exit code 1, and not as a wrong command line.
  if (const std::string_view refusal = CheckChannelNumbers(file.channels); !refusal.empty()) {
    err << refusal << "\n";
    return kFailed;
  }

  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  if (!project.OpenProject(positional[0])) {
    // The general message appears only when the prompter has shown nothing, so a more exact one is
    // not followed by a second.
    if (!prompter.Shown()) err << "Error opening project file\n";
    return kFailed;
  }
  // A channel without a view name is skipped. Each name that was given must be an entry of the
  // project with the main view type; another document type is refused like a missing one.
  for (int c = 0; c < kChannelCount; ++c) {
    const std::string& view = file.channels[c].filename;
    const DocList* entry = view.empty() ? nullptr : project.FindEntry(view);
    if (!view.empty() && (!entry || entry->type != kMainView)) {
      err << "tervalon-cli channel: " << view << " is no main view of the project\n";
      return kFailed;
    }
  }
  // The name goes in as typed; from here on the code builds the path from file.name, not from the
  // argument.
  if (const ChannelCreateResult r = CreateChannelFile(project, positional[1], file); r != ChannelCreateResult::Ok) {
    // A result that has no text of its own is reported as a breach of the rule for document names.
    const std::string_view message = ChannelCreateMessage(r);
    err << (message.empty() ? "Error: a document name may hold only letters, digits and underscore, at most 30 "
                              "characters"
                            : message)
        << "\n";
    return kFailed;
  }
  // Creation has already written the file, so it is written again only for a different
  // magnification. With 4 in the file, --cell-size 4 writes nothing more and --cell-size 8 does.
  if (cell_size && *cell_size != file.cell_size) {
    file.cell_size = static_cast<int16_t>(*cell_size);
    if (!file.Write(project.DocumentPath(file.name, kChannel), "")) {
      err << kChannelWriteMessage << "\n";
      return kFailed;
    }
  }
  // The picture is built only to report its size and is dropped when the function returns.
  DataGrid composite;
  RebuildChannelComposite(project, file.channels, file.invalid_index, composite, prompter);
  out << project.DocumentPath(file.name, kChannel).string() << "\n";
  PrintComposite(out, composite);
  return 0;
}

// Opens a channel file and builds its picture; false (after the message) when it does not open.
bool OpenChannel(const std::filesystem::path& path, ProjectFile& project, ChannelFile& file, DataGrid& composite,
                 Prompter& prompter, std::ostream& err) {
  ReadError error;
  // The callers pass in a project they have not opened and use its paths and options afterwards,
  // so this call has to come before any such use.
  const ChannelReadResult r = OpenChannelFile(project, path, file, &error);
  if (r != ChannelReadResult::Ok) {
    const std::string_view message = ChannelReadMessage(r);
    // A result with a text is shown with the reader's detail; the one without is told as a missing
    // project.
    if (!message.empty()) {
      ShowReadFailure(err, message, path, error);
    } else {
      err << "Cannot find project for this file: " << path.string() << "\n";
    }
    return false;
  }
  // Both Show and the PNG export rely on this step: they take the composite as it is and build
  // nothing themselves.
  RebuildChannelComposite(project, file.channels, file.invalid_index, composite, prompter);
  return true;
}

int Show(const Args& args, std::ostream& out, std::ostream& err) {
  // Takes exactly one file name. A request for help does not get here, because RunSubcommands
  // answers it first.
  if (args.size() != 1 || args[0].rfind("--", 0) == 0) {
    err << kShowHelp;
    return kUsage;
  }
  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  ChannelFile file;
  DataGrid composite;
  if (!OpenChannel(args[0], project, file, composite, prompter, err)) return kFailed;
  out << "Name: " << file.name << "\n";
  out << "Magnification: " << file.cell_size << "\n";
  // The number comes from a file and is used as an array index, so a value outside 0 to 4 falls
  // back to the first colour: both -1 and 7 print the name at 0.
  const int invalid = file.invalid_index >= 0 && file.invalid_index <= 4 ? file.invalid_index : 0;
  out << "No data: " << kNoDataColourNames[invalid] << "\n";
  for (int c = 0; c < kChannelCount; ++c) {
    const ChannelData& ch = file.channels[c];
    // Prints the caption up to its first space. Without a space, find gives npos and substr
    // returns the whole caption.
    out << kChannelGroupCaptions[c].substr(0, kChannelGroupCaptions[c].find(' ')) << ": ";
    if (ch.filename.empty()) {
      out << "none\n";
      continue;
    }
    // A channel may keep its view and placement while it is switched off, so these are printed in
    // either case.
    out << ch.filename << (ch.active ? "" : " (not active)") << ", from " << ch.data_start_x << "," << ch.data_start_y
        << " m of the view to " << ch.display_start_x << "," << ch.display_start_y << " m, largest " << ch.data_width_x
        << " x " << ch.data_width_y << " m";
    if (ch.valid) {
      out << "; view " << ch.source_width << " x " << ch.source_height << " m, taken " << ch.used_width << " x "
          << ch.used_height << " m\n";
    } else {
      out << "; gives nothing\n";
    }
  }
  PrintComposite(out, composite);
  return 0;
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
  return RunSubcommands("channel", args, out, err, kGroupHelp, {{"new", kNewHelp, New}, {"show", kShowHelp, Show}});
}

// Nothing refers to this object by name. Its constructor runs during static initialisation and
// adds the group to Commands(), without which the command would be unknown.
const CliCommand kChannelCommand("channel",
                                 "make or show a channel file: three greyscale views as one false-colour picture", Run);

}  // namespace

bool IsChannelExport(const Args& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) == 0) {
      // Every option is taken to have one value. For "--magnification 4 a.sch b.png" the 4 is
      // skipped and a.sch decides; without the skip the 4 would be taken for the file name.
      ++i;  // an option and its value
      continue;
    }
    const std::string& a = args[i];
    // The length test keeps the compare position in range and refuses a bare ".sch". The match is
    // case-sensitive, so "a.SCH" gives false.
    return a.size() > 4 && a.compare(a.size() - 4, 4, ".sch") == 0;
  }
  return false;
}

int ExportChannelPngCommand(const Args& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  std::optional<int> magnification;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--magnification") {
      long long v = 0;
      // The bounds test stands first, so args[i + 1] is read only when it exists.
      if (i + 1 >= args.size() || !ParseArgInt(args[i + 1], v) || v < 1 || v > 20) {
        err << "tervalon-cli export: --magnification takes 1 to 20\n";
        return kUsage;
      }
      magnification = static_cast<int>(v);
      ++i;
    } else if (a.rfind("--", 0) != 0 && positional.size() < 2) {
      positional.push_back(a);
    } else {
      err << "tervalon-cli export: unexpected argument '" << a << "'\n";
      return kUsage;
    }
  }
  if (positional.size() != 2) {
    err << "Usage: tervalon-cli export png <file.sch> <out.png> [--magnification N]\n";
    return kUsage;
  }
  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  ChannelFile file;
  DataGrid composite;
  if (!OpenChannel(positional[0], project, file, composite, prompter, err)) return kFailed;
  std::string cause;
  // --magnification applies to this picture alone; the channel file keeps its own value, which is
  // used when the option is absent. Whether no-data places are transparent comes from the
  // project's options.
  if (!ExportChannelPng(positional[1], composite, magnification.value_or(file.cell_size), file.invalid_index,
                        project.Options().invalid_trans != 0, file.name, &cause)) {
    err << kPngWriteMessage << ": " << positional[1] << ": " << cause << "\n";
    return kFailed;
  }
  out << positional[1] << "\n";
  return 0;
}

}  // namespace tervalon::cli
