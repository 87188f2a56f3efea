/*
 * Keeps a view's scroll bars and pointer image in step with its content, its mode and the mouse.
 * SetMode builds the mode's cursor once; mouse moves and scrolling then lead to UpdateCursor,
 * which asks the derived view's IsOverCell and touches the viewport's cursor only when the answer
 * differs from shown_. The derived view gives its extents through SetScrollSizes, and the ranges
 * are worked out again on each resize. Keys only move the scroll bars, whose changes come back
 * through scrollContentsBy.
 */
#include "gui/display/terv_data_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>

namespace tervalon::gui {

namespace {

// The cursor image is 32 pixels square. The cross-hair is centred on pixel (9, 9) and ends at
// 18.5, which leaves the right and bottom of the image for the numeral and the sign.
constexpr int kCursorSide = 32;
constexpr QPoint kHotSpot{9, 9};

// Draws the path twice: a wide white halo, then the black stroke, so the pointer shows on dark
// and light cells alike.
void Stroke(QPainter& p, const QPainterPath& path, bool fill = false) {
  // The brush is cleared first so that the halo stays an outline, even when an earlier filled
  // stroke left a black brush on the same painter.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawPath(path);
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  if (fill) p.setBrush(Qt::black);
  p.drawPath(path);
}

// Each line begins with its own moveTo, so lines that do not touch are not joined. The coordinates
// end in .5 to run through pixel centres.
QPainterPath Lines(std::initializer_list<QLineF> lines) {
  QPainterPath path;
  for (const QLineF& l : lines) {
    path.moveTo(l.p1());
    path.lineTo(l.p2());
  }
  return path;
}

// The numerals 1 and 2 in the top right corner: which click of a two-click mode is next.
QPainterPath Numeral(int n) {
  if (n == 1) return Lines({{27.5, 2.5, 27.5, 11.5}, {25.5, 4.5, 27.5, 2.5}});
  return Lines({{24.5, 2.5, 29.5, 2.5},
                {29.5, 2.5, 29.5, 6.5},
                {29.5, 6.5, 24.5, 6.5},
                {24.5, 6.5, 24.5, 11.5},
                {24.5, 11.5, 29.5, 11.5}});
}

// The sign of each mode, in the bottom right quarter.
QPainterPath Sign(int key, bool& filled) {
  // Reset before the switch, so only the paste sign is filled. A key without a sign gives an empty
  // path, which draws nothing.
  filled = false;
  QPainterPath path;
  switch (key) {
    case CTervDataView::kModePaste:  // a solid block: the clipboard's cells
      path.addRect(QRectF(18.5, 19.5, 11, 9));
      filled = true;
      break;
    case CTervDataView::kModeTransparentPaste:  // a hollow block: only its valid cells land
      path.addRect(QRectF(18.5, 19.5, 11, 9));
      path.moveTo(18.5, 28.5);
      path.lineTo(29.5, 19.5);
      break;
    case CTervDataView::kModeAngleFirst:
    case CTervDataView::kModeAngleSecond:  // two arms meeting at a corner
      path = Lines({{18.5, 29.5, 30.5, 29.5}, {18.5, 29.5, 28.5, 18.5}});
      break;
    case CTervDataView::kModeEdgeFirst:
    case CTervDataView::kModeEdgeSecond:  // a block with one heavy edge
      path.addRect(QRectF(18.5, 18.5, 11, 11));
      path.addRect(QRectF(18.5, 18.5, 2, 11));
      break;
    case CTervDataView::kModeDistanceFirst:
    case CTervDataView::kModeDistanceSecond:  // a measured span with end marks
      path = Lines({{18.5, 24.5, 30.5, 24.5}, {18.5, 20.5, 18.5, 28.5}, {30.5, 20.5, 30.5, 28.5}});
      break;
    default:
      break;
  }
  return path;
}

// The two paste modes have no numeral and give 0, which ModeCursor takes as nothing to draw.
int NumeralOf(int key) {
  switch (key) {
    case CTervDataView::kModeAngleFirst:
    case CTervDataView::kModeEdgeFirst:
    case CTervDataView::kModeDistanceFirst:
      return 1;
    case CTervDataView::kModeAngleSecond:
    case CTervDataView::kModeEdgeSecond:
    case CTervDataView::kModeDistanceSecond:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

CTervDataView::CTervDataView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends move events only while a button is held, and the mode pointer would
  // not follow a plain move.
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::ArrowCursor);
}

bool CTervDataView::IsModeKey(int key) {
  return std::find(kModeKeys.begin(), kModeKeys.end(), key) != kModeKeys.end();
}

QCursor CTervDataView::ModeCursor(int key) {
  if (!IsModeKey(key)) return QCursor(Qt::ArrowCursor);
  QPixmap pixmap(kCursorSide, kCursorSide);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // The cross-hair, open at its centre so the point under it stays visible.
  const double c = kHotSpot.x() + 0.5;
  // With c = 9.5 each arm is 6 long, from 0.5 to 6.5 and from 12.5 to 18.5, with a gap of 6
  // between them.
  Stroke(p, Lines({{0.5, c, c - 3, c}, {c + 3, c, 18.5, c}, {c, 0.5, c, c - 3}, {c, c + 3, c, 18.5}}));
  bool filled = false;
  const QPainterPath sign = Sign(key, filled);
  Stroke(p, sign, filled);
  if (const int n = NumeralOf(key)) Stroke(p, Numeral(n));
  // Painting must end before the pixmap is handed to the cursor.
  p.end();
  return QCursor(pixmap, kHotSpot.x(), kHotSpot.y());
}

void CTervDataView::SetMode(int key) {
  if (IsModeKey(key)) {
    mode_ = key;
    mode_cursor_ = ModeCursor(key);
  } else {
    // The old mode_cursor_ may stay, since UpdateCursor uses it only while mode_ is not 0.
    mode_ = 0;
  }
  // -1 equals neither 0 nor a mode key, so the next UpdateCursor sets the cursor whatever was
  // shown before.
  shown_ = -1;
  UpdateCursorAtPointer();
}

QPoint CTervDataView::ScrollPosition() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CTervDataView::SetScrollSizes(QSize total, QSize page, QSize line) {
  total_ = total;
  page_ = page;
  line_ = line;
  UpdateScrollBars();
}

// The maximum is the part that does not fit: 1000 wide in a viewport of 400 scrolls from 0 to 600,
// and content that fits gives 0. Qt pulls the current value back into a range that has shrunk.
void CTervDataView::UpdateScrollBars() {
  const QSize view = viewport()->size();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  h->setRange(0, std::max(0, total_.width() - view.width()));
  h->setPageStep(page_.width());
  h->setSingleStep(line_.width());
  v->setRange(0, std::max(0, total_.height() - view.height()));
  v->setPageStep(page_.height());
  v->setSingleStep(line_.height());
}

// Runs on every mouse move, so it returns early while the pointer stays on the same kind of
// ground.
void CTervDataView::UpdateCursor(QPoint viewport_pos) {
  const int show = (mode_ != 0 && IsOverCell(viewport_pos)) ? mode_ : 0;
  if (show == shown_) return;
  shown_ = show;
  if (show != 0) {
    viewport()->setCursor(mode_cursor_);
  } else {
    viewport()->setCursor(Qt::ArrowCursor);
  }
}

// Once the pointer has left, the mapped screen position may lie outside the viewport, with
// negative coordinates too; IsOverCell must cope with those.
void CTervDataView::UpdateCursorAtPointer() {
  UpdateCursor(pointer_ ? *pointer_ : viewport()->mapFromGlobal(QCursor::pos()));
}

void CTervDataView::keyPressEvent(QKeyEvent* event) {
  // Keypad arrows carry KeypadModifier and still scroll. Any other modifier, such as Shift or
  // Ctrl, sends the key to the base class.
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  switch (event->key()) {
    case Qt::Key_PageUp:
      v->triggerAction(QAbstractSlider::SliderPageStepSub);
      break;
    case Qt::Key_PageDown:
      v->triggerAction(QAbstractSlider::SliderPageStepAdd);
      break;
    case Qt::Key_Home:
      h->setValue(h->minimum());
      v->setValue(v->minimum());
      break;
    case Qt::Key_End:
      h->setValue(h->maximum());
      v->setValue(v->maximum());
      break;
    case Qt::Key_Up:
      v->triggerAction(QAbstractSlider::SliderSingleStepSub);
      break;
    case Qt::Key_Down:
      v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      break;
    case Qt::Key_Left:
      h->triggerAction(QAbstractSlider::SliderSingleStepSub);
      break;
    case Qt::Key_Right:
      h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      break;
    default:
      // Returns at once, so the accept below does not claim a key this view has not used.
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

void CTervDataView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The ranges depend on the viewport's size, so they are set again here from the stored extents.
  UpdateScrollBars();
}

bool CTervDataView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    // Stored before the cursor is updated, so later calls without a position use this one. The
    // event still goes on to the base class, which passes it to the mouse handlers.
    pointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    UpdateCursor(*pointer_);
  } else if (event->type() == QEvent::Leave) {
    pointer_.reset();
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void CTervDataView::scrollContentsBy(int dx, int dy) {
  viewport()->scroll(dx, dy);
  // Scrolling puts another cell, or none, under a pointer that has not moved.
  UpdateCursorAtPointer();
}

}  // namespace tervalon::gui
