/*
 * Checks the palette lookup against fixed entries and general rules. PaletteSize gives the number
 * of colours N, a plain lookup limits the index to 0 .. N - 1, and the lookup through
 * DisplaySettings answers index N with the invalid colour. Code that maps readings can therefore
 * use one index range for valid and invalid cells alike. Palette numbers without colours still
 * report a size, so PaletteHasColours has to be asked separately.
 */
#include "core/display/palette.h"

#include <gtest/gtest.h>

#include <set>

#include "core/model/display_settings.h"

namespace tervalon {
namespace {

// One expected colour at an unreversed index, with its channels from 0 to 255.
struct Entry {
  int palette, index;
  uint32_t r, g, b;
};

// Entries named in the palette table, including the ends and the joints of every segment.
constexpr Entry kEntries[] = {
    {1, 0, 0, 0, 0},        {1, 1, 17, 17, 17},     {1, 7, 119, 119, 119},  {1, 15, 255, 255, 255},
    {2, 0, 0, 0, 0},        {2, 1, 8, 8, 8},        {2, 2, 17, 17, 17},     {2, 3, 25, 25, 25},
    {2, 4, 34, 34, 34},     {2, 29, 246, 246, 246}, {2, 30, 255, 255, 255}, {3, 0, 0, 0, 255},
    {3, 1, 0, 34, 221},     {3, 7, 0, 238, 17},     {3, 8, 17, 238, 0},     {3, 9, 51, 204, 0},
    {3, 15, 255, 0, 0},     {4, 0, 0, 0, 255},      {4, 1, 0, 17, 238},     {4, 14, 0, 238, 17},
    {4, 15, 0, 255, 0},     {4, 16, 17, 238, 0},    {4, 30, 255, 0, 0},     {5, 0, 255, 0, 255},
    {5, 1, 221, 0, 255},    {5, 5, 68, 0, 255},     {5, 6, 0, 0, 255},      {5, 7, 0, 68, 255},
    {5, 12, 0, 255, 255},   {5, 13, 0, 255, 221},   {5, 17, 0, 255, 68},    {5, 18, 0, 255, 0},
    {5, 19, 68, 255, 0},    {5, 24, 255, 255, 0},   {5, 25, 255, 221, 0},   {5, 29, 255, 68, 0},
    {5, 30, 255, 0, 0},     {6, 0, 0, 0, 0},        {6, 1, 4, 4, 4},        {6, 15, 60, 60, 60},
    {6, 16, 65, 65, 65},    {6, 17, 69, 69, 69},    {6, 31, 125, 125, 125}, {6, 32, 130, 130, 130},
    {6, 47, 190, 190, 190}, {6, 48, 195, 195, 195}, {6, 63, 255, 255, 255},
};

TEST(Palette, SizesAndEntries) {
  // Numbers outside 1 to 6 fall back to a size of 16, negative ones included.
  const int sizes[] = {16, 16, 31, 16, 31, 31, 64, 16};  // palettes 0 to 7
  for (int p = 0; p <= 7; ++p) EXPECT_EQ(PaletteSize(p), sizes[p]) << p;
  EXPECT_EQ(PaletteSize(-3), 16);
  // In palette 6 the listed shades follow 4k + k / 16 in whole numbers: 15 gives 60, 16 gives 64 +
  // 1 = 65 and 63 gives 252 + 3 = 255. The extra one at every sixteenth entry is why both sides of
  // those joints are listed.
  for (const Entry& e : kEntries)
    EXPECT_EQ(PaletteColour(e.palette, e.index, false), Rgb(e.r, e.g, e.b)) << e.palette << " " << e.index;
}

TEST(Palette, GreyscalesHaveDistinctRisingShades) {
  for (int p : {1, 2, 6}) {
    std::set<uint32_t> shades;
    for (int k = 0; k < PaletteSize(p); ++k) {
      const uint32_t c = PaletteColour(p, k, false);
      // Rebuilding the colour from its lowest byte alone proves that all three channels are equal,
      // so comparing that byte is enough for the shade.
      EXPECT_EQ(c, Rgb(c & 0xFF, c & 0xFF, c & 0xFF));
      if (k > 0) {
        EXPECT_GT(c & 0xFF, PaletteColour(p, k - 1, false) & 0xFF) << p << " " << k;
      }
      shades.insert(c);
    }
    EXPECT_EQ(static_cast<int>(shades.size()), PaletteSize(p));
  }
  // Extended greyscale: floor(255k / 30) at every index.
  for (int k = 0; k <= 30; ++k) EXPECT_EQ(PaletteColour(2, k, false) & 0xFF, static_cast<uint32_t>(255 * k / 30)) << k;
}

TEST(Palette, ReversedLookupAndClamping) {
  for (int p = 1; p <= 6; ++p) {
    const int n = PaletteSize(p);
    // Reversal mirrors the index: in a palette of 16, index 0 reads entry 15.
    for (int k = 0; k < n; ++k) EXPECT_EQ(PaletteColour(p, k, true), PaletteColour(p, n - 1 - k, false));
    EXPECT_EQ(PaletteColour(p, -1, false), PaletteColour(p, 0, false));
    // Index n is simply limited to the last colour here; only the lookup through the settings
    // turns it into the invalid colour.
    EXPECT_EQ(PaletteColour(p, n, false), PaletteColour(p, n - 1, false));
  }
  EXPECT_FALSE(PaletteHasColours(0));
  EXPECT_FALSE(PaletteHasColours(7));
  EXPECT_TRUE(PaletteHasColours(6));
}

TEST(Palette, InvalidColoursAndNames) {
  const uint32_t expected[] = {Rgb(170, 0, 0), Rgb(170, 170, 0), Rgb(0, 170, 0),
                               Rgb(0, 0, 170), Rgb(0, 0, 0),     Rgb(255, 255, 255)};
  const char* names[] = {"Red", "Yellow", "Green", "Blue", "Black", "White"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(InvalidColour(i), expected[i]);
    EXPECT_EQ(InvalidColourName(i), names[i]);
  }
  // Colours and names treat a bad number differently: the colour is taken from the nearer end of
  // the list, while the name is empty.
  EXPECT_EQ(InvalidColour(-1), expected[0]);
  EXPECT_EQ(InvalidColour(9), expected[5]);
  EXPECT_EQ(InvalidColourName(6), "");

  const char* palettes[] = {"GREYSCALE", "EXT GREYSCALE", "RGB", "EXT RGB", "RAINBOW", "GREYSCALE 64"};
  for (int p = 1; p <= 6; ++p) EXPECT_EQ(PaletteName(p), palettes[p - 1]);
  EXPECT_EQ(PaletteName(0), "");
}

TEST(Palette, SettingsLookupGivesInvalidColourAtN) {
  DisplaySettings s;
  s.palette = 4;
  s.invalid_colour = 3;
  // Palette 4 has 31 colours, so 30 is its last entry and 31 the first index past it.
  EXPECT_EQ(PaletteColour(s, 31), Rgb(0, 0, 170));
  EXPECT_EQ(PaletteColour(s, 30), Rgb(255, 0, 0));
  EXPECT_EQ(PaletteColour(s, 0), Rgb(0, 0, 255));
  s.palette = 9;  // no colours, 16 entries: index 16 is still the invalid colour
  EXPECT_EQ(PaletteColour(s, 16), Rgb(0, 0, 170));
}

}  // namespace
}  // namespace tervalon
