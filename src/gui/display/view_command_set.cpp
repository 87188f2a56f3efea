/*
 * Creates the commands for view documents, places them in the host's menus and toolbar, and
 * carries them out on the active child window. Update decides from the active document and view
 * what is enabled and visible, while each handler looks up the active document or view again and
 * does nothing when there is none. Commands that change settings go through the document, and
 * those about selection, measuring and magnification go to the view. Alt+D takes a path of its
 * own: an application-wide event filter catches it before shortcut matching and triggers the
 * action.
 */
#include "gui/display/view_command_set.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <optional>

#include "core/display/colour_mapping.h"
#include "core/display/display_dialog.h"
#include "core/display/view_doc_model.h"
#include "core/display/view_selection.h"
#include "core/model/doc_types.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "gui/app/child_frame.h"
#include "gui/display/disp_set_dlg.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_view.h"
#include "gui/model/doc_context.h"

namespace tervalon::gui {

namespace {

// A magnifying glass with a plus or a minus in it.
QIcon MagnifierIcon(bool plus) {
  // Transparent ground, so the toolbar's own colour shows around the glass.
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
  // The horizontal bar is shared by both icons. The lens runs from 3 to 16, so its centre is 9.5,
  // where the two bars cross.
  if (plus) p.drawLine(QPointF(9.5, 6), QPointF(9.5, 13));
  p.end();
  return QIcon(pixmap);
}

}  // namespace

CViewCommandSet::CViewCommandSet(CommandHost& host, QObject* parent) : CCommandSet(parent), host_(host) {
  using K = QKeySequence;
  using S = CViewCommandSet;
  // The program's own keys first (menus show the first), then the ones every other program uses.
  undo_ = MakeAction("&Undo", {K("Alt+Backspace"), K("Ctrl+Z")}, &S::OnUndo);
  // The first key is the one shown in the menu; the others work as well.
  redo_ = MakeAction("&Redo", {K("Ctrl+Backspace"), K("Ctrl+Shift+Z"), K("Ctrl+Y")}, &S::OnRedo);
  copy_ = MakeAction("&Copy", {K("Ctrl+C"), K("Ctrl+Insert")}, &S::OnCopy);
  select_all_ = MakeAction("&Select All", {K("Ctrl+A")}, &S::OnSelectAll);
  paste_to_new_view_ = MakeAction("Paste To &New View", {K("Ctrl+Alt+V")}, &S::OnPasteToNewView);
  display_settings_ = MakeAction("&Display Settings", {K("Alt+D")}, &S::OnDisplaySettings);
  // Alt+D is also the "&Display" menu's mnemonic, which makes the shortcut ambiguous: the key is
  // taken before shortcuts are matched (eventFilter).
  qApp->installEventFilter(this);
  display_settings_->setObjectName(QStringLiteral("displaySettings"));  // the views' pop-up menus offer it too
  next_process_ = MakeAction("Next &Process Type", {K("Alt+N")}, &S::OnNextProcessType);
  next_display_ = MakeAction("&Next Display Type", {K("Alt+T")}, &S::OnNextDisplayType);
  reverse_display_ = MakeAction("&Reverse Display", {K("Alt+R")}, &S::OnReverseDisplay);
  display_grid_ = MakeAction("Display &Grid", {K("Alt+G")}, &S::OnDisplayGrid);
  clip_to_selection_ = MakeAction("Set &Clip To Selection", {K("Alt+C")}, &S::OnClipToSelection);
  // An empty key list: this command and the ones below it are reached without a shortcut.
  image_information_ = MakeAction("&Image Information", {}, &S::OnImageInformation);
  selection_information_ = MakeAction("&Selection Information", {}, &S::OnSelectionInformation);
  measure_angle_ = MakeAction("Measure &Angle", {}, &S::OnMeasureAngle);
  measure_distance_ = MakeAction("Measure &Distance", {}, &S::OnMeasureDistance);
  increase_magnification_ = MakeAction("Increase Image Magnification", {}, &S::OnIncreaseMagnification);
  increase_magnification_->setIcon(MagnifierIcon(true));
  decrease_magnification_ = MakeAction("Decrease Image Magnification", {}, &S::OnDecreaseMagnification);
  decrease_magnification_->setIcon(MagnifierIcon(false));

  // The order of these calls is the order within each place, with null entries between the groups.
  host_.AddCommand(CommandPlace::Edit, undo_);
  host_.AddCommand(CommandPlace::Edit, redo_);
  host_.AddCommand(CommandPlace::Edit, nullptr);
  host_.AddCommand(CommandPlace::Edit, copy_);
  host_.AddCommand(CommandPlace::Edit, select_all_);
  host_.AddCommand(CommandPlace::Edit, paste_to_new_view_);
  host_.AddCommand(CommandPlace::Display, display_settings_);
  host_.AddCommand(CommandPlace::Display, next_process_);
  host_.AddCommand(CommandPlace::Display, next_display_);
  host_.AddCommand(CommandPlace::Display, reverse_display_);
  host_.AddCommand(CommandPlace::Display, nullptr);
  host_.AddCommand(CommandPlace::Display, display_grid_);
  host_.AddCommand(CommandPlace::Display, clip_to_selection_);
  host_.AddCommand(CommandPlace::Info, image_information_);
  host_.AddCommand(CommandPlace::Info, selection_information_);
  host_.AddCommand(CommandPlace::Info, nullptr);
  host_.AddCommand(CommandPlace::Info, measure_angle_);
  host_.AddCommand(CommandPlace::Info, measure_distance_);
  host_.AddCommand(CommandPlace::Toolbar, nullptr);
  host_.AddCommand(CommandPlace::Toolbar, increase_magnification_);
  host_.AddCommand(CommandPlace::Toolbar, decrease_magnification_);
}

// Sees the events of every object in the application's GUI thread, so the cheap test on the event
// type comes first. Alt+D arrives in two steps: ShortcutOverride is accepted here, which makes Qt
// deliver the key as a KeyPress, and that one triggers the action. Both are answered with true, so
// the focused widget gets neither.
bool CViewCommandSet::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // The whole combination must match, so Alt+Shift+D passes through. While the action is disabled
  // the key is left alone as well.
  if (key->keyCombination() != QKeyCombination(Qt::AltModifier, Qt::Key_D) || !display_settings_->isEnabled())
    return false;
  // Only for keys typed in the main window while a view is in front (not in a dialog).
  const auto* widget = qobject_cast<QWidget*>(watched);
  CChildFrame* child = host_.ActiveChild();
  // Qt also sends key events to window objects that are not widgets; these pass on, and the key is
  // handled when it reaches a widget. A dialog is a window of its own, so the comparison of
  // windows leaves its keys alone.
  if (!widget || !child || widget->window() != child->window() || QApplication::activeModalWidget()) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();  // no shortcut matching: the key comes as a key press, taken below
  } else {
    display_settings_->trigger();
  }
  return true;
}

// Null when no child is active or when its document is of another kind, so callers need a single
// test.
CViewDoc* CViewCommandSet::ActiveViewDoc() const {
  CChildFrame* child = host_.ActiveChild();
  return child ? qobject_cast<CViewDoc*>(child->Document()) : nullptr;
}

// Looked up apart from the document, since a command may need only one of the two.
CMainViewView* CViewCommandSet::ActiveMainView() const {
  CChildFrame* child = host_.ActiveChild();
  return child ? qobject_cast<CMainViewView*>(child->View()) : nullptr;
}

// Sets both the enabled and the visible state, as they mean different things: a command that does
// not belong to the window is hidden, while one that belongs but cannot run now, such as Undo
// without steps, stays visible and disabled.
void CViewCommandSet::Update(CChildFrame* active) {
  CViewDoc* doc = active ? qobject_cast<CViewDoc*>(active->Document()) : nullptr;
  CMainViewView* view = active ? qobject_cast<CMainViewView*>(active->View()) : nullptr;
  // Must come before the reads of the undo steps, selection and settings below. Visibility is left
  // as it was, and the commands stay disabled until Update runs again after the worker has ended.
  if (doc && doc->WorkerRunning()) {
    // A filter's worker has the document: nothing of it may be read, and nothing may start.
    for (QAction* a : findChildren<QAction*>(Qt::FindDirectChildrenOnly)) a->setEnabled(false);
    return;
  }
  // True only with a view, so the commands that need a selection can test this alone.
  const bool selected = view && view->Selection().HasSelection();
  undo_->setEnabled(doc && doc->Undo().CanUndo());
  redo_->setEnabled(doc && doc->Undo().CanRedo());
  // These four need only a document. Undo and Redo depend on their steps as well, so they are
  // enabled above and join the others only for visibility.
  for (QAction* a : {display_settings_, next_process_, next_display_, reverse_display_}) a->setEnabled(doc != nullptr);
  for (QAction* a : {undo_, redo_, display_settings_, next_process_, next_display_, reverse_display_})
    a->setVisible(doc != nullptr);
  copy_->setEnabled(selected);
  select_all_->setEnabled(view != nullptr);
  DocContext& context = host_.Context();
  const ViewClipboard* clip = context.Clipboard();
  // The order of the tests matters: the clipboard may be null and is dereferenced only after that
  // has been ruled out.
  paste_to_new_view_->setEnabled(view && context.Project().IsOpen() && clip && CanPasteToNewView(*clip));
  display_grid_->setEnabled(view != nullptr);
  clip_to_selection_->setEnabled(selected);
  image_information_->setEnabled(view != nullptr);
  selection_information_->setEnabled(selected);
  measure_angle_->setEnabled(view != nullptr);
  measure_distance_->setEnabled(view != nullptr);
  for (QAction* a : {copy_, select_all_, paste_to_new_view_, display_grid_, clip_to_selection_, image_information_,
                     selection_information_, measure_angle_, measure_distance_})
    a->setVisible(view != nullptr);
  // A preview's Edit menu has Undo, Redo, Copy and Select All only.
  if (doc && doc->Type() == kPreview) {
    // Has to follow the general rules above, which may just have enabled and shown the command for
    // the preview's view.
    paste_to_new_view_->setEnabled(false);
    paste_to_new_view_->setVisible(false);
  }
  // Only enabled or disabled, never hidden, so the toolbar keeps its layout when the active window
  // changes. At the end of the magnification range the button for that direction is disabled.
  increase_magnification_->setEnabled(view && CanIncreaseMagnification(view->Document()->Settings()));
  decrease_magnification_->setEnabled(view && CanDecreaseMagnification(view->Document()->Settings()));
}

void CViewCommandSet::OnUndo() {
  // UndoChange is virtual, so a preview runs its own version, which steps through display changes
  // only.
  if (CViewDoc* doc = ActiveViewDoc()) doc->UndoChange();
  host_.CommandsChanged();
}

void CViewCommandSet::OnRedo() {
  if (CViewDoc* doc = ActiveViewDoc()) doc->RedoChange();
  host_.CommandsChanged();
}

void CViewCommandSet::OnCopy() {
  // Update reads the clipboard to decide on Paste To New View, so the host is told after a copy.
  if (CMainViewView* view = ActiveMainView()) view->Copy();
  host_.CommandsChanged();
}

void CViewCommandSet::OnSelectAll() {
  if (CMainViewView* view = ActiveMainView()) view->SelectAll();
}

void CViewCommandSet::OnPasteToNewView() {
  // Checked again because the clipboard may have changed since the last Update.
  const ViewClipboard* clip = host_.Context().Clipboard();
  if (!clip || !CanPasteToNewView(*clip)) return;
  // The new view's source is the constant kClipSource in place of a source named by the user.
  host_.NewDocumentFrom(kMainView, std::string(kClipSource));
}

// Runs the dialog on the active document's settings and grid. The dialog gives back a result and
// the document is changed only from that, through ChangeModel, so an empty result leaves it
// untouched.
void CViewCommandSet::OnDisplaySettings() {
  CViewDoc* doc = ActiveViewDoc();
  if (!doc) return;
  const OptionsBlock& app = doc->AppOptions();
  DispSetOptions options;
  // Held between 0 and 2 decimals: a stored 5 becomes 2, a negative value 0.
  options.decimals = std::clamp(static_cast<int>(app.data_dp), 0, 2);
  options.range = {app.GridDefaults().imp_range_low, app.GridDefaults().imp_range_high};
  // The project is asked only when the document has a context; otherwise the cell counts keep the
  // defaults of DispSetOptions.
  if (doc->Context()) {
    options.default_x_cells = doc->Project().Options().DefaultGridXCells();
    options.default_y_cells = doc->Project().Options().DefaultGridYCells();
  }
  // The top-level window, not the child frame, owns the dialog.
  QWidget* const parent = host_.ActiveChild() ? host_.ActiveChild()->window() : nullptr;
  const std::optional<DisplayDialogResult> result = CDispSetDlg::Run(doc->Settings(), doc->Grid(), options, parent);
  // ChangeModel rather than ChangeDisplay, because the result is applied to the whole view model
  // and not just to its DisplaySettings.
  if (result) doc->ChangeModel([&result](MainViewModel& model) { TakeDisplayDialogResult(model, *result); });
  host_.CommandsChanged();
}

void CViewCommandSet::OnNextProcessType() {
  // The step is passed as a function, so the document itself applies it to its settings. The next
  // two handlers work in the same way.
  if (CViewDoc* doc = ActiveViewDoc()) doc->ChangeDisplay([](DisplaySettings& s) { NextProcessType(s); });
}

void CViewCommandSet::OnNextDisplayType() {
  if (CViewDoc* doc = ActiveViewDoc()) doc->ChangeDisplay([](DisplaySettings& s) { NextDisplayType(s); });
}

void CViewCommandSet::OnReverseDisplay() {
  if (CViewDoc* doc = ActiveViewDoc()) doc->ChangeDisplay([](DisplaySettings& s) { ReverseDisplay(s); });
}

void CViewCommandSet::OnDisplayGrid() {
  // From here on the work is the view's own; these handlers only find it and pass the command on.
  if (CMainViewView* view = ActiveMainView()) view->DisplayGrid();
}

void CViewCommandSet::OnClipToSelection() {
  if (CMainViewView* view = ActiveMainView()) view->ClipToSelection();
}

void CViewCommandSet::OnImageInformation() {
  if (CMainViewView* view = ActiveMainView()) view->ImageInformation();
}

void CViewCommandSet::OnSelectionInformation() {
  if (CMainViewView* view = ActiveMainView()) view->SelectionInformation();
}

void CViewCommandSet::OnMeasureAngle() {
  if (CMainViewView* view = ActiveMainView()) view->MeasureAngle();
}

void CViewCommandSet::OnMeasureDistance() {
  if (CMainViewView* view = ActiveMainView()) view->MeasureDistance();
}

void CViewCommandSet::OnIncreaseMagnification() {
  // The sign gives the direction of the step, +1 up and -1 down. Update has already disabled the
  // button when no further step is possible.
  if (CMainViewView* view = ActiveMainView()) view->StepMagnification(+1);
}

void CViewCommandSet::OnDecreaseMagnification() {
  if (CMainViewView* view = ActiveMainView()) view->StepMagnification(-1);
}

}  // namespace tervalon::gui
