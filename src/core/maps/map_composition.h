#pragma once
// Composing a map: the data grids placed on a MapGrid become one grid, block by block, cut to the
// columns and rows that hold placed cells. The result is cached in the MapGrid and reused until a
// placed grid's file changes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/data_grid.h"
#include "core/model/data_order.h"
#include "core/model/map_grid.h"

namespace tervalon {

class Clock;
class ProjectFile;

// Shown when a map's placed grids would make a grid larger than FitsGridLimits allows.
inline constexpr std::string_view kMapTooLargeMessage = "The map is too large to make one grid of it";

// Why ComposeMap gave no composition.
enum class ComposeFailure {
  None,           // a composition was given
  NothingPlaced,  // no placed cell names a readable geophysics data document of the project (no message)
  TooLarge,       // the composed grid would not fit the grid limits: kMapTooLargeMessage
  NoMemory,       // its cells could not be allocated: kMapTooLargeMessage
};
// The text the caller shows for a failure; empty for None and NothingPlaced.
std::string_view ComposeFailureMessage(ComposeFailure failure);

// Composes `map` into `target`. The grids are read from the files of their project entries; the
// first placed geophysics data document in storage order (row by row from the top left) is the
// reference: its project entry gives the block size gw x gh and the readings per unit, and grids
// of another size or other surveyed readings per unit are left out (their blocks stay empty), as
// are grids whose file cannot be read.
//
// The cached grid is reused, without looking at any file, when the map was composed before in the
// same second of `clock`; in a later second it is reused unless a placed grid's file was modified
// in or after the second of the last composition.
//
// With `target` the map's own ComposedGrid() nothing is copied: a caller that does not keep the
// map may then take the cells over (DataGrid::TakeOver) instead of holding two copies.
//
// Outputs, when given: `grid_width` and `grid_height` receive gw and gh (when a reference exists);
// `order`, when its set flag is clear, receives the data order of the first placed grid, by column
// and then by row, that matches the reference and has one; `unreadable` is cleared and receives
// the names of the placed grids whose files could not be read, in storage order, each once (their
// blocks stay empty; the rest is composed) — a placed name that is no document of the project
// counts as such a grid (its file is gone or too damaged to be listed); `failure` receives why no composition was
// given, or None. They are filled whether the cache was used or not.
//
// Gives true when `target` received a composition. False when the map holds no placed cell or
// none of its placed grids could be read (`unreadable` names them; nothing is allocated), the
// composed grid would not fit the grid limits (each side at most 32767 cells, at most
// kMaxGridCells cells) or its memory cannot be had: `target` and the cache then keep what they
// held.
bool ComposeMap(MapGrid& map, const ProjectFile& project, DataGrid& target, const Clock& clock,
                int16_t* grid_width = nullptr, int16_t* grid_height = nullptr, DataOrder* order = nullptr,
                std::vector<std::string>* unreadable = nullptr, ComposeFailure* failure = nullptr);

}  // namespace tervalon
