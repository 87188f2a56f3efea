/*
 * Runs the main window: it builds the menus, bars and command sets, opens and closes the project
 * and its documents, and keeps the commands in step with both. Documents belong to their
 * templates, so the frame handles them by plain pointer and closes them through the template.
 * UpdateCommands is where state meets display: window activation, project bar signals and tree
 * rebuilds lead to it, and it reads the current state afresh. Closing goes through questions
 * first, and a refusal leaves the project open.
 */
#include "gui/app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

#include "core/model/doc_types.h"
#include "gui/app/child_frame.h"
#include "gui/app/doc_template.h"
#include "gui/app/help.h"
#include "gui/app/keyboard_indicators.h"
#include "gui/app/project_bar.h"
#include "gui/app/tervalon_app.h"
#include "gui/display/terv_data_view.h"
#include "gui/display/view_command_set.h"
#include "gui/display/view_print_commands.h"
#include "gui/exports/data_export_command_set.h"
#include "gui/exports/export_command_set.h"
#include "gui/filters/filter_command_set.h"
#include "gui/gpr/bscan_command_set.h"
#include "gui/gpr/channel_command_set.h"
#include "gui/gridedit/sheet_command_set.h"
#include "gui/imports/import_menu.h"
#include "gui/maps/map_command_set.h"
#include "gui/model/tervalon_doc.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

namespace fs = std::filesystem;

CMainFrame::CMainFrame(CTervalonApp& app, QWidget* parent)
    : QMainWindow(parent), app_(app), project_(AppPrompter()), mdi_(new QMdiArea(this)) {
  setWindowTitle("Tervalon");
  setObjectName("MainFrame");
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  setAcceptDrops(true);

  // The project reaches the window through these callbacks. Closing all documents asks about
  // unsaved changes here, and its result tells the project whether the user agreed.
  ProjectHooks hooks;
  hooks.close_document = [this](const std::string& name) { CloseDocumentNamed(name); };
  hooks.close_all_documents = [this] { return CloseAllDocuments(true); };
  hooks.refresh_tree = [this] { RebuildTree(); };
  hooks.add_recent_file = [this](const fs::path& p) { app_.AddRecentFile(p); };
  project_.SetHooks(std::move(hooks));

  // The order matters. Menus and toolbar use the actions, the project bar's signals run
  // UpdateCommands, which writes to the status bar's magnification label, and the command sets
  // need the menus and toolbar in place for AddCommand.
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  CreateProjectBar();
  CreateCommandSets();
  connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::UpdateCommands);
  connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::UpdateWindowMenu);
  connect(&app_, &CTervalonApp::RecentFilesChanged, this, &CMainFrame::UpdateRecentFileMenu);
  // Installed on the application rather than the frame, so that key releases reach eventFilter
  // whichever widget or window has the focus.
  qApp->installEventFilter(this);
  resize(1280, 840);
  UpdateCommands();
}

CMainFrame::~CMainFrame() {
  // The widgets below go on sending signals (a dock hidden, a window activated) while QWidget's
  // destructor takes them down; this frame must not answer them any more.
  destroying_ = true;
  qApp->removeEventFilter(this);
  // Closes without questions, as it is too late to refuse here; closeEvent is where the user is
  // asked.
  CloseAllDocuments(false);
  CloseHelp();
}

// ---------------------------------------------------------------- furniture

QAction* CMainFrame::AddAction(const QString& text, const QKeySequence& keys, void (CMainFrame::*slot)()) {
  // The frame as parent owns the action and also makes it one that Action() can find among its
  // children.
  auto* a = new QAction(text, this);
  if (!keys.isEmpty()) a->setShortcut(keys);
  connect(a, &QAction::triggered, this, slot);
  addAction(a);  // shortcuts work even while the menu bar is hidden
  return a;
}

void CMainFrame::CreateActions() {
  act_.new_project = AddAction("&New Project", {}, &CMainFrame::OnNewProject);
  act_.new_project->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  act_.open_project = AddAction("&Open Project...", {}, &CMainFrame::OnOpenProject);
  act_.open_project->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  act_.save_project = AddAction("&Save Project", {}, &CMainFrame::OnSaveProject);
  act_.close_project = AddAction("&Close Project", {}, &CMainFrame::OnCloseProject);
  act_.new_geo_data = AddAction("Geophysics Data File", QKeySequence("Ctrl+N"), &CMainFrame::OnNewGeoData);
  act_.new_geo_data->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  act_.new_preview = AddAction("Data Preview File", {}, &CMainFrame::OnNewPreview);
  act_.new_view = AddAction("View File", {}, &CMainFrame::OnNewView);
  act_.new_map = AddAction("Map File", {}, &CMainFrame::OnNewMap);
  act_.new_channel = AddAction("Channel File", {}, &CMainFrame::OnNewChannel);
  act_.new_import = AddAction("Import File", {}, &CMainFrame::OnNewImport);
  act_.open = AddAction("&Open...", QKeySequence("Ctrl+O"), &CMainFrame::OnOpen);
  act_.save = AddAction("&Save", QKeySequence("Ctrl+S"), &CMainFrame::OnSave);
  act_.save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  act_.options = AddAction("Options...", {}, &CMainFrame::OnOptions);
  act_.project_options = AddAction("Project Options...", {}, &CMainFrame::OnProjectOptions);
  act_.project_metadata = AddAction("Project MetaData...", {}, &CMainFrame::OnProjectMetadata);
  act_.project_bar = AddAction("&Project Bar", QKeySequence("Alt+P"), &CMainFrame::OnToggleProjectBar);
  act_.project_bar->setCheckable(true);
  act_.focus_project_bar = AddAction("Focus Project Bar", QKeySequence("Ctrl+Shift+P"), &CMainFrame::OnFocusProjectBar);
  act_.cascade = AddAction("&Cascade", {}, &CMainFrame::OnCascade);
  act_.tile = AddAction("&Tile", {}, &CMainFrame::OnTile);
  // Built by hand because AddAction connects to slots of the frame, while these two go straight to
  // the MDI area. They therefore need their own addAction calls below for the shortcuts to work.
  act_.next_pane = new QAction("Ne&xt Window", this);
  act_.next_pane->setShortcut(QKeySequence(Qt::Key_F6));
  connect(act_.next_pane, &QAction::triggered, mdi_, &QMdiArea::activateNextSubWindow);
  act_.previous_pane = new QAction("Pre&vious Window", this);
  act_.previous_pane->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
  connect(act_.previous_pane, &QAction::triggered, mdi_, &QMdiArea::activatePreviousSubWindow);
  addAction(act_.next_pane);
  addAction(act_.previous_pane);
  act_.help = AddAction("&Help", QKeySequence(Qt::Key_F1), &CMainFrame::OnHelp);
  act_.help->setIcon(HelpIcon());
  act_.about = AddAction("&About Tervalon...", {}, &CMainFrame::OnAbout);
  act_.exit = AddAction("E&xit", {}, &CMainFrame::OnExit);
}

void CMainFrame::CreateMenus() {
  file_menu_ = menuBar()->addMenu("&File");
  QMenu* file = file_menu_;
  file->addAction(act_.new_project);
  file->addAction(act_.open_project);
  file->addAction(act_.save_project);
  file->addAction(act_.close_project);
  file->addSeparator();
  QMenu* new_menu = file->addMenu("New");
  new_menu->addAction(act_.new_geo_data);
  new_menu->addAction(act_.new_preview);
  new_menu->addAction(act_.new_view);
  new_menu->addAction(act_.new_map);
  new_menu->addAction(act_.new_import);
  new_menu->addAction(act_.new_channel);
  file->addAction(act_.open);
  file->addAction(act_.save);
  file->addSeparator();
  // Kept as the anchor for the FilePrint commands, which AddCommand inserts before it, so they
  // appear between Save and Options in the order they are added. A menu collapses neighbouring
  // separators by default, so no double line shows while there are none.
  file_print_end_ = file->addSeparator();
  file->addAction(act_.options);
  file->addAction(act_.project_options);
  file->addAction(act_.project_metadata);
  // The import actions are kept so that UpdateCommands can enable them together with the project.
  act_.imports = AddImportMenu(file, *this);
  file->addSeparator();
  recent_menu_ = file->addMenu("Recent &Projects");
  // Sets the first state of the submenu, which stays disabled while there are no recent files.
  UpdateRecentFileMenu();
  file->addSeparator();
  file->addAction(act_.exit);

  // The menus of the window in front; each shows only while it has commands to show.
  edit_menu_ = menuBar()->addMenu("&Edit");
  display_menu_ = menuBar()->addMenu("&Display");
  info_menu_ = menuBar()->addMenu("&Info");
  filters_menu_ = menuBar()->addMenu("&Filters");

  QMenu* view = menuBar()->addMenu("&View");
  view->addAction(act_.project_bar);

  window_menu_ = menuBar()->addMenu("&Window");
  connect(window_menu_, &QMenu::aboutToShow, this, &CMainFrame::UpdateWindowMenu);
  UpdateWindowMenu();

  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction(act_.help);
  help->addAction(act_.about);
}

void CMainFrame::CreateToolBar() {
  toolbar_ = addToolBar("Toolbar");
  toolbar_->setObjectName("Toolbar");
  toolbar_->addAction(act_.new_project);
  toolbar_->addAction(act_.open_project);
  toolbar_->addAction(act_.new_geo_data);
  toolbar_->addAction(act_.save);
  toolbar_->addSeparator();
  // Commands for the toolbar are inserted before this action, so Help stays at the right end.
  help_button_ = act_.help;
  toolbar_->addAction(act_.help);
}

void CMainFrame::CreateCommandSets() {
  // In this order their entries appear in the shared menus.
  command_sets_.push_back(new CMapCommandSet(*this, this));
  command_sets_.push_back(new CViewPrintCommandSet(*this, app_, this));
  command_sets_.push_back(new CViewCommandSet(*this, this));
  command_sets_.push_back(new CExportCommandSet(*this, this));
  command_sets_.push_back(new CDataExportCommandSet(*this, this));
  command_sets_.push_back(new CFilterCommandSet(*this, this));
  command_sets_.push_back(new CChannelCommandSet(*this, this));
  command_sets_.push_back(new CBScanCommandSet(*this, this));
  // Last, so that Action() finds the main view's commands of the same texts first.
  command_sets_.push_back(new CSheetCommandSet(*this, this));
}

// Puts a command set's action in its place; a null action means a separator. Edit, Display, Info
// and Filters grow at the end, while FilePrint and Toolbar insert before a fixed anchor. Neither
// menu nor toolbar takes ownership, so the action must be kept alive by its creator.
void CMainFrame::AddCommand(CommandPlace place, QAction* action) {
  auto put = [action](QMenu* menu) {
    if (action) {
      menu->addAction(action);
    } else {
      menu->addSeparator();
    }
  };
  switch (place) {
    case CommandPlace::FilePrint:
      if (action) {
        file_menu_->insertAction(file_print_end_, action);
      } else {
        file_menu_->insertSeparator(file_print_end_);
      }
      break;
    case CommandPlace::Edit:
      put(edit_menu_);
      break;
    case CommandPlace::Display:
      put(display_menu_);
      break;
    case CommandPlace::Info:
      put(info_menu_);
      break;
    case CommandPlace::Filters:
      put(filters_menu_);
      break;
    case CommandPlace::Toolbar:
      if (action) {
        toolbar_->insertAction(help_button_, action);
      } else {
        toolbar_->insertSeparator(help_button_);
      }
      break;
  }
  if (action) addAction(action);  // shortcuts work even while the menu bar is hidden
}

// Null when no window is active or the active one is not a CChildFrame, so callers have to test
// the result.
CChildFrame* CMainFrame::ActiveChild() const {
  return qobject_cast<CChildFrame*>(mdi_->activeSubWindow());
}

DocContext& CMainFrame::Context() {
  return app_;
}

// A type can be opened only if the application has a template for its code.
bool CMainFrame::CanOpenType(int code) const {
  return app_.TemplateOf(code) != nullptr;
}

void CMainFrame::CreateStatusBar() {
  statusBar()->showMessage("Ready");
  magnification_ = new QLabel(this);
  magnification_->setObjectName("Magnification");
  magnification_->setAlignment(Qt::AlignCenter);
  magnification_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Stays hidden until UpdateCommands finds a data view in front.
  magnification_->hide();
  statusBar()->addPermanentWidget(magnification_);
  auto indicator = [this](const char* text) {
    auto* l = new QLabel(text, this);
    l->setAlignment(Qt::AlignCenter);
    // Each indicator is measured with the same text plus 12 pixels, so all three get one minimum
    // width.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance("SCRL") + 12);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addPermanentWidget(l);
    return l;
  };
  cap_ = indicator("CAP");
  num_ = indicator("NUM");
  scrl_ = indicator("SCRL");
  // Shows the locks as they are at the start; from then on eventFilter refreshes them.
  UpdateIndicators();
}

void CMainFrame::UpdateIndicators() {
  const KeyboardLocks locks = ReadKeyboardLocks();
  // A lock that is off is shown greyed out, as status bars traditionally do.
  cap_->setEnabled(locks.caps);
  num_->setEnabled(locks.num);
  scrl_->setEnabled(locks.scroll);
}

void CMainFrame::CreateProjectBar() {
  project_bar_ = new CProjectBar(*this, this);
  addDockWidget(Qt::LeftDockWidgetArea, project_bar_);
  project_bar_->setMinimumWidth(200);
  // The bar also changes visibility outside OnToggleProjectBar: OpenProject shows it after the
  // last RebuildTree, and this signal is what then brings the menu's check mark up to date.
  connect(project_bar_, &QDockWidget::visibilityChanged, this, [this](bool) { UpdateCommands(); });
  connect(project_bar_->Tree(), &QTreeWidget::itemSelectionChanged, this, &CMainFrame::UpdateCommands);
}

void CMainFrame::UpdateRecentFileMenu() {
  recent_menu_->clear();
  const QStringList files = app_.RecentFiles();
  for (int i = 0; i < files.size(); ++i) {
    const QString path = files[i];
    // Numbered from one with the digit as mnemonic, so the first entry reads "&1" and its path.
    // The path is captured by copy because the list is gone once this method returns.
    recent_menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path), this, [this, path] {
      if (!QFileInfo::exists(path)) {
        // A project that has vanished from disk is dropped from the list and reported, and the
        // open project is left alone.
        app_.RemoveRecentFile(path);
        AppPrompter().Message("Error opening project file", path.toStdString() + ": no such file");
        return;
      }
      OpenProject(path.toStdString());
    });
  }
  recent_menu_->setEnabled(!files.isEmpty());
}

// Finds an action by its menu text with the mnemonic marks ignored on both sides: "Open..." finds
// "&Open...". The rest must match exactly, including the dots. Of several with the same text the
// first child found wins, and null means there is none.
QAction* CMainFrame::Action(const QString& text) const {
  for (QAction* a : findChildren<QAction*>()) {
    if (a->text().remove('&') == QString(text).remove('&')) return a;
  }
  return nullptr;
}

// Enabling rules: the frame's own here, each command set's in its Update.
void CMainFrame::UpdateCommands() {
  if (destroying_) return;
  const bool open = project_.IsOpen();
  // One project at a time: New and Open are offered only while none is open, and the commands that
  // work on a project only while one is. Recent projects and dropped files are not held back by
  // this, so OpenProject closes the current project itself.
  act_.new_project->setEnabled(!open);
  act_.open_project->setEnabled(!open);
  act_.save_project->setEnabled(open);
  act_.close_project->setEnabled(open);
  act_.new_geo_data->setEnabled(open);
  act_.open->setEnabled(open);
  act_.options->setEnabled(open);
  act_.project_options->setEnabled(open);
  act_.project_metadata->setEnabled(open);
  for (QAction* a : act_.imports) a->setEnabled(open);
  // Save follows the window in front, not the project.
  act_.save->setEnabled(ActiveDocument() != nullptr);
  act_.new_preview->setEnabled(open);
  act_.new_view->setEnabled(open);
  act_.new_map->setEnabled(open);
  act_.new_channel->setEnabled(open);
  act_.new_import->setEnabled(open);
  CChildFrame* active = ActiveChild();
  // The sets must update before the menus are checked below, because that check reads the
  // visibility of their actions. The active window is null when there is none, and each set gets
  // it all the same. A menu left with nothing but separators is hidden.
  for (CCommandSet* set : command_sets_) set->Update(active);
  // A shared menu shows while any of its commands does.
  for (QMenu* menu : {edit_menu_, display_menu_, info_menu_, filters_menu_}) {
    const QList<QAction*> actions = menu->actions();
    menu->menuAction()->setVisible(
        std::any_of(actions.begin(), actions.end(), [](QAction* a) { return !a->isSeparator() && a->isVisible(); }));
  }
  if (project_bar_) act_.project_bar->setChecked(project_bar_->isVisible());
  const auto* view = active ? qobject_cast<CTervDataView*>(active->View()) : nullptr;
  // Zero stands for no data view in front and hides the label; a view at 4 shows "Magnification
  // 4".
  const int magnification = view ? view->Magnification() : 0;
  magnification_->setText(magnification > 0 ? QStringLiteral("Magnification %1").arg(magnification) : QString());
  magnification_->setVisible(magnification > 0);
  UpdateTitle();
}

void CMainFrame::RebuildTree() {
  project_bar_->Rebuild(project_);
  UpdateCommands();
}

// ---------------------------------------------------------------- documents

CTervalonDoc* CMainFrame::ActiveDocument() const {
  CChildFrame* sub = ActiveChild();
  return sub ? sub->Document() : nullptr;
}

CTervalonDoc* CMainFrame::OpenDocument(CDocTemplate& t, const fs::path& path) {
  std::error_code ec;
  // Both paths are brought to canonical form so that different spellings of one file meet:
  // "data/../a.srd" and "a.srd" give the same path. A match with a window is brought to the front
  // instead of being loaded a second time.
  const fs::path canonical = fs::weakly_canonical(path, ec);
  for (const auto& d : t.Documents()) {
    if (fs::weakly_canonical(d->PathName(), ec) == canonical && d->Frame()) {
      mdi_->setActiveSubWindow(d->Frame());
      return d.get();
    }
  }
  // May be null when the file could not be read; the tree is rebuilt either way and the null goes
  // on to the caller.
  CTervalonDoc* doc = t.OpenDocumentFile(*this, path);
  RebuildTree();
  return doc;
}

// Searches again after each close until no open document has the name, in case several do. It asks
// nothing, so unsaved changes in them are lost.
void CMainFrame::CloseDocumentNamed(const std::string& name) {
  while (CTervalonDoc* doc = app_.FindOpenDocument(name)) doc->Template()->CloseDocument(doc);
  UpdateCommands();
}

bool CMainFrame::CloseAllDocuments(bool ask) {
  // A copy of the list, so closing documents does not disturb the loops over it.
  std::vector<CTervalonDoc*> docs = app_.OpenDocuments();
  if (ask) {
    // All questions come before the first close. If the user refuses at the third of three
    // documents, all three stay open, though the first two may already have been saved.
    for (CTervalonDoc* d : docs)
      if (!d->SaveModified()) return false;
  }
  for (CTervalonDoc* d : docs) d->Template()->CloseDocument(d);
  return true;
}

// ---------------------------------------------------------------- project commands

bool CMainFrame::OpenProject(const fs::path& path) {
  if (project_.IsOpen()) {
    // The close rule first: a recent project or a dropped project file must not drop this one's
    // unsaved options and metadata without a question.
    if (!project_.AskSaveIfModified()) return false;
    // A refusal at either question returns with the current project still open; it is cleared only
    // after both have passed.
    if (!CloseAllDocuments(true)) return false;
    project_.ClearProject();
  }
  const bool ok = project_.OpenProject(path);
  project_bar_->ExpandRootOnRebuild();
  // Rebuilt before the result is looked at, so that tree and commands show the project's real
  // state after a failure too.
  RebuildTree();
  if (!ok) return false;
  project_bar_->show();
  // Reached only on success, so a project that failed to open does not enter the recent list.
  app_.AddRecentFile(project_.Path());
  return true;
}

// Returns true when no project is open any more, which includes there having been none. The
// project's own changes are asked about first, then the documents'; a refusal at either returns
// false before anything is cleared.
bool CMainFrame::CloseProject() {
  if (!project_.IsOpen()) return true;
  if (!project_.AskSaveIfModified()) return false;
  if (!CloseAllDocuments(true)) return false;
  project_.ClearProject();
  RebuildTree();
  return true;
}

void CMainFrame::OnOpenProject() {
  const QString path = QFileDialog::getOpenFileName(this, "Open", QString::fromStdString(app_.DataDirectory().string()),
                                                    "Project Files (*.spr)");
  if (!path.isEmpty()) OpenProject(path.toStdString());
}

void CMainFrame::OnSaveProject() {
  project_.SaveProject();
}

void CMainFrame::OnOpen() {
  const QString filters =
      "Geophysics Data Files (*.srd);;Data Preview Files (*.spv);;Data Map Files (*.smp);;"
      "Main View Files (*.svw);;All Files (*.*)";
  const QString path =
      QFileDialog::getOpenFileName(this, "Open", QString::fromStdString(project_.Directory().string()), filters);
  // The filter picked in the dialog is not passed on: the application gets the path alone and
  // settles the document type itself. Cancelling gives an empty path and does nothing.
  if (!path.isEmpty()) app_.OpenByExtension(path.toStdString());
}

void CMainFrame::OnSave() {
  if (CTervalonDoc* doc = ActiveDocument()) doc->DoSave();
}

void CMainFrame::OnNewGeoData() {
  NewDocumentFrom(kGeoData, {});
}

void CMainFrame::OnNewPreview() {
  NewDocumentFrom(kPreview, {});
}

void CMainFrame::OnNewView() {
  NewDocumentFrom(kMainView, {});
}

void CMainFrame::OnNewMap() {
  NewDocumentFrom(kMap, {});
}

void CMainFrame::OnNewChannel() {
  NewDocumentFrom(kChannel, {});
}

void CMainFrame::OnNewImport() {
  NewDocumentFrom(kImport, {});
}

// Shared by the New commands, which pass an empty source. A code without a template does nothing.
// The tree is rebuilt even if creation was cancelled, since the result is not looked at.
void CMainFrame::NewDocumentFrom(int code, const std::string& source) {
  if (CDocTemplate* t = app_.TemplateOf(code)) {
    t->NewDocument(*this, source);
    RebuildTree();
  }
}

void CMainFrame::OnToggleProjectBar() {
  project_bar_->setVisible(!project_bar_->isVisible());
  // A click has already flipped the checkable action by itself; this sets the mark from the bar's
  // actual visibility.
  UpdateCommands();
}

void CMainFrame::OnFocusProjectBar() {
  // Shown and raised first, as a hidden bar cannot take the focus and one tabbed behind another
  // dock would stay out of sight.
  project_bar_->show();
  project_bar_->raise();
  project_bar_->Tree()->setFocus();
  UpdateCommands();
}

void CMainFrame::OnHelp() {
  CTervalonDoc* doc = ActiveDocument();
  // Help follows the document in front and falls back to the main page without one. The frame is
  // passed so that a newly created help window can be centred on it.
  ShowHelp(doc ? doc->HelpTopic() : QStringLiteral("tervmain"), this);
}

void CMainFrame::OnAbout() {
  app_.ShowAbout();
}

// ---------------------------------------------------------------- window events

void CMainFrame::closeEvent(QCloseEvent* event) {
  // With no project open CloseProject returns true at once, so the second call is what asks about
  // documents opened without one. After a project has been closed it finds none left. A refusal
  // keeps the window open.
  if (!CloseProject() || !CloseAllDocuments(true)) {
    event->ignore();
    return;
  }
  // The help window is a top-level window of its own: left open it would keep the program running
  // with no main window.
  CloseHelp();
  event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Any URL is accepted while dragging; whether it is a local file is settled in dropEvent.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // Opens the first local file in the list and passes over other URLs before it: a web link
  // followed by two files opens the first of the two.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      activateWindow();
      app_.OpenDocumentFile(url.toLocalFile().toStdString());
      break;  // one file at a time, like the command line
    }
  }
  event->acceptProposedAction();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Key releases catch a lock being switched here, and window activation catches one switched
  // while another program had the keyboard. The event is only observed and goes on to the base
  // class.
  if (event->type() == QEvent::KeyRelease || event->type() == QEvent::WindowActivate) UpdateIndicators();
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace tervalon::gui
