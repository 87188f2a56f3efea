/*
 * Turns a laid-out view into a PNG file row by row, without holding the whole picture in memory.
 * The ViewRaster constructor reduces ticks, information block and texts to clipped, coloured
 * spans, and Finish sorts them; after that Row can draw rows in any order, which interlacing
 * needs. ExportViewPng joins the raster to WritePng through a callback that uses RowKey to avoid
 * redrawing equal rows. WritePng runs libpng inside Encode, then commits the file or discards it.
 */
#include "core/exports/png_export.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "core/display/colour_mapping.h"
#include "core/display/palette.h"
#include "core/exports/bitmap_font.h"
#include "core/model/data_grid.h"
#include "core/model/numbers.h"
#include "core/model/safe_file_writer.h"

namespace tervalon {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr uint32_t kBlack = 0x000000u;

// Colours are 0xRRGGBB and the bytes go out red first, as PNG's RGB format wants: 0x112233 becomes
// 11 22 33.
void Put(uint8_t* px, uint32_t colour) {
  px[0] = static_cast<uint8_t>(colour >> 16);
  px[1] = static_cast<uint8_t>(colour >> 8);
  px[2] = static_cast<uint8_t>(colour);
}

// Fills pixels x0 .. x1 - 1 of a row, clipped to 0 .. width - 1.
void FillRun(uint8_t* rgb, int width, int64_t x0, int64_t x1, uint32_t colour) {
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, width);
  // Catches inverted runs and runs wholly outside the row, before a pointer is formed from x0.
  if (x0 >= x1) return;
  uint8_t* p = rgb + 3 * x0;
  Put(p, colour);
  // Doubling copies: a run costs a few memcpy calls instead of a store per pixel.
  int64_t done = 1;
  const int64_t n = x1 - x0;
  while (done < n) {
    // A chunk is never longer than what is already filled, so source and target do not overlap, as
    // memcpy requires. A run of 10 pixels grows 1, 2, 4, 8, 10.
    const int64_t chunk = std::min(done, n - done);
    std::memcpy(p + 3 * done, p, static_cast<size_t>(3 * chunk));
    done += chunk;
  }
}

// Adam7: the first row and the row step of each pass.
constexpr int kPassFirstRow[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kPassRowStep[7] = {8, 8, 8, 4, 4, 2, 2};

// Pass 2, counted from 0, starts at row 4 with step 8 and so takes rows 4, 12, 20 and so on.
bool RowInPass(int y, int pass) {
  return y >= kPassFirstRow[pass] && (y - kPassFirstRow[pass]) % kPassRowStep[pass] == 0;
}

}  // namespace

// ---------------------------------------------------------------- the raster

ViewRaster::ViewRaster(const DataGrid& grid, const ViewLayout& layout, std::string_view document_name,
                       const SelectionRect& highlight, int device_dpi)
    : grid_(grid), layout_(layout), highlight_(highlight) {
  const Extent e = layout_.ScrollExtent();
  width_ = std::max(e.width, 0);
  height_ = std::max(e.height, 0);
  // Cells are drawn only if the grid has the shape the layout was made for. Otherwise column_x_
  // stays empty, CellRowAt answers -1 for each row, and Row never indexes the grid.
  const bool cells =
      grid_.HasCells() && grid_.Width() == layout_.Shape().width && grid_.Height() == layout_.Shape().height;
  if (cells) {
    column_x_.resize(static_cast<size_t>(grid_.Width()));
    for (int i = 0; i < grid_.Width(); ++i) column_x_[static_cast<size_t>(i)] = layout_.ColumnX(i);
  }
  // Tick lines go under the cells (over is false), the information block over them.
  for (const Line& l : layout_.TickLines()) AddLine(l, false);
  if (layout_.ShowsInformation()) {
    const int dpi = std::max(device_dpi, 1);
    const InformationBlock info = layout_.Information(document_name, dpi);
    AddLine(info.separator, true);
    for (const Line& l : info.north_arrow) AddLine(l, true);
    for (const Line& l : info.scale_bar) AddLine(l, true);
    for (const InfoSwatch& s : info.swatches)
      AddRect(s.rect.left, s.rect.top, s.rect.right - 1, s.rect.bottom - 1, s.colour, true);
    // An outline covers its right and bottom edge too, as the window's frame does.
    const Rect& f = info.colour_bar_frame;
    AddLine({f.left, f.top, f.right, f.top}, true);
    AddLine({f.left, f.bottom, f.right, f.bottom}, true);
    AddLine({f.left, f.top, f.left, f.bottom}, true);
    AddLine({f.right, f.top, f.right, f.bottom}, true);
    // Tenths of a point to pixels, rounded: a point is 1/72 inch, hence 720, and 360 is the half.
    // 80 tenths at 96 dpi give (7680 + 360) / 720 = 11.
    const int pixel_height = std::max(1, (info.font_tenths_of_point * dpi + 360) / 720);
    for (const InfoText& t : info.texts) AddText(t, pixel_height);
  }
  Finish();
}

// Both corners are inclusive. Rectangles wholly outside are dropped first, because clamping them
// would produce inverted spans; on a picture 100 wide, x from -5 to 120 is stored as 0 to 99.
void ViewRaster::AddRect(int x0, int y0, int x1, int y1, uint32_t colour, bool over) {
  if (x1 < x0 || y1 < y0 || x1 < 0 || y1 < 0 || x0 >= width_ || y0 >= height_) return;
  spans_.push_back(
      {std::max(y0, 0), std::min(y1, height_ - 1), std::max(x0, 0), std::min(x1, width_ - 1), colour, over});
}

void ViewRaster::AddLine(const Line& l, bool over) {
  // Horizontal and vertical lines become one span, however long, instead of one per pixel row.
  if (l.y0 == l.y1 || l.x0 == l.x1) {
    AddRect(std::min(l.x0, l.x1), std::min(l.y0, l.y1), std::max(l.x0, l.x1), std::max(l.y0, l.y1), kBlack, over);
    return;
  }
  // Bresenham, both ends drawn; the pixels of one row become one span.
  int64_t x = l.x0, y = l.y0;
  // Widened to 64 bits before subtracting, so that far-apart ends cannot overflow an int.
  const int64_t dx = std::llabs(int64_t{l.x1} - l.x0), dy = -std::llabs(int64_t{l.y1} - l.y0);
  const int sx = l.x0 < l.x1 ? 1 : -1, sy = l.y0 < l.y1 ? 1 : -1;
  int64_t err = dx + dy;
  int64_t run_y = y, run_lo = x, run_hi = x;
  for (;;) {
    // The walk has moved to another row, so the finished row's run is stored and a new one begins.
    // From (0,0) to (4,2) the runs are 0 to 0, 1 to 2 and 3 to 4.
    if (y != run_y) {
      AddRect(static_cast<int>(run_lo), static_cast<int>(run_y), static_cast<int>(run_hi), static_cast<int>(run_y),
              kBlack, over);
      run_y = y;
      run_lo = run_hi = x;
    } else {
      run_lo = std::min(run_lo, x);
      run_hi = std::max(run_hi, x);
    }
    if (x == l.x1 && y == l.y1) break;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  // The last row's run is still pending when the loop breaks.
  AddRect(static_cast<int>(run_lo), static_cast<int>(run_y), static_cast<int>(run_hi), static_cast<int>(run_y), kBlack,
          over);
}

void ViewRaster::AddText(const InfoText& t, int pixel_height) {
  const int s = GlyphScale(pixel_height);
  const int64_t w = TextWidth(t.text, s);
  int64_t left = t.x;
  // With a width of 22 and x at 100, right alignment starts the text at 78 and centring at 89.
  if (t.align == TextAlign::kRight) left = t.x - w;
  if (t.align == TextAlign::kCentre) left = t.x - w / 2;
  for (size_t k = 0; k < t.text.size(); ++k) {
    const uint8_t* glyph = GlyphOf(t.text[k]);
    const int64_t gx = left + static_cast<int64_t>(k) * kGlyphAdvance * s;
    // Characters only advance to the right, so nothing after this one can be visible.
    if (gx >= width_) break;
    for (int c = 0; c < kGlyphColumns; ++c) {
      for (int r = 0; r < kGlyphRows; ++r) {
        if ((glyph[c] >> r & 1) == 0) continue;
        const int64_t x0 = gx + int64_t{c} * s, y0 = int64_t{t.y} + int64_t{r} * s;
        // Tested in 64 bits, so that only values near the picture reach the casts to int below.
        if (x0 >= width_ || y0 >= height_ || x0 + s <= 0 || y0 + s <= 0) continue;
        AddRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x0 + s - 1), static_cast<int>(y0 + s - 1),
                kBlack, true);
      }
    }
  }
}

void ViewRaster::Finish() {
  // Sorting by first row allows the binary searches in PaintSpans and RowKey, so it must follow
  // the last AddRect. Being stable, it keeps spans that start on the same row in the order they
  // were added, and the later one is painted on top.
  std::stable_sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.y0 < b.y0; });
  for (const Span& s : spans_) max_span_rows_ = std::max(max_span_rows_, s.y1 - s.y0 + 1);
}

void ViewRaster::PaintSpans(int y, uint8_t* rgb, bool over) const {
  // No span is taller than max_span_rows_, so one that starts before this row cannot reach y. With
  // a tallest span of 5 rows and y at 20, the search starts at 16.
  const int64_t from = int64_t{y} - max_span_rows_ + 1;
  auto it = std::lower_bound(spans_.begin(), spans_.end(), from, [](const Span& s, int64_t v) { return s.y0 < v; });
  for (; it != spans_.end() && it->y0 <= y; ++it) {
    if (it->over != over || it->y1 < y) continue;
    FillRun(rgb, width_, it->x0, int64_t{it->x1} + 1, it->colour);
  }
}

// Relies on RowY rising with the row number. With rows starting at 10, 20 and 30 and cells 8 high,
// y = 25 gives row 1, while y = 29 falls in the gap and gives -1.
int ViewRaster::CellRowAt(int y) const {
  if (column_x_.empty()) return -1;
  // The last row starting at or above y.
  int lo = 0, hi = grid_.Height();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (layout_.RowY(mid) <= y)
      lo = mid + 1;
    else
      hi = mid;
  }
  const int j = lo - 1;
  if (j < 0) return -1;
  return int64_t{y} < int64_t{layout_.RowY(j)} + layout_.CellHeight() ? j : -1;
}

// Equal keys promise equal pixels. A row touched by a span gets an odd key of its own; the others
// get an even key shared by their cell row, with 0 for rows without cells.
uint64_t ViewRaster::RowKey(int y) const {
  const int64_t from = int64_t{y} - max_span_rows_ + 1;
  auto it = std::lower_bound(spans_.begin(), spans_.end(), from, [](const Span& s, int64_t v) { return s.y0 < v; });
  for (; it != spans_.end() && it->y0 <= y; ++it)
    if (it->y1 >= y) return 2 * static_cast<uint64_t>(y) + 1;
  return 2 * static_cast<uint64_t>(CellRowAt(y) + 1);
}

// Paints back to front: white, the spans under the cells, the cells, the spans over them. Each
// layer replaces what lies below, so this order decides what stays visible.
void ViewRaster::Row(int y, uint8_t* rgb) const {
  FillRun(rgb, width_, 0, width_, kWhite);
  PaintSpans(y, rgb, false);
  const int j = CellRowAt(y);
  if (j >= 0) {
    const int cw = layout_.CellWidth();
    const DataPoint* row = grid_.Cells().data() + static_cast<size_t>(j) * static_cast<size_t>(grid_.Width());
    // The highlight's edges are inclusive on all four sides.
    const bool lit_row = !highlight_.IsNone() && j >= highlight_.top && j <= highlight_.bottom;
    for (int i = 0; i < grid_.Width(); ++i) {
      const int64_t x0 = column_x_[static_cast<size_t>(i)];
      // Columns run left to right, so the rest of the row is outside too. This test also gives the
      // single-pixel store below its upper limit.
      if (x0 >= width_) break;
      const uint32_t colour =
          lit_row && i >= highlight_.left && i <= highlight_.right ? HighlightColour(row[i].colour) : row[i].colour;
      if (cw == 1 && x0 >= 0) {
        Put(rgb + 3 * x0, colour);
      } else {
        FillRun(rgb, width_, x0, x0 + cw, colour);
      }
    }
  }
  PaintSpans(y, rgb, true);
}

// ---------------------------------------------------------------- the PNG writer

namespace {

struct EncodeState {
  SafeFileWriter* writer = nullptr;
  std::string cause;
};

void WriteData(png_structp png, png_bytep data, size_t length) {
  auto* state = static_cast<EncodeState*>(png_get_io_ptr(png));
  // png_error does not return: it goes through OnError, which jumps back into Encode.
  if (!state->writer->Write(data, length)) png_error(png, "the file could not be written");
}

// Passed so that libpng does not fall back on its default flush, which would treat the state
// pointer as a C FILE.
void FlushData(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<EncodeState*>(png_get_error_ptr(png));
  // The first message is kept. The text is stored in the state because the jump abandons the
  // frames in between.
  if (state->cause.empty()) state->cause = message ? message : "libpng failed";
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The encoding itself, apart from any object with a destructor: libpng's errors jump back to the
// setjmp here, past libpng's frames and WriteData only.
bool Encode(EncodeState& state, int width, int height, const std::function<void(int, uint8_t*)>& row,
            const PngOptions& options, uint8_t* buffer) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  if (!png) {
    state.cause = "libpng could not start";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    state.cause = "libpng could not start";
    return false;
  }
  // Reached a second time after a libpng error. png and info were set before setjmp and are not
  // changed until they are destroyed, so their values are still defined here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const bool interlaced = !options.transparent;
  png_set_write_fn(png, &state, WriteData, FlushData);
  png_set_compression_level(png, std::clamp(options.compression_level, 0, 9));
  // Survey pictures are noisy at one pixel a reading, where trying every filter costs half again
  // the compression time for a larger file; rows repeated by a magnification are one "up" row of
  // zeros each, which deflate's window would miss on rows over 32 kB.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, options.repeated_rows ? PNG_FILTER_NONE | PNG_FILTER_UP : PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color_16 key{};
  if (options.transparent) {
    // A PNG colour key matches by value, so each pixel of exactly this colour becomes transparent,
    // whichever layer drew it.
    key.red = static_cast<png_uint_16>(options.transparent_colour >> 16 & 0xFF);
    key.green = static_cast<png_uint_16>(options.transparent_colour >> 8 & 0xFF);
    key.blue = static_cast<png_uint_16>(options.transparent_colour & 0xFF);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_text software{};
  software.compression = PNG_TEXT_COMPRESSION_NONE;
  software.key = const_cast<char*>("Software");
  software.text = const_cast<char*>("Tervalon");
  png_set_text(png, info, &software, 1);
  png_write_info(png, info);
  // Adam7 takes seven passes, and libpng expects all rows of the picture to be offered in each of
  // them.
  const int passes = interlaced ? png_set_interlace_handling(png) : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      // libpng passes over rows outside the pass without reading them.
      if (!interlaced || RowInPass(y, pass)) row(y, buffer);
      png_write_row(png, buffer);
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::function<void(int y, uint8_t* rgb)>& row, const PngOptions& options, std::string* cause) {
  auto fail = [cause](std::string text) {
    if (cause) *cause = std::move(text);
    return false;
  };
  if (width < 1 || height < 1) return fail("the picture has no pixels");
  if (width > kMaxPngSide || height > kMaxPngSide)
    return fail("the picture would be " + FormatInt(width) + " x " + FormatInt(height) +
                " pixels; a PNG file holds at most " + FormatInt(kMaxPngSide) + " a side");
  SafeFileWriter writer;
  if (!writer.Open(path)) return fail(writer.ErrorText());
  // The row buffer is owned here, outside Encode, so that a jump out of libpng cannot skip its
  // destructor.
  std::vector<uint8_t> buffer(static_cast<size_t>(width) * 3);
  EncodeState state;
  state.writer = &writer;
  if (!Encode(state, width, height, row, options, buffer.data())) {
    writer.Discard();
    // The writer's own text names the real cause; the state's would only repeat WriteData's
    // general message.
    return fail(!writer.ErrorText().empty() ? writer.ErrorText() : state.cause);
  }
  if (!writer.Commit()) return fail(writer.ErrorText());
  return true;
}

bool ExportViewPng(const std::filesystem::path& path, const DataGrid& grid, const ViewLayout& layout,
                   const PngPicture& picture, std::string* cause) {
  const ViewRaster raster(grid, layout, picture.document_name, picture.highlight, picture.device_dpi);
  if (raster.Width() < 1 || raster.Height() < 1) {
    if (cause) *cause = "the view has nothing to draw";
    return false;
  }
  PngOptions options;
  options.transparent = picture.invalid_transparent;
  options.transparent_colour = picture.invalid_colour;
  // Cells more than one pixel high repeat their rows, which is what the "up" filter is chosen for.
  options.repeated_rows = layout.CellHeight() > 1;
  // Rows of one cell row without ticks or texts are the same picture: drawn once, sent again.
  uint64_t last_key = ~uint64_t{0};
  auto row = [&raster, &last_key](int y, uint8_t* rgb) {
    const uint64_t key = raster.RowKey(y);
    // Returning early leaves the previous row's pixels in place. This works only because WritePng
    // passes the same buffer on each call, across the interlaced passes too.
    if (key == last_key) return;
    raster.Row(y, rgb);
    last_key = key;
  };
  return WritePng(path, raster.Width(), raster.Height(), row, options, cause);
}

ViewLayout ExportLayout(const DataGrid& grid, const DisplaySettings& settings, const ViewOptions& options,
                        int units_per_mm) {
  return ViewLayout(ShapeOf(grid), settings, options, ScreenSurface(units_per_mm));
}

bool ExportViewPng(const std::filesystem::path& path, DataGrid& grid, DisplaySettings& settings,
                   const ViewOptions& options, int units_per_mm, PngPicture picture, std::string* cause) {
  // Row copies the colours stored in the cells, so recolouring has to come before the raster is
  // drawn. The caller's invalid_colour is replaced by the one from the settings.
  Recolour(grid, settings);
  picture.invalid_colour = InvalidColour(settings);
  return ExportViewPng(path, grid, ExportLayout(grid, settings, options, units_per_mm), picture, cause);
}

}  // namespace tervalon
