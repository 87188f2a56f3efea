#include "core/gpr/channel_composite.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/display/colour_mapping.h"
#include "core/display/view_doc_model.h"
#include "core/gpr/channel_file.h"
#include "core/model/data_grid.h"
#include "core/model/grid_limits.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/platform/prompter.h"

namespace tervalon {

bool IsGreyscalePalette(int palette) {
  return palette == 1 || palette == 2 || palette == 6;
}

bool ChannelCompositeFits(int64_t width, int64_t height, int64_t filled) {
  if (!FitsGridLimits(width, height)) return false;
  return width * height <= std::max(kChannelFreeCells, kChannelSpreadFactor * filled);
}

namespace {

int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A counted channel's source: its grid in display colours and its sampling.
struct Source {
  int channel = 0;
  std::unique_ptr<MainViewFile> view;
  int px = 1;
  int py = 1;
};

// The used size along one axis: what is left of the source after the start, at most the width
// when that is given.
int64_t UsedSize(int64_t source, int64_t start, int64_t width) {
  const int64_t used = source - start;
  return width != 0 && width < used ? width : used;
}

// Steps 1.1 to 1.6 for one channel: opens its source and fills the computed fields. Gives the
// source when the channel counts.
std::unique_ptr<MainViewFile> OpenSource(ProjectFile& project, ChannelData& c, int& px, int& py, Prompter& prompter) {
  const DocList* entry = project.FindEntry(c.filename);
  if (!entry) return nullptr;
  auto view = std::make_unique<MainViewFile>();
  ReadError error;
  const std::filesystem::path path = entry->path;
  if (const MainViewReadResult r = OpenMainViewFile(project, path, *view, &error); r != MainViewReadResult::Ok) {
    if (const std::string_view message = MainViewReadMessage(r); !message.empty())
      prompter.Message(message, ReadErrorDetail(path, error));
    c.filename.clear();
    return nullptr;
  }
  const DataGrid& g = view->grid;
  px = g.read_per_h_unit_adj;
  py = g.read_per_v_unit_adj;
  // A sampling below 1 (a damaged file) leaves no whole metre of the view.
  c.source_width = px > 0 ? g.Width() / px : 0;
  c.source_height = py > 0 ? g.Height() / py : 0;
  const int64_t used_w = UsedSize(c.source_width, c.data_start_x, c.data_width_x);
  const int64_t used_h = UsedSize(c.source_height, c.data_start_y, c.data_width_y);
  c.used_width = ClampToInt32(used_w);
  c.used_height = ClampToInt32(used_h);
  if (used_w <= 0 || used_h <= 0 || px < 1 || py < 1 || !IsGreyscalePalette(view->settings.palette)) return nullptr;
  // The grey the view's window shows: its bounds follow the readings when it asks for that, as
  // they do when the view is opened in its window or exported.
  view->grid.AutoRange(view->settings);
  view->grid.colours_stale = 1;
  Recolour(view->grid, view->settings);
  c.end_x = ClampToInt32(int64_t{c.display_start_x} + used_w);
  c.end_y = ClampToInt32(int64_t{c.display_start_y} + used_h);
  c.valid = true;
  return view;
}

// The source cell feeding each composite cell of a channel along one axis, for the composite
// cells first .. first + count - 1 counted from the channel's display start: -1 where the source
// has none.
std::vector<int> SourceIndex(int64_t first, int64_t count, int64_t data_start, int p, int d, int source_cells) {
  std::vector<int> out(static_cast<size_t>(count), -1);
  for (int64_t k = 0; k < count; ++k) {
    const int64_t s = int64_t{p} * data_start + (first + k) * p / d;
    if (s >= 0 && s < source_cells) out[static_cast<size_t>(k)] = static_cast<int>(s);
  }
  return out;
}

// Step 4 for one channel: ORs the component of its valid source cells into the composite.
void AddChannel(const ChannelData& c, const Source& s, int d, int b, DataGrid& composite) {
  const DataGrid& g = s.view->grid;
  const uint32_t mask = kChannelComponentMask[s.channel];
  // The composite cells of the rectangle that exist: i from i0, k from k0, relative to the start.
  const int64_t x0 = int64_t{d} * c.display_start_x, y0 = int64_t{b} * c.display_start_y;
  const int64_t i0 = std::max<int64_t>(0, -x0), k0 = std::max<int64_t>(0, -y0);
  const int64_t i1 = std::min<int64_t>(int64_t{d} * c.used_width, composite.Width() - x0);
  const int64_t k1 = std::min<int64_t>(int64_t{b} * c.used_height, composite.Height() - y0);
  if (i1 <= i0 || k1 <= k0) return;
  const std::vector<int> sx = SourceIndex(i0, i1 - i0, c.data_start_x, s.px, d, g.Width());
  const std::vector<int> sy = SourceIndex(k0, k1 - k0, c.data_start_y, s.py, b, g.Height());
  const std::span<const DataPoint> src = g.Cells();
  const std::span<DataPoint> dst = composite.Cells();
  for (int64_t k = k0; k < k1; ++k) {
    const int row = sy[static_cast<size_t>(k - k0)];
    if (row < 0) continue;
    const DataPoint* from = src.data() + static_cast<size_t>(row) * static_cast<size_t>(g.Width());
    DataPoint* to = dst.data() + static_cast<size_t>(y0 + k) * static_cast<size_t>(composite.Width());
    for (int64_t i = i0; i < i1; ++i) {
      const int col = sx[static_cast<size_t>(i - i0)];
      if (col < 0 || from[col].state != kCellValid) continue;
      DataPoint& cell = to[x0 + i];
      cell.colour |= from[col].colour & mask;
      cell.state = kCellValid;
    }
  }
}

// The metres along one axis of a channel's rectangle that hold readings of its view and lie
// inside a composite `limit` metres long: a negative data start puts metres of no data first.
int64_t FilledSpan(int64_t display_start, int64_t data_start, int64_t used, int64_t source, int64_t limit) {
  const int64_t from = display_start + std::max<int64_t>(0, -data_start);
  const int64_t to = display_start + std::min<int64_t>(used, source - data_start);
  return std::min(to, limit) - std::max<int64_t>(from, 0);
}

// The square metres of a channel's rectangle that carry data inside a composite of X x Y metres.
int64_t FilledCells(const ChannelData& c, int64_t X, int64_t Y) {
  const int64_t w = FilledSpan(c.display_start_x, c.data_start_x, c.used_width, c.source_width, X);
  const int64_t h = FilledSpan(c.display_start_y, c.data_start_y, c.used_height, c.source_height, Y);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

CompositeResult BuildChannelComposite(ProjectFile& project, ChannelSet& channels, int invalid_index,
                                      DataGrid& composite, Prompter& prompter, std::string* detail) {
  int d = 0, b = 0;
  int64_t X = 0, Y = 0;
  std::vector<Source> sources;
  for (int index = 0; index < kChannelCount; ++index) {
    ChannelData& c = channels[index];
    c.valid = false;
    if (c.filename.empty() || !c.active) continue;
    int px = 0, py = 0;
    std::unique_ptr<MainViewFile> view = OpenSource(project, c, px, py, prompter);
    d = std::max(d, px);
    b = std::max(b, py);
    if (!view) continue;
    X = std::max<int64_t>(X, c.end_x);
    Y = std::max<int64_t>(Y, c.end_y);
    sources.push_back({index, std::move(view), px, py});
  }
  if (d <= 0 || b <= 0 || X <= 0 || Y <= 0 || sources.empty()) return CompositeResult::NothingValid;
  const int64_t width = X * d, height = Y * b;
  int64_t filled = 0;
  if (FitsGridLimits(width, height))
    for (const Source& s : sources) filled += FilledCells(channels[s.channel], X, Y) * d * b;
  if (!ChannelCompositeFits(width, height, filled)) {
    if (detail)
      *detail = std::to_string(width) + " x " + std::to_string(height) + " cells from the channels' positions";
    return CompositeResult::TooLarge;
  }
  DataGrid made;
  if (!made.Allocate(static_cast<int>(width), static_cast<int>(height), d, b, false)) return CompositeResult::NoMemory;
  for (DataPoint& p : made.Cells()) p = DataPoint{0, kCellInvalid, 0};
  for (const Source& s : sources) AddChannel(channels[s.channel], s, d, b, made);
  const uint32_t no_data = ChannelInvalidColour(invalid_index);
  for (DataPoint& p : made.Cells())
    if (p.state != kCellValid) p.colour = no_data;
  made.colours_stale = 0;  // the colours are the picture; nothing recolours a composite
  composite = std::move(made);
  return CompositeResult::Built;
}

CompositeResult RebuildChannelComposite(ProjectFile& project, ChannelSet& channels, int invalid_index,
                                        DataGrid& composite, Prompter& prompter) {
  std::string detail;
  const CompositeResult r = BuildChannelComposite(project, channels, invalid_index, composite, prompter, &detail);
  if (r == CompositeResult::TooLarge) prompter.Message(kChannelTooLargeMessage, detail);
  return r;
}

}  // namespace tervalon
