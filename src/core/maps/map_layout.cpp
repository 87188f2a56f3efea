/*
 * Converts between cells and drawing units in integer arithmetic: a cell to its rectangle, a point
 * to its cell, an area to a cell range, and a page size to a whole print scale.
 */
#include "core/maps/map_layout.h"

#include <algorithm>

namespace tervalon {

MapRect MapLayout::CellRect(int i, int j) const {
  return {ColumnEdge(i), RowEdge(j), scale_ * kCellWidth, scale_ * kCellHeight};
}

std::optional<MapCellIndex> MapLayout::CellAt(int x, int y) const {
  if (x <= kMargin || x >= width_ * kCellWidth + kMargin) return std::nullopt;
  if (y <= kMargin || y >= height_ * kCellHeight + kMargin) return std::nullopt;
  // An inner line belongs to the cell after it: x = 105 gives column 1, x = 104 column 0.
  return MapCellIndex{(x - kMargin) / kCellWidth, (y - kMargin) / kCellHeight};
}

void MapLayout::VisibleCells(const MapRect& area, MapCellIndex& first, MapCellIndex& last) const {
  const int cw = scale_ * kCellWidth;
  const int ch = scale_ * kCellHeight;
  const int m = scale_ * kMargin;
  auto first_of = [](int from, int size) { return from <= 0 ? 0 : from / size; };
  first.x = first_of(area.left - m, cw);
  first.y = first_of(area.top - m, ch);
  const int right = area.left + area.width - 1 - m;
  const int bottom = area.top + area.height - 1 - m;
  // Division truncates toward zero, so without the test a right edge of -50 would give column 0
  // instead of an empty range.
  last.x = right < 0 ? -1 : std::min(width_ - 1, right / cw);
  last.y = bottom < 0 ? -1 : std::min(height_ - 1, bottom / ch);
}

MapPrintLayout MapPrintScale(int page_width, int page_height, int map_width, int map_height) {
  constexpr int kDpi = kPrintUnitsPerInch;
  constexpr int kMaxTenths = 160;
  MapPrintLayout out;
  if (map_width > 0 && map_height > 0) {
    out.scale = std::min((page_width - 10) / (MapLayout::kCellWidth * map_width),
                         (page_height - 10) / (MapLayout::kCellHeight * map_height));
  }
  out.scale = std::max(out.scale, 1);
  out.font_tenths = out.scale * (kDpi / 14);
  // Scale 8 would give 8 * 21 = 168 tenths, so it falls back to 2240 / 300 = 7, which gives 147.
  if (out.font_tenths > kMaxTenths) {
    out.scale = 2240 / kDpi;
    out.font_tenths = out.scale * (kDpi / 14);
  }
  return out;
}

}  // namespace tervalon
