#pragma once
// Where the map view draws its table of cells: 100 x 20 units per cell behind a margin of 5, all
// multiplied by a scale (1 on screen, larger on a printed page), and the scale and type size of a
// printed page.

#include <optional>

namespace tervalon {

struct MapCellIndex {
  int x = 0;
  int y = 0;
  friend bool operator==(const MapCellIndex&, const MapCellIndex&) = default;
};

struct MapRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const MapRect&, const MapRect&) = default;
};

class MapLayout {
 public:
  static constexpr int kMargin = 5;
  static constexpr int kCellWidth = 100;
  static constexpr int kCellHeight = 20;

  MapLayout(int map_width, int map_height, int scale = 1)
      : width_(map_width), height_(map_height), scale_(scale < 1 ? 1 : scale) {}

  int Scale() const { return scale_; }
  // Line positions: column edge i (0 to map width) and row edge j (0 to map height).
  int ColumnEdge(int i) const { return scale_ * (kMargin + kCellWidth * i); }
  int RowEdge(int j) const { return scale_ * (kMargin + kCellHeight * j); }
  MapRect CellRect(int i, int j) const;
  // The whole table with its margins: width x 100 + 10 by height x 20 + 10, times the scale.
  int TotalWidth() const { return scale_ * (kCellWidth * width_ + 2 * kMargin); }
  int TotalHeight() const { return scale_ * (kCellHeight * height_ + 2 * kMargin); }
  // The cell under a point at scale 1; nothing on the lines of the outer frame or beyond them.
  std::optional<MapCellIndex> CellAt(int x, int y) const;
  // The columns and rows a rectangle of the drawing touches (inclusive; first > last when none).
  void VisibleCells(const MapRect& area, MapCellIndex& first, MapCellIndex& last) const;

 private:
  int width_;
  int height_;
  int scale_;
};

// A printed map fills the page as far as whole scale steps allow, and its names are set in a type
// size that grows with the scale but never beyond 16 points; when it would, the scale is reduced.
// The page is measured in units of 1/300 inch (kPrintUnitsPerInch), so the printed map has the same
// size on every printer whatever its resolution.
struct MapPrintLayout {
  int scale = 1;        // device units of 1/300 inch per unit of the screen layout
  int font_tenths = 0;  // type size in tenths of a point
};
inline constexpr int kPrintUnitsPerInch = 300;
// `page_width` and `page_height` in 1/300 inch. The scale is at least 1, however large the map.
MapPrintLayout MapPrintScale(int page_width, int page_height, int map_width, int map_height);

}  // namespace tervalon
