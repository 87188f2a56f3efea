/*
 * Turns the text of a reading into a stored point in hundredths, checks the options that importers
 * share, lists the formats for the help, and commits a finished read to the project. Text passes
 * through ReadingHundredths to become a number, then through ConvertHundredths, where the dummy
 * rule and the valid range decide whether it is kept. CommitImport works on an ImportOutput that a
 * reader has filled: for each document it checks the name, writes the file and adds the entry, and
 * it saves the project last. Files and entries are recorded on the way so that a failure at any
 * step can undo them.
 */
#include "core/imports/importer.h"

#include <system_error>

#include "core/app/name_rules.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/numbers.h"
#include "core/model/project_file.h"

namespace tervalon {

namespace {

// A value held to this bound can be multiplied by ten and given one more digit without overflowing
// int64_t, so the loops below may test after the step.
constexpr int64_t kSaturated = 1'000'000'000'000'000;  // 10^15: beyond every valid range
constexpr size_t kMaxTaken = 50;                       // the conversion's buffer, its terminator aside
// 2047.5 in hundredths, the unit in which readings are compared.
constexpr int64_t kGeoplotDummy = 204750;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// atoi of the exponent: blanks, a sign, digits; held to +-1000, far past any effect.
int ExponentOf(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int e = 0;
  // Once e reaches 1000 the remaining digits are passed over, so 12345 gives 1234 and e cannot
  // overflow.
  for (; i < text.size() && IsDigit(text[i]); ++i)
    if (e < 1000) e = e * 10 + (text[i] - '0');
  return negative ? -e : e;
}

}  // namespace

ImportRange ImportRangeOf(const ProjectFile& project) {
  const InstrumentRecord& r = project.Options().GridDefaults();
  return {r.imp_range_low, r.imp_range_high};
}

namespace {

// The common text of a reading, [-]digits[.digits], in one pass: what the steps below give for
// it. Nothing for any other text, which takes the general way.
std::optional<int64_t> PlainHundredths(std::string_view text) {
  // The general way limits the characters it takes, not the text's length, so a longer text must
  // be judged there.
  if (text.size() > kMaxTaken) return std::nullopt;
  size_t i = 0;
  // The caller has already refused empty text, so the first character exists.
  const bool negative = text[0] == '-';
  if (negative) ++i;
  int64_t whole = 0;
  size_t digits = 0;
  // Past 15 digits the text takes the general way, so the sum need not grow (nor overflow).
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits)
    if (digits < 16) whole = whole * 10 + (text[i] - '0');
  int64_t cents = 0;
  int decimals = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
      // Further decimals are passed over, not rounded: 1.239 gives 123, as in the general way.
      if (decimals < 2) {
        cents = cents * 10 + (text[i] - '0');
        ++decimals;
      }
    }
  }
  // Anything left over, no digit at all, or 16 or more whole digits goes the general way. Fifteen
  // digits times 100 stays below 10^17, which int64_t holds.
  if (i != text.size() || (digits == 0 && decimals == 0) || digits > 15) return std::nullopt;
  // Pads to two places: 12.5 has cents 5, made 50, and gives 1250, while 7 gives 700.
  for (; decimals < 2; ++decimals) cents *= 10;
  const int64_t v = whole * 100 + cents;
  // The sign is applied last because -0.5 has a whole part of 0, which could not carry it.
  return negative ? -v : v;
}

}  // namespace

std::optional<int64_t> ReadingHundredths(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char first = text[0];
  // Only the first character is tested, so "+5" and " 5" give nothing, while stray characters
  // further on are tolerated below.
  if (!IsDigit(first) && first != '-' && first != '.') return std::nullopt;
  if (const std::optional<int64_t> plain = PlainHundredths(text)) return plain;

  size_t exp_at = text.find('E');
  if (exp_at == std::string_view::npos) exp_at = text.find('e');
  // Without an exponent exp_at is npos, and the body is the whole text.
  const std::string_view body = text.substr(0, exp_at);

  // The characters taken: digits and minus signs, up to two decimals.
  char taken[kMaxTaken + 3];
  size_t n = 0;
  int decimals = -1;  // -1: no '.' met yet
  for (const char c : body) {
    if (IsDigit(c)) {
      if (decimals >= 0) ++decimals;
      taken[n++] = c;
    } else if (c == '-') {
      // A minus inside the number is kept on purpose: it ends the digits when they are read back
      // below.
      taken[n++] = c;
    } else if (c == '.') {
      // Only the first point counts: 1.2.3 takes the digits 1, 2 and 3 and gives 123 hundredths.
      if (decimals < 0) decimals = 0;
    } else {
      // Other characters are skipped and do not end the number, so 1,234.5 takes 12345, is padded
      // to 123450 and means 1234.50.
      continue;
    }
    // Tested after every character, so n leaves the loop at 50 or less and the two zeros added
    // below still fit in the buffer.
    if (n > kMaxTaken) return std::nullopt;
    if (decimals == 2) break;
  }
  // Covers both no point and a point with no digit after it: "5" and "5." each become 500.
  if (decimals <= 0) {
    taken[n++] = '0';
    taken[n++] = '0';
  } else if (decimals == 1) {
    taken[n++] = '0';
  }

  // The integer value of the characters taken, as atol reads them: a sign, then digits up to the
  // first other character.
  size_t i = 0;
  bool negative = false;
  if (i < n && taken[i] == '-') {
    negative = true;
    ++i;
  }
  int64_t value = 0;
  for (; i < n && IsDigit(taken[i]); ++i) {
    value = value * 10 + (taken[i] - '0');
    // Further digits only bring the value back to this bound, so a long run of them cannot
    // overflow.
    if (value > kSaturated) value = kSaturated;
  }
  if (negative) value = -value;

  // The exponent acts on the hundredths: 1.5E2 holds 150, is multiplied by ten twice and gives
  // 15000, or 150.00.
  if (exp_at != std::string_view::npos) {
    const int e = ExponentOf(text.substr(exp_at + 1));
    // Integer division cuts towards zero, so 1.29E-1 turns 129 into 12. Stopping at zero keeps a
    // large negative exponent from costing a thousand steps.
    for (int k = 0; k < -e && value != 0; ++k) value /= 10;
    for (int k = 0; k < e && value != 0; ++k) {
      value *= 10;
      if (value > kSaturated || value < -kSaturated) {
        value = value > 0 ? kSaturated : -kSaturated;
        break;
      }
    }
  }
  return value;
}

// The order of the tests matters: zero is settled before the range is looked at. Without a rule,
// zero is an ordinary value, but 2047.5 is still a dummy.
DataPoint ConvertHundredths(std::optional<int64_t> hundredths, const DummyRule* rule, const ImportRange& range) {
  constexpr DataPoint kInvalid{0, kCellInvalid, 0};
  if (!hundredths) return kInvalid;
  const int64_t v = *hundredths;
  if (v == 0 && rule) {
    if (rule->mode == DummyMode::kAllOfTheBelow || rule->mode == DummyMode::kZero) return kInvalid;
    // A zero that is kept is stored as one hundredth, and is not tested against the range.
    return DataPoint{1, kCellValid, 0};
  }
  // Both limits are inclusive: with high at 3000, 300000 is kept and 300001 is not. The product is
  // made in 64 bits because a large limit times 100 would overflow 32.
  if (v < int64_t{100} * range.low || v > int64_t{100} * range.high) return kInvalid;
  if (v < INT32_MIN || v > INT32_MAX) return kInvalid;  // a range wider than a reading can hold
  if (v == kGeoplotDummy && (!rule || rule->mode == DummyMode::kAllOfTheBelow || rule->mode == DummyMode::kGeoplot))
    return kInvalid;
  // The match is exact in hundredths, so other:99.5 (9950) also catches 99.50 and 9.95E1.
  if (rule && rule->mode == DummyMode::kOther && v == rule->other) return kInvalid;
  return DataPoint{static_cast<int32_t>(v), kCellValid, 0};
}

DataPoint ConvertReading(std::string_view text, const DummyRule* rule, const ImportRange& range) {
  return ConvertHundredths(ReadingHundredths(text), rule, range);
}

// ---------------------------------------------------------------- names and options

std::string ImportNameFromFile(const std::filesystem::path& file) {
  std::string title = file.filename().string();
  // The cut comes before the extension is removed, so a long title may already have lost part of
  // its extension.
  if (title.size() > kMaxDocumentName) title.resize(kMaxDocumentName);
  return FilterDocumentName(CutExtension(title));
}

bool TakeImportName(const ProjectFile& project, const CommandArgs& options, const std::string& fallback,
                    std::string& name, ImportFailure& failure) {
  const std::string* given = FindArg(options, "--name");
  // An empty --name is not replaced by the fallback; it is refused below. The name is set even
  // when the call fails.
  name = given ? *given : fallback;
  if (name.empty() || !IsValidDocumentName(name)) {
    failure.message = "Invalid Filename";
    failure.detail = name.empty() ? std::string("no name")
                                  : "\"" + name + "\": a name holds only letters, digits and underscore, at most " +
                                        std::to_string(kMaxDocumentName) + " characters";
    return false;
  }
  if (name == project.Name() || project.FindEntry(name)) {
    failure.message = std::string(kNameTakenMessage);
    failure.detail = name;
    return false;
  }
  return true;
}

// The rule is changed only once the option has proved valid, so a failed call leaves it as it was.
bool TakeDummyRule(const CommandArgs& options, DummyRule& rule, ImportFailure& failure) {
  const std::string* given = FindArg(options, "--dummy");
  if (!given) return true;
  const std::string_view v = *given;
  if (v == "all") {
    rule.mode = DummyMode::kAllOfTheBelow;
  } else if (v == "non-numeric") {
    rule.mode = DummyMode::kNonNumericOnly;
  } else if (v == "zero") {
    rule.mode = DummyMode::kZero;
  } else if (v == "geoplot") {
    rule.mode = DummyMode::kGeoplot;
  } else if (v.starts_with("other:")) {
    const std::string_view number = v.substr(6);
    // ReadingHundredths skips stray letters and would read 12x as 12.00, so the strict parse has
    // to accept the text first.
    const std::optional<int64_t> h = ParseRealStrict(number) ? ReadingHundredths(number) : std::nullopt;
    if (!h || *h < INT32_MIN || *h > INT32_MAX) {
      failure.message = "Invalid dummy value";
      failure.detail = "--dummy " + *given + ": the value is not a reading";
      return false;
    }
    rule.mode = DummyMode::kOther;
    rule.other = static_cast<int32_t>(*h);
  } else {
    failure.message = "Invalid dummy value";
    failure.detail = "--dummy " + *given + ": expected all, non-numeric, zero, geoplot or other:V";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the table

const ImporterInfo* FindImporter(std::string_view cli_name) {
  for (const ImporterInfo* info : ImporterTable())
    if (info->cli_name == cli_name) return info;
  // The match is exact, case included; callers must be ready for null.
  return nullptr;
}

namespace {

// `text` in lines of at most `width` characters, each after `indent`.
void AppendWrapped(std::string& out, std::string_view text, std::string_view indent, size_t width) {
  // Counts the characters of the current line without the indent, so a width of 88 with an indent
  // of 4 can reach column 92.
  size_t line = 0;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // Two spaces in a row yield an empty word, which would otherwise add a second space.
    if (word.empty()) continue;
    // The 1 is the space before the word. A word longer than the width is not split but gets a
    // line of its own.
    if (line > 0 && line + 1 + word.size() > width) {
      out += '\n';
      line = 0;
    }
    if (line == 0) {
      out += indent;
    } else {
      out += ' ';
      ++line;
    }
    out += word;
    line += word.size();
  }
  if (line > 0) out += '\n';
}

}  // namespace

std::string ImportFormatsHelp() {
  std::string out;
  for (const ImporterInfo* info : ImporterTable()) {
    out += std::string(info->cli_name) + " (\"" + std::string(info->menu_text) + "\")\n";
    AppendWrapped(out, info->help_text, "    ", 88);
    std::string files;
    for (const ImportFileFilter& f : info->filters) files += (files.empty() ? "" : ", ") + std::string(f.text);
    out += "    files: " + files + "\n";
    out += "    options:\n";
    // Written by hand because an importer's own option list leaves out --name.
    out += "      --name N\n";
    AppendWrapped(out, "the new document's name; by default made from the file's name", "          ", 84);
    for (const CommandOption& o : info->options) {
      out += "      " + std::string(o.name);
      if (!o.argument.empty()) out += " " + std::string(o.argument);
      out += '\n';
      AppendWrapped(out, o.help, "          ", 84);
    }
  }
  return out;
}

// ---------------------------------------------------------------- committing

namespace {

// What one call wrote, so that a later failure can take all of it back.
struct Written {
  std::vector<std::filesystem::path> files;
  std::vector<std::string> entries;
};

void TakeBack(ProjectFile& project, const Written& written) {
  std::error_code ec;
  // The error code form does not throw, so a file that was never created or cannot be removed does
  // not stop the rest from being undone.
  for (const auto& f : written.files) std::filesystem::remove(f, ec);
  for (const auto& name : written.entries) project.RemoveEntry(name);
}

// False with `failure` set when `name` cannot be given to a new document at `path`: a name
// already in the project, or a file already there (one the project did not list, perhaps
// damaged: it is not ours to replace).
bool Free(const ProjectFile& project, const std::string& name, const std::filesystem::path& path,
          ImportFailure& failure) {
  std::error_code ec;
  if (name == project.Name() || project.FindEntry(name)) {
    failure.detail = name + ": " + std::string(kNameTakenMessage);
    return false;
  }
  // symlink_status does not follow links, so a dangling link counts as taken. A path that cannot
  // be examined is refused too, since only not_found passes.
  if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
    failure.detail = path.string() + ": a file of that name is already in the project folder";
    return false;
  }
  return true;
}

}  // namespace

bool CommitImport(ProjectFile& project, ImportOutput& out, std::vector<std::string>& made, ImportFailure& failure) {
  made.clear();
  failure = {};
  Written written;
  // Sets the message but not the detail, so each caller fills failure.detail first.
  const auto fail = [&](std::string_view message) {
    TakeBack(project, written);
    made.clear();
    failure.message = std::string(message);
    return false;
  };
  constexpr std::string_view kGridFailed = "Failed to create new data grid";
  constexpr std::string_view kImportFailed = "Failed to import file";

  for (ImportedGrid& g : out.grids) {
    const std::filesystem::path path = project.DocumentPath(g.name, kGeoData);
    if (!IsValidDocumentName(g.name)) {
      failure.detail = "\"" + g.name + "\": not a document name";
      return fail(kGridFailed);
    }
    // Earlier grids of this call are already written and entered, so a name used twice in one
    // output is caught here.
    if (!Free(project, g.name, path, failure)) return fail(kGridFailed);
    if (!g.grid.HasCells()) {
      failure.detail = g.name + ": the grid has no cells";
      return fail(kGridFailed);
    }
    GeoDataFile file;
    file.name = g.name;
    file.order = g.order;
    std::swap(file.grid, g.grid);  // lent to the writer, not copied
    // Recorded after Free found the path unused, so undoing cannot delete a file that was there
    // before, and ahead of the write, so a partly written file is removed too.
    written.files.push_back(path);
    const bool ok = file.Write(path, "");
    // Swapped back before the result is tested: the entry below reads its size from g.grid, and a
    // failed call leaves the output with its cells.
    std::swap(file.grid, g.grid);
    if (!ok) {
      failure.detail = path.string() + ": " + std::string(kGeoDataWriteMessage);
      return fail(kGridFailed);
    }
    project.AddEntry(kGeoData, g.name, path, "", static_cast<int16_t>(g.grid.Width()),
                     static_cast<int16_t>(g.grid.Height()), g.grid.read_per_h_unit, g.grid.read_per_v_unit);
    written.entries.push_back(g.name);
    made.push_back(g.name);
  }

  // Comes after the grids, so a failure here takes back any grids entered above as well.
  if (out.import) {
    const ImportedReadings& imp = *out.import;
    const std::filesystem::path path = project.DocumentPath(imp.name, kImport);
    if (!IsValidDocumentName(imp.name)) {
      failure.detail = "\"" + imp.name + "\": not a document name";
      return fail(kImportFailed);
    }
    if (!Free(project, imp.name, path, failure)) return fail(kImportFailed);
    written.files.push_back(path);
    if (!WriteImportFile(path, imp.data, imp.name, "")) {
      failure.detail = path.string() + ": the import file could not be written";
      return fail(kImportFailed);
    }
    // Raw readings have no grid size of their own, so the entry takes the default width and
    // height, with 0 for the readings per unit.
    const InstrumentRecord& defaults = project.Options().GridDefaults();
    project.AddEntry(kImport, imp.name, path, "", static_cast<int16_t>(defaults.default_grid_width),
                     static_cast<int16_t>(defaults.default_grid_height), 0, 0);
    written.entries.push_back(imp.name);
    made.push_back(imp.name);
  }

  // An output without documents counts as a failure, and is caught before the project is marked
  // modified or saved.
  if (made.empty()) {
    failure.detail = "nothing was read";
    return fail(out.import ? kImportFailed : kGridFailed);
  }
  project.SetModified();
  // Saving comes last, when every document is on disk; if it fails, the files and entries can
  // still be taken back.
  if (!project.SaveProject()) {
    failure.detail = project.Path().string() + ": the project could not be saved";
    return fail(out.grids.empty() ? kImportFailed : kGridFailed);
  }
  return true;
}

}  // namespace tervalon
