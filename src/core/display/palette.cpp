/*
 * Builds six fixed colour tables at compile time and answers lookups of colours, sizes and names
 * from them. Tables, sizes and names are parallel arrays, so palette p sits at position p - 1 in
 * each, and the lookups check the palette value before they index. Each table has room for 64
 * colours; entries beyond a palette's size stay 0, and clamping to the size keeps lookups away
 * from them.
 */
#include "core/display/palette.h"

#include <algorithm>
#include <array>

#include "core/model/display_settings.h"

namespace tervalon {
namespace {

using Table = std::array<uint32_t, kMaxPaletteSize>;

// Rgb does not mask its channels, so g must stay within 0 to 255; a larger value would spill into
// the next channel.
constexpr uint32_t Grey(uint32_t g) {
  return Rgb(g, g, g);
}

constexpr Table MakeGreyscale() {  // 1: 16 greys, 17 apart
  Table t{};
  for (uint32_t k = 0; k < 16; ++k) t[k] = Grey(17 * k);
  return t;
}

constexpr Table MakeExtGreyscale() {  // 2: 31 greys, floor(255k / 30)
  Table t{};
  // Multiplying before dividing keeps the half steps of 8.5: k = 1 gives 8, k = 2 gives 17 and k =
  // 30 exactly 255.
  for (uint32_t k = 0; k < 31; ++k) t[k] = Grey(255 * k / 30);
  return t;
}

constexpr Table MakeRgb() {  // 3: blue through green to red in 16 steps
  Table t{};
  for (uint32_t k = 0; k < 8; ++k) t[k] = Rgb(0, 34 * k, 255 - 34 * k);
  // Carries on from (0, 238, 17) at index 7 with (17, 238, 0) at 8, and ends at (255, 0, 0) at 15.
  for (uint32_t k = 8; k < 16; ++k) t[k] = Rgb(17 + 34 * (k - 8), 238 - 34 * (k - 8), 0);
  return t;
}

constexpr Table MakeExtRgb() {  // 4: blue, green at 15, red at 30
  Table t{};
  for (uint32_t k = 0; k <= 15; ++k) t[k] = Rgb(0, 17 * k, 255 - 17 * k);
  for (uint32_t k = 15; k <= 30; ++k) t[k] = Rgb(17 * (k - 15), 255 - 17 * (k - 15), 0);
  return t;
}

constexpr Table MakeRainbow() {  // 5: magenta, blue, cyan, green, yellow, red; segments share ends
  constexpr std::array<uint32_t, 7> r = {0, 68, 119, 153, 187, 221, 255};
  Table t{};
  // Neighbouring loops both write the index they share, with the same colour: index 6 is (0, 0,
  // 255) from this loop and from the next.
  for (uint32_t k = 0; k <= 6; ++k) t[k] = Rgb(r[6 - k], 0, 255);
  for (uint32_t k = 6; k <= 12; ++k) t[k] = Rgb(0, r[k - 6], 255);
  for (uint32_t k = 12; k <= 18; ++k) t[k] = Rgb(0, 255, r[18 - k]);
  for (uint32_t k = 18; k <= 24; ++k) t[k] = Rgb(r[k - 18], 255, 0);
  for (uint32_t k = 24; k <= 30; ++k) t[k] = Rgb(255, r[30 - k], 0);
  return t;
}

constexpr Table MakeGreyscale64() {  // 6: four runs of 16 greys, 4 apart, runs 65 apart
  Table t{};
  // Across two runs the step is 5: index 15 is 60 and index 16 is 65. The last, index 63, is 195 +
  // 60 = 255.
  for (uint32_t k = 0; k < 64; ++k) t[k] = Grey(65 * (k / 16) + 4 * (k % 16));
  return t;
}

constexpr std::array<Table, kPaletteCount> kPalettes = {MakeGreyscale(), MakeExtGreyscale(), MakeRgb(),
                                                        MakeExtRgb(),    MakeRainbow(),      MakeGreyscale64()};
constexpr std::array<int, kPaletteCount> kSizes = {16, 31, 16, 31, 31, 64};
constexpr std::array<std::string_view, kPaletteCount> kPaletteNames = {"GREYSCALE", "EXT GREYSCALE", "RGB",
                                                                       "EXT RGB",   "RAINBOW",       "GREYSCALE 64"};

constexpr std::array<uint32_t, kInvalidColourCount> kInvalidColours = {
    Rgb(170, 0, 0), Rgb(170, 170, 0), Rgb(0, 170, 0), Rgb(0, 0, 170), Rgb(0, 0, 0), Rgb(255, 255, 255)};
constexpr std::array<std::string_view, kInvalidColourCount> kInvalidNames = {"Red",  "Yellow", "Green",
                                                                             "Blue", "Black",  "White"};

}  // namespace

bool PaletteHasColours(int palette) {
  return palette >= 1 && palette <= kPaletteCount;
}

int PaletteSize(int palette) {
  return PaletteHasColours(palette) ? kSizes[palette - 1] : 16;
}

uint32_t PaletteColour(int palette, int index, bool reversed) {
  if (!PaletteHasColours(palette)) return 0;
  const int n = PaletteSize(palette);
  // Clamped before reversing, so that -3 in palette 1 becomes 0 and then, reversed, 15.
  index = std::clamp(index, 0, n - 1);
  if (reversed) index = n - 1 - index;
  return kPalettes[palette - 1][index];
}

uint32_t PaletteColour(const DisplaySettings& settings, int index) {
  // Only N itself means invalid: in palette 1, index 16 gives the invalid colour but 17 is clamped
  // to colour 15.
  if (index == PaletteSize(settings.palette)) return InvalidColour(settings);
  return PaletteColour(settings.palette, index, false);
}

// Indices outside the list (possible in hand-edited files, which are read as they are) are clamped.
uint32_t InvalidColour(int index) {
  return kInvalidColours[std::clamp(index, 0, kInvalidColourCount - 1)];
}

uint32_t InvalidColour(const DisplaySettings& settings) {
  return InvalidColour(settings.invalid_colour);
}

std::string_view PaletteName(int palette) {
  return PaletteHasColours(palette) ? kPaletteNames[palette - 1] : std::string_view{};
}

// Unlike InvalidColour this does not clamp: index 9 has the colour white but an empty name.
std::string_view InvalidColourName(int index) {
  return index >= 0 && index < kInvalidColourCount ? kInvalidNames[index] : std::string_view{};
}

}  // namespace tervalon
