#pragma once
// The window of a channel file: the composite's cells in their combined colours, CELLSIZE pixels
// a cell widened or heightened by the composite's sampling, scrolled; its commands (zoom, "Edit
// Channel List", PNG export, printing) are run by CChannelCommandSet.

#include <QImage>
#include <QPointer>

#include "core/display/print_scale.h"
#include "core/display/view_layout.h"
#include "gui/display/terv_data_view.h"

class QPainter;
class QPrinter;

namespace tervalon {
class Prompter;
}

namespace tervalon::gui {

class CChannelDoc;

class CChannelView : public CTervDataView {
  Q_OBJECT
 public:
  CChannelView(CChannelDoc* doc, QWidget* parent);

  CChannelDoc* Document() const { return doc_; }
  int Magnification() const override;
  // The composite's layout at the document's magnification on the screen.
  ViewLayout Layout() const;
  // The image of one pixel per cell, as last rebuilt.
  const QImage& CellImage() const { return cells_; }
  // Draws the part `area` (device units of `layout`) of the composite on white.
  void Draw(QPainter& painter, const ViewLayout& layout, const QRect& area);

  // ---- commands
  void StepMagnification(int step);
  // "Channel Settings" on copies of the channels; on OK the document takes them and rebuilds.
  void EditChannelList();
  // The file-save dialog, then the PNG of the picture at the current magnification.
  void ExportPng();
  // Prints one page; "Image too large, fitting to page" to `notify` when the scale does not fit.
  bool Print(QPrinter& printer, Prompter* notify);
  PrintPlan PlanPrint(const QPrinter& printer) const;

 protected:
  bool IsOverCell(QPoint viewport_pos) const override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ContentChanged();
  void RebuildImage();
  void UpdateScrollSizes();

  QPointer<CChannelDoc> doc_;
  QImage cells_;
};

}  // namespace tervalon::gui
