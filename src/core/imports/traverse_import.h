#pragma once
// "Import Traverse Data": a delimited text file of readings logged at irregular positions along
// traverses, as real instruments write them (a column for x, one for y, one or more of values;
// comma, tab, semicolon or blanks between them; an optional header line naming the columns). Every
// reading is binned into its cell at the chosen readings per metre, the cell taking the mean of the
// readings in it, and the data order is worked out from the sequence of positions.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/imports/importer.h"
#include "core/imports/xyz_import.h"

namespace tervalon {

inline constexpr std::string_view kTraverseNotValidMessage = "Not a valid traverse data file";
inline constexpr std::string_view kTraverseReadErrorMessage = "Error Reading Data File";
inline constexpr std::string_view kTraverseBadColumnsMessage = "Invalid columns";
inline constexpr std::string_view kTraverseBadReadingsMessage = "Invalid readings per metre";

inline constexpr size_t kTraverseMaxLine = 4095;
inline constexpr size_t kTraverseMaxColumns = 256;
inline constexpr int kTraverseMaxReadingsPerMetre = 64;
// Whole files are read at once; beyond this they are refused.
inline constexpr uint64_t kTraverseMaxFileBytes = uint64_t{1} << 31;
// The sparse-grid rule of every point importer (PointGridRefusal).
inline constexpr int64_t kTraverseSparseCells = kPointSparseCells;
inline constexpr int64_t kTraverseCellsPerReading = kPointCellsPerReading;

enum class TraverseDelimiter { kComma, kTab, kSemicolon, kBlanks };

// What the first line of the file says about its layout.
struct TraverseLayout {
  TraverseDelimiter delimiter = TraverseDelimiter::kComma;
  std::vector<std::string> names;  // the header line's column names; empty when there is none
  size_t columns = 0;              // fields of the first line
  // "X" for a header, "Column 1" without one.
  std::string ColumnName(size_t index) const;
};

// The choices of the dialog or the command line.
struct TraverseSettings {
  std::array<size_t, 3> columns{0, 1, 2};  // 0-based: x, y, value
  int readings_x = 1;
  int readings_y = 1;
  PointOrigin origin = PointOrigin::kBottomLeft;  // survey y grows upwards
  bool has_rule = false;                          // without --dummy zeros are readings
  DummyRule rule;
};

// Room for large arrays in huge pages where the system offers them (far fewer page faults when
// millions of readings are read); small ones as usual.
void* AllocateLarge(size_t bytes);
template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* p = AllocateLarge(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};
template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// One reading, as read.
struct TraverseReading {
  double x = 0;
  double y = 0;
  int32_t value = 0;  // hundredths
  int32_t state = kCellValid;
};

struct TraverseReadings {
  TraverseLayout layout;
  // In file order, in the parts they were read in (one a thread), so they are never copied.
  std::vector<LargeVector<TraverseReading>> parts;
  int64_t count = 0;
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
};

struct TraverseGridSize {
  int64_t metres_x = 0;
  int64_t metres_y = 0;
  int64_t columns = 0;
  int64_t rows = 0;
};

// Looks at the first line: delimiter, header, column count. False with failure set for a file that
// cannot be read, is empty, binary or starts with an over-long line.
bool LookAtTraverseFile(const std::filesystem::path& file, TraverseLayout& layout, ImportFailure& failure);

// --columns, --readings-per-metre, --origin and --dummy into `settings` (kept where not given);
// column names are looked up in the layout's header.
bool TakeTraverseSettings(const CommandArgs& options, const TraverseLayout& layout, TraverseSettings& settings,
                          ImportFailure& failure);
// The options as the dialog writes them (columns by number, 1-based).
void PutTraverseSettings(const TraverseSettings& settings, CommandArgs& options);

// Reads every reading of the chosen columns. Strict: a coordinate that is not a number, a line
// short of a chosen column, an over-long line or a binary file fails with the line named.
bool ReadTraverseReadings(const std::filesystem::path& file, const TraverseSettings& settings, const ImportRange& range,
                          TraverseReadings& out, ImportFailure& failure);

// The grid the readings make: cells from the smallest coordinate on, floor((c - min) x readings
// per metre), rounded up to whole metres.
TraverseGridSize TraverseGridSizeOf(const TraverseReadings& data, int readings_x, int readings_y);
// Empty when a grid of that size can be made, else why not.
std::string CheckTraverseGridSize(const TraverseGridSize& size, int64_t readings);

// Bins the readings into a grid of TraverseGridSizeOf and works out the data order from the
// sequence of cells. False with failure set when the grid is refused.
bool BinTraverseReadings(const TraverseReadings& data, const TraverseSettings& settings, DataGrid& grid,
                         DataOrder& order, ImportFailure& failure);

bool ReadTraverseFile(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                      ImportOutput& out, ImportFailure& failure);

const ImporterInfo& TraverseImporter();

}  // namespace tervalon
