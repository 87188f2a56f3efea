#include "core/display/print_scale.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "core/model/display_settings.h"
#include "core/model/numbers.h"
#include "core/model/options_block.h"

namespace tervalon {

namespace {

// Products of stored numbers (a settings file may hold any 32-bit value) saturate instead of
// wrapping, so a huge scale is simply too large.
int64_t Mul(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return ((a < 0) != (b < 0)) ? INT64_MIN / 2 : INT64_MAX / 2;
  return r;
}
int64_t Mul(int64_t a, int64_t b, int64_t c) {
  return Mul(Mul(a, b), c);
}

int AtLeastOne(int v) {
  return std::max(v, 1);
}

// Units (and the painter's scale) of each chosen scale.
struct ScaleUnits {
  PrintUnits units;
  int page_width;  // where the information block is laid out
  int page_height;
  double per_inch;     // units in one inch
  int64_t room_width;  // the printable area in units, as the scale's fit test measures it
  int64_t room_height;
};

// Page sizes in units stay well inside 32 bits, whatever a page claims.
int PageUnits(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX / 4));
}

ScaleUnits UnitsOf(PrintScale scale, const PrinterPage& page) {
  const int64_t dpi_x = AtLeastOne(page.dpi_x), dpi_y = AtLeastOne(page.dpi_y);
  const int64_t dots_w = std::max(page.width_dots, 0), dots_h = std::max(page.height_dots, 0);
  switch (scale) {
    case PrintScale::kMm: {
      const int w = PageUnits(int64_t{page.width_mm} * 10), h = PageUnits(int64_t{page.height_mm} * 10);
      return {PrintUnits::kTenthMillimetre, w, h, 254.0, w, h};
    }
    case PrintScale::kInch: {
      const int w = PageUnits(dots_w / dpi_x * 100), h = PageUnits(dots_h / dpi_y * 100);
      return {PrintUnits::kHundredthInch, w, h, 100.0, w, h};
    }
    case PrintScale::kDpi:
      // The information block goes on whole inches of page; the picture may use all of it.
      return {PrintUnits::kThousandthInch,      PageUnits(dots_w / dpi_x * 1000),
              PageUnits(dots_h / dpi_y * 1000), 1000.0,
              PageUnits(dots_w * 1000 / dpi_x), PageUnits(dots_h * 1000 / dpi_y)};
    case PrintScale::kMax:
      break;
  }
  return {PrintUnits::kDots, PageUnits(dots_w), PageUnits(dots_h), 0.0, dots_w, dots_h};
}

// The largest cell of at most `limit` units at which the picture as drawn on `surface` lies within
// room_w x room_h units and above the information block (laid out on the surface's page); 0 when
// not even a cell of one unit does. The drawn size grows linearly with the cell size, so one
// layout at cell size 1 tells.
int64_t LargestDrawnCell(const GridShape& shape, const DisplaySettings& display, const ViewOptions& options,
                         DrawSurface surface, int64_t room_w, int64_t room_h, int64_t limit) {
  if (limit < 1) return 0;
  surface.cell_size = 1;
  const ViewLayout layout(shape, display, options, surface);
  const Extent e = PrintedExtent(layout);
  if (layout.ShowsInformation())
    room_h = std::min(room_h, int64_t{surface.page_height} - 40 * int64_t{layout.UnitsPerMm()});
  const int64_t cells_w = int64_t{layout.Mx()} * layout.Shape().width;
  const int64_t cells_h = int64_t{layout.My()} * layout.Shape().height;
  const int64_t free_w = room_w - (e.width - cells_w);
  const int64_t free_h = room_h - (e.height - cells_h);
  if (free_w < cells_w || free_h < cells_h) return 0;
  int64_t c = limit;
  if (cells_w > 0) c = std::min(c, free_w / cells_w);
  if (cells_h > 0) c = std::min(c, free_h / cells_h);
  return c;
}

// The "MAX" cell in dots of a page of pw x ph dots with u dots per millimetre.
int64_t MaxCell(int64_t pw, int64_t ph, int64_t u, const PrintSettings& settings, int columns, int rows,
                AspectMultipliers aspect) {
  const int64_t t = settings.distance_ticks ? 10 * u : 0;
  const int64_t i = settings.print_info ? 50 * u : 0;
  int64_t c = INT64_MAX / 4;
  if (columns > 0) c = std::min(c, (pw - t) / (int64_t{aspect.mx} * columns));
  if (rows > 0) c = std::min(c, (ph - t - i) / (int64_t{aspect.my} * rows));
  return c;
}

// Units of a dot divided this finely at most: the information block's arithmetic (u x 4000,
// 200 mm x u) stays well inside 32 bits.
constexpr int64_t kMaxUnitsPerMm = 100000;

PrintPlan PlanMax(const GridShape& shape, const DisplaySettings& display, const PrintSettings& settings,
                  const PrinterPage& page) {
  const ViewOptions options{settings.distance_ticks, settings.tick_value, settings.print_info};
  const AspectMultipliers aspect = AspectOf(shape.read_h_adj, shape.read_v_adj);
  const int64_t pw = std::max(page.width_dots, 0), ph = std::max(page.height_dots, 0);
  // A page that claims more dots to the millimetre than the information block's arithmetic can
  // take is drawn as if it had that many.
  const int64_t u = std::min<int64_t>(AtLeastOne(page.width_dots / AtLeastOne(page.width_mm)), kMaxUnitsPerMm);

  PrintPlan plan;
  plan.scale = PrintScale::kMax;
  plan.units = PrintUnits::kDots;
  int gap = 0;  // the units' own gap
  auto at = [&](int64_t k, int64_t cell) {
    plan.gap = gap;
    plan.subdivision = static_cast<int>(k);
    plan.cell_size = static_cast<int>(std::clamp<int64_t>(cell, 1, INT_MAX / 4));
    plan.page_width = static_cast<int>(pw * k);
    plan.page_height = static_cast<int>(ph * k);
    plan.units_per_mm = static_cast<int>(u * k);
    plan.dots_per_unit_x = plan.dots_per_unit_y = 1.0 / static_cast<double>(k);
  };
  auto cell_at = [&](int64_t k) {
    DrawSurface s =
        PrintSurface(PrintUnits::kDots, 1, static_cast<int>(pw * k), static_cast<int>(ph * k), static_cast<int>(u * k));
    if (gap > 0) s.gap = gap;
    return LargestDrawnCell(shape, display, options, s, pw * k, ph * k,
                            MaxCell(pw * k, ph * k, u * k, settings, shape.width, shape.height, aspect));
  };
  if (shape.width <= 0 || shape.height <= 0) {
    at(1, 1);
    return plan;
  }
  if (const int64_t c = cell_at(1); c >= 1) {
    at(1, c);
    return plan;
  }
  // More readings than dots: a finer unit, about as many times finer as the page is short.
  const int64_t cells_w = int64_t{aspect.mx} * shape.width, cells_h = int64_t{aspect.my} * shape.height;
  const int64_t t = settings.distance_ticks ? 10 * u : 0;
  const int64_t room_w = pw - t, room_h = ph - t - (settings.print_info ? 50 * u : 0);
  const int64_t cap = std::min<int64_t>(kMaxUnitsPerMm / u, (INT_MAX / 8) / std::max<int64_t>({pw, ph, 1}));
  if (room_w <= 0 || room_h <= 0 || cap < 2) {
    at(1, 1);  // the margins alone fill the page: drawn as small as it gets, the rest falls off
    return plan;
  }
  int64_t k = std::max({int64_t{2}, (cells_w + room_w - 1) / room_w, (cells_h + room_h - 1) / room_h});
  // Half a millimetre between display grid squares keeps its size in finer units; with more
  // squares than the page has half millimetres the gaps alone would not fit, and become one unit.
  if (cell_at(cap) < 1) gap = 1;
  while (k <= cap) {
    if (const int64_t c = cell_at(k); c >= 1) {
      at(k, c);
      return plan;
    }
    k += std::max<int64_t>(1, k / 16);
  }
  at(cap, 1);
  return plan;
}

}  // namespace

PrintScale PrintScaleOf(int32_t stored) {
  switch (stored) {
    case 1:
      return PrintScale::kMm;
    case 2:
      return PrintScale::kInch;
    case 3:
      return PrintScale::kDpi;
    default:
      return PrintScale::kMax;
  }
}

PrintSettings PrintSettingsOf(const OptionsBlock& options) {
  PrintSettings s;
  s.scale = PrintScaleOf(options.print_scale);
  s.mm = AtLeastOne(options.scale_mm);
  s.twentieths = AtLeastOne(options.scale_inch);
  s.per_inch = AtLeastOne(options.scale_dpi);
  s.print_info = options.print_info != 0;
  s.distance_ticks = options.dist_tick != 0;
  s.tick_value = options.dist_tick_value;
  return s;
}

void StorePrintSettings(const PrintSettings& settings, OptionsBlock& options) {
  options.print_scale = static_cast<int32_t>(settings.scale);
  options.scale_mm = settings.mm;
  options.scale_inch = settings.twentieths;
  options.scale_dpi = settings.per_inch;
  options.print_info = settings.print_info ? 1 : 0;
  options.dist_tick = settings.distance_ticks ? 1 : 0;
  options.dist_tick_value = settings.tick_value;
}

int DialogNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return ParseIntStrict(text).value_or(0);
}

FieldCheck CheckPrintSettings(const PrintSettings& settings) {
  if (settings.distance_ticks && settings.tick_value < 0) return {kTickValueMessage, DialogField::TickValue};
  switch (settings.scale) {
    case PrintScale::kMm:
      if (settings.mm < 1) return {kMmScaleMessage, DialogField::ScaleMm};
      break;
    case PrintScale::kInch:
      if (settings.twentieths < 1) return {kInchScaleMessage, DialogField::ScaleInch};
      break;
    case PrintScale::kDpi:
      if (settings.per_inch < 1) return {kDpiScaleMessage, DialogField::ScaleDpi};
      break;
    case PrintScale::kMax:
      break;
  }
  return {};
}

int64_t ScaleCellUnits(const PrintSettings& settings) {
  switch (settings.scale) {
    case PrintScale::kMm:
      return Mul(10, AtLeastOne(settings.mm));
    case PrintScale::kInch:
      return Mul(5, AtLeastOne(settings.twentieths));
    case PrintScale::kDpi:
      return 1000 / std::clamp(settings.per_inch, 1, kMaxReadingsPerInch);
    case PrintScale::kMax:
      break;
  }
  return 0;
}

bool ScaleFits(const PrintSettings& settings, const PrinterPage& page, int columns, int rows,
               AspectMultipliers aspect) {
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
  const int64_t c = ScaleCellUnits(settings);
  const int dpi_x = AtLeastOne(page.dpi_x), dpi_y = AtLeastOne(page.dpi_y);
  switch (settings.scale) {
    case PrintScale::kMm: {
      const int64_t t = settings.distance_ticks ? 10 : 0;
      const int64_t i = settings.print_info ? 50 : 0;
      return int64_t{page.width_mm} * 10 >= Mul(aspect.mx, c, columns) + t &&
             int64_t{page.height_mm} * 10 >= Mul(aspect.my, c, rows) + i + t;
    }
    case PrintScale::kInch: {
      const int64_t t = settings.distance_ticks ? 25 : 0;
      const int64_t i = settings.print_info ? 200 : 0;
      return int64_t{page.width_dots / dpi_x} * 100 >= Mul(c, aspect.mx, columns) + t &&
             int64_t{page.height_dots / dpi_y} * 100 >= Mul(aspect.my, c, rows) + i + t;
    }
    case PrintScale::kDpi: {
      const int per_inch = std::clamp(settings.per_inch, 1, kMaxReadingsPerInch);
      const int64_t dots_per_mm = page.height_dots / AtLeastOne(page.height_mm);
      const int64_t t = settings.distance_ticks ? dots_per_mm * 5 : 0;
      const int64_t i = settings.print_info ? dots_per_mm * 50 : 0;
      return int64_t{page.width_dots} >= t + Mul(aspect.mx, dpi_x / per_inch, columns) &&
             int64_t{page.height_dots} >= t + Mul(aspect.my, dpi_y / per_inch, rows) + i;
    }
    case PrintScale::kMax:
      break;
  }
  return true;
}

int64_t MaxCellDots(const PrintSettings& settings, const PrinterPage& page, int columns, int rows,
                    AspectMultipliers aspect) {
  const int64_t u = AtLeastOne(page.width_dots / AtLeastOne(page.width_mm));
  return MaxCell(page.width_dots, page.height_dots, u, settings, std::max(columns, 0), std::max(rows, 0), aspect);
}

DrawSurface PrintPlan::Surface() const {
  DrawSurface s = PrintSurface(units, cell_size, page_width, page_height, units_per_mm);
  if (gap > 0) s.gap = gap;
  return s;
}

Extent PrintedExtent(const ViewLayout& layout) {
  int64_t width = layout.ColumnX(layout.Shape().width);
  int64_t height = layout.RowY(layout.Shape().height);
  if (layout.Margin() != 0) {
    width += layout.Margin() + 1;
    height += layout.Margin() + 1;
  }
  return {static_cast<int>(std::min<int64_t>(width, INT_MAX)), static_cast<int>(std::min<int64_t>(height, INT_MAX))};
}

PrintPlan PlanPrint(const GridShape& shape, const DisplaySettings& display, const PrintSettings& settings,
                    const PrinterPage& page) {
  if (settings.scale == PrintScale::kMax) return PlanMax(shape, display, settings, page);

  const ScaleUnits su = UnitsOf(settings.scale, page);
  const int64_t c = ScaleCellUnits(settings);
  const AspectMultipliers aspect = AspectOf(shape.read_h_adj, shape.read_v_adj);
  const ViewOptions options{settings.distance_ticks, settings.tick_value, settings.print_info};
  const DrawSurface surface = PrintSurface(su.units, 1, su.page_width, su.page_height);
  const bool empty = shape.width <= 0 || shape.height <= 0;
  const bool fits =
      empty || (ScaleFits(settings, page, shape.width, shape.height, aspect) &&
                LargestDrawnCell(shape, display, options, surface, su.room_width, su.room_height, c) >= c);
  if (!fits) {
    PrintPlan plan = PlanMax(shape, display, settings, page);
    plan.fitted = true;
    return plan;
  }
  PrintPlan plan;
  plan.scale = settings.scale;
  plan.units = su.units;
  // A view without cells draws no cell, but a row of no height may still have columns to lay out
  // (and tick): cells of one unit keep them on the page.
  plan.cell_size = empty ? 1 : static_cast<int>(std::clamp<int64_t>(c, 1, INT_MAX / 4));
  plan.page_width = su.page_width;
  plan.page_height = su.page_height;
  plan.units_per_mm = surface.units_per_mm;
  plan.dots_per_unit_x = AtLeastOne(page.dpi_x) / su.per_inch;
  plan.dots_per_unit_y = AtLeastOne(page.dpi_y) / su.per_inch;
  return plan;
}

}  // namespace tervalon
