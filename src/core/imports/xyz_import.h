#pragma once
// XYZ text files: one reading a line, its x and y position and then its value. The survey works
// out from the coordinates alone how large the grid is and how densely it was sampled; the fill
// then puts every reading into its cell. Used by "Easy XYZ Import Into New File" and by loading an
// XYZ file into an existing grid.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/imports/importer.h"

namespace tervalon {

inline constexpr std::string_view kXyzNotValidMessage = "Not a valid XYZ file";
inline constexpr std::string_view kXyzReadErrorMessage = "Error Reading Data File";
inline constexpr std::string_view kXyzBadReadingsMessage = "Cannot import, invalid readings/metre";
inline constexpr std::string_view kXyzNoNameMessage = "Error: You must enter a filename";
inline constexpr std::string_view kCreateGridFailedMessage = "Failed to create new data grid";

inline constexpr size_t kXyzMaxLine = 99;
inline constexpr size_t kXyzMaxFractions = 40;

// What the survey found along one axis.
struct XyzAxis {
  int64_t smallest = 0;  // whole-metre parts (floor of the coordinate)
  int64_t largest = 0;
  std::vector<int> fractions;  // distinct hundredths within the metre, sorted after the survey
  int64_t Extent() const { return largest - smallest + 1; }
  // The number of distinct fractions when it is 1, 2, 4, 8, 16 or 32; otherwise -1 ("???").
  int ReadingsPerMetre() const;
};

enum class PointOrigin : int { kTopLeft = 0, kBottomLeft = 1 };

struct XyzSurvey {
  XyzAxis x;
  XyzAxis y;
  int64_t lines = 0;  // lines that hold a position and a value
  bool zero_seen = false;
  bool negative_seen = false;
  bool geoplot_seen = false;  // 2047.5
  bool dummy_mark_seen = false;
  bool non_numeric_seen = false;
  // The "Dummy Value" the dialog starts with.
  DummyMode ProposedMode() const;
};

// One coordinate as read from a line: its whole-metre part (floor, so -0.25 is metre -1 at
// fraction 75) and the first two digits of its fraction in hundredths.
struct XyzPosition {
  int64_t whole = 0;
  int fraction = 0;
};
// Reads the next coordinate of `line` from `pos` on (skipping what comes before its first digit
// or "."), leaving `pos` after it. False when the line holds no further number.
bool ReadXyzPosition(std::string_view line, size_t& pos, XyzPosition& c);

// Surveys the file. False with `failure` set ("Error Reading Data File" when it cannot be
// opened; "Not a valid XYZ file" for a binary file, an over-long line or no line with a value).
bool SurveyXyzFile(const std::filesystem::path& file, XyzSurvey& survey, ImportFailure& failure);

struct XyzFillOptions {
  PointOrigin origin = PointOrigin::kTopLeft;
  DummyRule rule;
};

// The cell of a position under the survey's sampling and the origin, in a grid of the survey's
// extent; false when the position is not one the survey saw.
bool XyzCell(const XyzSurvey& survey, PointOrigin origin, const XyzPosition& x, const XyzPosition& y, int64_t& column,
             int64_t& row);

// Writes the readings of the file into `grid` (cells outside it are passed over).
bool FillXyzGrid(const std::filesystem::path& file, const XyzSurvey& survey, const XyzFillOptions& options,
                 const ImportRange& range, DataGrid& grid, ImportFailure& failure);

// --origin top-left|bottom-left into `origin` (kept when not given).
bool TakeOrigin(const CommandArgs& options, PointOrigin& origin, ImportFailure& failure);
inline constexpr CommandOption kOriginOption{"--origin", "top-left|bottom-left",
                                             "the corner of the grid where the smallest x and y lie"};
// The options as a dialog writes them for the reader.
void PutOrigin(PointOrigin origin, CommandArgs& options);
void PutDummyRule(const DummyRule& rule, CommandArgs& options);

// A grid made from positioned readings may have more cells than readings (a sparse survey at a
// fine sampling) but not beyond kPointSparseCells, or above it more than kPointCellsPerReading a
// reading, so a few far-flung positions cannot make a grid of gigabytes.
inline constexpr int64_t kPointSparseCells = int64_t{1} << 22;
inline constexpr int64_t kPointCellsPerReading = 256;
// Empty when a grid of columns x rows cells can be made for `readings` readings, else why not
// ("the positions span 40000 x 2 cells, more than a grid can hold ...").
std::string PointGridRefusal(int64_t columns, int64_t rows, int64_t readings);

// The "other dummy value" field's text (digits, a minus sign, at most two decimals) in
// hundredths, divided by 10 until it lies within the import valid range; nothing for other text.
std::optional<int32_t> OtherDummyValue(std::string_view text, const ImportRange& range);

bool ReadXyzFile(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                 ImportOutput& out, ImportFailure& failure);

const ImporterInfo& XyzImporter();

}  // namespace tervalon
