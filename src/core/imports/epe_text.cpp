#include "core/imports/epe_text.h"

#include <array>
#include <charconv>
#include <vector>

#include "core/imports/grid_text_reader.h"
#include "core/model/instrument.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"

namespace tervalon {

namespace {

// Which marker the survey lines carry; the first counted line decides.
enum class Marker { kNone, kAaa, kRow };

// ASCII only: the C library's classes follow the user's locale, which the desktop program sets.
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool Contains(std::string_view line, std::string_view what) {
  return line.find(what) != std::string_view::npos;
}

// Whether the line is a survey line, fixing the marker on the first one.
bool IsSurveyLine(std::string_view line, Marker& marker) {
  switch (marker) {
    case Marker::kNone:
      if (Contains(line, "aaa")) {
        marker = Marker::kAaa;
        return true;
      }
      if (Contains(line, "Row")) {
        marker = Marker::kRow;
        return true;
      }
      return false;
    case Marker::kAaa:
      return Contains(line, "aaa");
    case Marker::kRow:
      return Contains(line, "Row");
  }
  return false;
}

// Calls `take(value)` for each number before the first letter of the line: a number starts at a
// digit (a '-' straight before it gives its sign), is read as a whole number, and the next one
// is looked for after the next comma. `take` gives false to stop.
template <typename Take>
void ForEachNumber(std::string_view line, Take take) {
  size_t stop = line.size();
  for (size_t i = 0; i < line.size(); ++i) {
    if (IsLetter(line[i])) {
      stop = i;
      break;
    }
  }
  size_t i = 0;
  while (i < stop) {
    while (i < stop && !IsDigit(line[i])) ++i;
    if (i >= stop) return;
    const bool negative = i > 0 && line[i - 1] == '-';
    int64_t v = 0;
    while (i < line.size() && IsDigit(line[i])) {
      if (v < kEpeRawValue) v = v * 10 + (line[i] - '0');
      ++i;
    }
    if (v > kEpeRawValue) v = kEpeRawValue;
    if (!take(negative ? -v : v)) return;
    const size_t comma = line.find(',', i);
    if (comma == std::string_view::npos) return;
    i = comma + 1;
  }
}

void SetFailure(ImportFailure& failure, std::string_view message, std::string detail, std::string_view general = {}) {
  failure.message = std::string(message);
  failure.general = std::string(general);
  failure.detail = std::move(detail);
}

std::string FileDetail(const std::filesystem::path& file, std::string cause, size_t line = 0) {
  return ReadErrorDetail(file, ReadError{line, std::move(cause)});
}

bool ParseWhole(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

constexpr std::array<CommandOption, 3> kEpeOptions{{
    {"--lines-per-grid", "G", "survey lines in each grid; the file's line count must be a multiple of it; default 20"},
    {"--line-length", "M", "metres along a line; default 20"},
    {"--readings-per-metre", "R", "readings per metre along a line; default 4"},
}};

}  // namespace

int32_t EpeLayout::ReadingsPerLine() const {
  if (line_length < 1 || readings_per_metre < 1) return 0;
  const int64_t n = int64_t{line_length} * readings_per_metre;
  return n > INT32_MAX ? 0 : static_cast<int32_t>(n);
}

std::string_view CheckEpeLayout(const EpeLayout& layout, const EpeSurvey& survey) {
  const int64_t lines = survey.lines;
  if (layout.line_length < 1) return kEpeBadLineLengthMessage;
  if (layout.readings_per_metre < 1) return kEpeBadReadingsMessage;
  if (layout.lines_per_grid < 1) return kEpeBadLinesPerGridMessage;
  if (lines % layout.lines_per_grid != 0) return kEpeNotDivisibleMessage;
  const int64_t n = int64_t{layout.line_length} * layout.readings_per_metre;
  const int64_t readings = n * lines;
  if (n > kEpeMaxReadingsPerLine || readings > ImportData::kMaxReadings ||
      (readings > kEpeSparseReadings && readings > 8 * static_cast<int64_t>(survey.file_size)))
    return kEpeTooManyReadingsMessage;
  if (lines / layout.lines_per_grid > ImportData::kMaxHeaders) return kEpeTooManyGridsMessage;
  return {};
}

bool TakeEpeLayout(const CommandArgs& options, EpeLayout& layout, ImportFailure& failure) {
  struct Field {
    std::string_view option;
    int32_t EpeLayout::*field;
    std::string_view refusal;
  };
  static constexpr std::array<Field, 3> kFields{{
      {"--line-length", &EpeLayout::line_length, kEpeBadLineLengthMessage},
      {"--readings-per-metre", &EpeLayout::readings_per_metre, kEpeBadReadingsMessage},
      {"--lines-per-grid", &EpeLayout::lines_per_grid, kEpeBadLinesPerGridMessage},
  }};
  for (const Field& f : kFields) {
    const std::string* text = FindArg(options, f.option);
    if (!text) continue;
    if (!ParseWhole(*text, layout.*f.field)) {
      SetFailure(failure, f.refusal, std::string(f.option) + " " + *text + ": not a whole number");
      return false;
    }
  }
  return true;
}

void PutEpeLayout(const EpeLayout& layout, CommandArgs& options) {
  options.emplace_back("--lines-per-grid", std::to_string(layout.lines_per_grid));
  options.emplace_back("--line-length", std::to_string(layout.line_length));
  options.emplace_back("--readings-per-metre", std::to_string(layout.readings_per_metre));
}

bool SurveyEpeFile(const std::filesystem::path& file, EpeSurvey& survey, ImportFailure& failure) {
  survey = {};
  GridTextReader reader;
  std::string cause;
  if (!reader.Open(file, cause)) {
    SetFailure(failure, kEpeReadErrorMessage, FileDetail(file, cause));
    return false;
  }
  survey.file_size = reader.FileSize();
  Marker marker = Marker::kNone;
  std::string_view line;
  for (;;) {
    const auto result = reader.NextLine(kEpeMaxLine, line);
    if (result == GridTextReader::Result::kEnd) break;
    if (result != GridTextReader::Result::kOk) {
      SetFailure(failure, kEpeReadErrorMessage, FileDetail(file, reader.Cause(result, kEpeMaxLine)));
      return false;
    }
    if (!IsSurveyLine(line, marker)) continue;
    bool raw = false;
    ForEachNumber(line, [&](int64_t v) {
      if (v >= kEpeRawValue || v <= -kEpeRawValue) {
        raw = true;
        return false;
      }
      ++survey.numbers;
      return true;
    });
    if (raw) {
      SetFailure(failure, kEpeRawValuesMessage, FileDetail(file, "a value of 20001 or more", reader.LineNumber()));
      return false;
    }
    // A counted line holds at least its marker, so the file's size bounds the count.
    ++survey.lines;
  }
  if (survey.lines == 0) {
    SetFailure(failure, kEpeNoLinesMessage, FileDetail(file, "no line holds \"aaa\" or \"Row\""));
    return false;
  }
  return true;
}

bool ReadEpeFile(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                 ImportOutput& out, ImportFailure& failure) {
  out = {};
  EpeLayout layout;
  if (!TakeEpeLayout(options, layout, failure)) return false;
  EpeSurvey survey;
  if (!SurveyEpeFile(file, survey, failure)) {
    // A file that cannot be read (any more, after the dialog's look at it) fails the import.
    if (failure.message == kEpeReadErrorMessage) failure.general = std::string(kEpeImportFailedMessage);
    return false;
  }
  if (const std::string_view refusal = CheckEpeLayout(layout, survey); !refusal.empty()) {
    SetFailure(failure, refusal,
               "the file holds " + std::to_string(survey.lines) + " lines; lines per grid " +
                   std::to_string(layout.lines_per_grid) + ", " + std::to_string(layout.line_length) + " m at " +
                   std::to_string(layout.readings_per_metre) + " readings per metre");
    return false;
  }
  ImportedReadings made;
  if (!TakeImportName(context.project, options, ImportNameFromFile(file), made.name, failure)) return false;

  const int32_t n = layout.ReadingsPerLine();
  ImportData& data = made.data;
  // An EPE instrument's import: the split then walks its lines as they are stored here (all one
  // way, top left first, along y) without asking. Left at the default instrument, the split
  // would offer a zig-zag walk and turn every other line round a second time.
  data.SetInstrumentType(kEpeRes);
  if (!data.AllocateReadings(n * survey.lines)) {
    SetFailure(failure, kEpeTooManyReadingsMessage, {});
    return false;
  }
  GridTextReader reader;
  std::string cause;
  if (!reader.Open(file, cause)) {
    SetFailure(failure, kEpeReadErrorMessage, FileDetail(file, cause), kEpeImportFailedMessage);
    return false;
  }
  std::vector<int32_t> numbers;
  numbers.reserve(static_cast<size_t>(n));
  Marker marker = Marker::kNone;
  std::string_view line;
  int32_t c = 0;  // survey lines taken
  for (;;) {
    const auto result = reader.NextLine(kEpeMaxLine, line);
    if (result == GridTextReader::Result::kEnd) break;
    if (result != GridTextReader::Result::kOk) {
      SetFailure(failure, kEpeReadErrorMessage, FileDetail(file, reader.Cause(result, kEpeMaxLine)),
                 kEpeImportFailedMessage);
      return false;
    }
    // The survey's lines only: a title or a line without the marker would shift every grid after it.
    if (line.size() <= 2 || !IsSurveyLine(line, marker)) continue;
    if (c == survey.lines) {
      SetFailure(failure, kEpeReadErrorMessage, FileDetail(file, "the file changed while it was read"),
                 kEpeImportFailedMessage);
      return false;
    }
    numbers.clear();
    // The numbers are whole data units; readings are kept in hundredths like every other import.
    ForEachNumber(line, [&](int64_t v) {
      numbers.push_back(static_cast<int32_t>(v * 100));
      return static_cast<int32_t>(numbers.size()) < n;
    });
    const int32_t base = c * n;
    if (c % layout.lines_per_grid == 0) {
      IDHeader header;
      header.width = n;
      header.height = layout.lines_per_grid;
      header.read_per_h_unit = layout.readings_per_metre;
      header.read_per_v_unit = 1;
      header.start_pos = base;
      header.sensors = 1;
      data.AddHeader(header);
    }
    // The instrument walks the lines back and forth: odd lines are stored turned round.
    for (int32_t j = 0; j < n; ++j) {
      const int32_t index = base + (c % 2 == 0 ? j : n - 1 - j);
      if (j < static_cast<int32_t>(numbers.size())) {
        data.SetReading(index, numbers[static_cast<size_t>(j)], kCellValid);
      } else {
        data.SetReading(index, 0, kCellEmpty);
      }
    }
    ++c;
  }
  if (c != survey.lines) {
    SetFailure(failure, kEpeReadErrorMessage, FileDetail(file, "the file changed while it was read"),
               kEpeImportFailedMessage);
    return false;
  }
  out.import = std::move(made);
  return true;
}

namespace {

bool CanReadEpe(const std::filesystem::path& file) {
  GridTextReader reader;
  std::string cause;
  if (!reader.Open(file, cause)) return false;
  std::string_view line;
  Marker marker = Marker::kNone;
  for (int i = 0; i < 50 && reader.NextLine(kEpeMaxLine, line) == GridTextReader::Result::kOk; ++i)
    if (IsSurveyLine(line, marker)) return true;
  return false;
}

constexpr std::array<ImportFileFilter, 2> kEpeFilters{{
    {"Text Files (*.txt)", "*.txt"},
    {"All Files (*.*)", "*.*"},
}};

}  // namespace

const ImporterInfo& EpeImporter() {
  static const ImporterInfo info{
      "epe",
      "Import EPE Mag Grid",
      "EPE magnetometer text: one survey line a text line of comma-separated gradiometer readings, marked \"aaa\" "
      "or \"Row\"; made into an import of lines-per-grid lines a grid, every other line turned round, to be "
      "split into grids.",
      kEpeFilters,
      "txt",
      kEpeOptions,
      &CanReadEpe,
      &ReadEpeFile,
  };
  return info;
}

}  // namespace tervalon
