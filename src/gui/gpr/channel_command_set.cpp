/*
 * Creates the actions for channel windows, hands them to the host's menus and toolbar, and shows
 * them only while the active child holds a channel view with a document. Update sets that state
 * from the child it is given, whereas each handler looks up the active view at the moment it is
 * triggered and leaves the view's work undone if there is none. Handlers that can change what is
 * enabled tell the host afterwards through CommandsChanged. Printing and preview share one
 * printer, taken from the main views' command set where that exists.
 */
#include "gui/gpr/channel_command_set.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "core/display/print_scale.h"
#include "core/platform/prompter.h"
#include "gui/app/child_frame.h"
#include "gui/display/view_print_commands.h"
#include "gui/gpr/channel_doc.h"
#include "gui/gpr/channel_view.h"

namespace tervalon::gui {

// The host is kept by reference and must outlive this set. The menu is made without a parent, so
// the unique_ptr alone owns it.
CChannelCommandSet::CChannelCommandSet(CommandHost& host, QObject* parent)
    : CCommandSet(parent), host_(host), export_menu_(new QMenu("Export")) {
  using S = CChannelCommandSet;
  edit_channels_ = MakeAction("Edit Channel List", {}, &S::OnEditChannelList);
  export_png_ = MakeAction("Export PNG File", {}, &S::OnExportPng);
  // A second action with the same handler as export_png_: one stands directly in the File menu,
  // the other inside the Export submenu.
  png_file_ = MakeAction("PNG File", {}, &S::OnExportPng);
  print_ = MakeAction("&Print...", {QKeySequence("Ctrl+P")}, &S::OnPrint);
  print_preview_ = MakeAction("Print Pre&view", {QKeySequence("Ctrl+Alt+P")}, &S::OnPrintPreview);
  increase_ = MakeAction("Increase Image Magnification", {}, &S::OnIncreaseMagnification);
  decrease_ = MakeAction("Decrease Image Magnification", {}, &S::OnDecreaseMagnification);
  edit_channels_->setObjectName(QStringLiteral("channelEditList"));
  export_png_->setObjectName(QStringLiteral("channelExportPng"));
  png_file_->setObjectName(QStringLiteral("channelPngFile"));
  print_->setObjectName(QStringLiteral("channelPrint"));
  print_preview_->setObjectName(QStringLiteral("channelPrintPreview"));
  increase_->setObjectName(QStringLiteral("channelIncreaseMagnification"));
  decrease_->setObjectName(QStringLiteral("channelDecreaseMagnification"));
  export_menu_->setObjectName("Channel Export Menu");
  export_menu_->addAction(png_file_);
  host_.AddCommand(CommandPlace::FilePrint, print_);
  host_.AddCommand(CommandPlace::FilePrint, print_preview_);
  host_.AddCommand(CommandPlace::FilePrint, export_png_);
  // A submenu is placed, shown and hidden through its menuAction, which Update therefore switches
  // as well.
  host_.AddCommand(CommandPlace::FilePrint, export_menu_->menuAction());
  host_.AddCommand(CommandPlace::Edit, edit_channels_);
  host_.AddCommand(CommandPlace::Toolbar, increase_);
  host_.AddCommand(CommandPlace::Toolbar, decrease_);
}

// Defined here because the header only declares QPrinter, and the unique_ptr needs the complete
// type to delete it.
CChannelCommandSet::~CChannelCommandSet() = default;

CChannelView* CChannelCommandSet::ActiveChannelView() const {
  CChildFrame* child = host_.ActiveChild();
  // The cast gives null for a window of another kind, so callers need only one test.
  return child ? qobject_cast<CChannelView*>(child->View()) : nullptr;
}

void CChannelCommandSet::Update(CChildFrame* active) {
  CChannelView* view = active ? qobject_cast<CChannelView*>(active->View()) : nullptr;
  CChannelDoc* doc = view ? view->Document() : nullptr;
  for (QAction* a : {edit_channels_, export_png_, png_file_, print_, print_preview_, increase_, decrease_}) {
    a->setVisible(doc != nullptr);
    // Disabling matters besides hiding: a disabled action does not answer its shortcut, such as
    // Ctrl+P.
    a->setEnabled(doc != nullptr);
  }
  export_menu_->menuAction()->setVisible(doc != nullptr);
  // Must follow the loop, which enables both zoom actions without regard to the limits. At
  // magnification 20 only the decrease stays enabled, at 1 only the increase.
  increase_->setEnabled(doc && doc->CanIncreaseMagnification());
  decrease_->setEnabled(doc && doc->CanDecreaseMagnification());
  // The other zoom buttons of the toolbar (a main view's) give way while these show.
  if (QObject* frame = parent())
    for (QAction* other : frame->findChildren<QAction*>())
      if (other != increase_ && other != decrease_ &&
          (other->text() == increase_->text() || other->text() == decrease_->text()))
        other->setVisible(doc == nullptr);
  // The icons of the zoom buttons are the main views' ones.
  if (increase_->icon().isNull() && parent())
    for (QAction* other : parent()->findChildren<QAction*>())
      if (other != increase_ && other != decrease_ && !other->icon().isNull()) {
        // Actions are matched by their text. As long as increase_ has no icon the search is
        // repeated at each Update, so main view actions created after this set are still found.
        if (other->text() == increase_->text()) increase_->setIcon(other->icon());
        if (other->text() == decrease_->text()) decrease_->setIcon(other->icon());
      }
}

QPrinter& CChannelCommandSet::Printer() {
  // The views' printer, so that the page set-up chosen for them holds here too.
  if (QObject* frame = parent())
    if (auto* views = frame->findChild<CViewPrintCommandSet*>()) return views->Printer();
  // The fallback is made on first use and then kept, so its settings carry over to the next print.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void CChannelCommandSet::OnEditChannelList() {
  if (CChannelView* view = ActiveChannelView()) view->EditChannelList();
  // Sent even when the dialog was cancelled or no view was found; the host is merely told to look
  // again.
  host_.CommandsChanged();
}

void CChannelCommandSet::OnExportPng() {
  if (CChannelView* view = ActiveChannelView()) view->ExportPng();
}

void CChannelCommandSet::OnPrint() {
  CChannelView* view = ActiveChannelView();
  if (!view || !view->Document()) return;
  QPrintDialog dlg(&Printer(), view);
  // The document is tested a second time because the dialog runs its own event loop.
  if (dlg.exec() != QDialog::Accepted || !view->Document()) return;
  view->Print(Printer(), &view->Document()->Prompt());
}

void CChannelCommandSet::OnPrintPreview() {
  CChannelView* view = ActiveChannelView();
  if (!view || !view->Document()) return;
  // The fit message is given once, before the preview opens. The paint handler below passes no
  // prompter, as it may run many times for one preview.
  if (view->PlanPrint(Printer()).fitted) view->Document()->Prompt().Message(kFitToPageMessage);
  QPrintPreviewDialog preview(&Printer(), view);
  preview.setObjectName(QStringLiteral("PrintPreview"));
  // The handler runs inside the preview's event loop, where a plain pointer could outlast the
  // view.
  QPointer<CChannelView> guarded(view);
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [guarded](QPrinter* printer) {
    if (guarded && guarded->Document()) guarded->Print(*printer, nullptr);
  });
  preview.exec();
}

void CChannelCommandSet::OnIncreaseMagnification() {
  if (CChannelView* view = ActiveChannelView()) view->StepMagnification(+1);
  // The step may have reached a limit: going from 19 to 20 has to turn the increase button off.
  host_.CommandsChanged();
}

void CChannelCommandSet::OnDecreaseMagnification() {
  if (CChannelView* view = ActiveChannelView()) view->StepMagnification(-1);
  host_.CommandsChanged();
}

}  // namespace tervalon::gui
