#pragma once
// The commands of a B-scan window in front: "&Display Settings" (Alt+D) in the Display menu,
// "Export PNG File" and the "Export" menu's "PNG File", "&Print..." and "Print Pre&view" in the
// File menu. They show only while a B-scan window is in front. B-scans print on the printer of the
// other views, so the page set-up chosen for those holds here too.

#include <memory>

#include "gui/app/command_set.h"

class QMenu;
class QPrinter;

namespace tervalon::gui {

class GPRBScanView;

class CBScanCommandSet : public CCommandSet {
  Q_OBJECT
 public:
  CBScanCommandSet(CommandHost& host, QObject* parent);
  ~CBScanCommandSet() override;
  void Update(CChildFrame* active) override;

  // The printer of the views' print commands (a printer of its own without them).
  QPrinter& Printer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  GPRBScanView* ActiveView() const;
  void OnDisplaySettings();
  void OnExportPng();
  void OnPrint();
  void OnPrintPreview();

  CommandHost& host_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QMenu> export_menu_;
  QAction* display_settings_ = nullptr;
  QAction* export_png_ = nullptr;
  QAction* png_file_ = nullptr;
  QAction* print_ = nullptr;
  QAction* print_preview_ = nullptr;
};

}  // namespace tervalon::gui
