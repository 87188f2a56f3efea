/*
 * Prints and previews a view by measuring the printer's page, planning a scale for it and having
 * the view draw itself through a scaled painter. PrintView joins these steps and serves both the
 * print command and the preview, so the two give the same page. The command set finds the active
 * view, refuses to start while a worker has its document, and shares one lazily made printer
 * between printing, preview and set-up.
 */
#include "gui/display/view_print_commands.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "core/model/options_block.h"
#include "core/platform/prompter.h"
#include "gui/app/child_frame.h"
#include "gui/app/tervalon_app.h"
#include "gui/display/print_set_dlg.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_view.h"

namespace tervalon::gui {

PrinterPage PageOf(const QPrinter& printer) {
  // At least 1, so a printer that reports no resolution cannot bring a zero into later scale
  // calculations.
  const int dpi = std::max(1, printer.resolution());
  const QPageLayout page = printer.pageLayout();
  const QRect dots = page.paintRectPixels(dpi);
  const QRectF mm = page.paintRect(QPageLayout::Millimeter);
  PrinterPage p;
  p.width_dots = dots.width();
  p.height_dots = dots.height();
  // Whole millimetres, as a printer driver reports its printable area.
  p.width_mm = static_cast<int>(std::floor(mm.width() + 1e-6));
  // The small addition absorbs floating-point error: 189.9999999 gives 190 rather than 189, while
  // 190.7 still gives 190.
  p.height_mm = static_cast<int>(std::floor(mm.height() + 1e-6));
  p.dpi_x = dpi;
  p.dpi_y = dpi;
  return p;
}

PrintPlan PlanViewPrint(const CMainViewView& view, const QPrinter& printer) {
  const CViewDoc* doc = view.Document();
  // Without a document there is nothing to measure, and the caller gets a default plan.
  if (!doc) return {};
  return PlanPrint(ShapeOf(doc->Grid()), doc->Settings(), PrintSettingsOf(doc->AppOptions()), PageOf(printer));
}

void PaintPrintedView(QPainter& painter, CMainViewView& view, const PrintPlan& plan) {
  CViewDoc* doc = view.Document();
  if (!doc) return;
  const ViewLayout layout(doc->Grid(), doc->Settings(), doc->AppOptions(), plan.Surface());
  // The whole printable area in units: the page the information block is laid out on may be
  // smaller (whole inches), but nothing drawn beyond it should be cut off there.
  const QPaintDevice* device = painter.device();
  // Converts device dots to drawing units, rounded up so a partial unit at the edge is still
  // covered: 4805 dots at 10 dots per unit give 481. Without a device the planned page size is
  // used.
  const int width = device ? static_cast<int>(std::ceil(device->width() / plan.dots_per_unit_x)) : plan.page_width;
  const int height = device ? static_cast<int>(std::ceil(device->height() / plan.dots_per_unit_y)) : plan.page_height;
  // The scale is undone by restore(), so the caller's painter comes back with its own coordinates.
  painter.save();
  painter.scale(plan.dots_per_unit_x, plan.dots_per_unit_y);
  view.Draw(painter, layout,
            QRect(0, 0, std::max({width, plan.page_width, 1}), std::max({height, plan.page_height, 1})));
  painter.restore();
}

bool PrintView(QPrinter& printer, CMainViewView& view, Prompter* notify) {
  if (!view.Document()) return false;
  const PrintPlan plan = PlanViewPrint(view, printer);
  // Told before painting begins, so the message box does not hold up a print job already started.
  if (plan.fitted && notify) notify->Message(kFitToPageMessage);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  PaintPrintedView(painter, view, plan);
  // Ended explicitly so that its result can be returned.
  return painter.end();
}

// ---------------------------------------------------------------- commands

CViewPrintCommandSet::CViewPrintCommandSet(CommandHost& host, CTervalonApp& app, QObject* parent)
    : CCommandSet(parent), host_(host), app_(app) {
  using S = CViewPrintCommandSet;
  print_ = MakeAction("&Print...", {QKeySequence("Ctrl+P")}, &S::OnPrint);
  print_preview_ = MakeAction("Print Pre&view", {QKeySequence("Ctrl+Alt+P")}, &S::OnPrintPreview);
  print_setup_ = MakeAction("P&rint Setup...", {}, &S::OnPrintSetup);
  host_.AddCommand(CommandPlace::FilePrint, print_);
  host_.AddCommand(CommandPlace::FilePrint, print_preview_);
  host_.AddCommand(CommandPlace::FilePrint, print_setup_);
}

CViewPrintCommandSet::~CViewPrintCommandSet() = default;

QPrinter& CViewPrintCommandSet::Printer() {
  // Later calls return the same object, which is how choices made in one dialog reach the next
  // print or preview.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

CMainViewView* CViewPrintCommandSet::ActiveMainView() const {
  CChildFrame* child = host_.ActiveChild();
  // Null both when no window is active and when the active one shows another kind of view.
  return child ? qobject_cast<CMainViewView*>(child->View()) : nullptr;
}

void CViewPrintCommandSet::Update(CChildFrame* active) {
  CMainViewView* view = active ? qobject_cast<CMainViewView*>(active->View()) : nullptr;
  // While a filter's worker has the document, drawing it would read cells being written.
  const bool printable = view && view->Document() && !view->Document()->WorkerRunning();
  // Print set-up is left out, as it concerns the application's options and needs no view.
  for (QAction* a : {print_, print_preview_}) {
    a->setVisible(view != nullptr);
    a->setEnabled(printable);
  }
}

void CViewPrintCommandSet::OnPrint() {
  CMainViewView* view = ActiveMainView();
  if (!view || !view->Document() || view->Document()->WorkerRunning()) return;
  QPrintDialog dlg(&Printer(), view);
  // The dialog runs its own event loop, during which the view may lose its document, so the
  // document is tested again.
  if (dlg.exec() != QDialog::Accepted || !view->Document()) return;
  PrintView(Printer(), *view, &view->Document()->Prompt());
}

void CViewPrintCommandSet::OnPrintPreview() {
  CMainViewView* view = ActiveMainView();
  if (!view || !view->Document() || view->Document()->WorkerRunning()) return;
  // The message comes once, before the preview; the preview's own page changes re-plan quietly.
  if (PlanViewPrint(*view, Printer()).fitted) view->Document()->Prompt().Message(kFitToPageMessage);
  QPrintPreviewDialog preview(&Printer(), view);
  preview.setObjectName(QStringLiteral("PrintPreview"));
  // The preview asks for its pages from within its own event loop, possibly many times. The
  // guarded pointer turns null if the view is destroyed meanwhile, and the request is then
  // ignored.
  QPointer<CMainViewView> guarded(view);
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [guarded](QPrinter* printer) {
    if (guarded && guarded->Document()) PrintView(*printer, *guarded, nullptr);
  });
  preview.exec();
}

void CViewPrintCommandSet::OnPrintSetup() {
  CPrintSetDlg dlg(app_.Options(), &Printer(), app_.DialogParent());
  if (dlg.exec() != QDialog::Accepted) return;
  // Stored into the options first, since SaveSettings takes no argument and would otherwise not
  // see the new choices. Cancelling returns before this point and leaves the options alone.
  StorePrintSettings(dlg.Settings(), app_.Options());
  app_.SaveSettings();
  // Ticks (and their margin) show on screen with the information block: views redraw.
  if (QObject* frame = parent())
    for (CMainViewView* v : frame->findChildren<CMainViewView*>()) v->viewport()->update();
  host_.CommandsChanged();
}

}  // namespace tervalon::gui
