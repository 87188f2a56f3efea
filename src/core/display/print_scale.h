#pragma once
// Printing a view on one page: the four print scales, the cell size each gives on a printer, the
// test whether the picture fits the printable area, and fitting it to the page.
//
//   "MAX"        printer dots; the largest cell that fits the page
//   "MM"         units of 0.1 mm; a reading is `mm` millimetres wide
//   "1/20 Inch"  units of 0.01 inch; a reading is `twentieths` twentieths of an inch wide
//   "DPI"        units of 0.001 inch; `per_inch` readings to the inch
//
// A chosen scale at which the picture does not fit gives "Image too large, fitting to page" and
// the page is printed at "MAX". The plan says which units the view is laid out in (ViewLayout with
// plan.Surface()) and how many printer dots one unit is, so the painter can be scaled to them.
//
// Typical use:
//   const PrintPlan plan = PlanPrint(ShapeOf(grid), settings, PrintSettingsOf(options), page);
//   if (plan.fitted) prompter.Message(kFitToPageMessage);
//   const ViewLayout layout(grid, settings, options, plan.Surface());

#include <array>
#include <cstdint>
#include <string_view>

#include "core/app/dialog_rules.h"
#include "core/display/view_layout.h"

namespace tervalon {

class DisplaySettings;
class OptionsBlock;

enum class PrintScale { kMax = 0, kMm = 1, kInch = 2, kDpi = 3 };

// The captions of the choices, in PrintScale order.
inline constexpr std::array<std::string_view, 4> kPrintScaleNames = {"MAX", "MM", "1/20 Inch", "DPI"};

inline constexpr std::string_view kFitToPageMessage = "Image too large, fitting to page";
inline constexpr std::string_view kTickValueMessage = "Please enter a valid distance tick value";
inline constexpr std::string_view kMmScaleMessage = "Please enter mm scale";
inline constexpr std::string_view kInchScaleMessage = "Please enter inch scale";
inline constexpr std::string_view kDpiScaleMessage = "Please enter dpi scale";

// The finest "DPI" scale: one unit of 0.001 inch per reading.
inline constexpr int kMaxReadingsPerInch = 1000;

// A stored print scale as a choice: 1, 2 and 3 are theirs, anything else is "MAX".
PrintScale PrintScaleOf(int32_t stored);

// The seven print settings of the application options.
struct PrintSettings {
  PrintScale scale = PrintScale::kMax;
  int mm = 1;          // millimetres per reading ("MM")
  int twentieths = 1;  // twentieths of an inch per reading ("1/20 Inch")
  int per_inch = 1;    // readings per inch ("DPI")
  bool print_info = false;
  bool distance_ticks = false;
  int tick_value = 0;  // metres; 0 or less: every display grid square
  friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

// The settings as the dialog opens on them and as printing uses them: a scale number of 0 or less
// (never valid, but a hand-edited settings file may hold one) counts as 1.
PrintSettings PrintSettingsOf(const OptionsBlock& options);
// Stores all seven settings.
void StorePrintSettings(const PrintSettings& settings, OptionsBlock& options);

// ---------------------------------------------------------------- the "Print Settings" dialog

// A number box's text as the dialog reads it: a whole number, else 0 (text that is no number, or
// one beyond 32 bits).
int DialogNumber(std::string_view text);

// OK's checks: with distance ticks, a tick value below 0; then the chosen scale's number, which
// must be at least 1 (a negative number would draw cells of negative size).
FieldCheck CheckPrintSettings(const PrintSettings& settings);

// ---------------------------------------------------------------- the page

// A printer's printable area and resolution.
struct PrinterPage {
  int width_dots = 0;  // printable area in printer dots
  int height_dots = 0;
  int width_mm = 0;  // printable area in whole millimetres
  int height_mm = 0;
  int dpi_x = 0;  // dots per inch
  int dpi_y = 0;
};

// The cell size a scale asks for, in its own units: "MM" 10 x mm, "1/20 Inch" 5 x twentieths,
// "DPI" 1000 / readings per inch (integer division; more than 1000 readings per inch count as
// 1000). 0 for "MAX", whose cell depends on the page. 64 bits: a stored number may be huge.
int64_t ScaleCellUnits(const PrintSettings& settings);

// The fit test of a chosen scale ("MAX" always fits), in the printer's whole millimetres, whole
// inches or dots, with room for ticks (t) and the information block (i) as each scale reserves it.
bool ScaleFits(const PrintSettings& settings, const PrinterPage& page, int columns, int rows, AspectMultipliers aspect);

// The "MAX" cell size in printer dots: min((page width - t) / (mx W), (page height - t - i) / (my H))
// with u = dots per millimetre, t = 10 u with ticks, i = 50 u with the information block. An axis
// without cells does not limit; may be 0 or less when a reading is smaller than a dot.
int64_t MaxCellDots(const PrintSettings& settings, const PrinterPage& page, int columns, int rows,
                    AspectMultipliers aspect);

struct PrintPlan {
  PrintScale scale = PrintScale::kMax;  // the scale the page is drawn at
  bool fitted = false;                  // the chosen scale did not fit: fitted to the page
  PrintUnits units = PrintUnits::kDots;
  int cell_size = 1;   // c, in units
  int page_width = 0;  // the page in units: where the information block is laid out
  int page_height = 0;
  int units_per_mm = 1;  // kDots only: units in one millimetre
  // "MAX" on a view with more readings than the page has dots: units of 1 / subdivision dot, so
  // that every reading still gets a cell of at least one unit.
  int subdivision = 1;
  int gap = 0;                   // display-grid gap in units; 0: the units' own (about half a millimetre)
  double dots_per_unit_x = 1.0;  // printer dots in one unit: the painter's scale
  double dots_per_unit_y = 1.0;

  DrawSurface Surface() const;
};

// Chooses the units and the cell size for printing a view of `shape` with `display` settings.
// Beyond the chosen scale's own fit test, the picture as drawn (tick margins, display-grid gaps,
// and the information block in the bottom 40 mm) must lie on the page, or it is fitted; "MAX"
// takes the largest cell at which it does.
PrintPlan PlanPrint(const GridShape& shape, const DisplaySettings& display, const PrintSettings& settings,
                    const PrinterPage& page);

// The size the picture of `layout` covers when printed: its last cell and gap, and the tick
// margin on the right and below.
Extent PrintedExtent(const ViewLayout& layout);

}  // namespace tervalon
