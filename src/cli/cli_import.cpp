// tervalon-cli import: show an import, list the importers, import a file into a project
#include <iostream>
#include <set>

#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "cli/cli_import_split.h"
#include "core/imports/importer.h"
#include "core/model/doc_types.h"
#include "core/model/import_data.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"

namespace tervalon::cli {
namespace {

// Runs the import command group: Run hands the first word to Show, Formats, File or ImportSplit.
// Show reads one import into memory and prints its header, its reading counts and its block
// headers. File settles the whole command line before it opens the project; the chosen importer's
// read then fills an ImportOutput, CommitImport enters that into the project, and the names it
// gives back are looked up for the report. Results go to out and complaints to err; a wrong
// command line ends in kUsage, work that could not be done in kFailed.
constexpr const char* kShowHelp =
    "  tervalon-cli import show [--text] <file.sim>\n"
    "      Prints the import's name, parent, instrument and multiplexer mode, the number of\n"
    "      readings (valid, invalid, not set) and its block headers. With --text the readings\n"
    "      follow as text, one per line: the value with two decimals, X for an invalid reading,\n"
    "      an empty line for a reading not set.\n";
constexpr const char* kFormatsHelp =
    "  tervalon-cli import formats\n"
    "      Lists every format an import reads, with its options.\n";
constexpr const char* kFileHelp =
    "  tervalon-cli import file <format> <file> <project.spr> [--name N] [options]\n"
    "      Reads the file with the format's importer (see import formats) and enters what it makes\n"
    "      into the project, as the desktop program's \"Import From File\" does; prints the\n"
    "      documents made. A file the importer refuses makes nothing.\n";

constexpr const char* kSplitSummary =
    "  tervalon-cli import split <file.sim> <project.spr> [options]\n"
    "      Cuts the import into data grids of the project (see import split --help).\n";

// Joined at start-up, because a std::string cannot take part in the compile-time constants above.
// The split command adds just its summary here, since its full text is kImportSplitHelp.
const std::string kHelp = std::string("Usage:\n") + kShowHelp + kFormatsHelp + kFileHelp + kSplitSummary;

constexpr std::string_view kReadFailed = "Error reading Import Data";

// The multiplexer list: 0 single, 1 to 5 parallel 2 to 6 sensors, 6 to 20 multi-depth 2 to 16.
std::string ModeName(int32_t mode) {
  if (mode == 0) return "Single";
  if (mode >= 1 && mode <= 5) return "Parallel " + std::to_string(mode + 1);
  // Taking 4 off turns the list position into the depth count: mode 10 prints as MultiDepth 6.
  if (mode >= 6 && mode <= 20) return "MultiDepth " + std::to_string(mode - 4);
  // A negative mode or one above 20 still gets a word, so Show can print the odd number beside it
  // instead of failing.
  return "unknown";
}

int Show(const Args& args, std::ostream& out, std::ostream& err) {
  bool text = false;
  std::string path;
  // The flag and the path may come in either order. A second path, an empty word or any other word
  // that starts with a dash ends in the usage text; a file whose name starts with a dash can be
  // given as ./-name.sim.
  for (const std::string& a : args) {
    if (a == "--text") {
      text = true;
    } else if (path.empty() && !a.empty() && a[0] != '-') {
      path = a;
    } else {
      err << "Usage:\n" << kShowHelp;
      return kUsage;
    }
  }
  if (path.empty()) {
    err << "Usage:\n" << kShowHelp;
    return kUsage;
  }
  StreamPrompter prompter(err);
  ImportData data;
  ImportFileHeader header;
  ReadError error;
  if (!ReadImportFile(path, data, prompter, &header, &error)) {
    // The prompter writes to the same stream, so the general failure line is added only if nothing
    // has been shown yet; otherwise the user would read of one failure twice.
    if (!prompter.Shown()) ShowReadFailure(err, kReadFailed, path, error);
    return kFailed;
  }
  int64_t valid = 0, invalid = 0, unset = 0;
  for (int32_t j = 0; j < data.ReadingCount(); ++j) {
    // Whatever is neither valid nor invalid counts as not set, so the three counts add up to
    // ReadingCount. The choice below yields the counter itself to add to, which needs all three to
    // keep the same type.
    const int32_t state = data.Reading(j)->state;
    (state == kCellValid ? valid : state == kCellInvalid ? invalid : unset) += 1;
  }
  out << "Name: " << header.name << "\n"
      << "Parent: " << header.parent << "\n"
      << "Version: " << header.version << "\n"
      << "Instrument: " << data.InstrumentType() << "\n"
      << "Multiplexer mode: " << data.MultiplexerMode() << " (" << ModeName(data.MultiplexerMode()) << ")\n"
      << "Readings: " << data.ReadingCount() << " (valid " << valid << ", invalid " << invalid << ", not set " << unset
      << ")\n"
      << "Headers: " << data.HeaderCount() << "\n";
  for (int i = 0; i < data.HeaderCount(); ++i) {
    const IDHeader& h = *data.Header(i);
    out << "  " << i + 1 << ": start " << h.start_pos << ", " << h.width << " x " << h.height
        << " readings, readings per unit " << h.read_per_h_unit << " x " << h.read_per_v_unit << ", sensors "
        << h.sensors << ", spacing " << h.sensor_spacing << ", " << (h.zigzag ? "zig-zag" : "parallel") << "\n";
  }
  if (text) {
    out << "Readings as text:\n";
    WriteReadingsAsText(data, out);
  }
  return 0;
}

int Formats(const Args& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    err << "Usage:\n" << kFormatsHelp;
    return kUsage;
  }
  out << ImportFormatsHelp();
  return 0;
}

// "<message>: <file>: <cause>", the cause without the file when the reader put it first.
void ShowImportFailure(std::ostream& err, const ImportFailure& failure, const std::filesystem::path& file) {
  // A failure without a message prints nothing at all, not even its general line; the caller's
  // exit code then has to tell of it.
  if (failure.message.empty()) return;
  std::string_view cause = failure.detail;
  // The full path is tried before the bare file name, and the first match ends the search, so one
  // prefix at most is cut. For a/b.txt the cause "b.txt: bad line" is printed as "<message>:
  // a/b.txt: bad line", with the file named once.
  for (const std::string& prefix : {file.string() + ": ", file.filename().string() + ": "}) {
    if (cause.starts_with(prefix)) {
      cause.remove_prefix(prefix.size());
      break;
    }
  }
  err << failure.message << ": " << file.string();
  if (!cause.empty()) err << ": " << cause;
  err << "\n";
  if (!failure.general.empty()) err << failure.general << "\n";
}

// Walks the words once, sorting them into positional ones and options. The first positional word
// picks the importer, whose option table decides how the words after it are read, so the format
// must come before any option.
int File(const Args& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  CommandArgs options;
  std::set<std::string> seen;
  const ImporterInfo* importer = nullptr;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!a.starts_with("--")) {
      positional.push_back(a);
      // The importer is assigned inside the test, and only for the first positional word; later
      // ones are the file and the project and must not replace it.
      if (positional.size() == 1 && !(importer = FindImporter(a))) {
        err << "tervalon-cli import file: unknown format '" << a << "'; the formats are:";
        for (const ImporterInfo* info : ImporterTable()) err << " " << info->cli_name;
        err << "\n";
        return kUsage;
      }
      continue;
    }
    // Without a format there is no table to check an option against, so "--name N" ahead of the
    // format ends here.
    if (!importer) {
      err << "Usage:\n" << kFileHelp;
      return kUsage;
    }
    const CommandOption* option = nullptr;
    static constexpr CommandOption kNameOption{"--name", "N", "the new document's name"};
    // --name is accepted for every format. The importer's own table is searched afterwards, so an
    // entry of the same name there takes precedence.
    if (a == kNameOption.name) option = &kNameOption;
    for (const CommandOption& o : importer->options)
      if (a == o.name) option = &o;
    if (!option) {
      err << "tervalon-cli import file " << importer->cli_name << ": unknown option " << a
          << " (see tervalon-cli import formats)\n";
      return kUsage;
    }
    // insert reports false in second when the word is already in the set, which keeps each option
    // in the list at most once.
    if (!seen.insert(a).second) {
      err << "tervalon-cli import file " << importer->cli_name << ": " << a << " is given twice\n";
      return kUsage;
    }
    std::string value;
    // An option with no argument text is a plain switch and is stored with an empty value. Any
    // other takes the next word whatever it looks like, even one starting with two dashes.
    if (!option->argument.empty()) {
      if (i + 1 >= args.size()) {
        err << "tervalon-cli import file " << importer->cli_name << ": " << a << " needs a value (" << option->argument
            << ")\n";
        return kUsage;
      }
      value = args[++i];
    }
    options.emplace_back(a, value);
  }
  // Counted after the loop because options may stand between the format, the file and the project.
  if (positional.size() != 3) {
    err << "Usage:\n" << kFileHelp;
    return kUsage;
  }
  {
    // A mode that does not exist is a wrong command line, not a bad file.
    DummyRule rule;
    // Both rule and bad are dropped at the end of this block: the call is made for its verdict
    // alone, before the project is opened.
    ImportFailure bad;
    if (!TakeDummyRule(options, rule, bad)) {
      err << "tervalon-cli import file " << importer->cli_name << ": " << bad.detail << "\n";
      return kUsage;
    }
  }
  const std::filesystem::path file = positional[1];
  const std::filesystem::path project_path = positional[2];

  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  if (!project.OpenProject(project_path)) {
    if (!prompter.Shown()) err << "Cannot open project: " << project_path.string() << "\n";
    return kFailed;
  }
  const ImportContext context{project, ImportRangeOf(project)};
  ImportOutput made_out;
  ImportFailure failure;
  // Reading and entering are two steps: a refusal here returns before CommitImport is reached.
  if (!importer->read(file, options, context, made_out, failure)) {
    ShowImportFailure(err, failure, file);
    return kFailed;
  }
  std::vector<std::string> made;
  if (!CommitImport(project, made_out, made, failure)) {
    ShowImportFailure(err, failure, file);
    return kFailed;
  }
  for (const std::string& name : made) {
    // CommitImport gives back names only, so path, type and grid size come from the project's
    // entry. A name without an entry is left out of the report.
    const DocList* entry = project.FindEntry(name);
    if (!entry) continue;
    const DocTypeInfo* type = DocTypeByCode(entry->type);
    out << "Made " << name << " (" << (type ? type->type_name : "document") << "): " << entry->path.string();
    if (entry->type == kGeoData) {
      out << ", " << entry->grid_width << " x " << entry->grid_height << " cells at " << entry->read_per_h_unit << " x "
          << entry->read_per_v_unit << " readings per metre";
    }
    out << "\n";
  }
  if (!made_out.done_message.empty()) out << made_out.done_message << "\n";
  return 0;
}

// Each row holds the word, its help text and its handler. A new subcommand needs a row here and
// its text in kHelp.
int Run(const Args& args, std::ostream& out, std::ostream& err) {
  return RunSubcommands("import", args, out, err, kHelp,
                        {
                            {"show", kShowHelp, Show},
                            {"formats", kFormatsHelp, Formats},
                            {"file", kFileHelp, File},
                            {"split", kImportSplitHelp, ImportSplit},
                        });
}

const CliCommand kImportCommand("import", "show an import (.sim), list the importers, import a file into a project",
                                Run);

}  // namespace
}  // namespace tervalon::cli
