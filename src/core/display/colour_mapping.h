#pragma once
// Turning a view grid's readings into cell colours: the display processes run over the whole grid
// in one pass and keep each cell's colour in DataPoint::colour (0x00RRGGBB) until the grid's
// colours_stale flag is set again. Also the stepping commands over processes, palettes and reversal.

#include <cstdint>
#include <string_view>

#include "core/display/palette.h"

namespace tervalon {

class DataGrid;
class DisplaySettings;

// Display process values (DisplaySettings::process).
inline constexpr int kProcessLinear = 1;
inline constexpr int kProcessRelief = 2;  // faux relief when DisplaySettings::faux_relief is set
inline constexpr int kProcessNonLinear = 3;

// List texts "LINEAR", "RELIEF PLOT", "NON LINEAR" for processes 1 to 3; empty for other values.
std::string_view ProcessName(int process);

// When grid.colours_stale is set: computes every cell's colour by the settings' process (filling
// the band table as the non-linear and faux-relief processes need), clears the flag and returns
// true. Otherwise does nothing and returns false. Empty and invalid cells get the invalid colour.
// A process value below 1 counts as linear and one above 3 as non-linear.
// The bounds are used as they are (AutoRange is the caller's business). `threads` caps the worker
// threads used for large grids: 0 lets the machine decide, 1 runs on the calling thread only; the
// colours do not depend on it.
bool Recolour(DataGrid& grid, DisplaySettings& settings, int threads = 0);

// Fills B[0 .. N] of settings.bands for the non-linear process from the grid's valid readings, the
// bounds, the equation and the severity (N = palette size). `threads` as for Recolour.
void BuildBandTable(const DataGrid& grid, DisplaySettings& settings, int threads = 0);

// Stepping commands, changing the settings in place:
// process 1 -> 2 -> 3 -> 1;
void NextProcessType(DisplaySettings& s);
// palette 1 -> 2 -> ... -> 6 -> 1;
void NextDisplayType(DisplaySettings& s);
// linear and non-linear: reverse on/off; relief: faux relief off, or the light 45 degrees on
// (wrapping past 360 turns faux relief on).
void ReverseDisplay(DisplaySettings& s);

}  // namespace tervalon
