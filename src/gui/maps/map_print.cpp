/*
 * Draws the map's cells as a ruled table with centred names, and prints that table on one page.
 * DrawMapTable() works in the painter's own units and limits itself to the given area. PrintMap()
 * picks a scale for the page, sets up the painter and passes the whole table as the area.
 */
#include "gui/maps/map_print.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "core/maps/map_layout.h"
#include "core/model/map_grid.h"

namespace tervalon::gui {

void DrawMapTable(QPainter& painter, const MapGrid& map, int scale, const QRect& area) {
  const int w = map.Width();
  const int h = map.Height();
  if (w <= 0 || h <= 0) return;
  const MapLayout layout(w, h, scale);
  MapCellIndex first;
  MapCellIndex last;
  layout.VisibleCells({area.left(), area.top(), area.width(), area.height()}, first, last);

  const int top = layout.RowEdge(0);
  const int bottom = layout.RowEdge(h);
  const int left = layout.ColumnEdge(0);
  const int right = layout.ColumnEdge(w);
  for (int i = std::max(first.x, 0); i <= std::min(last.x + 1, w); ++i)
    painter.drawLine(layout.ColumnEdge(i), top, layout.ColumnEdge(i), bottom);
  for (int j = std::max(first.y, 0); j <= std::min(last.y + 1, h); ++j)
    painter.drawLine(left, layout.RowEdge(j), right, layout.RowEdge(j));

  // A long name reaches into the cells beside its own, so one more column each side is drawn.
  const QFontMetrics metrics = painter.fontMetrics();
  const int cell_w = scale * MapLayout::kCellWidth;
  const int cell_h = scale * MapLayout::kCellHeight;
  for (int y = std::max(first.y, 0); y <= std::min(last.y, h - 1); ++y) {
    for (int x = std::max(first.x - 1, 0); x <= std::min(last.x + 1, w - 1); ++x) {
      const QString text = QString::fromStdString(*map.Cell(x, y));
      const MapRect cell = layout.CellRect(x, y);
      // A name wider than its cell makes this offset negative, so it sticks out equally on both
      // sides.
      const int tx = cell.left + (cell_w - metrics.horizontalAdvance(text)) / 2;
      const int ty = cell.top + (cell_h - metrics.height()) / 2;
      // drawText() takes the baseline, not the top of the text, so the ascent is added.
      painter.drawText(tx, ty + metrics.ascent(), text);
    }
  }
}

void PrintMap(QPrinter& printer, const MapGrid& map) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  // The page is laid out in units of 1/300 inch and scaled to the printer's own resolution.
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // At 600 dots per inch this is 2.0, so a page 4800 pixels wide counts as 2400 units.
  const double to_device = static_cast<double>(printer.resolution()) / kPrintUnitsPerInch;
  const int page_w = static_cast<int>(page.width() / to_device);
  const int page_h = static_cast<int>(page.height() / to_device);
  const MapPrintLayout print = MapPrintScale(page_w, page_h, map.Width(), map.Height());
  painter.scale(to_device, to_device);
  // Sized in pixels because the painter's scaling already converts units to the device. A font of
  // 100 tenths gives 100 * 300 / 720 = 41 after truncation; the minimum of 1 is there because Qt
  // rejects a pixel size of zero.
  QFont font("Arial");
  // Tenths of a point in units of 1/300 inch: tenths / 10 / 72 * 300.
  font.setPixelSize(std::max(1, print.font_tenths * kPrintUnitsPerInch / 720));
  painter.setFont(font);
  painter.setPen(QPen(Qt::black, 1));
  const MapLayout layout(map.Width(), map.Height(), print.scale);
  DrawMapTable(painter, map, print.scale, QRect(0, 0, layout.TotalWidth(), layout.TotalHeight()));
  painter.end();
}

}  // namespace tervalon::gui
