/*
 * Shows a data grid as a scrolling sheet of numbers and turns mouse, keyboard and menu input into
 * edits of that grid. Pointer positions go from viewport to sheet units, then to cells through a
 * layout built afresh from the grid's size. Commands on a block take their cells from the
 * selection, pass Confirm, and leave the edit to a grid function. When that function returns true,
 * Changed tells the document, whose ContentChanged signal comes back here to refresh scroll sizes,
 * selection and picture. Paste only sets a mode; the next left click on a cell places the
 * clipboard.
 */
#include "gui/gridedit/res_data.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <memory>

#include "core/display/view_doc_model.h"
#include "core/filters/cut_paste.h"
#include "core/model/options_block.h"
#include "core/platform/prompter.h"
#include "gui/gridedit/point_edit_dlg.h"
#include "gui/gridedit/res_data_doc.h"
#include "gui/gridedit/sheet_print.h"
#include "gui/gridedit/shift_cells_dlg.h"
#include "gui/model/doc_context.h"

namespace tervalon::gui {

namespace {

// Twenty scroll steps a second while a drag is held outside the viewport.
constexpr int kAutoScrollMs = 50;
constexpr int kNumberOffset = 5;  // column numbers start 5 below the top, row numbers 5 from the left
// Floors for the shrunken row numbers: points for a font sized in points, pixels for one sized in
// pixels.
constexpr double kSmallestNumberPoints = 5.0;
constexpr int kSmallestNumberPixels = 7;

QRect ToQRect(const SheetRect& r) {
  return {r.left, r.top, r.width, r.height};
}

// The keys that begin a reading typed into a cell.
bool StartsReading(const QKeyEvent& event) {
  // Keypad digits carry the keypad modifier and some keyboard layouts need Shift for digits, so
  // both are let through. Ctrl, Alt and Meta are refused, which leaves shortcuts to others.
  if ((event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier) return false;
  const QString text = event.text();
  // Keys that produce no character, such as the arrows, have an empty text and fail the size test.
  return text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char('-'));
}

}  // namespace

CResData::CResData(CResDataDoc* doc, QWidget* parent) : CTervDataView(parent), doc_(doc) {
  auto_scroll_.setInterval(kAutoScrollMs);
  connect(&auto_scroll_, &QTimer::timeout, this, &CResData::AutoScroll);
  if (doc_) connect(doc_, &CTervalonDoc::ContentChanged, this, &CResData::ContentChanged);
  // The signal comes only with a later change, so the first scroll sizes are set here.
  ContentChanged();
}

CResDataDoc* CResData::Document() const {
  return doc_;
}

int CResData::DecimalPlaces() const {
  // An option of 5 shows two decimals, one of -1 shows none.
  return doc_ && doc_->Context() ? std::clamp(static_cast<int>(doc_->AppOptions().data_dp), 0, 2) : 1;
}

ValueEditRange CResData::ValidRange() const {
  if (!doc_) return {};
  const InstrumentRecord& defaults = doc_->AppOptions().GridDefaults();
  return {defaults.imp_range_low, defaults.imp_range_high};
}

QString CResData::CellText(int x, int y) const {
  if (!doc_) return {};
  return QString::fromStdString(tervalon::CellText(doc_->Grid().GetValue(x, y), DecimalPlaces()));
}

SpreadsheetLayout CResData::Layout() const {
  // Made anew at each call, so it cannot lag behind a grid that changed size. Without a document
  // it has no cells, and hit tests and scroll sizes need no special case.
  return doc_ ? SpreadsheetLayout(doc_->Grid().Width(), doc_->Grid().Height()) : SpreadsheetLayout(0, 0);
}

SheetPoint CResData::SheetAt(QPoint viewport_pos) const {
  // A press at (10, 20) with the sheet scrolled by (100, 40) is sheet point (110, 60).
  const QPoint p = viewport_pos + ScrollPosition();
  return {p.x(), p.y()};
}

bool CResData::CellUnder(QPoint viewport_pos, SheetPoint& cell) const {
  return Layout().CellAt(SheetAt(viewport_pos), cell);
}

void CResData::ContentChanged() {
  const SpreadsheetLayout layout = Layout();
  const SheetScrollSizes sizes = layout.ScrollSizes();
  SetScrollSizes({sizes.total.width, sizes.total.height}, {sizes.page.width, sizes.page.height},
                 {sizes.line.width, sizes.line.height});
  const CellSpan& s = selection_.Span();
  // A selection that no longer fits is dropped, not cut. Only the far corner needs testing: one
  // ending in column index 19 goes as soon as the grid has 19 columns or fewer.
  if (!s.IsEmpty() && (s.x1 >= layout.Columns() || s.y1 >= layout.Rows())) selection_.Clear();
  if (current_cell_.x >= layout.Columns() || current_cell_.y >= layout.Rows()) current_cell_ = {-1, -1};
  viewport()->update();
}

void CResData::SetSelection(const CellSpan& span) {
  CellSpan s = span;
  selection_.Clear();
  // The copy is cut in place. If nothing of it lies on the grid the selection stays empty, and the
  // repaint and the signal below still go out.
  if (doc_ && ClipSpanToGrid(doc_->Grid(), s)) {
    // The selection is made as a drag makes it: from the first cell's corner to the last cell's
    // middle, two different points, so that a single cell is selected too.
    const SpreadsheetLayout layout = Layout();
    const SheetRect last = SpreadsheetLayout::CellRect(s.x1, s.y1);
    selection_.Press(layout, {SpreadsheetLayout::ColumnLeft(s.x0), SpreadsheetLayout::RowTop(s.y0)});
    selection_.Release(layout, {last.left + last.width / 2, last.top + last.height / 2});
  }
  viewport()->update();
  emit CommandsChanged();
}

// Writes `cell` only when it returns true. A selection of several cells gives false even if a cell
// was pressed on before, so typing cannot land on a cell the user is not looking at.
bool CResData::TypingCell(SheetPoint& cell) const {
  const CellSpan& s = selection_.Span();
  if (!s.IsEmpty()) {
    if (s.x0 != s.x1 || s.y0 != s.y1) return false;
    cell = {s.x0, s.y0};
    return true;
  }
  if (current_cell_.x < 0 || !doc_ || !doc_->Grid().Contains(current_cell_.x, current_cell_.y)) return false;
  cell = current_cell_;
  return true;
}

bool CResData::IsOverCell(QPoint viewport_pos) const {
  SheetPoint cell;
  return CellUnder(viewport_pos, cell);
}

// ---------------------------------------------------------------- drawing

SheetInk CResData::ScreenInk() const {
  // Read from the palette at each paint, so a change of colours is followed. The last value is
  // fill_selection; cell_text keeps its default of true.
  const QPalette& pal = palette();
  return {pal.color(QPalette::Text), pal.color(QPalette::HighlightedText), pal.color(QPalette::Dark),
          pal.color(QPalette::Highlight), true};
}

void CResData::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
  const QPoint origin = ScrollPosition();
  // The painter moves by minus the scroll offset and the dirty area by plus the same offset, so
  // both are in sheet units. Scrolled down by 300, viewport y 10 becomes sheet y 310, and Draw
  // needs to know nothing of scrolling.
  painter.translate(-origin);
  Draw(painter, event->rect().translated(origin), ScreenInk());
  // The cell typing goes to while nothing is selected.
  if (selection_.Span().IsEmpty() && current_cell_.x >= 0 && doc_ &&
      doc_->Grid().Contains(current_cell_.x, current_cell_.y)) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    // drawRect reaches one pixel beyond the rectangle's width and height. Taking two off the right
    // and bottom keeps the dotted frame inside the cell.
    painter.drawRect(ToQRect(SpreadsheetLayout::CellRect(current_cell_.x, current_cell_.y)).adjusted(1, 1, -2, -2));
  }
}

// Paints in layers: numbers in the margins, selection fill, grid lines, then cell texts. Each loop
// runs over the visible index ranges only, so the cost follows the size of `area` and not that of
// the grid.
void CResData::Draw(QPainter& painter, const QRect& area, const SheetInk& ink) const {
  if (!doc_) return;
  const DataGrid& grid = doc_->Grid();
  const SpreadsheetLayout layout = Layout();
  const IndexRange columns = layout.VisibleColumns(area.left(), area.width());
  const IndexRange rows = layout.VisibleRows(area.top(), area.height());
  constexpr int kW = SpreadsheetLayout::kCellWidth;
  constexpr int kH = SpreadsheetLayout::kCellHeight;
  constexpr int kMargin = SpreadsheetLayout::kMargin;
  constexpr int kTextFlags = Qt::AlignCenter | Qt::TextDontClip;

  // Column numbers above the columns, row numbers beside the rows.
  painter.setPen(ink.text);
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
    // The one extra pixel keeps a gap between the widest number and the first column.
    const int room = kMargin - kNumberOffset - 1;
    if (widest > room) {
      // Qt gives a point size of -1 for a font set in pixels, so such a font is scaled by its
      // pixel size. A number 40 wide in a room of 30 takes an 8 point font to 6 points; an 11
      // pixel font becomes 8, rounded down.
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
    // Brings back the full font size, which the cell texts below need.
    painter.restore();
  }
  if (columns.IsEmpty() || rows.IsEmpty()) return;

  // The selection first, so that lines and numbers stay on top of it.
  const CellSpan& sel = selection_.Span();
  if (!sel.IsEmpty() && ink.fill_selection) {
    // The part of the selection in sight: columns 2 to 50 with 10 to 20 visible gives 10 to 20.
    // When the two do not meet, the start ends up above the end and nothing is filled.
    const int x0 = std::max(sel.x0, columns.first);
    const int x1 = std::min(sel.x1, columns.last);
    const int y0 = std::max(sel.y0, rows.first);
    const int y1 = std::min(sel.y1, rows.last);
    if (x0 <= x1 && y0 <= y1) {
      // A QRect made from two points includes both, so one pixel is taken off the next cell's
      // corner to keep the fill out of that cell.
      painter.fillRect(QRect(QPoint(SpreadsheetLayout::ColumnLeft(x0), SpreadsheetLayout::RowTop(y0)),
                             QPoint(SpreadsheetLayout::ColumnLeft(x1 + 1) - 1, SpreadsheetLayout::RowTop(y1 + 1) - 1)),
                       ink.selection);
    }
  }

  const int left = SpreadsheetLayout::ColumnLeft(columns.first);
  const int right = SpreadsheetLayout::ColumnLeft(columns.last + 1);
  const int top = SpreadsheetLayout::RowTop(rows.first);
  const int bottom = SpreadsheetLayout::RowTop(rows.last + 1);
  painter.setPen(ink.lines);
  // One line more than there are columns, to close the right edge of the last one. The row lines
  // do the same at the bottom.
  for (int x = columns.first; x <= columns.last + 1; ++x) {
    const int lx = SpreadsheetLayout::ColumnLeft(x);
    painter.drawLine(lx, top, lx, bottom);
  }
  for (int y = rows.first; y <= rows.last + 1; ++y) {
    const int ly = SpreadsheetLayout::RowTop(y);
    painter.drawLine(left, ly, right, ly);
  }

  if (!ink.cell_text) return;
  const int decimals = DecimalPlaces();
  const bool mark_selected = ink.fill_selection;
  for (int y = rows.first; y <= rows.last; ++y) {
    for (int x = columns.first; x <= columns.last; ++x) {
      const CellValue cell = grid.GetValue(x, y);
      if (cell.state == kCellEmpty) continue;
      // The highlighted text colour is used only where the fill was painted; on paper a selected
      // cell keeps the normal ink.
      painter.setPen(mark_selected && sel.Contains(x, y) ? ink.selected_text : ink.text);
      painter.drawText(ToQRect(SpreadsheetLayout::CellRect(x, y)), kTextFlags,
                       QString::fromStdString(tervalon::CellText(cell, decimals)));
    }
  }
}

// ---------------------------------------------------------------- pointer and keys

void CResData::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    // While a placement is waiting the right button only ends it; the menu needs a second click.
    if (GetMode() != 0) {
      EndPaste();
      return;
    }
    SheetPoint cell;
    if (!CellUnder(pos, cell)) return;
    // Has to be set before the menu opens: the menu runs inside ShowPopup, and its "Edit Cell"
    // entry reads this field.
    context_cell_ = cell;
    ShowPopup(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) {
    CTervDataView::mousePressEvent(event);
    return;
  }
  if (GetMode() == kModePaste) {
    SheetPoint cell;
    if (!CellUnder(pos, cell)) return;  // a click beside the cells leaves the placement waiting
    // Shift replaces the target, but the click itself still has to hit a cell.
    if (event->modifiers() & Qt::ShiftModifier) cell = {0, 0};
    PlaceClipboard(cell.x, cell.y);
    return;
  }
  drag_pos_ = pos;
  // Noted before the press alters the selection. The signal goes out only when having a selection
  // starts or stops, since the commands' enabling depends on that and not on which cells are
  // selected.
  const bool had_selection = HasSelection();
  SheetPoint cell;
  // A press beside the cells leaves the previous typing cell in place.
  if (CellUnder(pos, cell)) current_cell_ = cell;
  if (selection_.Press(Layout(), SheetAt(drag_pos_))) viewport()->update();
  if (had_selection != HasSelection()) emit CommandsChanged();
}

void CResData::mouseMoveEvent(QMouseEvent* event) {
  if (!selection_.Dragging()) return;
  DragTo(event->position().toPoint());
  // DragTo has just stored the new position in drag_pos_. The timer is started only when idle,
  // because restarting it at each move would put off its next tick.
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
  const bool had_selection = HasSelection();
  if (selection_.Release(Layout(), SheetAt(drag_pos_))) viewport()->update();
  if (had_selection != HasSelection()) emit CommandsChanged();
}

void CResData::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || GetMode() != 0 || !doc_) return;
  SheetPoint cell;
  if (!CellUnder(event->position().toPoint(), cell)) return;
  // Toggles without a question, as one cell is all it can touch.
  if (ToggleCell(doc_->Grid(), cell.x, cell.y)) Changed();
}

// Typing and Enter act only when TypingCell finds a single target; otherwise the key falls through
// to the base class. Delete is taken without modifiers only, so Shift+Delete stays free for Cut.
void CResData::keyPressEvent(QKeyEvent* event) {
  SheetPoint cell;
  if (GetMode() == kModePaste && event->key() == Qt::Key_Escape) {
    EndPaste();
  } else if (StartsReading(*event) && TypingCell(cell)) {
    EditCell(cell.x, cell.y, event->text());
  } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_F2) &&
             TypingCell(cell)) {
    EditCell(cell.x, cell.y);
  } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    DeleteCellContents();
  } else {
    CTervDataView::keyPressEvent(event);
    return;
  }
  event->accept();
}

void CResData::DragTo(QPoint viewport_pos) {
  drag_pos_ = viewport_pos;
  const bool had_selection = HasSelection();
  if (selection_.Move(Layout(), SheetAt(viewport_pos))) viewport()->update();
  if (had_selection != HasSelection()) emit CommandsChanged();
}

// One step for each axis at each tick, so a pointer beyond a corner scrolls both ways. The timer
// also stops itself here if it finds the drag over.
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
  // The pointer may be at rest, but the sheet has moved under it. Repeating the same viewport
  // position extends the selection to the cell that is there now.
  DragTo(drag_pos_);
}

// The enabling is worked out once, while filling, so a menu has to be filled anew for each
// showing. "Edit Cell" acts on the cell right-clicked, the other entries on the selection, which a
// right click leaves alone.
void CResData::FillPopup(QMenu& popup) {
  popup.addAction(QStringLiteral("Edit Cell"), this, &CResData::EditContextCell);
  popup.addSeparator();
  QAction* copy = popup.addAction(QStringLiteral("&Copy"), this, &CResData::Copy);
  QAction* cut = popup.addAction(QStringLiteral("Cu&t"), this, &CResData::Cut);
  QAction* paste = popup.addAction(QStringLiteral("&Paste"), this, &CResData::Paste);
  copy->setEnabled(HasSelection());
  cut->setEnabled(HasSelection());
  paste->setEnabled(CanPaste());
  popup.addSeparator();
  // These say "Nothing Selected" when nothing is.
  popup.addAction(QStringLiteral("Delete Cell Contents"), this, &CResData::DeleteCellContents);
  popup.addAction(QStringLiteral("Set Cells To Invalid"), this, &CResData::SetCellsToInvalid);
  popup.addAction(QStringLiteral("Shift Cells"), this, &CResData::ShiftCells);
}

void CResData::ShowPopup(QPoint global_pos) {
  QMenu popup(this);
  popup.setObjectName(QStringLiteral("ResData Popup"));
  FillPopup(popup);
  popup.exec(global_pos);
}

// ---------------------------------------------------------------- commands

bool CResData::RequireSelection() {
  if (HasSelection()) return true;
  if (doc_) doc_->Prompt().Message(kNothingSelectedMessage);
  return false;
}

// With 12 cells selected of which 9 would change, the question speaks of 9. If none would change,
// or a single cell is selected, the edit goes on unasked. Any answer other than Yes cancels.
bool CResData::Confirm(SheetQuestion question, int64_t cells, int64_t changed) {
  if (cells <= 1 || changed <= 0 || !doc_ || doc_->AppOptions().confirm_sheet_edits == 0) return true;
  return doc_->Prompt().AskYesNo(SheetQuestionText(question, changed)) == Answer::Yes;
}

void CResData::Changed() {
  if (doc_) doc_->CellsChanged();  // repaints through ContentChanged, and its open previews follow
}

void CResData::EditCell(int x, int y, const QString& first_input) {
  if (!doc_) return;
  const DataPoint* point = doc_->Grid().PointAt(x, y);
  if (!point) return;
  CPointEditDlg dlg(x, y, *point, DecimalPlaces(), ValidRange(), PointEditMode::kSingleCell, this);
  if (!first_input.isEmpty()) dlg.SetFirstInput(first_input);
  // The dialog runs its own event loop, in which the document may be closed. The guarded pointer
  // is then null, so it is tested again before the grid is touched.
  if (dlg.exec() != QDialog::Accepted || !doc_) return;
  if (SetCell(doc_->Grid(), x, y, dlg.Result())) Changed();
}

void CResData::EditContextCell() {
  EditCell(context_cell_.x, context_cell_.y);
}

void CResData::DeleteCellContents() {
  if (!RequireSelection()) return;
  // A copy, so the count, the question and the edit all use the same cells even if the selection
  // changes in between.
  const CellSpan s = Selection();
  if (!Confirm(SheetQuestion::kDelete, SpanCells(s), CellsChangedBy(doc_->Grid(), s, SheetEditKind::kDelete))) return;
  if (FillSpan(doc_->Grid(), s, kCellEmpty)) Changed();
}

void CResData::SetCellsToInvalid() {
  if (!RequireSelection()) return;
  const CellSpan s = Selection();
  if (!Confirm(SheetQuestion::kInvalid, SpanCells(s), CellsChangedBy(doc_->Grid(), s, SheetEditKind::kInvalid))) return;
  if (FillSpan(doc_->Grid(), s, kCellInvalid)) Changed();
}

void CResData::ShiftCells() {
  if (!RequireSelection()) return;
  CShiftCellsDlg dlg(this);
  // Document and selection are tested again because both may have changed while the dialog was
  // open.
  if (dlg.exec() != QDialog::Accepted || !doc_ || !HasSelection()) return;
  const CellSpan s = Selection();
  // Checked before Confirm, so the user is not asked about a shift that would then be refused.
  const ShiftCheck check = CheckShift(doc_->Grid(), s, dlg.Dx(), dlg.Dy());
  if (check != ShiftCheck::kOk) {
    doc_->Prompt().Message(ShiftCheckMessage(check));
    return;
  }
  if (!Confirm(SheetQuestion::kShift, SpanCells(s), CellsChangedByShift(doc_->Grid(), s, dlg.Dx(), dlg.Dy()))) return;
  if (!ShiftSpan(doc_->Grid(), s, dlg.Dx(), dlg.Dy())) return;
  // The readings have moved away from these cells, so the old selection no longer marks them.
  selection_.Clear();
  emit CommandsChanged();
  Changed();
}

bool CResData::CopyToClipboard() {
  DocContext* context = doc_ ? doc_->Context() : nullptr;
  if (!context || !HasSelection()) return false;
  // Holds a new clipboard until the copy has succeeded; after a failure the context still has
  // none. An existing clipboard is filled in place. On success the context takes ownership.
  std::unique_ptr<ViewClipboard> fresh;
  ViewClipboard* clip = context->Clipboard();
  if (!clip) {
    fresh = std::make_unique<ViewClipboard>();
    clip = fresh.get();
  }
  if (!CopySpan(doc_->Grid(), Selection(), *clip)) return false;
  if (fresh) context->SetClipboard(std::move(fresh));
  emit CommandsChanged();  // the paste commands of every window may now run
  return true;
}

void CResData::Copy() {
  CopyToClipboard();
}

void CResData::Cut() {
  if (!doc_ || !HasSelection()) return;
  const CellSpan s = Selection();
  if (!Confirm(SheetQuestion::kCut, SpanCells(s), CellsChangedBy(doc_->Grid(), s, SheetEditKind::kCut))) return;
  // The order matters: the cells are emptied only after their readings are on the clipboard. If
  // the copy fails, the grid stays as it was.
  if (CopyToClipboard() && FillSpan(doc_->Grid(), s, kCellEmpty)) Changed();
}

bool CResData::CanPaste() const {
  const DocContext* context = doc_ ? doc_->Context() : nullptr;
  const ViewClipboard* clip = context ? context->Clipboard() : nullptr;
  return clip && CanPasteToNewView(*clip);
}

void CResData::Paste() {
  if (!CanPaste()) return;
  SetMode(kModePaste);
  emit StatusTextChanged(
      QStringLiteral("Click the cell for the top left of the pasted cells (Shift: the grid's "
                     "top left cell); right click or Escape to stop"));
}

void CResData::EndPaste() {
  SetMode(0);
  emit StatusTextChanged(QString());
}

void CResData::PlaceClipboard(int x, int y) {
  const ViewClipboard* clip = doc_ && doc_->Context() ? doc_->Context()->Clipboard() : nullptr;
  // The mode ends before any question is put, so a "No" below does not leave a placement waiting.
  EndPaste();
  // Tested again because the clipboard may have been replaced since Paste was chosen.
  if (!clip || !CanPasteToNewView(*clip)) return;
  DataGrid& grid = doc_->Grid();
  // This question does not depend on the user's confirmation option, so a paste may ask twice:
  // here, and then in Confirm for the number of cells changed.
  if (PasteNeedsQuestion(clip->grid, grid) && doc_->Prompt().AskYesNo(kPasteQuestion) != Answer::Yes) return;
  const CellSpan block = PasteSpan(grid, clip->grid, x, y);
  if (!Confirm(SheetQuestion::kPaste, SpanCells(block), CellsChangedByPaste(grid, clip->grid, x, y))) return;
  if (PasteAt(grid, clip->grid, x, y)) Changed();
}

void CResData::Print() {
  if (doc_) PrintSheetWithDialog(*this);
}

void CResData::PrintPreview() {
  if (doc_) PreviewSheet(*this);
}

}  // namespace tervalon::gui
