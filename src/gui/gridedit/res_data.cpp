#include "gui/gridedit/res_data.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "core/model/options_block.h"
#include "gui/gridedit/res_data_doc.h"

namespace tervalon::gui {

namespace {

constexpr int kAutoScrollMs = 50;
constexpr int kNumberOffset = 5;  // column numbers start 5 below the top, row numbers 5 from the left
constexpr double kSmallestNumberPoints = 5.0;
constexpr int kSmallestNumberPixels = 7;

QRect ToQRect(const SheetRect& r) {
  return {r.left, r.top, r.width, r.height};
}

}  // namespace

CResData::CResData(CResDataDoc* doc, QWidget* parent) : CTervDataView(parent), doc_(doc) {
  auto_scroll_.setInterval(kAutoScrollMs);
  connect(&auto_scroll_, &QTimer::timeout, this, &CResData::AutoScroll);
  if (doc_) connect(doc_, &CTervalonDoc::ContentChanged, this, &CResData::ContentChanged);
  ContentChanged();
}

int CResData::DecimalPlaces() const {
  return doc_ && doc_->Context() ? std::clamp(static_cast<int>(doc_->AppOptions().data_dp), 0, 2) : 1;
}

QString CResData::CellText(int x, int y) const {
  if (!doc_) return {};
  return QString::fromStdString(tervalon::CellText(doc_->Grid().GetValue(x, y), DecimalPlaces()));
}

SpreadsheetLayout CResData::Layout() const {
  return doc_ ? SpreadsheetLayout(doc_->Grid().Width(), doc_->Grid().Height()) : SpreadsheetLayout(0, 0);
}

SheetPoint CResData::SheetAt(QPoint viewport_pos) const {
  const QPoint p = viewport_pos + ScrollPosition();
  return {p.x(), p.y()};
}

void CResData::ContentChanged() {
  const SpreadsheetLayout layout = Layout();
  const SheetScrollSizes sizes = layout.ScrollSizes();
  SetScrollSizes({sizes.total.width, sizes.total.height}, {sizes.page.width, sizes.page.height},
                 {sizes.line.width, sizes.line.height});
  const CellSpan& s = selection_.Span();
  if (!s.IsEmpty() && (s.x1 >= layout.Columns() || s.y1 >= layout.Rows())) selection_.Clear();
  viewport()->update();
}

bool CResData::IsOverCell(QPoint viewport_pos) const {
  SheetPoint cell;
  return Layout().CellAt(SheetAt(viewport_pos), cell);
}

void CResData::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
  const QPoint origin = ScrollPosition();
  painter.translate(-origin);
  Draw(painter, event->rect().translated(origin));
}

void CResData::Draw(QPainter& painter, const QRect& area) const {
  if (!doc_) return;
  const DataGrid& grid = doc_->Grid();
  const SpreadsheetLayout layout = Layout();
  const IndexRange columns = layout.VisibleColumns(area.left(), area.width());
  const IndexRange rows = layout.VisibleRows(area.top(), area.height());
  const QPalette& pal = palette();
  constexpr int kW = SpreadsheetLayout::kCellWidth;
  constexpr int kH = SpreadsheetLayout::kCellHeight;
  constexpr int kMargin = SpreadsheetLayout::kMargin;
  constexpr int kTextFlags = Qt::AlignCenter | Qt::TextDontClip;

  // Column numbers above the columns, row numbers beside the rows.
  painter.setPen(pal.color(QPalette::Text));
  if (area.top() < kMargin) {
    for (int x = columns.first; x <= columns.last; ++x) {
      painter.drawText(QRect(SpreadsheetLayout::ColumnLeft(x), kNumberOffset, kW, kMargin - kNumberOffset),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, QString::number(x + 1));
    }
  }
  if (area.left() < kMargin && !rows.IsEmpty()) {
    // Row numbers of four and more digits would run into the first column: the font shrinks for
    // the whole sheet (by its largest number, so it does not change while scrolling).
    painter.save();
    QFont font = painter.font();
    const int widest = QFontMetrics(font).horizontalAdvance(QString::number(layout.Rows()));
    const int room = kMargin - kNumberOffset - 1;
    if (widest > room) {
      if (font.pointSizeF() > 0) {
        font.setPointSizeF(std::max(font.pointSizeF() * room / widest, kSmallestNumberPoints));
      } else {
        font.setPixelSize(std::max(font.pixelSize() * room / widest, kSmallestNumberPixels));
      }
      painter.setFont(font);
    }
    for (int y = rows.first; y <= rows.last; ++y) {
      painter.drawText(QRect(kNumberOffset, SpreadsheetLayout::RowTop(y), kMargin - kNumberOffset, kH),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, QString::number(y + 1));
    }
    painter.restore();
  }
  if (columns.IsEmpty() || rows.IsEmpty()) return;

  // The selection first, so that lines and numbers stay on top of it.
  const CellSpan& sel = selection_.Span();
  if (!sel.IsEmpty()) {
    const int x0 = std::max(sel.x0, columns.first);
    const int x1 = std::min(sel.x1, columns.last);
    const int y0 = std::max(sel.y0, rows.first);
    const int y1 = std::min(sel.y1, rows.last);
    if (x0 <= x1 && y0 <= y1) {
      painter.fillRect(QRect(QPoint(SpreadsheetLayout::ColumnLeft(x0), SpreadsheetLayout::RowTop(y0)),
                             QPoint(SpreadsheetLayout::ColumnLeft(x1 + 1) - 1, SpreadsheetLayout::RowTop(y1 + 1) - 1)),
                       pal.color(QPalette::Highlight));
    }
  }

  const int left = SpreadsheetLayout::ColumnLeft(columns.first);
  const int right = SpreadsheetLayout::ColumnLeft(columns.last + 1);
  const int top = SpreadsheetLayout::RowTop(rows.first);
  const int bottom = SpreadsheetLayout::RowTop(rows.last + 1);
  painter.setPen(pal.color(QPalette::Dark));
  for (int x = columns.first; x <= columns.last + 1; ++x) {
    const int lx = SpreadsheetLayout::ColumnLeft(x);
    painter.drawLine(lx, top, lx, bottom);
  }
  for (int y = rows.first; y <= rows.last + 1; ++y) {
    const int ly = SpreadsheetLayout::RowTop(y);
    painter.drawLine(left, ly, right, ly);
  }

  const int decimals = DecimalPlaces();
  const QColor text = pal.color(QPalette::Text);
  const QColor selected_text = pal.color(QPalette::HighlightedText);
  for (int y = rows.first; y <= rows.last; ++y) {
    for (int x = columns.first; x <= columns.last; ++x) {
      const CellValue cell = grid.GetValue(x, y);
      if (cell.state == kCellEmpty) continue;
      painter.setPen(sel.Contains(x, y) ? selected_text : text);
      painter.drawText(ToQRect(SpreadsheetLayout::CellRect(x, y)), kTextFlags,
                       QString::fromStdString(tervalon::CellText(cell, decimals)));
    }
  }
}

void CResData::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    CTervDataView::mousePressEvent(event);
    return;
  }
  drag_pos_ = event->position().toPoint();
  if (selection_.Press(Layout(), SheetAt(drag_pos_))) viewport()->update();
}

void CResData::mouseMoveEvent(QMouseEvent* event) {
  if (!selection_.Dragging()) return;
  DragTo(event->position().toPoint());
  if (viewport()->rect().contains(drag_pos_)) {
    auto_scroll_.stop();
  } else if (!auto_scroll_.isActive()) {
    auto_scroll_.start();
  }
}

void CResData::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !selection_.Dragging()) return;
  auto_scroll_.stop();
  drag_pos_ = event->position().toPoint();
  if (selection_.Release(Layout(), SheetAt(drag_pos_))) viewport()->update();
}

void CResData::DragTo(QPoint viewport_pos) {
  drag_pos_ = viewport_pos;
  if (selection_.Move(Layout(), SheetAt(viewport_pos))) viewport()->update();
}

void CResData::AutoScroll() {
  if (!selection_.Dragging()) {
    auto_scroll_.stop();
    return;
  }
  const QRect view = viewport()->rect();
  if (drag_pos_.x() < view.left()) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (drag_pos_.x() > view.right()) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (drag_pos_.y() < view.top()) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (drag_pos_.y() > view.bottom()) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  DragTo(drag_pos_);
}

}  // namespace tervalon::gui
