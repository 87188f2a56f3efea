#pragma once
// Cutting an import (readings in the order an instrument sent them) into data grids, and the
// multiplexer split that picks depth readings of a MultiDepth import into a new import.
//
// Both build everything in memory first and then hand it to CommitImport, so a write that fails
// leaves no grid, no import and no project entry behind.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/imports/importer.h"
#include "core/model/data_order.h"
#include "core/model/import_data.h"

namespace tervalon {

class ProjectFile;
class Prompter;
struct InstrumentRecord;

inline constexpr std::string_view kSplitReadMessage = "Error reading import file";
inline constexpr std::string_view kSplitCreateMessage = "Error creating new file";
inline constexpr std::string_view kGridPrefixMessage = "You must enter a grid prefix";

// "%d Grids Created".
std::string GridsCreatedMessage(int grids);

// Multiplexer modes 6 to 20 are the MultiDepth modes (2 to 16 depth readings per position).
constexpr bool IsMultiDepthMode(int32_t mode) {
  return mode >= 6 && mode <= 20;
}

// How the data order selector is set up for an import, by instrument.
struct SplitOrderPreset {
  DataOrder order;             // the initial order; set when the instrument fixes it
  bool show_selector = true;   // false: `order` is used without asking (EPE)
  bool fixed_pattern = false;  // the instrument fixes the traverse pattern (Grad601)
  int sensors = 1;             // sensors of the first header, when more than 1
};
SplitOrderPreset SplitOrderPresetFor(const ImportData& data);

// The data order selector's rules. With several sensors or a fixed pattern the corner decides the
// traverses' direction (along x from top left and bottom right, along y from the other two);
// with a fixed pattern they are always bi-directional. The order comes back set.
DataOrder SelectorOrder(DataOrder order, int sensors, bool fixed_pattern);
// The selector's first order: the one given when it is set, else top left, along x, zig-zag;
// with several sensors or a fixed pattern always top left with both ticks on.
DataOrder SelectorInitialOrder(const DataOrder& given, int sensors, bool fixed_pattern);

// One grid the ordinary split makes.
struct SplitGridPlan {
  std::string name;
  int columns = 0;
  int rows = 0;
  int read_per_h_unit = 1;
  int read_per_v_unit = 1;
  int64_t first_index = 0;  // import index of the walk's first cell
  DataOrder order;          // the chosen order with this grid's sensor settings
};

// The number of grids: the headers, or without headers as many grids of the project's default
// size as the readings fill (0 when that size is not positive).
int SplitGridCount(const ImportData& data, const ProjectFile& project);

// Import index of the k-th cell of a walk from `first`. The TR/CIA meter (type 1) delivers each
// pair of traverses turned; its index uses the header's width and height.
int64_t SplitReadingIndex(int32_t instrument_type, const IDHeader* header, int64_t first, int64_t k);

// The grids' names, sizes and orders. A name is the prefix alone for a single grid when neither
// it nor prefix + "1" is taken, else prefix and the smallest free number from 1; a name is taken
// by the project, one of its documents, an earlier grid of this split or a file in the project
// folder. False with `failure` set when a grid cannot be made (a header size that is no grid
// size, or headers that describe far more cells than the import holds readings).
bool PlanOrdinarySplit(const ImportData& data, const ProjectFile& project, std::string_view prefix,
                       const DataOrder& order, std::vector<SplitGridPlan>& plans, ImportFailure& failure);

// Fills one planned grid from the import: its cells are walked in its order, passing over cells
// that are not empty, and the k-th cell takes the reading at SplitReadingIndex (none: it stays empty).
void FillSplitGrid(const ImportData& data, const SplitGridPlan& plan, const IDHeader* header, DataGrid& grid);

// Plans and fills every grid into `out` (nothing written). False with `failure` set, `out` empty.
bool BuildOrdinarySplit(const ImportData& data, const ProjectFile& project, std::string_view prefix,
                        const DataOrder& order, ImportOutput& out, ImportFailure& failure);

// The ordinary split of an import already read: builds the grids and commits them all or none.
// `made` lists the grids entered (none when there were no grids to make, which is no failure).
bool RunOrdinarySplit(ProjectFile& project, const ImportData& data, std::string_view prefix, const DataOrder& order,
                      std::vector<std::string>& made, ImportFailure& failure);

// ---------------------------------------------------------------- the multiplexer split

struct MultiplexorChoice {
  std::string name;                 // the new import
  int32_t metres_along = 0;         // a
  int32_t metres_across = 0;        // b
  int32_t read_per_metre = 0;       // c: readings per metre along a line
  int32_t lines_per_metre = 0;      // d
  std::array<bool, 16> readings{};  // "Reading 1" to "Reading 16"
};

// What the "Multiplexor Split" dialog starts from.
struct MultiplexorSetup {
  int depths = 2;                 // D: the mode's depth readings, held between 2 and 16
  int64_t readings_per_grid = 0;  // P: of the first header, all depths
  int32_t metres_along = 0;       // the first header's WIDTH, HEIGHT, READPERHUNIT, READPERVUNIT
  int32_t metres_across = 0;
  int32_t read_per_metre = 0;
  int32_t lines_per_metre = 0;
};
MultiplexorSetup MultiplexorSetupFor(const ImportData& data);

// Which field a failed check belongs to, so the dialog can give it the focus.
enum class MultiplexorField { None, Name, Readings, Sizes };
struct MultiplexorCheck {
  std::string_view message;  // empty: the choice is accepted
  MultiplexorField field = MultiplexorField::None;
};
// The dialog's five checks in their order: the name, the name taken, no reading ticked, more
// than six ticked, the ticked readings not filling a grid of the entered size.
MultiplexorCheck CheckMultiplexorChoice(const ProjectFile& project, const MultiplexorSetup& setup,
                                        const MultiplexorChoice& choice);

// The new import: the ticked depth readings of every position, with one header per source header.
// False with `failure` set ("Error creating new file") when there is nothing to hold.
bool BuildMultiplexorImport(const ImportData& source, const MultiplexorChoice& choice, ImportData& out,
                            ImportFailure& failure);
// Builds the new import and commits it (written and entered, or nothing).
bool RunMultiplexorSplit(ProjectFile& project, const ImportData& source, const MultiplexorChoice& choice,
                         ImportFailure& failure);

// ---------------------------------------------------------------- the import's summary

// The import view's first line, "%d Imported Values (%d grid%s)": the readings and the grids,
// which are the headers, or without headers the readings over the cells of the default grid
// size's metres (0 when that size is nothing).
std::string ImportSummaryText(const ImportData& data, const InstrumentRecord& grid_defaults);

// ---------------------------------------------------------------- the order as text

// "tl,x,zigzag": the start corner (tl, tr, bl, br), the traverses' direction (x: horizontal
// progression, y: vertical) and the pattern (zigzag, parallel), any of them left out keeping its
// value. Marks the order set. False for any other word.
bool ParseOrderText(std::string_view text, DataOrder& order);

}  // namespace tervalon
