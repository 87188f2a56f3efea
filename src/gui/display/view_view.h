#pragma once
// The window of a main view: the view grid's cells in their display colours, laid out by the
// view's ViewLayout (aspect, display-grid gaps, distance ticks, the information block), with the
// selection, the pointer modes for measuring, and the view's own commands.
//
// The colours are kept as an image of one pixel per cell, rebuilt only after the grid's colours
// were recomputed; drawing scales just the part asked for, block by block between the display
// grid's gaps, so no image of the whole view at its magnification is ever made.

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include "core/display/view_layout.h"
#include "core/display/view_selection.h"
#include "gui/display/terv_data_view.h"

class QPainter;

namespace tervalon {
class Prompter;
}

namespace tervalon::gui {

class CViewDoc;

class CMainViewView : public CTervDataView {
  Q_OBJECT
 public:
  CMainViewView(CViewDoc* doc, QWidget* parent);

  CViewDoc* Document() const;
  // Pixels per cell on screen: the display settings' magnification, 1 to 20.
  int CellSize() const;
  int Magnification() const override { return CellSize(); }
  // One cell on screen: the cell size times the aspect multipliers of the grid.
  QSize CellPixels() const;
  // Recolours the grid when its colours are stale and refreshes the image of its cells.
  void RefreshColours();
  // The image of one pixel per cell, as last refreshed.
  const QImage& CellImage() const { return cells_; }

  // The layout on this screen (units per millimetre from the screen the view is on).
  ViewLayout Layout() const;
  // Draws the part `area` of the view (device units of `layout`; the painter's coordinates are
  // those units) on white: ticks, cells with the selection highlight, the information block.
  // Window paints, the benchmark and the bitmap of Copy use it.
  void Draw(QPainter& painter, const ViewLayout& layout, const QRect& area);

  ViewSelection& Selection() { return selection_; }
  const ViewSelection& Selection() const { return selection_; }
  // The status bar text as last shown.
  const QString& StatusText() const { return status_; }
  // While a filter's worker has the document the view shows the picture it had when the worker
  // started and reads nothing of the document.
  bool Frozen() const { return frozen_; }

  // ---- commands (the frame enables them; each checks its own rule again)
  void DisplayGrid();
  void ClipToSelection();
  void ImageInformation();
  void SelectionInformation();
  void MeasureAngle();
  void MeasureDistance();
  // Copies the selection to the internal clipboard and its image to the system clipboard.
  void Copy();
  void SelectAll();
  // +1 or -1; does nothing at the limits.
  void StepMagnification(int step);

 protected:
  bool IsOverCell(QPoint viewport_pos) const override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // The object name of the right-button pop-up menu ("Mainview Popup"; previews have their own).
  virtual QString PopupName() const { return QStringLiteral("Mainview Popup"); }

 private:
  void ContentChanged();
  void Freeze();
  void Thaw();
  // The document's prompter, else the application's message boxes.
  Prompter& Prompt() const;
  void UpdateScrollSizes();
  void RebuildImage();
  void MeasureClick(QPoint p, const ViewLayout& layout);
  void ShowPopup(QPoint global_pos);
  void ShowStatus(QPoint p);
  void DrawCells(QPainter& painter, const ViewLayout& layout, const QRect& area);
  void DrawInformation(QPainter& painter, const ViewLayout& layout);

  QPointer<CViewDoc> doc_;
  QImage cells_;
  bool image_current_ = false;
  ViewSelection selection_;
  QPoint first_point_;         // the first click of a measurement, scrolled device units
  QPoint edge_first_{-1, -1};  // the cell of edge correction's first click (-1: outside the image)
  QString status_;
  bool frozen_ = false;
  QPixmap frozen_picture_;  // the viewport as it was when the worker started
  int frozen_cell_size_ = 1;
};

// Device pixels in one millimetre of the screen a widget is on (at least 1).
int ScreenUnitsPerMm(const QWidget* widget);

}  // namespace tervalon::gui
