#include "gui/display/view_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "core/display/colour_mapping.h"
#include "core/display/view_layout.h"
#include "gui/display/view_doc.h"

namespace tervalon::gui {

CMainViewView::CMainViewView(CViewDoc* doc, QWidget* parent) : CTervDataView(parent), doc_(doc) {
  viewport()->setAutoFillBackground(false);
  if (doc_) {
    connect(doc_, &CTervalonDoc::ContentChanged, this, &CMainViewView::ContentChanged);
    // A view shown for the first time fits its bounds to the readings (when its settings ask for
    // it); that is no change of the document.
    if (doc_->Grid().AutoRange(doc_->Settings())) doc_->Grid().colours_stale = 1;
  }
  UpdateScrollSizes();
}

CViewDoc* CMainViewView::Document() const {
  return doc_;
}

int CMainViewView::CellSize() const {
  return doc_ ? std::max<int>(1, doc_->Settings().cell_size) : 1;
}

QSize CMainViewView::CellPixels() const {
  const int c = CellSize();
  if (!doc_) return {c, c};
  const AspectMultipliers m = AspectOf(doc_->Grid().read_per_h_unit_adj, doc_->Grid().read_per_v_unit_adj);
  return {c * m.mx, c * m.my};
}

void CMainViewView::UpdateScrollSizes() {
  const QSize cell = CellPixels();
  const QSize total =
      doc_ ? QSize(doc_->Grid().Width() * cell.width(), doc_->Grid().Height() * cell.height()) : QSize();
  SetScrollSizes(total, viewport()->size(), cell);
}

void CMainViewView::ContentChanged() {
  image_current_ = false;
  UpdateScrollSizes();
  viewport()->update();
}

void CMainViewView::resizeEvent(QResizeEvent* event) {
  CTervDataView::resizeEvent(event);
  UpdateScrollSizes();
}

bool CMainViewView::IsOverCell(QPoint viewport_pos) const {
  if (!doc_) return false;
  const QPoint p = viewport_pos + ScrollPosition();
  const QSize cell = CellPixels();
  return p.x() >= 0 && p.y() >= 0 && p.x() < doc_->Grid().Width() * cell.width() &&
         p.y() < doc_->Grid().Height() * cell.height();
}

void CMainViewView::RefreshColours() {
  if (!doc_) return;
  if (Recolour(doc_->Grid(), doc_->Settings())) image_current_ = false;
  if (!image_current_) RebuildImage();
}

void CMainViewView::RebuildImage() {
  const DataGrid& grid = doc_->Grid();
  image_current_ = true;
  if (!grid.HasCells()) {
    cells_ = QImage();
    return;
  }
  if (cells_.width() != grid.Width() || cells_.height() != grid.Height() || cells_.format() != QImage::Format_RGB32)
    cells_ = QImage(grid.Width(), grid.Height(), QImage::Format_RGB32);
  if (cells_.isNull()) return;  // no memory: nothing to show
  const std::span<const DataPoint> points = grid.Cells();
  for (int y = 0; y < grid.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(cells_.scanLine(y));
    const DataPoint* row = points.data() + static_cast<size_t>(y) * static_cast<size_t>(grid.Width());
    for (int x = 0; x < grid.Width(); ++x) line[x] = 0xFF000000u | row[x].colour;
  }
}

void CMainViewView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect exposed = event->rect();
  painter.fillRect(exposed, palette().color(QPalette::Base));
  if (!doc_) return;
  RefreshColours();
  if (cells_.isNull()) return;
  const int cw = CellPixels().width(), ch = CellPixels().height();
  // The cells that touch the exposed part, in sheet coordinates.
  const QRect sheet = exposed.translated(ScrollPosition());
  const int x0 = std::max(0, sheet.left() / cw);
  const int y0 = std::max(0, sheet.top() / ch);
  const int x1 = std::min(cells_.width() - 1, sheet.right() / cw);
  const int y1 = std::min(cells_.height() - 1, sheet.bottom() / ch);
  if (x0 > x1 || y0 > y1) return;
  const QRect source(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  const QRect target(QPoint(x0 * cw, y0 * ch) - ScrollPosition(), QSize(source.width() * cw, source.height() * ch));
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, cells_, source);
}

}  // namespace tervalon::gui
