#pragma once
// Printing the spreadsheet of a data grid on one page: the sheet is drawn by the window's own
// drawing routine, scaled so that it fills the printable area (SheetPrintScale), in black on white
// without the selection, its text in Arial scaled with the cells.

class QPainter;
class QPrinter;
class QRect;

namespace tervalon::gui {

class CResData;

// Draws the whole sheet into `printable` (device units of the painter) and gives the scale used:
// device units per sheet unit.
double PaintSheetPage(QPainter& painter, const QRect& printable, const CResData& view);
// One page on `printer`; false when the printer could not be started.
bool PrintSheet(QPrinter& printer, const CResData& view);
// "&Print...": the printer dialog, then the page.
void PrintSheetWithDialog(CResData& view);
// "Print Pre&view": the page in the print preview window.
void PreviewSheet(CResData& view);

}  // namespace tervalon::gui
