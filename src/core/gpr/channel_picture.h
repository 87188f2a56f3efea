#pragma once
// How a channel file's composite is laid out and written out: cells of CELLSIZE pixels widened
// (or heightened) by the aspect of its sampling, no display grid, ticks or information block; the
// same layout sizes the window's scroll extent, the PNG picture and the printed page.

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/display/print_scale.h"
#include "core/display/view_layout.h"

namespace tervalon {

class DataGrid;

// The display settings a composite is drawn with: its magnification, nothing else.
DisplaySettings ChannelDisplay(int cell_size);
// The layout of a composite at `cell_size` on `surface` (ScreenSurface for the window and PNG).
ViewLayout ChannelLayout(const DataGrid& composite, int cell_size, const DrawSurface& surface);

// The PNG of a composite as the window shows it at `cell_size`: on white, with the no-data colour
// of `invalid_index` transparent (and the picture not interlaced) when `invalid_transparent`
// (the project's INVALIDTRANS). False with `cause` for a composite with nothing to draw or a file
// that cannot be written.
bool ExportChannelPng(const std::filesystem::path& path, const DataGrid& composite, int cell_size, int invalid_index,
                      bool invalid_transparent, const std::string& document_name, std::string* cause = nullptr);

// Printing a composite on one page with the print settings' scale, without the information block
// and distance ticks.
PrintPlan PlanChannelPrint(const DataGrid& composite, int cell_size, PrintSettings settings, const PrinterPage& page);

}  // namespace tervalon
