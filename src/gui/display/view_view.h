#pragma once
// The window of a main view: the view grid's cells in their display colours, each cell a square of
// the magnification's size (CELLSIZE pixels), scrolled over the whole grid.
//
// The colours are kept as an image of one pixel per cell, rebuilt only after the grid's colours
// were recomputed; painting scales just the part in sight, so no image of the whole view at its
// magnification is ever made.

#include <QImage>
#include <QPointer>

#include "gui/display/terv_data_view.h"

namespace tervalon::gui {

class CViewDoc;

class CMainViewView : public CTervDataView {
  Q_OBJECT
 public:
  CMainViewView(CViewDoc* doc, QWidget* parent);

  CViewDoc* Document() const;
  // Pixels per cell on screen: the display settings' magnification, at least 1.
  int CellSize() const;
  // One cell on screen: the cell size times the aspect multipliers of the grid.
  QSize CellPixels() const;
  // Recolours the grid when its colours are stale and refreshes the image of its cells.
  void RefreshColours();
  // The image of one pixel per cell, as last refreshed.
  const QImage& CellImage() const { return cells_; }

 protected:
  bool IsOverCell(QPoint viewport_pos) const override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ContentChanged();
  void UpdateScrollSizes();
  void RebuildImage();

  QPointer<CViewDoc> doc_;
  QImage cells_;
  bool image_current_ = false;
};

}  // namespace tervalon::gui
