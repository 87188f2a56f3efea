// A main view file (.svw) exported as its window would: the picture of whatever display settings
// the file holds (magnification, display grid, ticks, information block, physical corners) drawn
// row by row, written as a PNG when small, and its world file's lines when one may be written.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/display/colour_mapping.h"
#include "core/display/view_doc_model.h"
#include "core/exports/png_export.h"
#include "core/exports/world_file.h"
#include "core/model/options_block.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tervalon::OptionsBlock project_options;
  const auto path = tervalon::fuzz::WriteInput("Fuzz.svw", data, size);
  tervalon::MainViewFile view;
  if (view.Read(path, project_options) != tervalon::MainViewReadResult::Ok) return 0;
  // Application options the file does not hold, taken from the input's last byte.
  const uint8_t knob = size ? data[size - 1] : 0;
  tervalon::ViewOptions options;
  options.distance_ticks = knob & 1;
  options.tick_value = (knob >> 1) & 7;
  const int units_per_mm = 1 + ((knob >> 4) & 7);
  if (view.grid.AutoRange(view.settings)) view.grid.colours_stale = 1;
  tervalon::Recolour(view.grid, view.settings, 1);
  const tervalon::ViewLayout layout = tervalon::ExportLayout(view.grid, view.settings, options, units_per_mm);
  const tervalon::ViewRaster raster(view.grid, layout, view.name, {1, 1, 2, 2});
  const int64_t w = raster.Width(), h = raster.Height();
  if (w >= 1 && h >= 1 && w <= tervalon::kMaxPngSide && h <= tervalon::kMaxPngSide) {
    if (w * h <= (int64_t{1} << 20)) {
      tervalon::PngPicture picture;
      picture.document_name = view.name;
      picture.invalid_transparent = knob & 0x80;
      std::string cause;
      FUZZ_REQUIRE(tervalon::ExportViewPng(tervalon::fuzz::WorkDir() / "Fuzz.png", view.grid, layout, picture, &cause));
    } else {
      std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
      for (int64_t y : {int64_t{0}, h / 2, h - 1}) raster.Row(static_cast<int>(y), row.data());
    }
  }
  if (tervalon::CheckWorldFile(view.settings).empty() && w >= 1 && h >= 1) {
    const std::string text = tervalon::WorldFileText(view.settings, layout.ScrollExtent());
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    FUZZ_REQUIRE(lines == 6);
  }
  return 0;
}
