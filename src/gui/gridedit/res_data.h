#pragma once
// The spreadsheet window of a geophysics data document: every reading as a number in its cell,
// with column and row numbers along the top and left. Cells are selected by dragging with the
// left button; only the cells in sight are drawn, so a grid of millions of cells scrolls freely.
//
// Its commands change the grid at once (there is no undo): "Edit Cell" on the pop-up menu, typing
// a reading into a selected cell, deleting, marking invalid, shifting, copying, cutting and
// pasting cells, and a double click that toggles a cell between empty and invalid. An edit of
// several cells asks first when the user's options say so.

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <cstdint>

#include "core/gridedit/sheet_edit.h"
#include "core/gridedit/spreadsheet_layout.h"
#include "core/gridedit/value_edit.h"
#include "gui/display/terv_data_view.h"

class QMenu;
class QPrinter;

namespace tervalon::gui {

class CResDataDoc;

// How the sheet is inked: on screen in the window's colours with the selection filled, on paper
// in black without it.
struct SheetInk {
  QColor text;
  QColor selected_text;
  QColor lines;
  QColor selection;
  bool fill_selection = true;
  // Off for a page whose cells are too small to read: a large grid prints its lines only.
  bool cell_text = true;
};

class CResData : public CTervDataView {
  Q_OBJECT
 public:
  CResData(CResDataDoc* doc, QWidget* parent);

  CResDataDoc* Document() const;
  // The selected cells (inclusive), or all -1 when none are.
  const CellSpan& Selection() const { return selection_.Span(); }
  bool HasSelection() const { return !selection_.Span().IsEmpty(); }
  // Selects the cells of `span` cut to the grid (none when it holds no cell of the grid).
  void SetSelection(const CellSpan& span);
  // A cell's text as drawn.
  QString CellText(int x, int y) const;
  // The decimal places readings show with: the application's option, kept to 0..2; 1 for a
  // document outside the program.
  int DecimalPlaces() const;
  // The application's valid range, which the "Data Edit" box keeps readings in.
  ValueEditRange ValidRange() const;

  // ---- commands
  // "Data Edit" for cell (x, y); `first_input`, when given, is typed into the box first.
  void EditCell(int x, int y, const QString& first_input = {});
  // "Edit Cell" of the pop-up menu: the cell last right-clicked.
  void EditContextCell();
  void DeleteCellContents();
  void SetCellsToInvalid();
  void ShiftCells();
  void Copy();
  void Cut();
  // "&Paste": the next left click on a cell places the clipboard (with Shift held at the grid's
  // top left cell); a right click or Escape ends the placement.
  void Paste();
  bool CanPaste() const;
  // Places the clipboard with its top left cell at (x, y), as the placement click does.
  void PlaceClipboard(int x, int y);
  void Print();
  void PrintPreview();

  // Draws the part of the sheet inside `area` (sheet units) with the painter set to sheet units.
  // The screen and the printed page both draw through it.
  void Draw(QPainter& painter, const QRect& area, const SheetInk& ink) const;
  SheetInk ScreenInk() const;
  // Where typed readings go: the one selected cell, else, while nothing is selected, the cell last
  // pressed on. False when there is none (several cells selected, or none pressed on).
  bool TypingCell(SheetPoint& cell) const;
  // The pop-up menu of the cells; its entries are this view's commands.
  void FillPopup(QMenu& popup);

 protected:
  bool IsOverCell(QPoint viewport_pos) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  SpreadsheetLayout Layout() const;
  SheetPoint SheetAt(QPoint viewport_pos) const;
  bool CellUnder(QPoint viewport_pos, SheetPoint& cell) const;
  void ContentChanged();
  void DragTo(QPoint viewport_pos);
  void AutoScroll();
  void ShowPopup(QPoint global_pos);
  // The selection, or "Nothing Selected" and false.
  bool RequireSelection();
  // Asks `question` before an edit of more than one cell that changes `changed` cells, when the
  // user's options say so; true to go on.
  bool Confirm(SheetQuestion question, int64_t cells, int64_t changed);
  // After an edit: the document is modified (its previews follow) and the sheet repainted.
  void Changed();
  void EndPaste();
  // Copies the selection into the application's clipboard (made on first use).
  bool CopyToClipboard();

  QPointer<CResDataDoc> doc_;
  SheetSelection selection_;
  // While dragging beyond the viewport the sheet scrolls towards the pointer.
  QTimer auto_scroll_;
  QPoint drag_pos_;
  // The cell of the last right click, for "Edit Cell".
  SheetPoint context_cell_{-1, -1};
  // The cell of the last left press: typing goes there while nothing is selected (a plain click
  // selects nothing, so that a click can clear a selection).
  SheetPoint current_cell_{-1, -1};
};

}  // namespace tervalon::gui
