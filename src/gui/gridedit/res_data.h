#pragma once
// The spreadsheet window of a geophysics data document: every reading as a number in its cell,
// with column and row numbers along the top and left. Cells are selected by dragging with the
// left button; only the cells in sight are drawn, so a grid of millions of cells scrolls freely.

#include <QPointer>
#include <QTimer>

#include "core/gridedit/spreadsheet_layout.h"
#include "gui/display/terv_data_view.h"

namespace tervalon::gui {

class CResDataDoc;

class CResData : public CTervDataView {
  Q_OBJECT
 public:
  CResData(CResDataDoc* doc, QWidget* parent);

  CResDataDoc* Document() const { return doc_; }
  // The selected cells (inclusive), or all -1 when none are.
  const CellSpan& Selection() const { return selection_.Span(); }
  // A cell's text as drawn.
  QString CellText(int x, int y) const;
  // The decimal places readings show with: the application's option, kept to 0..2; 1 for a
  // document outside the program.
  int DecimalPlaces() const;

 protected:
  bool IsOverCell(QPoint viewport_pos) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  SpreadsheetLayout Layout() const;
  SheetPoint SheetAt(QPoint viewport_pos) const;
  // Draws the part of the sheet inside `area` (sheet units) with the painter set to sheet units.
  void Draw(QPainter& painter, const QRect& area) const;
  void ContentChanged();
  void DragTo(QPoint viewport_pos);
  void AutoScroll();

  QPointer<CResDataDoc> doc_;
  SheetSelection selection_;
  // While dragging beyond the viewport the sheet scrolls towards the pointer.
  QTimer auto_scroll_;
  QPoint drag_pos_;
};

}  // namespace tervalon::gui
