/*
 * Paints a map document's table in a scrolling viewport and turns clicks into changes of its
 * cells. Mouse positions are moved by the scroll offset and looked up in a MapLayout, and the cell
 * found goes to the list dialog or to the series. Both ways of placing a name share last_placed_,
 * from which the series goes on. The document's ContentChanged signal leads back here to new
 * scroll sizes and a repaint.
 */
#include "gui/maps/map_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "core/maps/map_resize.h"
#include "gui/maps/map_doc.h"
#include "gui/maps/map_print.h"
#include "gui/maps/map_resize_dlg.h"
#include "gui/maps/map_sel_dlg.h"

namespace tervalon::gui {

CMapView::CMapView(CMapDoc* doc, QWidget* parent) : CTervDataView(parent), doc_(doc) {
  // paintEvent fills the exposed area white itself, so Qt need not fill it first.
  viewport()->setAutoFillBackground(false);
  if (doc_) connect(doc_, &CTervalonDoc::ContentChanged, this, &CMapView::ContentChanged);
  UpdateScrollSizes();
}

CMapDoc* CMapView::Document() const {
  return doc_;
}

void CMapView::UpdateScrollSizes() {
  const MapLayout layout = doc_ ? MapLayout(doc_->Map().Width(), doc_->Map().Height()) : MapLayout(0, 0);
  SetScrollSizes({layout.TotalWidth(), layout.TotalHeight()}, viewport()->size(),
                 {MapLayout::kCellWidth, MapLayout::kCellHeight});
}

void CMapView::ContentChanged() {
  // The number of columns or rows may have changed too, so the scroll sizes are renewed before the
  // repaint.
  UpdateScrollSizes();
  viewport()->update();
}

void CMapView::resizeEvent(QResizeEvent* event) {
  CTervDataView::resizeEvent(event);
  UpdateScrollSizes();  // a page is what the window shows
}

std::optional<MapCellIndex> CMapView::CellAtViewport(QPoint viewport_pos) const {
  if (!doc_) return std::nullopt;
  // Table position is viewport position plus scroll offset: x 10 in a view scrolled by 200 is x
  // 210 in the table.
  const QPoint p = viewport_pos + ScrollPosition();
  return MapLayout(doc_->Map().Width(), doc_->Map().Height()).CellAt(p.x(), p.y());
}

bool CMapView::IsOverCell(QPoint viewport_pos) const {
  return CellAtViewport(viewport_pos).has_value();
}

void CMapView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), Qt::white);
  if (!doc_) return;
  const QPoint origin = ScrollPosition();
  // The painter moves by minus the offset while the exposed area moves by plus the offset, so both
  // are in table coordinates. Scrolled down by 300, the top of the window asks for the table from
  // y 300.
  painter.translate(-origin);
  painter.setPen(Qt::black);
  DrawMapTable(painter, doc_->Map(), 1, event->rect().translated(origin));
}

void CMapView::mousePressEvent(QMouseEvent* event) {
  const auto cell = CellAtViewport(event->position().toPoint());
  if (!cell || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
    CTervDataView::mousePressEvent(event);
    return;
  }
  event->accept();
  if (event->button() == Qt::LeftButton) {
    ChooseCellSource(cell->x, cell->y);
  } else {
    PlaceNextInSeries(cell->x, cell->y);
  }
}

void CMapView::ChooseCellSource(int x, int y) {
  if (!doc_ || !doc_->Map().Cell(x, y)) return;
  CMapSelDlg dlg(doc_->SourceChoices(x, y), this);
  // The dialog runs its own event loop, in which the document may be destroyed; the QPointer is
  // then null, hence the second test.
  if (dlg.exec() != QDialog::Accepted || !doc_) return;
  const std::string chosen = dlg.Chosen();
  if (chosen.empty() || !doc_->SetCell(x, y, chosen)) return;
  last_placed_ = chosen;
}

void CMapView::PlaceNextInSeries(int x, int y) {
  if (!doc_) return;
  const std::optional<std::string> next = doc_->NextInSeries(last_placed_, x, y);
  if (!next || !doc_->SetCell(x, y, *next)) return;
  // Moves on only after the cell was set, so a failed placement does not skip a name.
  last_placed_ = *next;
}

void CMapView::ResizeMap() {
  if (!doc_) return;
  CMapResizeDlg dlg(doc_->Map(), this);
  if (dlg.exec() != QDialog::Accepted || !doc_) return;
  // The qualified name is needed because the member function hides the free one. That function
  // works on the map directly, so the document is told afterwards.
  if (!tervalon::ResizeMap(doc_->Map(), dlg.Borders())) return;
  doc_->CellsChanged();
}

void CMapView::Print() {
  if (!doc_) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dlg(&printer, this);
  if (dlg.exec() != QDialog::Accepted || !doc_) return;
  PrintMap(printer, doc_->Map());
}

void CMapView::PrintPreview() {
  if (!doc_) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer, this);
  // The preview may ask for the page more than once while it is open, so the document is tested
  // each time.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
    if (doc_) PrintMap(*p, doc_->Map());
  });
  preview.exec();
}

}  // namespace tervalon::gui
