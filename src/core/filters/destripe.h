#pragma once
// "&Destripe": removes the stripes that line-to-line differences in sensor level leave in
// gradiometer data. Each pass takes the mean of every traverse line within every band of the
// display grid (readings clamped to the display bounds) and subtracts it from that line's
// readings; two variants pool the line means per sensor and walking direction, per display-grid
// square or over the whole image. An analysis beforehand guesses the orientation and the passes
// of the repeated variant. Manual destripe shifts a selected line segment by half a unit.
//
// Unlike the other worker filters destripe changes the view grid in place: the snapshot is taken
// before the passes, and it cannot be stopped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/display/view_selection.h"
#include "core/filters/filter_progress.h"

namespace tervalon {

class DataGrid;
class MainViewModel;
struct DataOrder;
struct DisplaySettingsFields;

enum class DestripeOrientation : int32_t {
  kHorizontal = 0,  // each row is a line
  kVertical = 1,    // each column is a line
};

enum class DestripeMethod : int32_t {
  kZeroMeanLine = 0,
  kGridPerSensor = 1,   // "Grid Per Sensor Direction"
  kImagePerSensor = 2,  // "Image Per Sensor Direction"
  kMultiZeroMean = 3,   // "Multi Zero Mean Line": the analysis's number of passes
};

// Passes of the repeated method are kept to this many, whatever the analysis finds.
inline constexpr int32_t kMaxDestripePasses = 100;

struct DestripeAnalysis {
  int code = 0;   // winning split: 0 rows by parity, 2 rows by parity of index / 2, 1 and 3 the same for columns
  int64_t d = 0;  // its difference of class means
  DestripeOrientation orientation = DestripeOrientation::kHorizontal;
  int32_t passes = 2;
};

// Passes from the largest difference: d / HIGHVAL + 2, at most kMaxDestripePasses; 2 when
// HIGHVAL is 0 or negative.
int32_t DestripePasses(int64_t d, int32_t high_value);

// The analysis (stoppable): line means of every row and column, the four splits, the winner.
// Reads `grid` only; ends `progress` at Finished or Aborted.
FilterOutcome RunDestripeAnalysis(const DataGrid& grid, const DisplaySettingsFields& settings, FilterProgress& progress,
                                  DestripeAnalysis& out);

// The dialog's orientation: from the data order when the view has one (HORVERT 1 horizontal,
// 0 vertical), else the analysis's.
DestripeOrientation DestripeStartOrientation(const MainViewModel& view, const DestripeAnalysis& analysis);
// Whether "Grid Per Sensor Direction" and "Image Per Sensor Direction" are offered: the view has
// a data order, each adjusted readings per unit equals the surveyed one, and the surveyed
// readings per unit is 1 along x or along y.
bool SensorMethodsOffered(const MainViewModel& view);
// Lines whose index differs by a multiple of this were walked by the same sensor in the same
// direction: SENSORS (1 when below 1) x (2 for zig-zag traverses).
int SensorDirectionPeriod(const DataOrder& order);

struct DestripeParams {
  DestripeOrientation orientation = DestripeOrientation::kHorizontal;
  DestripeMethod method = DestripeMethod::kMultiZeroMean;
  bool selection_only = false;  // "Affects": Selection, else Everything
  SelectionRect selection;      // used when selection_only; clipped to the grid
  int32_t passes = 2;           // method 3 only (at least 1, at most kMaxDestripePasses)
};

// The dialog's name of a method without its '&' ("Zero Mean Line").
std::string_view DestripeMethodName(DestripeMethod method);
// "Destripe: Horizontal Affecting: Everything"; "Affecting: Selection" is followed by the cells
// ("  X=1-10  Y=6-6") and a method other than Multi Zero Mean Line by "  Method: Zero Mean Line".
std::string DestripeHistoryLine(const DestripeParams& params);

// How the "Destripe" dialog opens after the analysis: Multi Zero Mean Line chosen, the
// orientation of DestripeStartOrientation, the analysis's passes, and "Selection" chosen (and
// only then enabled) when the view has a selection.
struct DestripeDialogStart {
  DestripeParams params;
  bool sensor_methods_enabled = false;  // "&Grid Per Sensor Direction", "&Image Per Sensor Direction"
  bool selection_enabled = false;       // "&Selection"
};
DestripeDialogStart DestripeDialogDefaults(const MainViewModel& view, const DestripeAnalysis& analysis,
                                           const SelectionRect& selection);

// The buckets of one pass: one per (line, band of the display grid).
class DestripeBuckets {
 public:
  // Sizes the table for `grid` and the display grid of `settings`. Throws std::bad_alloc.
  DestripeBuckets(const DataGrid& grid, const DisplaySettingsFields& settings, DestripeOrientation orientation);
  int Bands() const { return bands_; }
  int Lines() const { return lines_; }
  // The band of a position along the line (x for horizontal lines, y for vertical ones).
  int BandOf(int along) const { return band_of_[static_cast<size_t>(along)]; }
  // One pass over `grid` (in place). Large grids share the sums and the subtraction out over
  // threads by rows or columns, where no two threads meet the same bucket or cell.
  void Pass(DataGrid& grid, const DisplaySettingsFields& settings, const DestripeParams& params, int period);

  struct Bucket {
    int64_t sum = 0;  // exact; a mean of clamped readings always fits 32 bits
    int32_t mean = 0;
    int32_t count = 0;
  };
  const Bucket& At(int line, int band) const { return table_[Index(line, band)]; }

 private:
  // Buckets lie in the order a row of cells meets them: a row's bands side by side for
  // horizontal lines, a band's columns side by side for vertical ones.
  size_t Index(int line, int band) const {
    return orientation_ == DestripeOrientation::kHorizontal
               ? static_cast<size_t>(line) * static_cast<size_t>(bands_) + static_cast<size_t>(band)
               : static_cast<size_t>(band) * static_cast<size_t>(lines_) + static_cast<size_t>(line);
  }
  void PoolPerSquare(const DisplaySettingsFields& settings, int period, int grid_lines);
  void PoolImage(int period);
  void Pool(const std::vector<size_t>& members);

  DestripeOrientation orientation_;
  int lines_ = 0;  // rows (horizontal) or columns (vertical)
  int bands_ = 1;
  std::vector<int> band_of_;
  std::vector<Bucket> table_;
};

// The worker: snapshot, the passes in place, history line, display recalculation, modified.
// Aborted (nothing changed) only when the grid has no cells or the bucket table cannot be made.
FilterOutcome RunDestripe(MainViewModel& view, const DestripeParams& params, FilterProgress& progress);

// The toolbar's manual destripe: +50 (add) or -50 to every valid cell of the selection. One run of
// clicks on one selection makes one "Manual Destriping" line and one undo step.
inline constexpr std::string_view kManualDestripeLine = "Manual Destriping";
void ManualDestripe(MainViewModel& view, const SelectionRect& selection, bool add);

}  // namespace tervalon
