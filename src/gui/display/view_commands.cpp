// The commands of a main view window: the display grid, clipping to the selection, the
// information dialogs, measuring, copying, selecting everything and the magnification steps.
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <memory>

#include "core/display/view_doc_model.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/display/display_info_dlg.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_view.h"
#include "gui/model/doc_context.h"

namespace tervalon::gui {

void CMainViewView::DisplayGrid() {
  if (!doc_ || !doc_->Context()) return;
  const OptionsBlock& o = doc_->Project().Options();
  const int x_cells = o.DefaultGridXCells(), y_cells = o.DefaultGridYCells();
  doc_->ChangeDisplay([&](DisplaySettings& s) { ToggleDisplayGrid(s, x_cells, y_cells); });
}

void CMainViewView::ClipToSelection() {
  if (!doc_ || !selection_.HasSelection()) return;
  const SelectionRect rect = selection_.Selection();
  if (!doc_->ChangeDisplayIf([&](DisplaySettings& s) { return tervalon::ClipToSelection(doc_->Grid(), rect, s); }))
    Prompt().Message(kNoClipDataMessage);
}

void CMainViewView::ImageInformation() {
  if (!doc_) return;
  CDisplayInfoDlg dlg(InformationTextsOf(tervalon::ImageInformation(doc_->Grid()), ShapeOf(doc_->Grid())), this);
  dlg.exec();
}

void CMainViewView::SelectionInformation() {
  if (!doc_ || !selection_.HasSelection()) return;
  const RectStatistics stats = tervalon::SelectionInformation(doc_->Grid(), selection_);
  CDisplayInfoDlg dlg(InformationTextsOf(stats, ShapeOf(doc_->Grid())), this);
  dlg.exec();
}

void CMainViewView::MeasureAngle() {
  SetMode(kModeAngleFirst);
}

void CMainViewView::MeasureDistance() {
  SetMode(kModeDistanceFirst);
}

void CMainViewView::SelectAll() {
  if (!doc_) return;
  selection_.Set(tervalon::SelectAll(ShapeOf(doc_->Grid())));
  viewport()->update();
  emit CommandsChanged();
}

void CMainViewView::StepMagnification(int step) {
  if (!doc_) return;
  const bool allowed =
      step > 0 ? CanIncreaseMagnification(doc_->Settings()) : CanDecreaseMagnification(doc_->Settings());
  if (!allowed) return;
  doc_->ChangeMagnification([step](DisplaySettings& s) { tervalon::StepMagnification(s, step); });
}

void CMainViewView::Copy() {
  DocContext* context = doc_ ? doc_->Context() : nullptr;
  if (!context || !selection_.HasSelection()) return;
  const SelectionRect rect = selection_.Selection();
  std::unique_ptr<ViewClipboard> fresh;
  ViewClipboard* clip = context->Clipboard();
  if (!clip) {
    fresh = std::make_unique<ViewClipboard>();
    clip = fresh.get();
  }
  if (!CopySelection(doc_->Grid(), doc_->Settings(), doc_->Order(), rect, *clip)) return;
  if (fresh) context->SetClipboard(std::move(fresh));

  // The selected cells as drawn without the highlight go to the system clipboard. They are drawn
  // afresh into a bitmap of their own, with the highlight paused, rather than read off the
  // screen: a selection partly scrolled out of sight is copied whole, the window does not flash,
  // and the selection with its single-square flag stays exactly as it was.
  const ViewLayout layout = Layout();
  const DataGrid& grid = doc_->Grid();
  const int right = std::min(rect.right, grid.Width() - 1), bottom = std::min(rect.bottom, grid.Height() - 1);
  const QRect area(
      QPoint(layout.ColumnX(rect.left), layout.RowY(rect.top)),
      QPoint(layout.ColumnX(right) + layout.CellWidth() - 1, layout.RowY(bottom) + layout.CellHeight() - 1));
  QImage image(area.size(), QImage::Format_RGB32);
  if (!image.isNull()) {  // a selection too large for one bitmap stays on the internal clipboard only
    const bool unlit = selection_.Modified();
    selection_.SetModified(true);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    Draw(painter, layout, area);
    painter.end();
    selection_.SetModified(unlit);
    QGuiApplication::clipboard()->setImage(image);
  }
  emit CommandsChanged();
}

}  // namespace tervalon::gui
