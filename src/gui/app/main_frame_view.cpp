// The commands of the main view window in front: undo and redo of its changes, copying,
// selecting, a new view from the internal clipboard, the display grid, clipping to the
// selection, the information dialogs, measuring and the magnification steps. Their enabling
// rules are in UpdateViewCommands, called from UpdateCommands.
#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

#include "core/display/view_doc_model.h"
#include "core/display/view_selection.h"
#include "core/model/doc_types.h"
#include "gui/app/child_frame.h"
#include "gui/app/main_frame.h"
#include "gui/app/tervalon_app.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_view.h"

namespace tervalon::gui {

namespace {

// A magnifying glass with a plus or a minus in it.
QIcon MagnifierIcon(bool plus) {
  // The background stays transparent so that the toolbar shows through. The lens is the circle
  // from 3 to 16 in both directions, so its centre is (9.5, 9.5). The bar of the minus runs
  // through that centre from x = 6 to 13, and the plus adds the same bar upright.
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  p.drawEllipse(QRectF(3, 3, 13, 13));
  p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15, 15), QPointF(21, 21));
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(QPointF(6, 9.5), QPointF(13, 9.5));
  if (plus) p.drawLine(QPointF(9.5, 6), QPointF(9.5, 13));
  // Painting ends before the icon takes its copy, so the icon holds the finished drawing.
  p.end();
  return QIcon(pixmap);
}

}  // namespace

// Null when no window is in front, when the window is not a CChildFrame or when it holds another
// kind of view. The command handlers test for null, so without a main view they do nothing to a
// view.
CMainViewView* CMainFrame::ActiveMainView() const {
  auto* sub = qobject_cast<CChildFrame*>(mdi_->activeSubWindow());
  return sub ? qobject_cast<CMainViewView*>(sub->View()) : nullptr;
}

// Fills view_act_, which AddViewMenus, AddViewToolBar and UpdateViewCommands read, so it has to
// run before them.
void CMainFrame::CreateViewActions() {
  view_act_.undo = AddAction("&Undo", QKeySequence("Alt+Backspace"), &CMainFrame::OnUndo);
  view_act_.redo = AddAction("&Redo", QKeySequence("Ctrl+Backspace"), &CMainFrame::OnRedo);
  view_act_.copy = AddAction("&Copy", QKeySequence("Ctrl+C"), &CMainFrame::OnCopy);
  // setShortcuts replaces the whole list, so Ctrl+C is named again beside Ctrl+Insert.
  view_act_.copy->setShortcuts({QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Insert")});
  view_act_.select_all = AddAction("&Select All", QKeySequence("Ctrl+A"), &CMainFrame::OnSelectAll);
  view_act_.paste_to_new_view =
      AddAction("Paste To &New View", QKeySequence("Ctrl+Alt+V"), &CMainFrame::OnPasteToNewView);
  view_act_.display_grid = AddAction("Display &Grid", QKeySequence("Alt+G"), &CMainFrame::OnDisplayGrid);
  view_act_.clip_to_selection =
      AddAction("Set &Clip To Selection", QKeySequence("Alt+C"), &CMainFrame::OnClipToSelection);
  view_act_.image_information = AddAction("&Image Information", {}, &CMainFrame::OnImageInformation);
  view_act_.selection_information = AddAction("&Selection Information", {}, &CMainFrame::OnSelectionInformation);
  view_act_.measure_angle = AddAction("Measure &Angle", {}, &CMainFrame::OnMeasureAngle);
  view_act_.measure_distance = AddAction("Measure &Distance", {}, &CMainFrame::OnMeasureDistance);
  view_act_.increase_magnification =
      AddAction("Increase Image Magnification", {}, &CMainFrame::OnIncreaseMagnification);
  view_act_.increase_magnification->setIcon(MagnifierIcon(true));
  view_act_.decrease_magnification =
      AddAction("Decrease Image Magnification", {}, &CMainFrame::OnDecreaseMagnification);
  view_act_.decrease_magnification->setIcon(MagnifierIcon(false));
}

// The edit and display menus must exist by now, while the Info menu is made here. addMenu appends
// to the menu bar, so the moment of this call decides where Info stands among the menus.
void CMainFrame::AddViewMenus() {
  edit_menu_->addAction(view_act_.undo);
  edit_menu_->addAction(view_act_.redo);
  edit_menu_->addSeparator();
  edit_menu_->addAction(view_act_.copy);
  edit_menu_->addAction(view_act_.select_all);
  edit_menu_->addAction(view_act_.paste_to_new_view);
  display_menu_->addSeparator();
  display_menu_->addAction(view_act_.display_grid);
  display_menu_->addAction(view_act_.clip_to_selection);
  info_menu_ = menuBar()->addMenu("&Info");
  info_menu_->addAction(view_act_.image_information);
  info_menu_->addAction(view_act_.selection_information);
  info_menu_->addSeparator();
  info_menu_->addAction(view_act_.measure_angle);
  info_menu_->addAction(view_act_.measure_distance);
}

void CMainFrame::AddViewToolBar() {
  toolbar_->addSeparator();
  toolbar_->addAction(view_act_.increase_magnification);
  toolbar_->addAction(view_act_.decrease_magnification);
}

// Undo and redo follow the document in front; the other commands follow the main view. Either
// pointer may be null, so each condition tests it before using it.
void CMainFrame::UpdateViewCommands() {
  CViewDoc* doc = ActiveViewDoc();
  CMainViewView* view = ActiveMainView();
  const bool selected = view && view->Selection().HasSelection();
  view_act_.undo->setEnabled(doc && doc->Undo().CanUndo());
  view_act_.redo->setEnabled(doc && doc->Undo().CanRedo());
  for (QAction* a : {view_act_.undo, view_act_.redo}) a->setVisible(doc != nullptr);
  view_act_.copy->setEnabled(selected);
  view_act_.select_all->setEnabled(view != nullptr);
  const ViewClipboard* clip = app_.Clipboard();
  // Pasting needs a main view in front, an open project and clipboard content that can become a
  // view. The tests run left to right, so the clipboard is read only when there is one.
  view_act_.paste_to_new_view->setEnabled(view && project_.IsOpen() && clip && CanPasteToNewView(*clip));
  for (QAction* a : {view_act_.copy, view_act_.select_all, view_act_.paste_to_new_view}) a->setVisible(view != nullptr);
  view_act_.display_grid->setEnabled(view != nullptr);
  view_act_.clip_to_selection->setEnabled(selected);
  view_act_.image_information->setEnabled(view != nullptr);
  view_act_.selection_information->setEnabled(selected);
  view_act_.measure_angle->setEnabled(view != nullptr);
  view_act_.measure_distance->setEnabled(view != nullptr);
  // A QMenu's own visibility is that of its pop-up, so the entry in the menu bar is hidden through
  // the menu's action.
  info_menu_->menuAction()->setVisible(view != nullptr);
  // The limits of the magnification are tested here, on the settings of the view's document, and
  // not in the handlers that take the step.
  view_act_.increase_magnification->setEnabled(view && CanIncreaseMagnification(view->Document()->Settings()));
  view_act_.decrease_magnification->setEnabled(view && CanDecreaseMagnification(view->Document()->Settings()));
}

// The commands are refreshed afterwards because one undo can change both states: undoing the only
// change leaves nothing to undo and something to redo.
void CMainFrame::OnUndo() {
  if (CViewDoc* doc = ActiveViewDoc()) doc->UndoChange();
  UpdateCommands();
}

void CMainFrame::OnRedo() {
  if (CViewDoc* doc = ActiveViewDoc()) doc->RedoChange();
  UpdateCommands();
}

// Copying can fill the clipboard, on which "Paste To New View" depends, hence the refresh.
void CMainFrame::OnCopy() {
  if (CMainViewView* view = ActiveMainView()) view->Copy();
  UpdateCommands();
}

void CMainFrame::OnSelectAll() {
  if (CMainViewView* view = ActiveMainView()) view->SelectAll();
}

void CMainFrame::OnPasteToNewView() {
  const ViewClipboard* clip = app_.Clipboard();
  // The action's enabled state dates from the last UpdateCommands, so the clipboard is tested
  // again before it is used.
  if (!clip || !CanPasteToNewView(*clip)) return;
  // NewDocumentOf is given only the document type, so the source is left with the application
  // first. Set after the call, it would come too late for the new view.
  app_.PendingViewSource() = std::string(kClipSource);
  NewDocumentOf(kMainView);
}

void CMainFrame::OnDisplayGrid() {
  if (CMainViewView* view = ActiveMainView()) view->DisplayGrid();
}

void CMainFrame::OnClipToSelection() {
  if (CMainViewView* view = ActiveMainView()) view->ClipToSelection();
}

void CMainFrame::OnImageInformation() {
  if (CMainViewView* view = ActiveMainView()) view->ImageInformation();
}

void CMainFrame::OnSelectionInformation() {
  if (CMainViewView* view = ActiveMainView()) view->SelectionInformation();
}

void CMainFrame::OnMeasureAngle() {
  if (CMainViewView* view = ActiveMainView()) view->MeasureAngle();
}

void CMainFrame::OnMeasureDistance() {
  if (CMainViewView* view = ActiveMainView()) view->MeasureDistance();
}

// The sign gives the direction of the step: +1 enlarges and -1 reduces.
void CMainFrame::OnIncreaseMagnification() {
  if (CMainViewView* view = ActiveMainView()) view->StepMagnification(+1);
}

void CMainFrame::OnDecreaseMagnification() {
  if (CMainViewView* view = ActiveMainView()) view->StepMagnification(-1);
}

}  // namespace tervalon::gui
