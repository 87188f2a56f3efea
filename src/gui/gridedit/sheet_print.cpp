#include "gui/gridedit/sheet_print.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "core/gridedit/sheet_edit.h"
#include "gui/gridedit/res_data.h"
#include "gui/gridedit/res_data_doc.h"

namespace tervalon::gui {

namespace {
// Arial in sheet units: a little over half a cell's height, as the screen's text is.
constexpr int kTextSheetPixels = 11;
// Printed readings smaller than this (in points) cannot be read; they are left out, so that a
// grid of many thousands of cells prints its lines at once instead of drawing text no one sees.
constexpr double kSmallestTextPoints = 2.0;
}  // namespace

double PaintSheetPage(QPainter& painter, const QRect& printable, const CResData& view) {
  const CResDataDoc* doc = view.Document();
  if (!doc) return 0;
  const DataGrid& grid = doc->Grid();
  const double s = SheetPrintScale(printable.width(), printable.height(), grid.Width(), grid.Height());
  painter.save();
  painter.translate(printable.topLeft());
  painter.scale(s, s);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(kTextSheetPixels);
  painter.setFont(font);
  const SheetSize total = SpreadsheetLayout(grid.Width(), grid.Height()).ScrollSizes().total;
  SheetInk paper{Qt::black, Qt::black, Qt::black, Qt::white, false};
  const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
  paper.cell_text = dpi > 0 && s * kTextSheetPixels * 72.0 / dpi >= kSmallestTextPoints;
  view.Draw(painter, QRect(0, 0, total.width, total.height), paper);
  painter.restore();
  return s;
}

bool PrintSheet(QPrinter& printer, const CResData& view) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // The painter's origin is the top left of the printable area.
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  PaintSheetPage(painter, QRect(QPoint(0, 0), page.size()), view);
  painter.end();
  return true;
}

void PrintSheetWithDialog(CResData& view) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dlg(&printer, &view);
  if (dlg.exec() != QDialog::Accepted) return;
  PrintSheet(printer, view);
}

void PreviewSheet(CResData& view) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer, &view);
  preview.setObjectName(QStringLiteral("Sheet Print Preview"));
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &view,
                   [&view](QPrinter* p) { PrintSheet(*p, view); });
  preview.exec();
}

}  // namespace tervalon::gui
