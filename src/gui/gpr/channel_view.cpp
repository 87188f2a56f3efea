/*
 * Shows a document's cell grid as a picture, kept in cells_ at one pixel per cell and stretched to
 * the cell size only when drawn. A change in the document rebuilds that image, refits the scroll
 * range and repaints, while a resize or paint just refits. Screen and printer share Draw(), which
 * works in the units of the layout it is given. doc_ is a guarded pointer that turns null when the
 * document goes, so methods test it before use and again after a dialog has run.
 */
#include "gui/gpr/channel_view.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "core/exports/png_export.h"
#include "core/gpr/channel_picture.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/display/view_print_commands.h"
#include "gui/display/view_view.h"
#include "gui/exports/export_command_set.h"
#include "gui/gpr/channel_doc.h"
#include "gui/gpr/channel_edit_dlg.h"

namespace tervalon::gui {

// The signal reports later changes only, so the image and scroll range of the present content are
// made here.
CChannelView::CChannelView(CChannelDoc* doc, QWidget* parent) : CTervDataView(parent), doc_(doc) {
  viewport()->setAutoFillBackground(false);
  if (doc_) connect(doc_, &CTervalonDoc::ContentChanged, this, &CChannelView::ContentChanged);
  RebuildImage();
  UpdateScrollSizes();
}

int CChannelView::Magnification() const {
  return doc_ ? doc_->CellSize() : 0;
}

// Without a document an empty grid stands in, so callers get a layout and need no null test of
// their own.
ViewLayout CChannelView::Layout() const {
  static const DataGrid kNone;
  return ChannelLayout(doc_ ? doc_->Grid() : kNone, Magnification(), ScreenSurface(ScreenUnitsPerMm(this)));
}

void CChannelView::ContentChanged() {
  RebuildImage();
  UpdateScrollSizes();
  viewport()->update();
  emit CommandsChanged();
}

void CChannelView::RebuildImage() {
  const DataGrid* grid = doc_ ? &doc_->Grid() : nullptr;
  if (!grid || !grid->HasCells()) {
    cells_ = QImage();
    return;
  }
  cells_ = QImage(grid->Width(), grid->Height(), QImage::Format_RGB32);
  if (cells_.isNull()) return;  // no memory: nothing to show
  const std::span<const DataPoint> points = grid->Cells();
  for (int y = 0; y < grid->Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(cells_.scanLine(y));
    // Rows lie one after another, Width() points each. The offset is multiplied as size_t because
    // the product could overflow an int on a very large grid.
    const DataPoint* row = points.data() + static_cast<size_t>(y) * static_cast<size_t>(grid->Width());
    // Format_RGB32 expects the top byte to be 0xFF, so a colour 0x00102030 is stored as
    // 0xFF102030.
    for (int x = 0; x < grid->Width(); ++x) line[x] = 0xFF000000u | row[x].colour;
  }
}

void CChannelView::UpdateScrollSizes() {
  const ViewLayout layout = Layout();
  const Extent e = layout.ScrollExtent();
  const int c = layout.CellSize();
  const GridShape& s = layout.Shape();
  // A line is one cell, a page one metre.
  SetScrollSizes(QSize(e.width, e.height), QSize(s.read_h_adj * c, s.read_v_adj * c),
                 QSize(layout.CellWidth(), layout.CellHeight()));
}

void CChannelView::resizeEvent(QResizeEvent* event) {
  CTervDataView::resizeEvent(event);
  UpdateScrollSizes();
}

bool CChannelView::IsOverCell(QPoint viewport_pos) const {
  if (cells_.isNull()) return false;
  const ViewLayout layout = Layout();
  // The layout counts from the picture's corner, not the viewport's, so the scroll offset is added
  // first.
  const QPoint p = viewport_pos + ScrollPosition();
  return layout.CellAt(p.x(), p.y()).inside;
}

void CChannelView::Draw(QPainter& painter, const ViewLayout& layout, const QRect& area) {
  painter.fillRect(area, Qt::white);
  if (cells_.isNull()) return;
  const int cw = layout.CellWidth(), ch = layout.CellHeight();
  // The cells meeting the area, drawn as one scaled block (a composite has no gaps).
  const int x0 = std::max(0, area.left() / cw), y0 = std::max(0, area.top() / ch);
  // Both ends are widened to whole cells so the scale stays exact. With cw 4 and an area of left
  // 6, width 8, x0 is 6 / 4 = 1 and x1 is 13 / 4 = 3: columns 1 to 3 are drawn at 4 to 15.
  const int x1 = std::min(cells_.width() - 1, (area.left() + area.width() - 1) / cw);
  const int y1 = std::min(cells_.height() - 1, (area.top() + area.height() - 1) / ch);
  if (x1 < x0 || y1 < y0) return;
  const QRect source(QPoint(x0, y0), QPoint(x1, y1));
  painter.drawImage(QRect(x0 * cw, y0 * ch, source.width() * cw, source.height() * ch), cells_, source);
}

void CChannelView::paintEvent(QPaintEvent* event) {
  UpdateScrollSizes();  // refitted at every paint
  QPainter painter(viewport());
  const QPoint offset = ScrollPosition();
  // The painter moves by minus the offset and the dirty rectangle by plus the offset, so both are
  // in picture coordinates and only the exposed cells are drawn.
  painter.translate(-offset);
  Draw(painter, Layout(), event->rect().translated(offset));
}

void CChannelView::StepMagnification(int step) {
  if (doc_) doc_->StepMagnification(step);
}

void CChannelView::EditChannelList() {
  if (!doc_) return;
  ChannelEditDlg dlg(doc_->Project(), doc_->Channels(), doc_->InvalidIndex(), this);
  // exec() runs its own event loop, in which the document may be destroyed; its settings are
  // replaced only on OK.
  if (dlg.exec() != QDialog::Accepted || !doc_) return;
  doc_->SetChannels(dlg.Channels(), dlg.InvalidIndex());
}

void CChannelView::ExportPng() {
  if (!doc_) return;
  // The project is asked for only when there is a context; otherwise the file's own folder is
  // proposed, and the picture is written without transparency.
  const std::filesystem::path dir = doc_->Context() ? doc_->Project().Directory() : doc_->PathName().parent_path();
  const QString proposed = QString::fromStdString((dir / (doc_->Name() + ".png")).string());
  const QString path = AskSavePath(this, QStringLiteral("Export PNG File"), proposed, "PNG Files (*.png)", "png");
  if (path.isEmpty() || !doc_) return;
  const bool transparent = doc_->Context() && doc_->Project().Options().invalid_trans != 0;
  std::string cause;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool written = ExportChannelPng(path.toStdString(), doc_->Grid(), doc_->CellSize(), doc_->InvalidIndex(),
                                        transparent, doc_->Name(), &cause);
  // Override cursors stack, so this one is taken off before a failure message can appear.
  QApplication::restoreOverrideCursor();
  if (!written) doc_->Prompt().Message(kPngWriteMessage, path.toStdString() + ": " + cause);
}

PrintPlan CChannelView::PlanPrint(const QPrinter& printer) const {
  if (!doc_) return {};
  return PlanChannelPrint(doc_->Grid(), doc_->CellSize(), PrintSettingsOf(doc_->AppOptions()), PageOf(printer));
}

bool CChannelView::Print(QPrinter& printer, Prompter* notify) {
  if (!doc_) return false;
  const PrintPlan plan = PlanPrint(printer);
  if (plan.fitted && notify) notify->Message(kFitToPageMessage);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const ViewLayout layout = ChannelLayout(doc_->Grid(), doc_->CellSize(), plan.Surface());
  const Extent e = layout.ScrollExtent();
  // The layout is in plan units and the printer counts dots; scaling the painter lets Draw() serve
  // both unchanged.
  painter.scale(plan.dots_per_unit_x, plan.dots_per_unit_y);
  Draw(painter, layout, QRect(0, 0, std::max(1, e.width), std::max(1, e.height)));
  // Ending the painter by hand gives its success as the result, which the destructor could not
  // report.
  return painter.end();
}

}  // namespace tervalon::gui
