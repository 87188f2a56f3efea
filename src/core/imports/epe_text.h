#pragma once
// EPE magnetometer text files: lines of comma-separated gradiometer readings, one survey line a
// text line, made into an import document that is cut into grids later. The file is surveyed
// first (how many lines, how many readings a line) so that the dialog can show what it holds.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/imports/importer.h"

namespace tervalon {

inline constexpr std::string_view kEpeRawValuesMessage = "Raw magnetometer values found. Import only gradiometer data";
inline constexpr std::string_view kEpeNoLinesMessage = "No lines found";
inline constexpr std::string_view kEpeReadErrorMessage = "Error Reading Data File";
inline constexpr std::string_view kEpeImportFailedMessage = "Failed to import file";
inline constexpr std::string_view kEpeInvalidNameMessage = "Invalid Filename";
inline constexpr std::string_view kEpeBadLineLengthMessage = "Invalid line length";
inline constexpr std::string_view kEpeBadReadingsMessage = "Invalid readings per metre";
inline constexpr std::string_view kEpeBadLinesPerGridMessage = "Invalid lines per grid";
inline constexpr std::string_view kEpeNotDivisibleMessage =
    "Number of lines in file must be divisible by the number of lines in a grid";
// Beyond what an import can hold: more readings a line than the longest line read can give, more
// readings than an import holds, or more grids than it has headers for.
inline constexpr std::string_view kEpeTooManyReadingsMessage = "Too many readings per line for one import";
inline constexpr std::string_view kEpeTooManyGridsMessage = "Too many grids for one import (at most 100)";

// The longest line of the file, in characters without the line end.
inline constexpr size_t kEpeMaxLine = 1999;
// The most numbers a line of kEpeMaxLine characters can hold ("1,2,3..."), so the most readings a
// line is allowed to expect.
inline constexpr int32_t kEpeMaxReadingsPerLine = (kEpeMaxLine + 1) / 2;
// Numbers from here on are total-field readings, not gradients.
inline constexpr int64_t kEpeRawValue = 20001;

// What the survey found: the counted lines and the readings they hold.
struct EpeSurvey {
  int32_t lines = 0;    // L
  int64_t numbers = 0;  // readings counted over all lines
  uint64_t file_size = 0;
  double AveragePerLine() const { return lines > 0 ? static_cast<double>(numbers) / lines : 0.0; }
};

// Surveys the file. False, with `failure` set, for a file that cannot be opened or read, a
// binary file, a line over the limit, raw magnetometer values or no counted line.
bool SurveyEpeFile(const std::filesystem::path& file, EpeSurvey& survey, ImportFailure& failure);

// How the lines fall into grids: the dialog's three numbers.
struct EpeLayout {
  int32_t lines_per_grid = 20;
  int32_t line_length = 20;        // metres
  int32_t readings_per_metre = 4;  // along a line
  // N, the readings a line is expected to hold; 0 when either factor is not positive or the
  // product does not fit.
  int32_t ReadingsPerLine() const;
};

// The first OK check the layout fails for the survey, in the dialog's order (line length, readings
// per metre, lines per grid, lines a multiple of the lines per grid), then what one import can
// hold; empty when it passes.
std::string_view CheckEpeLayout(const EpeLayout& layout, const EpeSurvey& survey);

// An import is never larger than this many readings, or, above it, eight a byte of the file
// (positions the lines do not fill are stored empty, but a short file cannot claim millions).
inline constexpr int64_t kEpeSparseReadings = int64_t{1} << 20;

// --lines-per-grid, --line-length and --readings-per-metre into `layout` (which keeps its
// values for options not given). False, with failure set, for a value that is not a whole number.
bool TakeEpeLayout(const CommandArgs& options, EpeLayout& layout, ImportFailure& failure);

// The options as the dialog writes them for the reader.
void PutEpeLayout(const EpeLayout& layout, CommandArgs& options);

// Reads the file into an import of L x N readings with a grid header every lines-per-grid lines.
bool ReadEpeFile(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                 ImportOutput& out, ImportFailure& failure);

const ImporterInfo& EpeImporter();

}  // namespace tervalon
