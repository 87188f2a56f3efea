/*
 * ReadPng opens the file, lets libpng fill raw RGB rows, packs them into a PngImage and hands that
 * back by value. Tests then read single pixels through At. A file that won't open, a libpng error,
 * or an image that is not 8-bit RGB gives nullopt.
 */
#pragma once
// Reads a PNG back with libpng for the export tests: size, interlacing, the transparent colour
// and every pixel as 0x00RRGGBB.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace tervalon::test {

struct PngImage {
  int width = 0;
  int height = 0;
  bool interlaced = false;
  std::optional<uint32_t> transparent;  // the tRNS colour
  std::vector<uint32_t> pixels;         // row by row
  // No bounds check: x must lie in 0 .. width-1 and y in 0 .. height-1. At width 200, At(3, 2)
  // reads index 403.
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

inline std::optional<PngImage> ReadPng(const std::filesystem::path& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // These objects live on the heap because a libpng error jumps back to setjmp. Locals changed
  // after setjmp would be indeterminate then, but these pointers stay fixed.
  PngImage* image = new PngImage;
  std::vector<png_bytep>* rows = new std::vector<png_bytep>;
  std::vector<uint8_t>* data = new std::vector<uint8_t>;
  bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_read_info(png, info);
    image->width = static_cast<int>(png_get_image_width(png, info));
    image->height = static_cast<int>(png_get_image_height(png, info));
    image->interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    png_color_16p key = nullptr;
    if (png_get_tRNS(png, info, nullptr, nullptr, &key) && key)
      image->transparent = uint32_t(key->red & 0xFF) << 16 | uint32_t(key->green & 0xFF) << 8 | (key->blue & 0xFF);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8) {
      // Needed before png_read_update_info, so that png_read_image merges the passes of an
      // interlaced file.
      png_set_interlace_handling(png);
      png_read_update_info(png, info);
      data->resize(static_cast<size_t>(image->width) * 3 * static_cast<size_t>(image->height));
      // The row pointers point into data, which must not be resized again.
      for (int y = 0; y < image->height; ++y) rows->push_back(data->data() + static_cast<size_t>(y) * image->width * 3);
      png_read_image(png, rows->data());
      png_read_end(png, nullptr);
      image->pixels.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
      for (size_t i = 0; i < image->pixels.size(); ++i)
        image->pixels[i] = uint32_t((*data)[3 * i]) << 16 | uint32_t((*data)[3 * i + 1]) << 8 | (*data)[3 * i + 2];
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  std::optional<PngImage> result;
  if (ok) result = std::move(*image);
  delete image;
  delete rows;
  delete data;
  return result;
}

}  // namespace tervalon::test
