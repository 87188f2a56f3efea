#include "gui/display/view_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "core/display/colour_mapping.h"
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

void CMainViewView::UpdateScrollSizes() {
  const int c = CellSize();
  const QSize total = doc_ ? QSize(doc_->Grid().Width() * c, doc_->Grid().Height() * c) : QSize();
  SetScrollSizes(total, viewport()->size(), {c, c});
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
  const int c = CellSize();
  return p.x() >= 0 && p.y() >= 0 && p.x() < doc_->Grid().Width() * c && p.y() < doc_->Grid().Height() * c;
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
  const int c = CellSize();
  // The cells that touch the exposed part, in sheet coordinates.
  const QRect sheet = exposed.translated(ScrollPosition());
  const int x0 = std::max(0, sheet.left() / c);
  const int y0 = std::max(0, sheet.top() / c);
  const int x1 = std::min(cells_.width() - 1, sheet.right() / c);
  const int y1 = std::min(cells_.height() - 1, sheet.bottom() / c);
  if (x0 > x1 || y0 > y1) return;
  const QRect source(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  const QRect target(QPoint(x0 * c, y0 * c) - ScrollPosition(), source.size() * c);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, cells_, source);
}

}  // namespace tervalon::gui
