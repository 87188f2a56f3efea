/*
 * Turns a composite and a magnification into display settings, a layout, a PNG file or a print
 * plan. All of them start from ChannelDisplay, so screen, export and print agree on the
 * magnification, and the drawing itself is left to the shared view code.
 */
#include "core/gpr/channel_picture.h"

#include "core/exports/png_export.h"
#include "core/gpr/channel_file.h"
#include "core/model/data_grid.h"

namespace tervalon {

DisplaySettings ChannelDisplay(int cell_size) {
  DisplaySettings s;
  // Limited here as well as on reading, because callers pass a plain int that need not come from a
  // ChannelFile.
  s.cell_size = static_cast<int16_t>(EffectiveCellSize(cell_size));
  s.grid_active = 0;
  s.info_on_screen = 0;
  return s;
}

ViewLayout ChannelLayout(const DataGrid& composite, int cell_size, const DrawSurface& surface) {
  return ViewLayout(ShapeOf(composite), ChannelDisplay(cell_size), ViewOptions{}, surface);
}

bool ExportChannelPng(const std::filesystem::path& path, const DataGrid& composite, int cell_size, int invalid_index,
                      bool invalid_transparent, const std::string& document_name, std::string* cause) {
  PngPicture picture;
  picture.document_name = document_name;
  picture.invalid_transparent = invalid_transparent;
  picture.invalid_colour = ChannelInvalidColour(invalid_index);
  const ViewLayout layout = ChannelLayout(composite, cell_size, ScreenSurface(kExportUnitsPerMm));
  return ExportViewPng(path, composite, layout, picture, cause);
}

PrintPlan PlanChannelPrint(const DataGrid& composite, int cell_size, PrintSettings settings, const PrinterPage& page) {
  // The settings are a by-value copy, so switching these two off does not reach the caller's print
  // settings.
  settings.print_info = false;
  settings.distance_ticks = false;
  return PlanPrint(ShapeOf(composite), ChannelDisplay(cell_size), settings, page);
}

}  // namespace tervalon
