#pragma once
// The rectangle of readings every document, view and filter works on: width x height cells in one
// contiguous array, cell (x, y) at index x + width * y, x to the right and y downwards. Besides the
// cells a grid carries its sampling density, the walk in an instrument's data order, the flag that
// tells the display to recompute colours, and a few statistics.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "core/model/data_order.h"
#include "core/model/data_point.h"

namespace tervalon {

class DisplaySettings;
class Prompter;
class TagFile;

inline constexpr std::string_view kGridDataSection = "GRIDDATA";
inline constexpr std::string_view kGridReadMessage = "Error reading Grid Data";

// Largest width or height: cell coordinates are 16-bit.
inline constexpr int kMaxGridSide = 32767;

// What GetValue gives for a position.
struct CellValue {
  int32_t state = kCellEmpty;
  int32_t value = 0;  // 0 unless the state is kCellValid
  friend bool operator==(const CellValue&, const CellValue&) = default;
};

struct ValidMean {
  int64_t count = 0;  // cells in state kCellValid
  int32_t mean = 0;   // their integer mean, truncated toward zero; 0 for none
};

struct ValueRangeResult {
  int32_t maximum = 0;
  int32_t minimum = 0;
  int64_t steps = 0;  // display steps between them at the given data decimal places
};

// Used only while a VRML surface is exported.
struct VrmlParameters {
  int32_t x_per_unit = 0;
  int32_t y_per_unit = 0;
  int32_t height_scale = 0;
  int32_t lowest = 0;
  int32_t highest = 0;
  int32_t surface_colour = 0;
  int32_t sky_colour = 0;
};

class DataGrid {
 public:
  DataGrid();
  virtual ~DataGrid();
  // Copies are explicit (CopyFrom); moves hand over the cells.
  DataGrid(const DataGrid&) = delete;
  DataGrid& operator=(const DataGrid&) = delete;
  DataGrid(DataGrid&& other) noexcept;
  DataGrid& operator=(DataGrid&& other) noexcept;

  // ---- cells
  // Discards all cells and creates width x height empty ones. With `multiply` the sizes are in
  // units of distance and are multiplied by the readings per unit (both must then be given). A
  // readings-per-unit argument of -1 leaves both of its fields as they are; any other value must
  // be 1 to 32767 and sets the surveyed and the adjusted field. False (grid unchanged) for a size
  // of 0 or less, a resulting side above 32767, a bad readings-per-unit argument, or no memory.
  bool Allocate(int width, int height, int read_per_h_unit = -1, int read_per_v_unit = -1, bool multiply = false);
  // Discards all cells; width and height become 0. The readings-per-unit fields stay.
  void Clear();

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool HasCells() const { return !cells_.empty(); }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // All cells, row by row; cell (x, y) is at x + Width() * y. Writers through this span set
  // colours_stale themselves.
  std::span<DataPoint> Cells() { return cells_; }
  std::span<const DataPoint> Cells() const { return cells_; }
  // Bytes held for the cells: 12 per cell, nothing more.
  size_t CellMemory() const { return cells_.capacity() * sizeof(DataPoint); }

  // State 1 and value 0 outside the grid; value 0 for a cell that is not valid.
  CellValue GetValue(int x, int y) const;
  // False outside the grid; otherwise stores both and sets colours_stale.
  bool SetValue(int x, int y, int32_t value, int32_t state);
  // The cell, or nullptr outside the grid.
  DataPoint* PointAt(int x, int y);
  const DataPoint* PointAt(int x, int y) const;

  // An exact copy of the source's size, cells and four readings-per-unit fields (a source without
  // cells clears this grid). Sets colours_stale.
  void CopyFrom(const DataGrid& source);
  // Copies value and state of the rectangle at (source_x, source_y) to (target_x, target_y).
  // Positions outside either grid are skipped; with `valid_only` so are source cells not valid.
  void CopyRect(const DataGrid& source, int source_x, int source_y, int target_x, int target_y, int columns, int rows,
                bool valid_only);
  // Moves cells, size, readings-per-unit fields, walk order and colours_stale from the source
  // without copying; the source is left without cells and with size and readings per unit 0.
  void TakeOver(DataGrid& source);

  // ---- statistics (only valid cells count; sums are exact, so large grids cannot overflow)
  int64_t CountEmpty() const;
  bool IsComplete() const { return CountEmpty() == 0; }
  ValidMean MeanOfValid() const;
  // Integer mean of the valid cells of the inclusive rectangle (corners in any order, clipped to
  // the grid); 0 when there are none.
  int32_t MeanOfRect(int x1, int y1, int x2, int y2) const;
  // Integer mean of the valid cells under the disc mask of `radius` (1 to 10) around (x, y), the
  // centre excluded; 0 for another radius or when no valid cell lies under the mask.
  int32_t KernelMean(int x, int y, int radius) const;
  // Largest and smallest valid reading and the display steps between them: the difference
  // divided by 100 (0 decimal places), 10 (1 place) or 1 (2 or more), rounded up. False when no
  // cell is valid.
  bool ValueRange(int data_decimal_places, ValueRangeResult& out) const;
  // Sets settings.low_value and high_value so that they hold display_percentage percent of the
  // valid readings, trimming from the end farther from the median (from 0 with centre_on_zero;
  // ties trim the high end). False and nothing changed when auto_recalc is off, no cell is valid
  // or nothing would remain. `on_stage`, when given, is called with 1, 2 and 3 after counting,
  // collecting and ordering the readings and with 4 at the end (progress of a filter).
  bool AutoRange(DisplaySettings& settings, const std::function<void(int stage)>& on_stage = {}) const;

  // ---- the walk in data order
  // Call with an order to start (gives the first position), then repeatedly with nullptr; each
  // call gives the next position and true, or false when the walk has ended. Positions of sensor
  // groups that reach past the edges are given as they are (they lie outside the grid). With
  // `only_empty` positions whose GetValue state is not 1 are passed over. `remaining`, when given,
  // receives for single-sensor walks the positions left in the traverse, this one included, on
  // every position given, the first of a turned zig-zag traverse too (it is left untouched for
  // several sensors). The walk keeps its own position: x and y are outputs only. Only one walk at
  // a time runs over a grid; Allocate, Clear, CopyFrom and TakeOver end it.
  bool NextInOrder(const DataOrder* order, int& x, int& y, bool only_empty = false, int* remaining = nullptr);
  // The order being walked (a copy of the starting order with its sensor counter).
  const DataOrder& WalkOrder() const { return walk_order_; }

  // ---- resampling
  // Run on a CorrectedAspectDataGrid made from `source`: every valid cell of the source becomes
  // the integer mean of the valid cells of its block here, or empty when none of them is valid.
  // Source cells that are not valid stay as they are. False (nothing changed) when this grid's
  // size is not the corrected size of the source.
  bool MapBack(DataGrid& source) const;

  // ---- the GRIDDATA section
  // Writes the section; false and nothing written when the grid has no cells.
  bool WriteGridSection(TagFile& file) const;
  // Reads the section after its open line. On failure the grid is left without cells and its
  // readings-per-unit fields as they were.
  bool ReadGridSection(TagFile& file);

  int16_t read_per_v_unit = 1;      // READPERVUNIT: readings per unit along y as surveyed
  int16_t read_per_h_unit = 1;      // READPERHUNIT: readings per unit along x as surveyed
  int16_t read_per_v_unit_adj = 1;  // READPERVUNITADJ: along y of the present cells
  int16_t read_per_h_unit_adj = 1;  // READPERHUNITADJ: along x of the present cells
  int32_t colours_stale = 1;        // set by every change of cells; cleared by the display's recolouring
  VrmlParameters vrml;

 private:
  bool StartWalk(const DataOrder& order);
  bool StepSingle();
  bool StepSeveral();
  bool ChangeLineSeveral();
  bool BeginTraverse();
  int64_t WalkAcrossStep() const;

  // Walk state. The position is kept here in 64 bits so that no order can overflow it.
  DataOrder walk_order_;
  int16_t walk_direction_ = 0;  // 0 towards smaller y, 1 larger x, 2 larger y, 3 smaller x
  bool walk_running_ = false;
  int64_t walk_x_ = 0;
  int64_t walk_y_ = 0;
  int64_t walk_step_x_ = 0;
  int64_t walk_step_y_ = 0;
  std::vector<bool> walk_traverses_;  // several sensors: traverses begun, by direction and position
  int64_t walk_traverse_origin_ = 0;

  CellStore cells_;
  int16_t width_ = 0;
  int16_t height_ = 0;
};

// How many times a CorrectedAspectDataGrid repeats each source cell: `across` columns per source
// column and `down` rows per source row (adjusted readings per unit below 1 count as 1).
struct AspectFactors {
  int across = 1;
  int down = 1;
};
AspectFactors CorrectedAspectFactors(const DataGrid& source);

// A grid whose cells repeat the source's so that both directions have the same readings per unit.
// All four readings-per-unit fields are 1. When the corrected size would exceed 32767 cells on a
// side, the grid has no cells.
class CorrectedAspectDataGrid : public DataGrid {
 public:
  explicit CorrectedAspectDataGrid(const DataGrid& source);
  ~CorrectedAspectDataGrid() override;
};

// The disc masks of KernelMean: for radius 1 to 10, the largest |dx| of each row |dy| = 0 .. radius
// (every dx from -w to +w of the row belongs to it, the centre excepted). Empty for other radii.
std::span<const int8_t> DiscMaskWidths(int radius);

// Reads the first GRIDDATA section of any document file that reads successfully. Shows
// "Error reading Grid Data" when the file does not open; false without a message when it holds no
// readable section. `grid` changes only on success (cells, size and readings per unit).
bool ExtractGridData(const std::filesystem::path& path, DataGrid& grid, Prompter& prompter);

}  // namespace tervalon
