/*
 * Lets the user pick another main view and repeats its filter history on the active one.
 * CApplyHistoryCommand opens CApplyHistoryDlg, which previews histories through a callback to
 * HistoryOfView; after acceptance the command reads the chosen history again and gives its lines
 * to ApplyHistoryLines. That function parses all the lines, runs the recipe on a copy and only
 * then on the view's own model. Errors travel as text in a string argument, which callers pass in
 * empty.
 */
#include "gui/filters/apply_history.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/display/main_view_model.h"
#include "core/filters/filter_progress.h"
#include "core/filters/recipe.h"
#include "core/model/doc_types.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/app/child_frame.h"
#include "gui/app/command_set.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_view.h"
#include "gui/filters/progress_dlg.h"
#include "gui/model/doc_context.h"

namespace tervalon::gui {

CApplyHistoryDlg::CApplyHistoryDlg(
    const std::vector<std::string>& names,
    std::function<std::vector<std::string>(const std::string&, std::string& failure)> history_of, QWidget* parent)
    : QDialog(parent),
      history_of_(std::move(history_of)),
      list_(new QListWidget(this)),
      text_(new QPlainTextEdit(this)) {
  setWindowTitle("Apply Filter History From");
  list_->setObjectName("views");
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const std::string& name : names) list_->addItem(QString::fromStdString(name));
  text_->setObjectName("recipe");
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setMinimumSize(460, 180);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Views:", this));
  layout->addWidget(list_);
  layout->addWidget(new QLabel("Filter history:", this));
  layout->addWidget(text_);
  QDialogButtonBox* buttons = MakeDialogButtons(this, "filters");
  ok_ = buttons->button(QDialogButtonBox::Ok);
  if (ok_) ok_->setText("Apply");
  layout->addWidget(buttons);
  // Connected before the first row is selected, so that this selection already fills the recipe
  // text.
  connect(list_, &QListWidget::currentTextChanged, this, [this](const QString& name) { Show(name.toStdString()); });
  if (!names.empty()) list_->setCurrentRow(0);
  // Needed for an empty list, where no row change is signalled: it puts up the "no other main
  // view" text and disables Apply.
  Show(Chosen());
}

std::string CApplyHistoryDlg::Chosen() const {
  const QListWidgetItem* item = list_->currentItem();
  return item ? item->text().toStdString() : std::string();
}

// The text is chosen by rising priority: the history lines, then the reason they could not be
// read, then the notice that the list is empty. An empty name skips the callback and counts as no
// lines.
void CApplyHistoryDlg::Show(const std::string& name) {
  std::string failure;
  const std::vector<std::string> lines = name.empty() ? std::vector<std::string>{} : history_of_(name, failure);
  QString text;
  for (const std::string& line : lines) text += QString::fromStdString(line) + "\n";
  if (!failure.empty()) text = QString::fromStdString(failure);
  if (list_->count() == 0) text = "The project has no other main view.";
  text_->setPlainText(text);
  // Nothing to apply: no view chosen, an unreadable one, or an empty history.
  if (ok_) ok_->setEnabled(!lines.empty());
}

std::vector<std::string> HistoryOfView(const CViewDoc& doc, const std::string& name, std::string& failure) {
  if (DocContext* context = doc.Context()) {
    // An open view wins over its file, so filters run since the last save are part of the history.
    // The cast gives null when nothing is found, and the saved file is tried next.
    if (auto* open = qobject_cast<CViewDoc*>(context->FindOpenDocument(name, kMainView)))
      return open->History().Lines();
  }
  const ProjectFile& project = doc.Project();
  const DocList* entry = project.FindEntry(name);
  FilterHistory history;
  // A name without a project entry never reaches the reader, so `failure` is still empty and gets
  // the general message with the view's name. A reason set by the reader is kept.
  if (!entry || !ReadSavedHistory(entry->path, project.Options(), history, failure)) {
    if (failure.empty()) failure = std::string(kMainViewReadMessage) + ": " + name;
    return {};
  }
  return history.Lines();
}

bool ApplyHistoryLines(CViewDoc& doc, const std::vector<std::string>& lines, QWidget* parent) {
  Recipe recipe;
  RecipeError error;
  // Every line is parsed before the model is touched, so one bad line refuses the whole recipe.
  if (!ParseRecipe(lines, recipe, error)) {
    doc.Prompt().Message(error.Message());
    return false;
  }
  const InstrumentRecord& defaults = doc.AppOptions().GridDefaults();
  const ValueEditRange range{defaults.imp_range_low, defaults.imp_range_high};
  // Declared outside the worker scope because the lambda fills it by reference and it is shown
  // only after that scope has closed.
  std::string message;
  FilterOutcome outcome;
  {
    CViewDoc::WorkerScope scope(doc);
    MainViewModel& model = scope.Model();
    outcome = CProgressDlg::Run(parent, TheFilterProgress(), [&](FilterProgress& progress) {
      progress.Begin(true);
      // The whole recipe first on a copy (stoppable), so that a filter refused half way leaves
      // the view untouched; then on the view itself, where every filter takes its undo step.
      {
        // The copy takes settings, history, order and grid, so the trial starts from the same
        // state as the real run. It lives in its own block and is freed before the second pass.
        MainViewFile copy;
        copy.settings = model.Settings();
        copy.history.CopyFrom(model.History());
        copy.order = model.Order();
        copy.grid.CopyFrom(model.Grid());
        MainViewModel trial(std::move(copy));
        // The trial reports progress over the first half, from 0 to 50, and the real run below
        // over the second, from 50 to 100.
        if (!ApplyRecipe(trial, recipe, range, message, {&progress, 0, 50})) {
          progress.Abort();
          return;
        }
      }
      // Last point at which a stop is honoured: the view is still unchanged here. Past it the
      // recipe runs to its end, so a stop cannot leave half of the filters applied.
      if (!progress.EndInterruptible(50)) {
        message = std::string(kRecipeStoppedMessage);
        progress.Abort();
        return;
      }
      ApplyRecipe(model, recipe, range, message, {&progress, 50, 50});
      progress.Finish();
    });
  }
  if (outcome == FilterOutcome::kFinished) return true;
  // A stop was the user's own choice and is not reported; a refusal by a filter is.
  if (message != kRecipeStoppedMessage && !message.empty()) doc.Prompt().Message(message);
  return false;
}

namespace {

// Null for no child, for another kind of view, for a view without a document and for a document
// that is not a main view. Callers can therefore use Document() on any result that is not null.
CMainViewView* MainViewOf(CChildFrame* child) {
  auto* view = child ? qobject_cast<CMainViewView*>(child->View()) : nullptr;
  return view && view->Document() && view->Document()->Type() == kMainView ? view : nullptr;
}

}  // namespace

CApplyHistoryCommand::CApplyHistoryCommand(CommandHost& host, QObject* parent)
    : QObject(parent), host_(host), action_(new QAction("Apply Filter History From...", this)) {
  action_->setStatusTip("Apply another view's filter history to this view");
  connect(action_, &QAction::triggered, this, &CApplyHistoryCommand::Trigger);
  host_.AddCommand(CommandPlace::Filters, action_);
}

void CApplyHistoryCommand::Update(CChildFrame* active) {
  CMainViewView* view = MainViewOf(active);
  // Hidden when no main view is in front, but only greyed while a worker runs on one.
  action_->setVisible(view != nullptr);
  action_->setEnabled(view && !view->Document()->WorkerRunning());
}

void CApplyHistoryCommand::Trigger() {
  CChildFrame* child = host_.ActiveChild();
  CMainViewView* view = MainViewOf(child);
  // Tested again because the state set by the last Update may be older than this click.
  if (!view || view->Document()->WorkerRunning()) return;
  CViewDoc& doc = *view->Document();
  QWidget* parent = child->window();
  // The callback holds `doc` by reference, which is enough because the dialog is modal and ends
  // with this function.
  CApplyHistoryDlg dlg(
      RecipeSources(doc.Project(), doc.Name()),
      [&doc](const std::string& name, std::string& failure) { return HistoryOfView(doc, name, failure); }, parent);
  if (dlg.exec() != QDialog::Accepted || dlg.Chosen().empty()) return;
  std::string failure;
  // The dialog hands back only the name, so the lines are read anew. A file that has become
  // unreadable since the preview is reported here instead of being applied as an empty recipe.
  const std::vector<std::string> lines = HistoryOfView(doc, dlg.Chosen(), failure);
  if (!failure.empty()) {
    doc.Prompt().Message(failure);
    return;
  }
  ApplyHistoryLines(doc, lines, parent);
  // Repaint and command refresh follow whether or not the recipe was applied.
  view->viewport()->update();
  host_.CommandsChanged();
}

}  // namespace tervalon::gui
