#pragma once
// A view as a PNG picture: the same drawing as the window (white ground, distance ticks, the cells
// in their display colours with the selection highlight, the information block with INFOONSCREEN),
// at the view's magnification, written through libpng as 8-bit RGB.
//
// Rows are produced on demand and streamed to the encoder, so a picture is never held whole: a
// 4000 x 4000 view at magnification 5 (20000 x 20000 pixels, 1.2 GB as RGB) costs one 60 kB row.
// Interlaced (Adam7) pictures are written pass by pass, each row of a pass drawn again from the
// grid's colours, which is cheap; libpng takes the pass's pixels from the full row.
//
//   ViewLayout layout(grid, settings, options, ScreenSurface(u));
//   std::string cause;
//   if (!ExportViewPng(path, grid, layout, picture, &cause)) show kPngWriteMessage with cause

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/display/view_layout.h"
#include "core/display/view_selection.h"

namespace tervalon {

class DataGrid;
class DisplaySettings;

inline constexpr std::string_view kPngWriteMessage = "Failed to output PNG file";
// libpng's own limit on a side (PNG_USER_WIDTH_MAX, PNG_USER_HEIGHT_MAX).
inline constexpr int kMaxPngSide = 1000000;

// The picture's rows, one at a time. The grid's colours must be current (Recolour) and stay
// unchanged while the raster is used.
class ViewRaster {
 public:
  // `highlight`: cells drawn with their red component only (the window's selection while it is
  // highlighted); none by default. `device_dpi` sizes the information block's font.
  ViewRaster(const DataGrid& grid, const ViewLayout& layout, std::string_view document_name,
             const SelectionRect& highlight = {}, int device_dpi = 96);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Fills `rgb` (3 x Width() bytes) with row y, 0 <= y < Height().
  void Row(int y, uint8_t* rgb) const;
  // Rows with equal keys are the same pixels (rows of one cell row that no tick or text meets).
  uint64_t RowKey(int y) const;

  // A horizontal run of pixels of one colour over rows y0 .. y1 and columns x0 .. x1 (inclusive),
  // drawn under the cells (ticks) or over them (the information block).
  struct Span {
    int y0 = 0, y1 = 0, x0 = 0, x1 = 0;
    uint32_t colour = 0;
    bool over = false;
  };

 private:
  void AddLine(const Line& l, bool over);
  void AddRect(int x0, int y0, int x1, int y1, uint32_t colour, bool over);
  void AddText(const InfoText& t, int pixel_height);
  void Finish();
  void PaintSpans(int y, uint8_t* rgb, bool over) const;
  int CellRowAt(int y) const;  // the grid row drawn at y, or -1 for none

  const DataGrid& grid_;
  ViewLayout layout_;
  SelectionRect highlight_;
  int width_ = 0, height_ = 0;
  std::vector<int> column_x_;  // ColumnX(i), i = 0 .. W - 1
  std::vector<Span> spans_;    // sorted by y0
  int max_span_rows_ = 1;      // the tallest span, for the search of spans meeting a row
};

struct PngOptions {
  bool transparent = false;         // mark `transparent_colour` transparent; the picture is then not interlaced
  uint32_t transparent_colour = 0;  // 0x00RRGGBB
  int compression_level = 6;
  bool repeated_rows = false;  // rows often repeat the row above (a magnification): try the "up" filter
};

// Writes a width x height RGB picture whose rows `row(y, rgb)` fills (3 x width bytes), through
// SafeFileWriter: on any failure nothing is left at `path`, an earlier file there is untouched, and
// `cause` (when given) says why. Interlaced unless `options.transparent`.
bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::function<void(int y, uint8_t* rgb)>& row, const PngOptions& options,
              std::string* cause = nullptr);

// What a view's export needs beside grid and layout.
struct PngPicture {
  std::string document_name;
  bool invalid_transparent = false;  // the project's INVALIDTRANS
  uint32_t invalid_colour = 0;       // the view's invalid colour (InvalidColour(settings))
  SelectionRect highlight;
  int device_dpi = 96;
};

// The whole export of a view whose colours are current: the picture of `layout` (its scroll
// extent) written to `path`. False with `cause` for a view with nothing to draw, a picture larger
// than kMaxPngSide a side, or a file that cannot be written.
bool ExportViewPng(const std::filesystem::path& path, const DataGrid& grid, const ViewLayout& layout,
                   const PngPicture& picture, std::string* cause = nullptr);

// Where no screen says how many pixels make a millimetre (the command line), pictures and world
// files are laid out with this many, the desktop program's figure for a screen of unknown size.
inline constexpr int kExportUnitsPerMm = 4;

// The layout of a view's picture on a screen of `units_per_mm`: the one the window draws and the
// world file measures.
ViewLayout ExportLayout(const DataGrid& grid, const DisplaySettings& settings, const ViewOptions& options,
                        int units_per_mm);

// A view document's export: recolours the grid when its colours are stale, takes the view's
// invalid colour, and writes the picture of ExportLayout.
bool ExportViewPng(const std::filesystem::path& path, DataGrid& grid, DisplaySettings& settings,
                   const ViewOptions& options, int units_per_mm, PngPicture picture, std::string* cause = nullptr);

}  // namespace tervalon
