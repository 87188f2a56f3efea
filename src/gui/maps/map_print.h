#pragma once
// Drawing a map's table of cells, on screen and on a printed page.

class QPainter;
class QPrinter;
class QRect;

namespace tervalon {
class MapGrid;
}

namespace tervalon::gui {

// Draws the lines and names of the cells that touch `area` (drawing coordinates) at `scale`, with
// the painter's pen and font; names are centred in their cells.
void DrawMapTable(QPainter& painter, const MapGrid& map, int scale, const QRect& area);

// Prints the map on one page, as large as fits (see MapPrintScale), in Arial.
void PrintMap(QPrinter& printer, const MapGrid& map);

}  // namespace tervalon::gui
