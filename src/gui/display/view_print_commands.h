#pragma once
// Printing a view window: "&Print..." (the printer dialog, then the one page), "Print Pre&view"
// and the application's "P&rint Setup..." (the "Print Settings" dialog on the application's
// options, saved on OK). One printer is kept for the run, so the page set-up chosen under
// "System Settings" holds for every later print and preview.
//
// The page is drawn by the view's own drawing routine in the units and at the cell size that
// PlanPrint (core/display/print_scale.h) chooses for the printer's printable area.

#include <memory>

#include "core/display/print_scale.h"
#include "gui/app/command_set.h"

class QPainter;
class QPrinter;

namespace tervalon {
class Prompter;
}

namespace tervalon::gui {

class CMainViewView;
class CTervalonApp;

// The printable area and resolution of a printer.
PrinterPage PageOf(const QPrinter& printer);
// The plan for printing `view` on `printer`'s page with the application's print settings.
PrintPlan PlanViewPrint(const CMainViewView& view, const QPrinter& printer);
// Draws the view as planned on a painter whose coordinates are printer dots at the top left of
// the printable area.
void PaintPrintedView(QPainter& painter, CMainViewView& view, const PrintPlan& plan);
// Prints the view on one page of `printer`. A chosen scale at which it does not fit is fitted to
// the page, after "Image too large, fitting to page" to `notify` when given. False when the
// printer could not be started.
bool PrintView(QPrinter& printer, CMainViewView& view, Prompter* notify);

class CViewPrintCommandSet : public CCommandSet {
  Q_OBJECT
 public:
  CViewPrintCommandSet(CommandHost& host, CTervalonApp& app, QObject* parent);
  ~CViewPrintCommandSet() override;
  void Update(CChildFrame* active) override;

  // The printer views print on (made on first use).
  QPrinter& Printer();

 private:
  CMainViewView* ActiveMainView() const;
  void OnPrint();
  void OnPrintPreview();
  void OnPrintSetup();

  CommandHost& host_;
  CTervalonApp& app_;
  std::unique_ptr<QPrinter> printer_;
  QAction* print_ = nullptr;
  QAction* print_preview_ = nullptr;
  QAction* print_setup_ = nullptr;
};

}  // namespace tervalon::gui
