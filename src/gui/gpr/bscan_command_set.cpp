/*
 * Offers the B-scan commands in the main window's menus and sends them to the B-scan view in
 * front. Update shows or hides the actions for the active child window; the slots ask ActiveView
 * again when they run and do nothing without such a view. An application-wide event filter takes
 * Alt+D, and both print commands go through Printer to share one page set-up.
 */
#include "gui/gpr/bscan_command_set.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPrinter>

#include "gui/app/child_frame.h"
#include "gui/display/view_print_commands.h"
#include "gui/gpr/bscan_view.h"

namespace tervalon::gui {

CBScanCommandSet::CBScanCommandSet(CommandHost& host, QObject* parent)
    : CCommandSet(parent), host_(host), export_menu_(std::make_unique<QMenu>("Export")) {
  using S = CBScanCommandSet;
  using K = QKeySequence;
  display_settings_ = MakeAction("&Display Settings", {K("Alt+D")}, &S::OnDisplaySettings);
  display_settings_->setObjectName(QStringLiteral("bscanDisplaySettings"));
  export_png_ = MakeAction("Export PNG File", {}, &S::OnExportPng);
  export_png_->setObjectName(QStringLiteral("bscanExportPng"));
  // A second action on the same slot, because the entry in the Export menu carries a shorter text
  // than the one in the File menu.
  png_file_ = MakeAction("PNG File", {}, &S::OnExportPng);
  png_file_->setObjectName(QStringLiteral("bscanPngFile"));
  print_ = MakeAction("&Print...", {K("Ctrl+P")}, &S::OnPrint);
  print_->setObjectName(QStringLiteral("bscanPrint"));
  print_preview_ = MakeAction("Print Pre&view", {K("Ctrl+Alt+P")}, &S::OnPrintPreview);
  print_preview_->setObjectName(QStringLiteral("bscanPrintPreview"));
  export_menu_->setObjectName(QStringLiteral("BScan Export Menu"));
  export_menu_->addAction(png_file_);
  host_.AddCommand(CommandPlace::FilePrint, print_);
  host_.AddCommand(CommandPlace::FilePrint, print_preview_);
  host_.AddCommand(CommandPlace::FilePrint, export_png_);
  host_.AddCommand(CommandPlace::FilePrint, export_menu_->menuAction());
  host_.AddCommand(CommandPlace::Display, display_settings_);
  // Alt+D is also the "&Display" menu's mnemonic, which makes the shortcut ambiguous: the key is
  // taken before shortcuts are matched while a B-scan window is in front.
  qApp->installEventFilter(this);
}

// Defined here, where QMenu and QPrinter are complete types; the header merely declares them, and
// unique_ptr needs the full type to delete.
CBScanCommandSet::~CBScanCommandSet() = default;

// Looks for the other command set at each call, so that one may be created before or after this
// one.
QPrinter& CBScanCommandSet::Printer() {
  // The views' printer, whose page set-up "Print Setup..." and "System Settings" choose.
  if (QObject* frame = parent())
    if (auto* views = frame->findChild<CViewPrintCommandSet*>(QString(), Qt::FindDirectChildrenOnly))
      return views->Printer();
  // Made on first use and kept, so later prints reuse its settings.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

GPRBScanView* CBScanCommandSet::ActiveView() const {
  CChildFrame* child = host_.ActiveChild();
  return child ? qobject_cast<GPRBScanView*>(child->View()) : nullptr;
}

void CBScanCommandSet::Update(CChildFrame* active) {
  const bool bscan = active && qobject_cast<GPRBScanView*>(active->View());
  for (QAction* a : {display_settings_, export_png_, png_file_, print_, print_preview_}) {
    a->setEnabled(bscan);
    a->setVisible(bscan);
  }
  export_menu_->menuAction()->setVisible(bscan);
}

bool CBScanCommandSet::eventFilter(QObject* watched, QEvent* event) {
  // Both event types carry a QKeyEvent, which makes the cast below valid.
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->keyCombination() != QKeyCombination(Qt::AltModifier, Qt::Key_D) || !display_settings_->isEnabled())
    return false;
  // Only for keys typed in the main window while a B-scan is in front (not in a dialog).
  const auto* widget = qobject_cast<QWidget*>(watched);
  CChildFrame* child = host_.ActiveChild();
  // The filter sees events for objects that are not widgets too, and for those the cast gave null.
  if (!widget || !child || !ActiveView() || widget->window() != child->window() || QApplication::activeModalWidget())
    return false;
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();  // no shortcut matching: the key comes as a key press, taken below
  } else {
    display_settings_->trigger();
  }
  // True ends delivery here, so the focused widget does not also get Alt+D.
  return true;
}

void CBScanCommandSet::OnDisplaySettings() {
  if (GPRBScanView* view = ActiveView()) view->DisplaySettings();
}

void CBScanCommandSet::OnExportPng() {
  if (GPRBScanView* view = ActiveView()) view->ExportPng();
}

void CBScanCommandSet::OnPrint() {
  if (GPRBScanView* view = ActiveView()) view->Print(Printer());
}

void CBScanCommandSet::OnPrintPreview() {
  if (GPRBScanView* view = ActiveView()) view->PrintPreview(Printer());
}

}  // namespace tervalon::gui
