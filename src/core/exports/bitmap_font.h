#pragma once
// A small built-in 5 x 7 pixel font for the texts of exported pictures. Core draws without a
// window system, and the desktop program and tervalon-cli must write the same PNG files, so the
// information block's texts are drawn from these glyphs, scaled to the block's font size.

#include <cstdint>
#include <string_view>

namespace tervalon {

inline constexpr int kGlyphColumns = 5;
inline constexpr int kGlyphRows = 7;
// A glyph's advance and line height in font pixels: one blank column and row after each glyph.
inline constexpr int kGlyphAdvance = kGlyphColumns + 1;
inline constexpr int kGlyphLineHeight = kGlyphRows + 1;

// The glyph of a character: kGlyphColumns columns, bit r of a column set when row r (0 at the top)
// is inked. Characters outside printable ASCII draw as '?'.
const uint8_t* GlyphOf(char c);

// The scale (device pixels per font pixel) for a font of `pixel_height` device pixels; at least 1.
int GlyphScale(int pixel_height);

// The width of a text in device pixels at a scale (no trailing blank column).
int64_t TextWidth(std::string_view text, int scale);

}  // namespace tervalon
