#pragma once
// The window of a map document: the table of cells with the name of the grid placed in each. A
// left click on a cell chooses its grid from a list; a right click places the next grid of the
// series last placed; "Resize Map" adds or removes columns and rows; the table can be printed.

#include <QPointer>
#include <optional>
#include <string>

#include "core/maps/map_layout.h"
#include "gui/display/terv_data_view.h"

namespace tervalon::gui {

class CMapDoc;

class CMapView : public CTervDataView {
  Q_OBJECT
 public:
  CMapView(CMapDoc* doc, QWidget* parent);

  CMapDoc* Document() const;
  // The name this view put into a cell most recently; empty at first.
  const std::string& LastPlaced() const { return last_placed_; }
  // The cell under a viewport position, if any.
  std::optional<MapCellIndex> CellAtViewport(QPoint viewport_pos) const;

  // Left click on a cell: "Select Data Source".
  void ChooseCellSource(int x, int y);
  // Right click on a cell: the next grid of the series.
  void PlaceNextInSeries(int x, int y);
  // "Resize Map": the "Map Resize" dialog, applied on OK.
  void ResizeMap();
  // "Print..." (the printer dialog first) and "Print Preview".
  void Print();
  void PrintPreview();

 protected:
  bool IsOverCell(QPoint viewport_pos) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ContentChanged();
  void UpdateScrollSizes();

  QPointer<CMapDoc> doc_;
  std::string last_placed_;
};

}  // namespace tervalon::gui
