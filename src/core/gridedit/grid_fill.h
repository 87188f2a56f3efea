#pragma once
// Loading readings into the empty cells of an existing data grid: from a text file, a Geoplot
// data file, an import of the project, an XYZ file or the keyboard. Every source but XYZ gives a
// stream of readings that is laid onto the grid's empty cells in a data order; cells that hold a
// reading (valid or invalid) are never written. Each reader checks its whole input before the
// grid is touched, so a refused load leaves the grid exactly as it was.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/imports/importer.h"
#include "core/imports/xyz_import.h"
#include "core/model/data_grid.h"
#include "core/model/data_order.h"
#include "core/model/import_data.h"

namespace tervalon {

class ProjectFile;
class Prompter;

inline constexpr std::string_view kFillReadMessage = "Error Reading Data File";
inline constexpr std::string_view kGridFullMessage = "The grid is already full";
inline constexpr std::string_view kNoImportFilesMessage = "There are no import files to read from";
inline constexpr std::string_view kImportFileReadMessage = "Error reading import file";
inline constexpr std::string_view kInvalidStartMessage = "Invalid start position";
inline constexpr std::string_view kNotAvailableMessage = "Data requested not available in import file";
inline constexpr std::string_view kWrongDimensionsMessage = "Not the correct dimensions for this grid";
inline constexpr std::string_view kXyzDimensionsMessage = "Grid dimensions do not match file dimensions";
inline constexpr std::string_view kXyzFillMessage = "Error reading XYZ File";

// The longest item of a text file; a longer run of item characters goes on as a new item.
inline constexpr size_t kTextItemMax = 20;

// A stream of readings read whole before anything is written.
struct StreamReadings {
  int64_t items = 0;                // every item of the input
  std::vector<DataPoint> readings;  // the items converted; kept only when they fit the space
};

// "Items in file (%hd) does not match space in grid (%hd)": the counts as 16-bit numbers, or as
// they are when those would read alike (65536 + 3 items against 3 spaces).
std::string TextCountMessage(int64_t items, int64_t space);
// "Items in file (%ld) does not match space in grid (%ld)".
std::string GeoplotCountMessage(int64_t items, int64_t space);

// A text file's items: runs of digits, "-", ".", "X" and "x", each at most kTextItemMax
// characters, every other character a separator; lines may be of any length. Each item goes
// through the reading conversion without a dummy rule. False with `failure` set: "Error Reading
// Data File" when the file cannot be read or holds a NUL byte (not text), or the count message
// when the items are not as many as `space`.
bool ReadTextReadings(const std::filesystem::path& file, int64_t space, const ImportRange& range, StreamReadings& out,
                      ImportFailure& failure);

// A Geoplot data file: 4-byte little-endian floats, whole items only, each rounded as "%.1f"
// would write it and converted without a dummy rule; NaN and infinities become invalid cells.
// False with `failure` set: "Error Reading Data File", or the count message.
bool ReadGeoplotReadings(const std::filesystem::path& file, int64_t space, const ImportRange& range,
                         StreamReadings& out, ImportFailure& failure);
// The fixed order a Geoplot file is laid in: top left, along x, parallel, one sensor.
DataOrder GeoplotFillOrder();

// Lays `readings` one by one into the empty cells of the walk in `order` until the readings run
// out or the walk ends; gives the number of cells written.
int64_t LayReadings(DataGrid& grid, const DataOrder& order, std::span<const DataPoint> readings);

// ---------------------------------------------------------------- from an import

// The project's import documents (type 134), in project order.
std::vector<std::string> ImportSourceNames(const ProjectFile& project);

// Reads an import for loading: "Error reading import file" (detail: the file and why) when it
// cannot be read.
bool ReadImportSource(const std::filesystem::path& file, ImportData& data, Prompter& prompter);

// "Import File Position": a grid (block) of the import, or a reading, numbered from 1.
enum class ImportPositionKind { kGrid, kReading };
struct ImportPosition {
  ImportPositionKind kind = ImportPositionKind::kGrid;
  int64_t number = 1;
};

// The index of the import's first reading to take, after the position checks in their order:
// the number above 0 ("Invalid start position"), a reading within the import, a whole grid of
// this size (without block headers), or a block header of this grid's width and height ("Not the
// correct dimensions for this grid"); any other failure "Data requested not available in import
// file". A block's readings begin at its header's start position.
bool ImportStartIndex(const ImportData& data, const DataGrid& grid, const ImportPosition& position, int64_t& first,
                      std::string& message);

// What the Data Order Selector opens with: the document's order (when set; otherwise the
// selector's own first order), for the TR/CIA meter (instrument 1) from the bottom left along x.
DataOrder ImportSelectorOrder(const ImportData& data, const DataOrder& document_order);
// The order the readings are laid in: the chosen one, turned for the TR/CIA meter (horizontal
// progression and bi-directional inverted, start point 0 -> 1, 1 -> 3, 2 -> 0, 3 -> 2).
DataOrder ImportFillOrder(const ImportData& data, const DataOrder& chosen);

// Copies the import's readings (value and state) from `first` on into the empty cells of the walk
// until the walk ends or the readings run out; gives the number of readings taken.
int64_t FillFromImport(DataGrid& grid, const DataOrder& order, const ImportData& data, int64_t first);

// ---------------------------------------------------------------- from an XYZ file

// The file's extent and sampling against the grid's size and surveyed readings per unit.
bool XyzMatchesGrid(const XyzSurvey& survey, const DataGrid& grid);
// Places the file's readings by their coordinates into the empty cells of the grid (a cell that
// already holds a reading keeps it). False with `failure` set ("Error reading XYZ File", the
// detail saying why) and the grid unchanged when the file cannot be read to its end.
bool FillFromXyz(const std::filesystem::path& file, const XyzSurvey& survey, const XyzFillOptions& options,
                 const ImportRange& range, DataGrid& grid, int64_t& filled, ImportFailure& failure);

// ---------------------------------------------------------------- from the keyboard

// The order keyboard entry starts from: the document's when set, else top left, along x,
// parallel, marked set.
DataOrder KeyboardOrder(const DataOrder& document_order);

// The walk over the empty cells while readings are typed in. The grid's own walk state is used,
// so nothing else may walk the grid while an entry runs.
class KeyboardWalk {
 public:
  KeyboardWalk(DataGrid& grid, const DataOrder& order) : grid_(grid), order_(order) {}
  // Moves to the first empty cell; false when the walk finds none.
  bool Start();
  // Moves to the next empty cell; false when the walk has ended.
  bool Next();
  // Makes the current cell and the empty cells after it invalid, `count` cells in all, stopping
  // early at the walk's end; gives the number made invalid. The walk stays at the last of them.
  int64_t FillInvalid(int64_t count);
  int X() const { return x_; }
  int Y() const { return y_; }
  // Cells left in the current traverse, this one included (single sensor; 1 otherwise).
  int Remaining() const { return remaining_; }
  bool Ended() const { return ended_; }

 private:
  bool Step(bool first);

  DataGrid& grid_;
  DataOrder order_;
  int x_ = 0;
  int y_ = 0;
  int remaining_ = 1;
  bool ended_ = false;
};

// One line of typed readings for keyboard entry without a window: a reading as the value boxes
// take it ("12.5", "-0.25"), "X" for an invalid cell, or "X*N" / "fill N" for N invalid cells;
// blanks around it are ignored and an empty line is passed over. A reading must lie within the
// import valid range.
struct KeyboardLine {
  enum class Kind { kReading, kInvalid, kEmpty, kBad } kind = Kind::kBad;
  int32_t value = 0;  // kReading, in hundredths
  int64_t count = 1;  // kInvalid: cells to make invalid
  std::string cause;  // kBad: what is wrong
};
KeyboardLine ParseKeyboardLine(std::string_view line, const ImportRange& range);

}  // namespace tervalon
