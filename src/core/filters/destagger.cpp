#include "core/filters/destagger.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/filters/filter_text.h"
#include "core/filters/filter_worker.h"
#include "core/filters/grid_area.h"
#include "core/model/data_grid.h"
#include "core/model/numbers.h"

namespace tervalon {

std::string DestaggerHistoryLine(const DestaggerParams& params) {
  // The lines (and the cells of a selection) follow the original fields, so the line can be
  // replayed; a line without them leaves the lines to the dialog's choice for the view.
  std::string line = std::string("Destagger: ") + (params.selection_only ? "Selection Only" : "All Data") +
                     "   Moved: " + std::to_string(kDestaggerSliderCentre - params.slider) +
                     "   Sensors: " + std::to_string(params.sensors + 1) +
                     "   Lines: " + (params.lines == DestaggerLines::kVertical ? "Vertical" : "Horizontal");
  if (params.selection_only) line += "   " + SelectionFields(params.selection, "   ");
  return line;
}

bool SelectionOnGridLines(const SelectionRect& selection, const DisplaySettingsFields& settings) {
  if (selection.IsNone()) return false;
  const int gw = settings.grid_x_width, gh = settings.grid_y_width;
  // Without a display grid there are no lines to lie on.
  if (gw <= 0 || gh <= 0) return false;
  const int x0 = std::min(selection.left, selection.right), x1 = std::max(selection.left, selection.right);
  const int y0 = std::min(selection.top, selection.bottom), y1 = std::max(selection.top, selection.bottom);
  const int ox = settings.grid_x_offset, oy = settings.grid_y_offset;
  return (x0 - ox) % gw == 0 && (x1 - ox + 1) % gw == 0 && (y0 - oy) % gh == 0 && (y1 - oy + 1) % gh == 0;
}

DestaggerDialogStart DestaggerDialogDefaults(const MainViewModel& view, const SelectionRect& selection) {
  DestaggerDialogStart start;
  DestaggerParams& p = start.params;
  const DataGrid& g = view.Grid();
  if (g.read_per_h_unit < g.read_per_v_unit || g.read_per_h_unit_adj < g.read_per_v_unit_adj) {
    p.lines = DestaggerLines::kVertical;
  } else if (view.HasDataOrder()) {
    p.lines = view.Order().horizontal != 0 ? DestaggerLines::kHorizontal : DestaggerLines::kVertical;
    p.sensors = (view.Order().sensors == 0 ? 1 : view.Order().sensors) - 1;
  }
  start.selection_enabled = SelectionOnGridLines(selection, view.Settings());
  p.selection_only = start.selection_enabled;
  p.selection = start.selection_enabled ? selection : kNoSelection;
  return start;
}

namespace {

// Moves the cells of `line` (stride `step` between positions a .. b) by `c` readings: towards a when
// c <= 0, towards b otherwise. The copy runs in the direction of movement so every source is read
// before it is overwritten.
inline void ShiftLine(DataPoint* first, ptrdiff_t step, int n, int c) {
  const int d = c < 0 ? -c : c;
  if (d == 0 || n < 2) return;
  if (c < 0) {
    for (int p = 0; p < n; ++p) {
      DataPoint& to = first[p * step];
      const DataPoint& from = first[std::min(n - 1, p + d) * step];
      if (to.state == kCellValid && from.state == kCellValid) to.value = from.value;
    }
  } else {
    for (int p = n - 1; p >= 0; --p) {
      DataPoint& to = first[p * step];
      const DataPoint& from = first[std::max(0, p - d) * step];
      if (to.state == kCellValid && from.state == kCellValid) to.value = from.value;
    }
  }
}

// Calls f(from, to) for consecutive parts of first .. last, each starting `align` lines apart from
// first, on several threads when the area is large. Lines never share cells, so the parts cannot
// change each other's result.
template <class F>
void InParts(int first, int last, int align, int64_t cells, F&& f) {
  const int lines = last - first + 1;
  int threads = FilterThreads();
  if (cells < kParallelCells) threads = 1;
  threads = std::min(threads, std::max(1, lines / std::max(align, 16)));
  if (threads <= 1) {
    f(first, last);
    return;
  }
  const int per = (lines + threads - 1) / threads;
  const int step = (per + align - 1) / align * align;
  std::vector<std::jthread> workers;
  for (int from = first + step; from <= last; from += step)
    workers.emplace_back([&f, from, last, step] { f(from, std::min(last, from + step - 1)); });
  f(first, std::min(last, first + step - 1));
}

// The line's shift: Vertical +m for odd groups, Horizontal -m for odd groups.
inline int LineShift(DestaggerLines lines, int index, int group, int m) {
  const bool odd = (index / group) % 2 != 0;
  return (lines == DestaggerLines::kVertical) == odd ? m : -m;
}

}  // namespace

void DestaggerShift(DataGrid& grid, const DestaggerParams& params) {
  GridArea area;
  if (!AreaOf(grid, params.selection_only ? params.selection : kNoSelection, area)) return;
  const int m = params.slider - kDestaggerSliderCentre;
  if (m == 0) return;
  // Two sensors make pairs of lines; any other count is taken as one.
  const int group = params.sensors == 1 ? 2 : 1;
  const size_t w = static_cast<size_t>(grid.Width());
  std::span<DataPoint> cells = grid.Cells();
  if (params.lines == DestaggerLines::kHorizontal) {
    InParts(area.y0, area.y1, 1, int64_t{area.Width()} * area.Height(), [&](int from, int to) {
      for (int y = from; y <= to; ++y)
        ShiftLine(&cells[w * static_cast<size_t>(y) + static_cast<size_t>(area.x0)], 1, area.Width(),
                  LineShift(params.lines, y, group, m));
    });
    return;
  }
  // Columns: all columns moving down are walked together row by row from the bottom, then all
  // moving up from the top, so memory is read in rows. Each column meets only its own cells, so the
  // order across columns does not change the result. The columns of one direction come in runs of
  // `group`, every 2 x `group` columns.
  const int d = m < 0 ? -m : m;
  const int n = area.Height();
  const int period = 2 * group;
  // The first column of the area's first run moving down (c > 0), and of the first moving up.
  auto first_of = [&](bool down) {
    int x = area.x0 - area.x0 % period;  // a run of even groups starts here
    const bool even_moves_down = LineShift(params.lines, 0, group, m) > 0;
    if (even_moves_down != down) x += group;
    return x;
  };
  auto pass = [&](bool down, int sx0, int sx1) {
    const int start = first_of(down) + (sx0 - area.x0) / period * period;
    for (int step = 0; step < n; ++step) {
      const int pos = down ? n - 1 - step : step;
      const int src = down ? std::max(0, pos - d) : std::min(n - 1, pos + d);
      DataPoint* to_row = &cells[w * static_cast<size_t>(area.y0 + pos)];
      const DataPoint* from_row = &cells[w * static_cast<size_t>(area.y0 + src)];
      for (int run = start; run <= sx1; run += period)
        for (int x = std::max(run, sx0), end = std::min(run + group - 1, sx1); x <= end; ++x) {
          DataPoint& to = to_row[x];
          const DataPoint& from = from_row[x];
          if (to.state == kCellValid && from.state == kCellValid) to.value = from.value;
        }
    }
  };
  InParts(area.x0, area.x1, period, int64_t{area.Width()} * area.Height(), [&](int from, int to) {
    pass(true, from, to);
    pass(false, from, to);
  });
}

bool RunDestagger(MainViewModel& view, const DestaggerParams& params) {
  if (params.slider == kDestaggerSliderCentre || params.slider < kDestaggerSliderMin ||
      params.slider > kDestaggerSliderMax)
    return false;
  return view.ApplyImmediate(
      [&](const MainViewModel& v) {
        GridArea area;
        return AreaOf(v.Grid(), params.selection_only ? params.selection : kNoSelection, area);
      },
      [&](DataGrid& grid, DisplaySettings&) { DestaggerShift(grid, params); }, DestaggerHistoryLine(params));
}

void ManualDestagger(DataGrid& grid, const SelectionRect& selection, bool up_or_left) {
  GridArea a;
  if (selection.IsNone() || !AreaOf(grid, selection, a)) return;
  const size_t w = static_cast<size_t>(grid.Width());
  std::span<DataPoint> cells = grid.Cells();
  auto at = [&](int x, int y) -> DataPoint& { return cells[w * static_cast<size_t>(y) + static_cast<size_t>(x)]; };
  if (a.x1 - a.x0 > a.y1 - a.y0) {
    for (int y = a.y0; y <= a.y1; ++y) {
      if (up_or_left)
        for (int x = a.x0; x < a.x1; ++x) at(x, y) = at(x + 1, y);
      else
        for (int x = a.x1; x > a.x0; --x) at(x, y) = at(x - 1, y);
    }
  } else if (a.y1 - a.y0 > a.x1 - a.x0) {
    if (up_or_left)
      for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x <= a.x1; ++x) at(x, y) = at(x, y + 1);
    else
      for (int y = a.y1; y > a.y0; --y)
        for (int x = a.x0; x <= a.x1; ++x) at(x, y) = at(x, y - 1);
  }
}

void ManualDestagger(MainViewModel& view, const SelectionRect& selection, bool up_or_left) {
  if (selection.IsNone() || !view.Grid().HasCells()) return;
  // Both directions share one run: a click up after a click down still makes one line and one step.
  view.ApplyRun("Manual Destagger", selection, kManualDestaggerLine,
                [&](DataGrid& grid) { ManualDestagger(grid, selection, up_or_left); });
}

}  // namespace tervalon

// ---------------------------------------------------------------- command line

namespace tervalon {

const FilterOption kDestaggerOptions[5] = {
    {"--slider", "S",
     "the dialog's \"Movement\" slider, 1 to 11 but not 6 (the centre, no movement): even rows (or pairs) move "
     "right and even columns up by S - 6 readings (negative: the other way), odd ones the opposite (required)"},
    {"--lines", "horizontal|vertical",
     "each row or each column is a traverse; default vertical when the readings per unit along x are fewer than "
     "along y, else from the data order, else horizontal"},
    {"--sensors", "1|2",
     "lines shift one by one, or in pairs for two-sensor instruments; default from the data order, else 1"},
    {"--select", "X0,Y0,X1,Y1",
     "shift only this rectangle (\"Selection\"; line parity still counts from the grid's edge); default the entire "
     "image"},
    {"--anywhere", "", "allow a --select whose edges are not on the display grid's lines (the dialog refuses one)"},
};

const FilterOption kManualDestaggerOptions[3] = {
    {"--select", "X0,Y0,X1,Y1",
     "the selection whose rows (wider than tall) or columns (taller than wide) move by one reading (required)"},
    {"--direction", "up-left|down-right", "which toolbar button is clicked (required)"},
    {"--clicks", "N", "how many times, 1 to 1000; one history line and one undo step for all; default 1"},
};

namespace {

FilterCommandResult Refuse(std::string& message, std::string text, FilterCommandResult result) {
  message = std::move(text);
  return result;
}

constexpr FilterCommandResult kBad = FilterCommandResult::kBadOption;

}  // namespace

FilterCommandResult DestaggerCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange&,
                                     FilterProgress&, std::string& message) {
  SelectionRect selection;
  if (!TakeSelectionArg(args, view.Grid(), selection, message)) return kBad;
  DestaggerDialogStart start = DestaggerDialogDefaults(view, selection);
  DestaggerParams& p = start.params;
  bool slider_given = false;
  for (const auto& [name, value] : args) {
    if (name == "--slider") {
      const std::optional<int32_t> s = ParseIntStrict(value);
      if (!s || *s < kDestaggerSliderMin || *s > kDestaggerSliderMax || *s == kDestaggerSliderCentre)
        return Refuse(message, "--slider '" + value + "' is not a whole number from 1 to 11 other than 6", kBad);
      p.slider = *s;
      slider_given = true;
    } else if (name == "--lines") {
      if (value == "horizontal")
        p.lines = DestaggerLines::kHorizontal;
      else if (value == "vertical")
        p.lines = DestaggerLines::kVertical;
      else
        return Refuse(message, "--lines '" + value + "' is not horizontal or vertical", kBad);
    } else if (name == "--sensors") {
      if (value != "1" && value != "2") return Refuse(message, "--sensors '" + value + "' is not 1 or 2", kBad);
      p.sensors = value == "2" ? 1 : 0;
    }
  }
  if (!slider_given) return Refuse(message, "--slider S is required (1 to 11, 6 is no movement)", kBad);
  if (p.sensors != 0 && p.sensors != 1)
    return Refuse(message,
                  "the view's data order names " + std::to_string(p.sensors + 1) + " sensors: give --sensors 1 or 2",
                  kBad);
  if (!selection.IsNone()) {
    if (!start.selection_enabled && !FindArg(args, "--anywhere"))
      return Refuse(
          message, "--select's edges do not lie on the display grid's lines (give --anywhere to shift it all the same)",
          kBad);
    p.selection_only = true;
    p.selection = selection;
  }
  if (!RunDestagger(view, p)) return Refuse(message, "the view holds no readings", FilterCommandResult::kFailed);
  return FilterCommandResult::kDone;
}

FilterCommandResult ManualDestaggerCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange&,
                                           FilterProgress&, std::string& message) {
  SelectionRect selection;
  if (!TakeSelectionArg(args, view.Grid(), selection, message)) return kBad;
  if (selection.IsNone()) return Refuse(message, "--select X0,Y0,X1,Y1 is required", kBad);
  const std::string* direction = FindArg(args, "--direction");
  if (!direction || (*direction != "up-left" && *direction != "down-right"))
    return Refuse(message, "--direction up-left or down-right is required", kBad);
  int clicks = 1;
  if (const std::string* c = FindArg(args, "--clicks")) {
    const std::optional<int32_t> n = ParseIntStrict(*c);
    if (!n || *n < 1 || *n > 1000)
      return Refuse(message, "--clicks '" + *c + "' is not a whole number from 1 to 1000", kBad);
    clicks = *n;
  }
  if (!view.Grid().HasCells()) return Refuse(message, "the view holds no readings", FilterCommandResult::kFailed);
  for (int i = 0; i < clicks; ++i) ManualDestagger(view, selection, *direction == "up-left");
  return FilterCommandResult::kDone;
}

}  // namespace tervalon
