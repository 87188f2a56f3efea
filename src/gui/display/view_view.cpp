/*
 * Paints a view document's window and turns mouse and wheel input into selection, measuring, edge
 * correction, paste and magnification. A paint builds a fresh ViewLayout, scrolls the painter and
 * draws from a small cell image that is brought up to date first. Mouse handlers add the scroll
 * position to the viewport position, so clicks and drawing share the layout's units, and then act
 * by the current pointer mode. While a worker holds the document, the frozen flag makes the event
 * handlers return early and paints show a stored picture instead.
 */
#include "gui/display/view_view.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>

#include "core/display/colour_mapping.h"
#include "core/display/view_grid_rules.h"
#include "core/filters/edge_correction.h"
#include "core/model/options_block.h"
#include "gui/display/view_doc.h"
#include "gui/filters/edge_correction_click.h"
#include "gui/filters/paste_placement.h"
#include "gui/model/doc_context.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

namespace {

// The right and bottom edges count as exclusive: a Rect from 2 to 10 becomes 8 wide.
QRect ToQRect(const Rect& r) {
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The cells of one run of columns (rows) that meet device positions [from, to).
struct Span {
  int first = 0;
  // Both ends are inclusive, so a last below first means no cells, and the default is empty.
  int last = -1;
};
// Positions are clamped to the block at both ends. A block of 5 cells of size 4, first cell 10,
// starting at 100, seen through [106, 113), gives first = 10 + 6 / 4 = 11 and last = 10 + 12 / 4 =
// 13. When from lies past the block's end, first comes out above last, which callers treat as
// empty.
Span VisibleCells(const CellBlock& block, int size, int from, int to) {
  Span s;
  s.first = block.first + std::max(0, (from - block.start) / size);
  s.last = block.first + block.count - 1;
  if (to - 1 >= block.start) s.last = std::min(s.last, block.first + (to - 1 - block.start) / size);
  return s;
}

}  // namespace

// Falls back to 4 when there is no screen or it reports no physical width, which also avoids
// dividing by zero. The division drops the fraction: 1920 pixels over 527 mm gives 3.
int ScreenUnitsPerMm(const QWidget* widget) {
  const QScreen* screen = widget ? widget->screen() : nullptr;
  if (!screen) return 4;
  const int mm = static_cast<int>(screen->physicalSize().width());
  if (mm <= 0) return 4;
  return std::max(1, screen->geometry().width() / mm);
}

CMainViewView::CMainViewView(CViewDoc* doc, QWidget* parent) : CTervDataView(parent), doc_(doc) {
  // Paints fill the exposed area themselves, so Qt need not fill the background first.
  viewport()->setAutoFillBackground(false);
  if (doc_) {
    connect(doc_, &CTervalonDoc::ContentChanged, this, &CMainViewView::ContentChanged);
    connect(doc_, &CViewDoc::WorkerStarted, this, &CMainViewView::Freeze);
    connect(doc_, &CViewDoc::WorkerEnded, this, &CMainViewView::Thaw);
    // A view shown for the first time fits its bounds to the readings (when its settings ask for
    // it); that is no change of the document.
    if (doc_->Grid().AutoRange(doc_->Settings())) doc_->Grid().colours_stale = 1;
  }
  UpdateScrollSizes();
}

CViewDoc* CMainViewView::Document() const {
  return doc_;
}

Prompter& CMainViewView::Prompt() const {
  return doc_ ? doc_->Prompt() : AppPrompter();
}

int CMainViewView::CellSize() const {
  // The document must not be read while frozen, so the size saved by Freeze stands in for the
  // setting.
  if (frozen_) return frozen_cell_size_;
  return doc_ ? EffectiveCellSize(doc_->Settings().cell_size) : 1;
}

// A cell size of 4 with multipliers 1 and 2 gives cells of 4 by 8 pixels. Without a document, or
// while frozen, the multipliers are left out because finding them means reading the grid.
QSize CMainViewView::CellPixels() const {
  const int c = CellSize();
  if (!doc_ || frozen_) return {c, c};
  const AspectMultipliers m = AspectOf(doc_->Grid().read_per_h_unit_adj, doc_->Grid().read_per_v_unit_adj);
  return {c * m.mx, c * m.my};
}

ViewLayout CMainViewView::Layout() const {
  static const DataGrid kEmpty;
  static const DisplaySettings kDefaults;
  static const OptionsBlock kNoOptions;
  return doc_ ? ViewLayout(doc_->Grid(), doc_->Settings(), doc_->AppOptions(), ScreenSurface(ScreenUnitsPerMm(this)))
              : ViewLayout(kEmpty, kDefaults, kNoOptions, ScreenSurface(ScreenUnitsPerMm(this)));
}

void CMainViewView::UpdateScrollSizes() {
  // Layout would read the document, which belongs to the worker now.
  if (frozen_) return;
  const Extent e = Layout().ScrollExtent();
  SetScrollSizes(QSize(e.width, e.height), viewport()->size(), CellPixels());
}

void CMainViewView::Freeze() {
  // A repeated start signal keeps the first picture; grabbing again would only copy the frozen
  // one.
  if (frozen_) return;
  // The size and the picture must both be taken before frozen_ is set. After that CellSize returns
  // frozen_cell_size_ itself, and the paint that grab triggers would draw the old stored picture.
  frozen_cell_size_ = CellSize();
  frozen_picture_ = viewport()->grab();  // drawn now, while the document may still be read
  frozen_ = true;
}

void CMainViewView::Thaw() {
  frozen_ = false;
  frozen_picture_ = QPixmap();
}

// Only marks the cell image as out of date; the rebuild waits for the next paint, so several
// changes in a row cost one rebuild. The scroll range is updated at once because the grid's size
// or the settings may differ.
void CMainViewView::ContentChanged() {
  image_current_ = false;
  UpdateScrollSizes();
  viewport()->update();
  emit CommandsChanged();
}

void CMainViewView::resizeEvent(QResizeEvent* event) {
  CTervDataView::resizeEvent(event);
  UpdateScrollSizes();
}

bool CMainViewView::IsOverCell(QPoint viewport_pos) const {
  if (!doc_ || frozen_ || !doc_->Grid().HasCells()) return false;
  const QPoint p = viewport_pos + ScrollPosition();
  return Layout().CellAt(p.x(), p.y()).inside;
}

// The image is rebuilt for either of two reasons: Recolour reports new colours, or the flag was
// already cleared by ContentChanged. Otherwise a repaint reuses the image as it is.
void CMainViewView::RefreshColours() {
  if (!doc_ || frozen_) return;
  if (Recolour(doc_->Grid(), doc_->Settings())) image_current_ = false;
  if (!image_current_) RebuildImage();
}

void CMainViewView::RebuildImage() {
  const DataGrid& grid = doc_->Grid();
  // Set ahead of the early returns, so an empty grid or a failed allocation is not tried again at
  // each paint but waits until the content or colours change.
  image_current_ = true;
  if (!grid.HasCells()) {
    cells_ = QImage();
    return;
  }
  // The existing buffer is reused while its size and format still fit.
  if (cells_.width() != grid.Width() || cells_.height() != grid.Height() || cells_.format() != QImage::Format_RGB32)
    cells_ = QImage(grid.Width(), grid.Height(), QImage::Format_RGB32);
  if (cells_.isNull()) return;  // no memory: nothing to show
  const std::span<const DataPoint> points = grid.Cells();
  for (int y = 0; y < grid.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(cells_.scanLine(y));
    // Cells are stored row by row: in a grid 300 wide, column 5 of row 2 is point 605. Widening
    // before the multiplication keeps large grids from overflowing int.
    const DataPoint* row = points.data() + static_cast<size_t>(y) * static_cast<size_t>(grid.Width());
    // The top byte is filled because RGB32 pixels carry 0xFF there; a colour of 0x00FF8000 is
    // stored as 0xFFFF8000.
    for (int x = 0; x < grid.Width(); ++x) line[x] = 0xFF000000u | row[x].colour;
  }
}

// ---------------------------------------------------------------- drawing

void CMainViewView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect exposed = event->rect();
  // Nothing below this branch may run while frozen, since the layout and the drawing both read the
  // document.
  if (frozen_) {
    painter.fillRect(exposed, Qt::white);
    painter.drawPixmap(0, 0, frozen_picture_);
    return;
  }
  const QPoint scroll = ScrollPosition();
  // From here the painter works in layout units, so the exposed part has to move the other way:
  // with the view scrolled down by 200, viewport rows 0 to 50 are layout rows 200 to 250.
  painter.translate(-scroll);
  const ViewLayout layout = Layout();
  // The screen in use decides the units per millimetre, so the extent follows it.
  const Extent e = layout.ScrollExtent();
  SetScrollSizes(QSize(e.width, e.height), viewport()->size(), CellPixels());
  Draw(painter, layout, exposed.translated(scroll));
}

// Paints back to front: white ground, ticks, cells, then the information block. Colours are
// refreshed here, so a caller other than a window paint also gets current ones.
void CMainViewView::Draw(QPainter& painter, const ViewLayout& layout, const QRect& area) {
  painter.fillRect(area, Qt::white);
  if (!doc_) return;
  RefreshColours();
  painter.save();
  // Cells at the edge of the area are drawn whole, and the clip cuts off what sticks out.
  painter.setClipRect(area);
  painter.setPen(QPen(Qt::black, 1));
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const Line& l : layout.TickLines()) {
    // The corners are sorted because a line may run in either direction. QRect takes them as
    // inclusive, so a vertical line from y 10 to y 2 gets a box 1 wide and 9 high, which can still
    // intersect the area.
    const QRect bounds =
        QRect(QPoint(std::min(l.x0, l.x1), std::min(l.y0, l.y1)), QPoint(std::max(l.x0, l.x1), std::max(l.y0, l.y1)));
    if (bounds.intersects(area)) painter.drawLine(l.x0, l.y0, l.x1, l.y1);
  }
  DrawCells(painter, layout, area);
  if (layout.ShowsInformation()) DrawInformation(painter, layout);
  painter.restore();
}

void CMainViewView::DrawCells(QPainter& painter, const ViewLayout& layout, const QRect& area) {
  if (cells_.isNull()) return;
  const int cw = layout.CellWidth(), ch = layout.CellHeight();
  // These ends are exclusive; QRect::right() and bottom() would be one less.
  const int x_end = area.left() + area.width(), y_end = area.top() + area.height();
  const std::vector<CellBlock> columns = layout.ColumnBlocks(area.left(), x_end);
  const std::vector<CellBlock> rows = layout.RowBlocks(area.top(), y_end);
  if (columns.empty() || rows.empty()) return;

  // The visible part of the selection, highlighted: each cell's red component only.
  QImage red;
  QRect red_cells;
  if (selection_.HasSelection() && !selection_.Modified()) {
    // The first and last visible blocks bound the visible cells, so the highlight image covers no
    // more than the part of the selection on screen.
    const Span cx0 = VisibleCells(columns.front(), cw, area.left(), x_end);
    const Span cx1 = VisibleCells(columns.back(), cw, area.left(), x_end);
    const Span ry0 = VisibleCells(rows.front(), ch, area.top(), y_end);
    const Span ry1 = VisibleCells(rows.back(), ch, area.top(), y_end);
    const SelectionRect& s = selection_.Selection();
    // QRect corners are inclusive, as are the selection's edges here. The last intersection keeps
    // the copy inside the image.
    red_cells = QRect(QPoint(cx0.first, ry0.first), QPoint(cx1.last, ry1.last))
                    .intersected(QRect(QPoint(s.left, s.top), QPoint(s.right, s.bottom)))
                    .intersected(cells_.rect());
    if (!red_cells.isEmpty()) {
      // Works on a copy, so cells_ keeps the plain colours and the highlight can go without a
      // rebuild.
      red = cells_.copy(red_cells);
      for (int y = 0; y < red.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(red.scanLine(y));
        for (int x = 0; x < red.width(); ++x) line[x] = 0xFF000000u | HighlightColour(line[x]);
      }
    }
  }

  for (const CellBlock& cb : columns) {
    const Span xs = VisibleCells(cb, cw, area.left(), x_end);
    if (xs.last < xs.first) continue;
    for (const CellBlock& rb : rows) {
      const Span ys = VisibleCells(rb, ch, area.top(), y_end);
      if (ys.last < ys.first) continue;
      const QRect source(QPoint(xs.first, ys.first), QPoint(xs.last, ys.last));
      // The first visible cell is placed by its offset within the block: with the block at 100,
      // first cell 10, first visible cell 12 and cells 4 wide, x is 108.
      const QPoint at(cb.start + (xs.first - cb.first) * cw, rb.start + (ys.first - rb.first) * ch);
      // One image pixel grows into one cell of cw by ch device pixels.
      painter.drawImage(QRect(at, QSize(source.width() * cw, source.height() * ch)), cells_, source);
      // Without a highlight red_cells is empty, so this intersection is empty too and red is not
      // touched.
      const QRect lit = source.intersected(red_cells);
      if (lit.isEmpty()) continue;
      const QPoint lit_at(at.x() + (lit.left() - source.left()) * cw, at.y() + (lit.top() - source.top()) * ch);
      // The highlight image begins at the top left of red_cells, so the source is shifted from
      // grid cells to its own pixels.
      painter.drawImage(QRect(lit_at, QSize(lit.width() * cw, lit.height() * ch)), red,
                        lit.translated(-red_cells.topLeft()));
    }
  }
}

void CMainViewView::DrawInformation(QPainter& painter, const ViewLayout& layout) {
  const int dpi = std::max(1, painter.device()->logicalDpiX());
  const InformationBlock info = layout.Information(doc_->Name(), dpi);
  auto line = [&](const Line& l) { painter.drawLine(l.x0, l.y0, l.x1, l.y1); };
  painter.setPen(QPen(Qt::black, 1));
  line(info.separator);
  for (const Line& l : info.north_arrow) line(l);
  for (const Line& l : info.scale_bar) line(l);
  for (const InfoSwatch& s : info.swatches) painter.fillRect(ToQRect(s.rect), QColor(QRgb(0xFF000000u | s.colour)));
  const Rect& f = info.colour_bar_frame;
  painter.setBrush(Qt::NoBrush);
  // An outline drawn with a pen one pixel wide also covers the right and bottom edge positions,
  // unlike a fill of the same rectangle.
  painter.drawRect(QRect(f.left, f.top, f.right - f.left, f.bottom - f.top));

  QFont font(QStringLiteral("Arial"));
  // Tenths of a point at the device's resolution, as pixels of this device.
  font.setPixelSize(std::max(1, (info.font_tenths_of_point * dpi + 360) / 720));
  painter.setFont(font);
  constexpr int kRoom = 4000;  // wide enough for any of the texts
  for (const InfoText& t : info.texts) {
    const QString text = QString::fromStdString(t.text);
    // The text's x is its left edge, right edge or centre, so the box is laid to the matching
    // side: right-aligned text at 500 gets a box from -3500 to 500.
    switch (t.align) {
      case TextAlign::kLeft:
        painter.drawText(QRect(t.x, t.y, kRoom, kRoom), Qt::AlignLeft | Qt::AlignTop, text);
        break;
      case TextAlign::kRight:
        painter.drawText(QRect(t.x - kRoom, t.y, kRoom, kRoom), Qt::AlignRight | Qt::AlignTop, text);
        break;
      case TextAlign::kCentre:
        painter.drawText(QRect(t.x - kRoom / 2, t.y, kRoom, kRoom), Qt::AlignHCenter | Qt::AlignTop, text);
        break;
    }
  }
}

// ---------------------------------------------------------------- pointer

void CMainViewView::mousePressEvent(QMouseEvent* event) {
  if (!doc_ || frozen_) return;
  const QPoint p = event->position().toPoint() + ScrollPosition();
  if (event->button() == Qt::RightButton) {
    // A right click first cancels a pointer mode in progress; the menu opens only when there is
    // none.
    if (GetMode() != 0) {
      SetMode(0);
    } else {
      ShowPopup(event->globalPosition().toPoint());
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const ViewLayout layout = Layout();
  switch (GetMode()) {
    case 0: {
      const Qt::KeyboardModifiers keys = event->modifiers();
      // Every press ends the highlight pause of a selection that a command left unhighlighted.
      const bool was_unlit = selection_.Modified();
      const bool changed = selection_.Press(layout, p.x(), p.y(), keys & Qt::ShiftModifier, keys & Qt::ControlModifier);
      if (changed || was_unlit) viewport()->update();
      if (changed) emit CommandsChanged();
      break;
    }
    case kModeAngleFirst:
    case kModeAngleSecond:
    case kModeDistanceFirst:
    case kModeDistanceSecond:
      MeasureClick(p, layout);
      break;
    case kModeEdgeFirst:
    case kModeEdgeSecond: {
      const CellHit hit = layout.CellAt(p.x(), p.y());
      // A click outside the cells is passed on as (-1, -1) rather than ignored, unlike in
      // measuring.
      const QPoint cell = hit.inside ? QPoint(hit.column, hit.row) : QPoint(-1, -1);
      if (GetMode() == kModeEdgeFirst) {
        edge_first_ = cell;
        SetMode(kModeEdgeSecond);
        break;
      }
      // Shift keeps the mode, so one square after another can be corrected.
      SetMode(event->modifiers() & Qt::ShiftModifier ? kModeEdgeFirst : 0);
      // The mode has already moved on, so whatever the outcome, the next click does not count as a
      // second click of this pair.
      if (RunEdgeCorrectionClick(*doc_, {edge_first_.x(), edge_first_.y()}, {cell.x(), cell.y()}, Prompt()))
        emit CommandsChanged();
      break;
    }
    case kModePaste:
    case kModeTransparentPaste: {
      const ViewClipboard* clip = doc_->Context() ? doc_->Context()->Clipboard() : nullptr;
      if (!clip) {
        SetMode(0);
        break;
      }
      // A click off the grid leaves the paste mode on for another try; any other result ends it.
      if (PlaceClipboard(*doc_, layout, *clip, p, GetMode() == kModeTransparentPaste, event->modifiers(), Prompt()) !=
          PlacementResult::kOffTheGrid) {
        SetMode(0);
        emit CommandsChanged();
      }
      break;
    }
    default:
      break;
  }
}

void CMainViewView::mouseMoveEvent(QMouseEvent* event) {
  if (!doc_ || frozen_) return;
  const QPoint p = event->position().toPoint() + ScrollPosition();
  if (selection_.Dragging()) {
    if (selection_.Move(Layout(), doc_->Order(), p.x(), p.y())) {
      viewport()->update();
      emit CommandsChanged();
    }
  }
  // Comes after the drag step, so the text describes the selection as just changed.
  ShowStatus(p);
}

void CMainViewView::mouseReleaseEvent(QMouseEvent* event) {
  if (!doc_ || frozen_ || event->button() != Qt::LeftButton || !selection_.Dragging()) return;
  const QPoint p = event->position().toPoint() + ScrollPosition();
  if (selection_.Release(p.x(), p.y())) {
    viewport()->update();
    emit CommandsChanged();
  }
}

void CMainViewView::wheelEvent(QWheelEvent* event) {
  if (frozen_) {
    // Accepting the event without acting keeps the frozen view from scrolling.
    event->accept();
    return;
  }
  const QPoint delta = event->angleDelta();
  // Some platforms turn a vertical wheel with Shift into a horizontal one.
  const int turn = delta.y() != 0 ? delta.y() : delta.x();
  if (const int step = WheelMagnificationStep(turn, event->modifiers() & Qt::ShiftModifier)) {
    StepMagnification(step);
    event->accept();
    return;
  }
  // A Shift turn too small for a magnification step is swallowed, so it does not scroll the view
  // instead.
  if (event->modifiers() & Qt::ShiftModifier) {
    event->accept();
    return;
  }
  CTervDataView::wheelEvent(event);
}

// Expects p in layout units, with the scroll position already added.
void CMainViewView::ShowStatus(QPoint p) {
  const ViewLayout layout = Layout();
  const CellHit hit = layout.CellAt(p.x(), p.y());
  const GridShape& g = layout.Shape();
  const std::string physical =
      PhysicalStatusText(doc_->Settings(), g.width, g.height, g.read_h_adj, g.read_v_adj, hit.column, hit.row);
  status_ = QString::fromStdString(
      tervalon::StatusText(layout, doc_->Grid(), selection_.Selection(), p.x(), p.y(), physical));
  emit StatusTextChanged(status_);
}

// The first click stores its point and moves to the second mode; the second click ends the mode
// before its message is shown. Points are kept in scrolled units, so scrolling between the two
// clicks does not alter the result.
void CMainViewView::MeasureClick(QPoint p, const ViewLayout& layout) {
  if (!layout.CellAt(p.x(), p.y()).inside) return;  // clicks off the grid are ignored
  switch (GetMode()) {
    case kModeAngleFirst:
      first_point_ = p;
      SetMode(kModeAngleSecond);
      break;
    case kModeDistanceFirst:
      first_point_ = p;
      SetMode(kModeDistanceSecond);
      break;
    case kModeAngleSecond:
      SetMode(0);
      Prompt().Message(AngleText(tervalon::MeasureAngle(first_point_.x(), first_point_.y(), p.x(), p.y())));
      break;
    case kModeDistanceSecond:
      SetMode(0);
      Prompt().Message(
          DistanceText(tervalon::MeasureDistance(layout, first_point_.x(), first_point_.y(), p.x(), p.y())));
      break;
    default:
      break;
  }
}

void CMainViewView::ShowPopup(QPoint global_pos) {
  QMenu popup(this);
  popup.setObjectName(PopupName());
  // The Display menu's command (the view command set's), so both run one dialog on this document.
  if (QAction* settings = window()->findChild<QAction*>(QStringLiteral("displaySettings")))
    popup.addAction(QStringLiteral("Display Settings"), settings, &QAction::trigger);
  popup.addAction(QStringLiteral("Image Information"), this, &CMainViewView::ImageInformation);
  QAction* selection =
      popup.addAction(QStringLiteral("Selection Information"), this, &CMainViewView::SelectionInformation);
  selection->setEnabled(selection_.HasSelection());
  popup.exec(global_pos);
}

}  // namespace tervalon::gui
