// tervalon-cli download: an instrument download over a serial line into a new import of a project,
// with the Meter Import dialog's checks; and tervalon-cli instruments: what each instrument takes.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <iostream>
#include <optional>
#include <thread>

#include "cli/cli_command.h"
#include "cli/cli_common.h"
#include "cli/cli_import_split.h"
#include "core/imports/download/download.h"
#include "core/imports/download/instrument_decoder.h"
#include "core/imports/download/meter_import.h"
#include "core/imports/import_split.h"
#include "core/imports/importer.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/platform/serial_ports.h"

namespace tervalon::cli {
namespace {

constexpr const char* kDownloadHelp =
    "Usage:\n"
    "  tervalon-cli download <type> <device> <project.spr> --name N [--grids F..L | --readings F..L | --all]\n"
    "               [--grid-size W,H] [--readings-per-metre h,v] [--zpd] [--mode M] [--baud B] [--split PREFIX]\n"
    "               [--keep-partial]\n"
    "      Downloads an instrument's readings over a serial line into a new import N of the project,\n"
    "      as \"New Import File\" does, and prints the import made. <type> is the instrument's number\n"
    "      or code name (see tervalon-cli instruments); <device> is COM1 to COM8 (the devices of the\n"
    "      desktop program's Ports settings, else the serial devices found) or a device path such as\n"
    "      /dev/ttyUSB0. Start the dump on the instrument when asked to (see its instructions).\n"
    "      Ctrl+C stops the download; nothing is stored then, nor after a failure. When the line fails\n"
    "      after readings have arrived, nothing is stored either, unless --keep-partial is given.\n"
    "  --grids F..L         the grids F to L (F alone: that grid only)\n"
    "  --readings F..L      the readings F to L\n"
    "  --all                everything the instrument holds (default: the instrument's own choice)\n"
    "  --grid-size W,H      Grids: metres along a line and across (default: the project's settings)\n"
    "  --readings-per-metre h,v  Grids: readings per metre along a line and lines per metre\n"
    "  --zpd                Grids of the FM18/FM36 and FM256: correct the zero-point drift\n"
    "  --mode M             RM15/MPX15/RM85: the multiplexer mode, 0 to 20 or its name (\"Parallel 3\")\n"
    "  --baud B             one of the instrument's baud rates\n"
    "  --split PREFIX       then cut the import into data grids named PREFIX1, PREFIX2 ...\n"
    "  --keep-partial       when the line fails half way, store the readings that arrived (with a warning)\n";

constexpr const char* kInstrumentsHelp =
    "Usage:\n"
    "  tervalon-cli instruments\n"
    "      Lists the instruments a download takes, with their line settings and download modes,\n"
    "      the multiplexer modes, and the serial devices found with the COM port of each.\n";

// Put before the messages that this command words itself, so a log shows where they come from.
constexpr std::string_view kGroup = "tervalon-cli download: ";

// Set by the signal handler and polled by RunWorker. It is atomic because the handler can run at
// any moment, on whichever thread receives the signal.
std::atomic<bool> g_interrupted{false};
// Does nothing but set the flag, since very few functions may be called inside a signal handler.
// RunWorker does the actual stopping.
extern "C" void OnInterrupt(int) {
  g_interrupted = true;
}

// Drops spaces as well as case, so "Parallel 3", "parallel 3" and "PARALLEL3" all compare equal.
std::string Lower(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The instrument of a number 0 to 7 or a code or display name (any case); -1 for none.
int ParseInstrument(const std::string& text, const OptionsBlock& options) {
  long long n = 0;
  // Text that reads as a number is judged as a number only: one out of range gives -1 and is not
  // tried as a name.
  if (ParseArgInt(text, n)) return n >= 0 && n < kDownloadInstrumentCount ? static_cast<int>(n) : -1;
  for (int t = 0; t < kDownloadInstrumentCount; ++t) {
    // The code and display names come from the options passed in, so they can differ between
    // projects, while the hardware names are fixed. The first instrument that matches wins.
    const InstrumentRecord& r = options.instruments[static_cast<size_t>(t)];
    if (Lower(text) == Lower(r.code_name) || Lower(text) == Lower(r.display_name) ||
        Lower(text) == Lower(kHardwareNames[static_cast<size_t>(t)]))
      return t;
  }
  return -1;
}

// Takes the mode's number or its name, compared without case and spaces, and gives -1 for anything
// else.
int ParseMode(const std::string& text) {
  long long n = 0;
  if (ParseArgInt(text, n)) return n >= 0 && n < kMultiplexerModeCount ? static_cast<int>(n) : -1;
  for (int m = 0; m < kMultiplexerModeCount; ++m)
    if (Lower(text) == Lower(MultiplexerModeText(m))) return m;
  return -1;
}

// "F..L" or "F": true with the first and the count.
bool ParseSpan(const std::string& text, std::string& first, std::string& count) {
  const size_t dots = text.find("..");
  long long f = 0, l = 0;
  if (dots == std::string::npos) {
    if (!ParseArgInt(text, f)) return false;
    // A single number is a span of one, so "4" gives first 4 and count 1.
    l = f;
  } else if (!ParseArgInt(std::string_view(text).substr(0, dots), f) ||
             !ParseArgInt(std::string_view(text).substr(dots + 2), l)) {
    return false;
  }
  // The upper limit on the last number also bounds the first and the count, so all of them fit an
  // int32_t.
  if (f < 1 || l < f || l > INT32_MAX) return false;
  // The form holds its fields as text, which is why the numbers are written back as strings.
  // "3..7" gives first "3" and count "5", as both ends belong to the span.
  first = std::to_string(f);
  count = std::to_string(l - f + 1);
  return true;
}

bool ParsePair(const std::string& text, std::string& a, std::string& b) {
  // Only the first comma splits, so in "20,20,5" the second half is "20,5", which is no integer,
  // and the pair is refused.
  const size_t comma = text.find(',');
  long long x = 0, y = 0;
  if (comma == std::string::npos || !ParseArgInt(std::string_view(text).substr(0, comma), x) ||
      !ParseArgInt(std::string_view(text).substr(comma + 1), y) || x < INT32_MIN || x > INT32_MAX || y < INT32_MIN ||
      y > INT32_MAX)
    return false;
  // Both results are set only after every test has passed. Writing the numbers back gives plain
  // text without leading zeros, which FillForm needs when it compares one of them with the form's
  // text.
  a = std::to_string(x);
  b = std::to_string(y);
  return true;
}

struct DownloadArgs {
  std::vector<std::string> positional;
  // An empty optional means the option was not given, which FillForm must tell from any value so
  // that it can leave the form's own choice alone.
  std::optional<std::string> name, grids, readings, grid_size, per_metre, mode, baud, split;
  bool all = false, zpd = false, keep_partial = false;
};

bool ParseDownloadArgs(const Args& args, DownloadArgs& d, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Options that take a value share one path: slot points to the field to fill and is null for
    // flags, file names and unknown options.
    std::optional<std::string>* slot = a == "--name"                 ? &d.name
                                       : a == "--grids"              ? &d.grids
                                       : a == "--readings"           ? &d.readings
                                       : a == "--grid-size"          ? &d.grid_size
                                       : a == "--readings-per-metre" ? &d.per_metre
                                       : a == "--mode"               ? &d.mode
                                       : a == "--baud"               ? &d.baud
                                       : a == "--split"              ? &d.split
                                                                     : nullptr;
    if (slot) {
      // A repeated option is refused rather than letting the last one win, because a download is
      // slow to do again.
      if (i + 1 >= args.size() || slot->has_value()) {
        err << kGroup << a << (slot->has_value() ? " is given twice\n" : " needs a value\n");
        return false;
      }
      *slot = args[++i];
    } else if (a == "--all") {
      d.all = true;
    } else if (a == "--zpd") {
      d.zpd = true;
    } else if (a == "--keep-partial") {
      d.keep_partial = true;
    } else if (!a.starts_with("--")) {
      d.positional.push_back(a);
    } else {
      err << kGroup << "unknown option " << a << "\n";
      return false;
    }
  }
  if (d.positional.size() != 3) {
    err << kDownloadHelp;
    return false;
  }
  // The three choose the same thing, so at most one may be given: "--grids 1..4 --all" counts 2
  // and is refused. None at all is allowed and leaves the instrument's own choice.
  if (int(d.grids.has_value()) + int(d.readings.has_value()) + int(d.all) > 1) {
    err << kGroup << "give one of --grids, --readings and --all\n";
    return false;
  }
  return true;
}

// Gives the option that stands for a quantity, for the message that refuses it.
std::string_view QuantityWord(DownloadMode m) {
  return m == DownloadMode::Grids ? "--grids" : m == DownloadMode::Readings ? "--readings" : "--all";
}

// Fills the form as the dialog's user would; false (a wrong command line) for a choice the
// dialog would not offer.
bool FillForm(MeterImportForm& form, const DownloadArgs& d, int type, std::ostream& err) {
  const std::string instrument(kHardwareNames[static_cast<size_t>(type)]);
  // The instrument comes first because the lines below build on it: form.quantity is read as the
  // default quantity, and Enables() and Record() are asked about this choice.
  form.ChooseInstrument(type);
  if (d.name) form.name = *d.name;
  const DownloadMode quantity = d.grids      ? DownloadMode::Grids
                                : d.readings ? DownloadMode::Readings
                                : d.all      ? DownloadMode::All
                                             : form.quantity;
  // The form itself decides whether the instrument has this quantity; a refusal ends the command
  // before a range is read.
  if (!form.ChooseQuantity(quantity)) {
    err << kGroup << "the " << instrument << " does not offer " << QuantityWord(quantity) << "\n";
    return false;
  }
  // Each range goes to its own pair of fields. ParseDownloadArgs has already made sure that no
  // more than one of the two is given.
  if ((d.grids && !ParseSpan(*d.grids, form.grid_start, form.grid_quantity)) ||
      (d.readings && !ParseSpan(*d.readings, form.reading_start, form.reading_quantity))) {
    err << kGroup << "a range is F..L with whole numbers from 1, F no more than L\n";
    return false;
  }
  if (d.mode) {
    const int mode = ParseMode(*d.mode);
    // The bad mode is tested first, so the message can tell a mode that does not exist from an
    // instrument that takes none.
    if (mode < 0 || !form.Enables().multiplexer_mode) {
      err << kGroup
          << (mode < 0 ? "--mode takes 0 to 20 or a name such as \"Parallel 3\"\n"
                       : "--mode applies to the RM15/MPX15/RM85 only\n");
      return false;
    }
    form.ChooseMultiplexerMode(mode);
  }
  // Asked only now that instrument, quantity and mode are set, since which fields are open depends
  // on them. The options below are judged by this copy, so a new choice of that kind belongs above
  // this line.
  const MeterImportEnables e = form.Enables();
  if (d.grid_size) {
    // A closed field is refused before ParsePair runs, so the form's own sizes are not
    // overwritten.
    if (!e.along_metres || !ParsePair(*d.grid_size, form.along_metres, form.across_metres)) {
      err << kGroup
          << (e.along_metres ? "--grid-size is W,H in whole metres\n"
                             : "--grid-size applies to --grids of an instrument that does not fix its grids\n");
      return false;
    }
  }
  if (d.per_metre) {
    // Parsed into local strings first, because the second number has to be compared with the
    // form's value before the form may change.
    std::string h, v;
    if (!e.along_read_per_metre || !ParsePair(*d.per_metre, h, v)) {
      err << kGroup
          << (e.along_read_per_metre ? "--readings-per-metre is h,v in whole numbers\n"
                                     : "--readings-per-metre does not apply to this instrument, quantity or mode\n");
      return false;
    }
    // Where the lines per metre are fixed, repeating the fixed number is accepted: with 1 in the
    // form, "4,1" passes and "4,2" is refused.
    if (!e.across_read_per_metre && v != form.across_read_per_metre) {
      err << kGroup << "the lines per metre are fixed at " << form.across_read_per_metre << " in this mode\n";
      return false;
    }
    form.along_read_per_metre = h;
    form.across_read_per_metre = v;
  }
  if (d.zpd) {
    if (!e.zero_point_drift) {
      err << kGroup << "--zpd applies to --grids of the FM18/FM36 and FM256 only\n";
      return false;
    }
    form.zero_point_drift = true;
  } else if (e.zero_point_drift) {
    // Where the correction is on offer it is switched off explicitly, so the command line alone
    // decides and not a setting the form started with.
    form.zero_point_drift = false;
  }
  if (d.baud) {
    long long b = 0;
    const std::vector<std::string> rates = BaudRateTexts(form.Record());
    // The text has to equal one of the listed rates, so "09600" is refused even where 9600 is
    // offered. The parsed number is what the form stores.
    if (!ParseArgInt(*d.baud, b) || std::find(rates.begin(), rates.end(), *d.baud) == rates.end()) {
      err << kGroup << "the " << instrument << " takes the baud rates";
      for (const std::string& r : rates) err << " " << r;
      err << "\n";
      return false;
    }
    form.baud = static_cast<int32_t>(b);
  }
  if (d.split) {
    if (!e.split) {
      err << kGroup << "--split does not apply to a MultiDepth mode (use import split afterwards)\n";
      return false;
    }
    form.SetSplit(true);
    form.prefix = *d.split;
  }
  return true;
}

// Runs the worker, showing progress on a terminal and stopping on Ctrl+C.
DownloadStatus RunWorker(DownloadJob job, DownloadState& state, std::ostream& out, std::ostream& err) {
  // Collects the messages of the download so that they are printed after the worker has ended and
  // do not break into the progress line.
  DeferredPrompter messages;
  struct sigaction action {
  }, old_int{}, old_term{};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Cleared before the handlers are installed, so a signal from an earlier run cannot stop this
  // one.
  g_interrupted = false;
  // The previous handlers are kept and put back after the download.
  sigaction(SIGINT, &action, &old_int);
  sigaction(SIGTERM, &action, &old_term);
  // The progress line uses carriage returns, so it is shown only when the output really is the
  // process's standard output and that is a terminal. A pipe, a file or another stream gets none
  // of it.
  const bool terminal = ::isatty(STDOUT_FILENO) == 1 && &out == &std::cout;
  DownloadWorker worker(std::move(job), state, messages);
  worker.Start();
  // No count can be -1, so the first pass prints even a count of 0.
  int32_t shown = -1;
  DownloadState::Snapshot now = state.Read();
  for (; now.status == DownloadStatus::kRunning; now = state.Read()) {
    // Stop() is only a request. The loop goes on until the worker reports a status other than
    // running, and may make the request several times.
    if (g_interrupted) state.Stop();
    if (terminal && now.readings_imported != shown) {
      shown = now.readings_imported;
      out << "\rReadings Imported " << shown << std::flush;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The job points at readings owned by the caller, so the worker must have ended before this
  // function returns.
  worker.Join();
  // From here on Ctrl+C acts as it did before the download, also while the import is being stored.
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGTERM, &old_term, nullptr);
  // Read again because readings may have arrived after the last progress line.
  if (terminal) out << "\rReadings Imported " << state.Read().readings_imported << "\n";
  StreamPrompter prompter(err);
  messages.ShowTo(prompter);
  return state.Read().status;
}

int Download(const Args& args, std::ostream& out, std::ostream& err) {
  if (WantsHelp(args)) {
    out << kDownloadHelp;
    return 0;
  }
  DownloadArgs d;
  if (!ParseDownloadArgs(args, d, err)) return kUsage;
  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  const std::filesystem::path project_path = d.positional[2];
  // The project is opened before the instrument is looked up, since its options hold the
  // instrument names that ParseInstrument compares.
  if (!project.OpenProject(project_path)) {
    if (!prompter.Shown()) err << "Cannot open project: " << project_path.string() << "\n";
    return kFailed;
  }
  const int type = ParseInstrument(d.positional[0], project.Options());
  if (type < 0) {
    err << kGroup << "unknown instrument '" << d.positional[0] << "' (see tervalon-cli instruments)\n";
    return kUsage;
  }
  MeterImportForm form(project.Options().instruments, project.Options().default_instrument);
  if (!FillForm(form, d, type, err)) return kUsage;

  // The device: a COM port through the mapping, or a path given directly.
  ComPortDevices devices = LoadComPortDevicesFromIni(UserSettingsIniPath(), ListSerialDevices());
  if (const int port = ParseComPortName(d.positional[1]); port > 0) {
    // Ports count from 1, but the form and the device table count from 0: COM3 becomes index 2.
    form.com_port_index = port - 1;
    if (devices[static_cast<size_t>(port - 1)].empty()) {
      err << kGroup << ComPortName(port) << " is no device here (see tervalon-cli instruments)\n";
      return kFailed;
    }
  } else {
    // A path given directly takes the first port's place and the other entries are cleared, so the
    // later steps need no separate case for it.
    form.com_port_index = 0;
    devices = {};
    devices[0] = d.positional[1];
  }
  // Checked once every field is filled, including the port index set just above, and before the
  // line is opened.
  if (const MeterImportCheck check = form.Check(project); !check.Ok()) {
    err << check.message << "\n";
    return kFailed;
  }
  const MeterImportResult result = form.Result();
  DownloadJob job;
  job.settings = result.instrument;
  job.range = ComputeDownloadRange(result.instrument, result.quantity, result.count, result.start);
  job.devices = devices;
  // Owns the readings for the whole download. The worker fills them in place through job.data and
  // CommitImport then stores the same object, so it must not be moved or given a new import in
  // between.
  ImportOutput made_out;
  made_out.import = ImportedReadings{result.name, {}};
  ImportData& data = made_out.import->data;
  if (!PrepareDownloadImport(data, result.instrument, job.range)) {
    err << kGroup << "the readings asked for do not fit one import\n";
    return kFailed;
  }
  job.data = &data;
  DownloadState state;
  const DownloadStatus status = RunWorker(std::move(job), state, out, err);
  if (status == DownloadStatus::kStopped) {
    err << "Download stopped: nothing was stored\n";
    return kFailed;
  }
  // RunWorker has already shown the worker's messages, so nothing more is printed for a failure.
  if (status != DownloadStatus::kFinished) return kFailed;
  // A finished download may still have lost its line half way, so the status alone does not prove
  // that all the readings arrived.
  if (const std::optional<DownloadLineFailure> line = state.LineFailure()) {
    // Part of what was asked for: stored only when the command line says so.
    err << (d.keep_partial ? "Warning: " : "") << FailureMessage(kCommsPortError, line->error)
        << ": the line from the instrument failed after " << line->readings << " readings; "
        << (d.keep_partial ? "the readings that arrived are kept (--keep-partial)\n"
                           : "nothing was stored (--keep-partial keeps them)\n");
    if (!d.keep_partial) return kFailed;
  }

  std::vector<std::string> made;
  ImportFailure failure;
  // Nothing is stored in the project before this call, which is why every earlier return can leave
  // it as it was.
  if (!CommitImport(project, made_out, made, failure)) {
    err << failure.message;
    if (!failure.detail.empty()) err << ": " << failure.detail;
    err << "\n";
    return kFailed;
  }
  const std::filesystem::path path = project.DocumentPath(result.name, kImport);
  out << "Made " << result.name << " (import): " << path.string() << "\n"
      << ImportSummaryText(data, project.Options().GridDefaults()) << "\n";
  if (!result.split) return 0;
  // Runs the split as if its arguments had been typed, and its exit code becomes this command's.
  // The import is already stored by then and stays if the split fails.
  return ImportSplit({path.string(), project_path.string(), "--prefix", result.prefix}, out, err);
}

int Instruments(const Args& args, std::ostream& out, std::ostream& err) {
  if (WantsHelp(args)) {
    out << kInstrumentsHelp;
    return 0;
  }
  if (!args.empty()) {
    err << kInstrumentsHelp;
    return kUsage;
  }
  for (int t = 0; t < kDownloadInstrumentCount; ++t) {
    InstrumentRecord r;
    // The records are filled in afresh and not taken from a project, so the command needs no
    // project and lists the built-in settings.
    InitInstrument(r, t);
    out << t << " " << r.code_name << ": " << r.display_name << " (\"" << kHardwareNames[static_cast<size_t>(t)]
        << "\")\n"
        << "    baud rates";
    // An asterisk marks the default rate.
    for (const std::string& rate : BaudRateTexts(r))
      out << " " << rate << (rate == std::to_string(r.default_baud) ? "*" : "");
    out << "; " << r.data_bits << " data bits, "
        << (r.parity == 0   ? "no"
            : r.parity == 1 ? "odd"
                            : "even")
        << " parity, " << (r.stop_bits == 2 ? "two" : "one") << " stop bit" << (r.stop_bits == 2 ? "s" : "")
        << ", handshake " << (t == kFm256 ? "RTS/CTS" : "none") << "\n    download";
    if (r.grids_mode) out << " --grids";
    if (r.readings_mode) out << " --readings";
    if (r.all_mode) out << " --all";
    out << (r.grids_fixed ? "; the instrument fixes its grids" : "; grid size from the settings")
        << (r.drift_supported ? "; --zpd" : "") << (t == kRm15 ? "; --mode" : "") << "\n";
  }
  out << "Multiplexer modes (--mode):";
  for (int m = 0; m < kMultiplexerModeCount; ++m) out << (m ? ", " : " ") << m << " " << MultiplexerModeText(m);
  out << "\n";
  // One search serves the list and both tables below, so all three speak of the same devices.
  const std::vector<std::string> found = ListSerialDevices();
  out << "Serial devices found:";
  for (const std::string& f : found) out << " " << f;
  out << (found.empty() ? " none\n" : "\n");
  const std::filesystem::path ini = UserSettingsIniPath();
  const ComPortDevices defaults = DefaultComPortDevices(found);
  const ComPortDevices devices = LoadComPortDevicesFromIni(ini, found);
  for (int p = 1; p <= kComPortCount; ++p) {
    const std::string& dev = devices[static_cast<size_t>(p - 1)];
    out << ComPortName(p) << ": " << (dev.empty() ? "none" : dev);
    // The label comes from comparing the two tables. A device set in the settings that equals the
    // default for its port is therefore shown as found.
    if (!dev.empty()) out << (dev == defaults[static_cast<size_t>(p - 1)] ? " (found)" : " (settings)");
    out << "\n";
  }
  return 0;
}

// Both commands register themselves during static initialisation, each under its own top-level
// name and without sub-commands.
const CliCommand kDownloadCommand("download", "download an instrument's readings over a serial line into a new import",
                                  Download);
const CliCommand kInstrumentsCommand("instruments", "list the instruments, their line settings and the serial ports",
                                     Instruments);

}  // namespace
}  // namespace tervalon::cli
