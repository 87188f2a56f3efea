/*
 * Selects the colouring routine for a grid and steps the settings that steer it. Recolour works
 * only while the grid is marked stale and clears that mark afterwards. The stepping functions
 * change the settings alone, so the caller must mark the grid stale before a new choice can show.
 */
#include "core/display/colour_mapping.h"

#include <algorithm>
#include <array>

#include "core/display/display_process.h"
#include "core/display/relief.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

namespace tervalon {

std::string_view ProcessName(int process) {
  static constexpr std::array<std::string_view, 3> kNames = {"LINEAR", "RELIEF PLOT", "NON LINEAR"};
  return process >= 1 && process <= 3 ? kNames[static_cast<size_t>(process - 1)] : std::string_view{};
}

bool Recolour(DataGrid& grid, DisplaySettings& settings, int threads) {
  if (!grid.colours_stale) return false;
  if (grid.HasCells()) {
    // Values read from a file are taken as they are; out of range they are clamped here.
    switch (std::clamp(settings.process, kProcessLinear, kProcessNonLinear)) {
      case kProcessLinear:
        ColourLinear(grid, settings, threads);
        break;
      case kProcessRelief:
        if (settings.faux_relief) {
          ColourFauxRelief(grid, settings, threads);
        } else {
          ColourRelief(grid, settings, threads);
        }
        break;
      case kProcessNonLinear:
        ColourNonLinear(grid, settings, threads);
        break;
    }
  }
  // A grid without cells is marked done as well, so it reports true once and then false until it
  // is marked stale again.
  grid.colours_stale = 0;
  return true;
}

void NextProcessType(DisplaySettings& s) {
  // A value outside 1 to 3 restarts at 1 instead of being stepped further.
  s.process = s.process >= 1 && s.process < 3 ? s.process + 1 : 1;
}

void NextDisplayType(DisplaySettings& s) {
  s.palette = s.palette >= 1 && s.palette < kPaletteCount ? s.palette + 1 : 1;
}

void ReverseDisplay(DisplaySettings& s) {
  if (s.process != kProcessRelief) {
    s.reverse_display = s.reverse_display ? 0 : 1;
    return;
  }
  if (s.faux_relief) {
    s.faux_relief = 0;
    return;
  }
  // From angle 0 the relief cycle takes nine calls: seven reach 315, the eighth wraps 360 to 0 and
  // turns faux relief on, and the ninth only turns it off.
  int angle = s.relief_h_angle + 45;
  if (angle >= 360) {
    angle -= 360;
    s.faux_relief = 1;
  }
  s.relief_h_angle = static_cast<int16_t>(angle);
}

}  // namespace tervalon
