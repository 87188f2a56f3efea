#pragma once
// The six display palettes and the six colours of invalid cells. Colours are 0x00RRGGBB.

#include <cstdint>
#include <string_view>

namespace tervalon {

class DisplaySettings;

inline constexpr int kPaletteCount = 6;        // palette values 1 to 6
inline constexpr int kInvalidColourCount = 6;  // invalid-colour indices 0 to 5
inline constexpr int kMaxPaletteSize = 64;

inline constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return (r << 16) | (g << 8) | b;
}

// Number of colours N of palette p: 1: 16, 2: 31, 3: 16, 4: 31, 5: 31, 6: 64; any other value 16.
int PaletteSize(int palette);
// Only palettes 1 to 6 have colours; a process using another value leaves valid cells' colours
// as they were.
bool PaletteHasColours(int palette);
// Colour of index 0 .. N - 1 of palette p (0 is the colour of the lowest readings); with `reversed`
// the entry N - 1 - index. An index outside 0 .. N - 1 is clamped into it; a palette without colours
// gives black.
uint32_t PaletteColour(int palette, int index, bool reversed);
// Index N of the settings' palette is the settings' invalid colour; 0 .. N - 1 as above, not
// reversed.
uint32_t PaletteColour(const DisplaySettings& settings, int index);

// The colour of an invalid or empty cell for an invalid-colour index 0 .. 5 (other indices are
// clamped into that range).
uint32_t InvalidColour(int index);
uint32_t InvalidColour(const DisplaySettings& settings);

// List texts: "GREYSCALE" ... "GREYSCALE 64" for palettes 1 to 6, "Red" ... "White" for invalid
// colours 0 to 5; empty for other values.
std::string_view PaletteName(int palette);
std::string_view InvalidColourName(int index);

}  // namespace tervalon
