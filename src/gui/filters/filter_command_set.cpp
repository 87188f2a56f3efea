/*
 * Makes one action for each row of the filter table, hands it to the host's menus or toolbar, and
 * runs the chosen filter on the active main view. Update sets what is enabled; Trigger repeats
 * those checks, offers the id to RunEditCommand first and then picks a handler. Handlers gather
 * their parameters in dialogs on the calling thread and then take one of two paths: RunWorker for
 * filters that report progress, or ChangeModel for changes made at once. The model must not be
 * read while RunWorker has it, so dialogs and checks come before or between runs.
 */
#include "gui/filters/filter_command_set.h"

#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "core/display/main_view_model.h"
#include "core/display/view_doc_model.h"
#include "core/display/view_selection.h"
#include "core/filters/despike.h"
#include "core/filters/destagger.h"
#include "core/filters/destripe.h"
#include "core/filters/filter_worker.h"
#include "core/filters/interpolate.h"
#include "core/filters/remove_geology.h"
#include "core/filters/sharpen.h"
#include "core/model/doc_types.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/app/child_frame.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_view.h"
#include "gui/model/doc_context.h"
#include "gui/filters/apply_history.h"
#include "gui/filters/despike_dlg.h"
#include "gui/filters/destagger_dlg.h"
#include "gui/filters/edit_command_runner.h"
#include "gui/filters/destripe_dlg.h"
#include "gui/filters/filter_hist_dlg.h"
#include "gui/filters/filter_question_dlg.h"
#include "gui/filters/geo_mean_dlg.h"
#include "gui/filters/interpolate_dlg.h"
#include "gui/filters/progress_dlg.h"
#include "gui/filters/sharpen_dlg.h"

namespace tervalon::gui {

namespace {

// Three traverse lines, the middle one shifted, with a plus or a minus beside them.
QIcon ManualDestripeIcon(bool add) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::darkGray, 3, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(2, 5), QPointF(14, 5));
  p.drawLine(QPointF(2, 19), QPointF(14, 19));
  p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap));
  // An unshifted middle line would lie at y 12, halfway between 5 and 19; adding draws it at 11
  // and subtracting at 13.
  p.drawLine(QPointF(2, add ? 11 : 13), QPointF(14, add ? 11 : 13));
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(QPointF(16, 12), QPointF(22, 12));
  // The upright stroke crosses the level one at (19, 12) and turns the minus into a plus.
  if (add) p.drawLine(QPointF(19, 9), QPointF(19, 15));
  // Painting ends before the pixmap goes into the icon, so no active painter is left on it when it
  // is copied.
  p.end();
  return QIcon(pixmap);
}

// Three traverse lines, the middle one moved one reading along its length, with an arrow.
QIcon ManualDestaggerIcon(bool up_or_left) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QPen(Qt::darkGray, 3, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(5, 4), QPointF(19, 4));
  p.drawLine(QPointF(5, 20), QPointF(19, 20));
  p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap));
  // The unshifted line runs from x 5 to 19. A shift of -4 gives 1 to 15 and +4 gives 9 to 23, both
  // inside the 24 pixel width.
  const double shift = up_or_left ? -4 : 4;
  p.drawLine(QPointF(5 + shift, 12), QPointF(19 + shift, 12));
  p.end();
  return QIcon(pixmap);
}

// The main view in the window, if any: the only views whose readings are filtered (a preview's
// are the source's, rebuilt each time it opens).
CMainViewView* FilterableView(CChildFrame* child) {
  // No window, another kind of view and a view without a document all end as null, so callers need
  // a single test.
  auto* view = child ? qobject_cast<CMainViewView*>(child->View()) : nullptr;
  return view && view->Document() && view->Document()->Type() == kMainView ? view : nullptr;
}

// A missing clipboard and one that cannot be pasted both count as not filled.
bool ClipboardFilled(DocContext& context) {
  const ViewClipboard* clip = context.Clipboard();
  return clip && CanPasteToNewView(*clip);
}

}  // namespace

CFilterCommandSet::CFilterCommandSet(CommandHost& host, QObject* parent) : CCommandSet(parent), host_(host) {
  for (const FilterInfo& f : FilterTable()) {
    // The length is passed along because a string_view need not end in a null character.
    auto* a = new QAction(QString::fromUtf8(f.menu_text.data(), static_cast<qsizetype>(f.menu_text.size())), this);
    // A prompt "status text\ntool tip" gives the button its own short tip.
    const QString prompt = QString::fromUtf8(f.prompt.data(), static_cast<qsizetype>(f.prompt.size()));
    a->setStatusTip(prompt.section('\n', 0, 0));
    // The lambda keeps its own copy of the id, since the action can fire long after this loop has
    // ended.
    const FilterId id = f.id;
    connect(a, &QAction::triggered, this, [this, id] { Trigger(id); });
    if (f.place == FilterPlace::kViewToolbar) {
      const bool destagger = id == FilterId::kManualDestaggerUp || id == FilterId::kManualDestaggerDown;
      a->setIcon(destagger ? ManualDestaggerIcon(id == FilterId::kManualDestaggerUp)
                           : ManualDestripeIcon(id == FilterId::kManualDestripeAdd));
      // A prompt "a\nb" gives status text "a" and tip "b"; one without a line break uses the
      // status text for both.
      a->setToolTip(prompt.contains('\n') ? prompt.section('\n', 1) : a->statusTip());
    }
    if (f.place == FilterPlace::kEditMenu) {
      // The text set at creation still holds the tab and the keys; here they are split, so that
      // the keys become a real shortcut of the action.
      a->setText(EditMenuText(f.menu_text));
      if (const QString keys = EditMenuShortcut(f.menu_text); !keys.isEmpty()) a->setShortcut(QKeySequence(keys));
    }
    // The actions are children of this object, which deletes them; the list only points to them
    // and keeps the table's order for the loops below.
    actions_.append({id, a});
  }
  // The Edit menu's: cut and the pastes, then the flips and turns.
  for (const auto& [id, a] : actions_) {
    // The ids in the list came from the table itself, which is why the lookup is used without a
    // null test.
    if (FindFilter(id)->place != FilterPlace::kEditMenu) continue;
    // A null action goes in ahead of cut and ahead of the horizontal flip to divide the two
    // groups. This counts on those two rows coming first in their groups in the table.
    if (id == FilterId::kCut || id == FilterId::kFlipHorizontal) host_.AddCommand(CommandPlace::Edit, nullptr);
    host_.AddCommand(CommandPlace::Edit, a);
  }
  // The menu in table order; the toolbar buttons after the view's own.
  for (const auto& [id, a] : actions_)
    if (FindFilter(id)->place == FilterPlace::kFiltersMenu) host_.AddCommand(CommandPlace::Filters, a);
  // No pointer is kept: the command is given this object as its parent, and Update finds it again
  // through findChild. Created elsewhere or without the parent, it would no longer be updated.
  new CApplyHistoryCommand(host_, this);
  // The null entry goes in once, before the first toolbar button, and not at all if the table has
  // no toolbar rows.
  bool first = true;
  for (const auto& [id, a] : actions_) {
    if (FindFilter(id)->place != FilterPlace::kViewToolbar) continue;
    if (first) host_.AddCommand(CommandPlace::Toolbar, nullptr);
    first = false;
    host_.AddCommand(CommandPlace::Toolbar, a);
  }
}

// Gives null for an id that has no row in the table.
QAction* CFilterCommandSet::ActionOf(FilterId id) const {
  for (const auto& [i, a] : actions_)
    if (i == id) return a;
  return nullptr;
}

CViewDoc* CFilterCommandSet::ActiveViewDoc() const {
  CChildFrame* child = host_.ActiveChild();
  return child ? qobject_cast<CViewDoc*>(child->Document()) : nullptr;
}

CMainViewView* CFilterCommandSet::ActiveMainView() const {
  return FilterableView(host_.ActiveChild());
}

// Dialogs belong to the top-level window around the child rather than to the child itself; with no
// active child they get no parent.
QWidget* CFilterCommandSet::DialogParent() const {
  CChildFrame* child = host_.ActiveChild();
  return child ? child->window() : nullptr;
}

void CFilterCommandSet::Update(CChildFrame* active) {
  CMainViewView* view = FilterableView(active);
  const CViewDoc* doc = view ? view->Document() : nullptr;
  // While a worker has the document nothing may start (and the view's flags are all it reads).
  const bool usable = doc && !doc->WorkerRunning();
  // Without a main view the context keeps its defaults; that has no effect, as usable is then
  // false and disables every action.
  FilterContext context;
  if (view) {
    context.has_selection = view->Selection().HasSelection();
    context.single_square = view->Selection().SingleSquare();
    context.clipboard_filled = ClipboardFilled(host_.Context());
  }
  for (const auto& [id, a] : actions_) {
    const FilterInfo& f = *FindFilter(id);
    a->setEnabled(usable && FilterEnabled(f.enable, context));
    // Menu commands disappear when no main view is in front, while toolbar buttons stay in place
    // and are only greyed.
    if (f.place != FilterPlace::kViewToolbar) a->setVisible(view != nullptr);
  }
  if (auto* apply = findChild<CApplyHistoryCommand*>()) apply->Update(active);
}

// Runs one command from start to finish. A missing main view, a running worker or a failed
// enabling rule ends it silently, before any dialog or change.
void CFilterCommandSet::Trigger(FilterId id) {
  CMainViewView* view = ActiveMainView();
  CViewDoc* doc = view ? view->Document() : nullptr;
  // The command's own rule again: a shortcut or a stale button must not run it.
  const FilterInfo* f = FindFilter(id);
  if (!doc || !f || doc->WorkerRunning()) return;
  const FilterContext context{view->Selection().HasSelection(), view->Selection().SingleSquare(),
                              ClipboardFilled(host_.Context())};
  if (!FilterEnabled(f->enable, context)) return;
  // The edit commands go first; true means the id was theirs, even if the user cancelled, so the
  // switch below is skipped.
  if (RunEditCommand(id, *doc, *view, host_.Context(), DialogParent())) {
    host_.CommandsChanged();
    return;
  }
  switch (id) {
    case FilterId::kRemoveGeology:
      OnRemoveGeology(*doc);
      break;
    case FilterId::kRemoveSpikes:
      OnRemoveSpikes(*doc);
      break;
    case FilterId::kInterpolate:
      OnInterpolate(*doc);
      break;
    case FilterId::kSharpen:
      OnSharpen(*doc);
      break;
    case FilterId::kDestripe:
      OnDestripe(*doc, *view);
      break;
    case FilterId::kFilterHistory:
      OnFilterHistory(*doc);
      break;
    case FilterId::kManualDestripeAdd:
    case FilterId::kManualDestripeSubtract:
      OnManualDestripe(*doc, *view, id == FilterId::kManualDestripeAdd);
      break;
    case FilterId::kDestagger:
      OnDestagger(*doc, *view);
      break;
    case FilterId::kManualDestaggerUp:
    case FilterId::kManualDestaggerDown:
      OnManualDestagger(*doc, *view, id == FilterId::kManualDestaggerUp);
      break;
    case FilterId::kEdgeCorrection:
      // Only the view's mode changes here; no readings are corrected until two squares have been
      // given to RunEdgeCorrectionClick.
      view->SetMode(CMainViewView::kModeEdgeFirst);
      break;
    default:  // the edits handed over above
      break;
  }
  // The host is told even after a cancelled dialog, because the handlers do not report whether
  // they changed anything.
  host_.CommandsChanged();
}

FilterOutcome CFilterCommandSet::RunWorker(CViewDoc& doc,
                                           const std::function<void(MainViewModel&, FilterProgress&)>& work) {
  // The scope is declared first so that it outlasts the run: it ends only after Run has given its
  // outcome. The lambda's references to the model and the work are good for that time only.
  CViewDoc::WorkerScope scope(doc);
  MainViewModel& model = scope.Model();
  return CProgressDlg::Run(DialogParent(), TheFilterProgress(),
                           [&model, &work](FilterProgress& progress) { work(model, progress); });
}

// Works in two runs with the dialogs between them: the first only analyses the grid to find a
// radius to offer, the second filters with the radius the user accepted.
void CFilterCommandSet::OnRemoveGeology(CViewDoc& doc) {
  RadiusAnalysis analysis;
  const FilterOutcome analysed = RunWorker(doc, [&analysis](MainViewModel& model, FilterProgress& progress) {
    RunRadiusAnalysis(model.Grid(), progress, analysis);
  });
  // An analysis that did not finish has no radius to offer, so the command ends without opening
  // the dialog.
  if (analysed != FilterOutcome::kFinished) return;
  CGeoMeanDlg dlg(GeologyDialogRadius(analysis), DialogParent());
  if (dlg.exec() != QDialog::Accepted) return;
  GeologyParams params;
  params.radius = dlg.Radius();
  // Asked before the second run starts, while the grid may still be read here. When the question
  // is not needed, leave_resolved keeps its default.
  if (NeedsFilterQuestion(doc.Grid())) params.leave_resolved = CFilterQuestionDlg::AskLeaveResolved(DialogParent());
  // The parameters are captured by value, so the worker has its own copy and shares nothing with
  // the dialog.
  RunWorker(doc,
            [params](MainViewModel& model, FilterProgress& progress) { RunRemoveGeology(model, params, progress); });
}

void CFilterCommandSet::OnRemoveSpikes(CViewDoc& doc) {
  DespikeParams initial;
  // The starting threshold comes from the document's settings, so there is no analysis run before
  // this dialog.
  initial.threshold = DespikeDefaultThreshold(doc.Settings());
  const OptionsBlock& options = doc.AppOptions();
  const int decimals = std::clamp(static_cast<int>(options.data_dp), 0, 2);
  const ValueEditRange range{options.GridDefaults().imp_range_low, options.GridDefaults().imp_range_high};
  CDespikeDlg dlg(initial, decimals, range, DialogParent());
  if (dlg.exec() != QDialog::Accepted) return;
  const DespikeParams params = dlg.Params();
  RunWorker(doc, [params](MainViewModel& model, FilterProgress& progress) { RunDespike(model, params, progress); });
}

void CFilterCommandSet::OnInterpolate(CViewDoc& doc) {
  // Checked before the dialog, so the user is not asked for a mode when no further interpolation
  // is possible. The size check further down has to wait, as it depends on the mode chosen.
  if (!CanInterpolateFurther(doc.Grid(), doc.History())) {
    doc.Prompt().Message(kCannotInterpolateMessage);
    return;
  }
  CInterpolateDlg dlg(InterpolateDialogMode(doc.Grid()), DialogParent());
  if (dlg.exec() != QDialog::Accepted) return;
  InterpolateParams params;
  params.mode = dlg.Mode();
  // A result too large to hold is refused in words rather than ending silently.
  if (!InterpolateResultFits(doc.Grid(), params.mode)) {
    doc.Prompt().Message(kCannotInterpolateMessage);
    return;
  }
  const OptionsBlock& options = doc.Project().Options();
  params.default_x_cells = options.DefaultGridXCells();
  params.default_y_cells = options.DefaultGridYCells();
  RunWorker(doc, [params](MainViewModel& model, FilterProgress& progress) { RunInterpolate(model, params, progress); });
}

void CFilterCommandSet::OnSharpen(CViewDoc& doc) {
  CSharpenDlg dlg(DialogParent());
  if (dlg.exec() != QDialog::Accepted) return;
  SharpenParams params = dlg.Params();
  // The answer is written into the parameters taken from the dialog, so it has to come after they
  // are read; the other way round it would be overwritten.
  if (NeedsFilterQuestion(doc.Grid())) params.leave_resolved = CFilterQuestionDlg::AskLeaveResolved(DialogParent());
  RunWorker(doc, [params](MainViewModel& model, FilterProgress& progress) { RunSharpen(model, params, progress); });
}

void CFilterCommandSet::OnDestripe(CViewDoc& doc, const CMainViewView& view) {
  DestripeAnalysis analysis;
  const FilterOutcome analysed = RunWorker(doc, [&analysis](MainViewModel& model, FilterProgress& progress) {
    RunDestripeAnalysis(model.Grid(), model.Settings(), progress, analysis);
  });
  if (analysed != FilterOutcome::kFinished) return;
  // The model may be read again here because RunWorker has returned and its scope has ended. The
  // analysis and the current selection together decide how the dialog opens.
  CDestripeDlg dlg(DestripeDialogDefaults(doc.Model(), analysis, view.Selection().Selection()), DialogParent());
  if (dlg.exec() != QDialog::Accepted) return;
  const DestripeParams params = dlg.Params();
  RunWorker(doc, [params](MainViewModel& model, FilterProgress& progress) { RunDestripe(model, params, progress); });
}

void CFilterCommandSet::OnFilterHistory(CViewDoc& doc) {
  CFilterHistDlg dlg(doc.History(), DialogParent());
  dlg.exec();
}

// Changes the model at once, with no dialog and no worker; the selection is copied first and
// passed to the change.
void CFilterCommandSet::OnManualDestripe(CViewDoc& doc, CMainViewView& view, bool add) {
  const SelectionRect selection = view.Selection().Selection();
  doc.ChangeModel([&selection, add](MainViewModel& model) { ManualDestripe(model, selection, add); });
  // The shifted readings are shown as they now are, not under the selection's highlight.
  view.Selection().SetModified(true);
  // The repaint is asked for after the flag is set, so that it draws the new state.
  view.viewport()->update();
}

void CFilterCommandSet::OnDestagger(CViewDoc& doc, CMainViewView& view) {
  CDestaggerDlg dlg(DestaggerDialogDefaults(doc.Model(), view.Selection().Selection()), DialogParent());
  if (dlg.exec() != QDialog::Accepted) return;
  const DestaggerParams params = dlg.Params();
  // Runs directly in ChangeModel with no progress dialog, so it cannot be stopped once the dialog
  // has been accepted.
  doc.ChangeModel([&params](MainViewModel& model) { RunDestagger(model, params); });
  view.viewport()->update();
}

// The flag only gives the sense of the move; whether that means up or left is not decided here but
// in ManualDestagger.
void CFilterCommandSet::OnManualDestagger(CViewDoc& doc, CMainViewView& view, bool up_or_left) {
  const SelectionRect selection = view.Selection().Selection();
  doc.ChangeModel([&selection, up_or_left](MainViewModel& model) { ManualDestagger(model, selection, up_or_left); });
  // The moved readings are shown as they now are, not under the selection's highlight.
  view.Selection().SetModified(true);
  view.viewport()->update();
}

}  // namespace tervalon::gui
