#pragma once
// The main window: the documents' windows, the menus and toolbar, the status bar and the
// project bar. It owns the one project for the whole run. Its own commands are those of projects,
// files, options, windows and help; each kind of document window brings its commands as a
// command set (CCommandSet) that the frame shows while such a window is in front.

#include <QMainWindow>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/model/project_file.h"
#include "gui/app/command_set.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace tervalon::gui {

class CChildFrame;
class CDocTemplate;
class CProjectBar;
class CTervalonApp;
class CTervalonDoc;

class CMainFrame : public QMainWindow, public CommandHost {
  Q_OBJECT
 public:
  explicit CMainFrame(CTervalonApp& app, QWidget* parent = nullptr);
  ~CMainFrame() override;

  ProjectFile& Project() { return project_; }
  QMdiArea* MdiArea() const { return mdi_; }
  CProjectBar* ProjectBar() const { return project_bar_; }
  QMenu* WindowMenu() const { return window_menu_; }
  // The permanent status bar pane with the magnification of the view in front.
  QLabel* MagnificationPane() const { return magnification_; }
  // Whether a document of the type code can be opened (it has a template).
  bool CanOpenType(int code) const;

  // Project commands, also used by the application (command line, recent files, dropped files).
  bool OpenProject(const std::filesystem::path& path);
  // The close rule: asks to save a changed project (and changed documents); false when cancelled
  // or when a save failed.
  bool CloseProject();
  void NewProject();
  // Opens (or brings forward) a document file of the project.
  CTervalonDoc* OpenDocument(CDocTemplate& t, const std::filesystem::path& path);
  // Shows the document in a new window, cascaded from the windows already open.
  void AddChildFrame(CTervalonDoc* doc);
  CTervalonDoc* ActiveDocument() const;

  // Tree-item commands on a document name.
  void OpenItem(const QString& name);
  void DeleteItem(const QString& name);
  void RenameItem(const QString& name);
  // "Preview Window": the preview of the named data grid or map, shown, opened or made.
  void PreviewItem(const QString& name);
  // "Spawn Main View": a new main view made from the named document.
  void SpawnMainView(const QString& name);

  // Re-evaluates every command's enabled state, the menus shown, the title and the status panes.
  void UpdateCommands();
  void RebuildTree();

  // The menu actions, the frame's and every command set's, by their menu text without '&'
  // (tests trigger them).
  QAction* Action(const QString& text) const;

  // ---- CommandHost
  void AddCommand(CommandPlace place, QAction* action) override;
  CChildFrame* ActiveChild() const override;
  DocContext& Context() override;
  void NewDocumentFrom(int code, const std::string& source) override;
  void CommandsChanged() override { UpdateCommands(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateProjectBar();
  void CreateCommandSets();
  QAction* AddAction(const QString& text, const QKeySequence& keys, void (CMainFrame::*slot)());
  void UpdateRecentFileMenu();
  void UpdateIndicators();
  // The "Window" menu: its commands, then one entry per open window, the one in front checked.
  void UpdateWindowMenu();
  // "Demo_Survey — Tervalon"; with a maximized window in front QMdiSubWindow adds its title as
  // " - [View]", which goes before " — Tervalon" so that the platform, which appends the
  // application's name to a title that does not end with it, does not name the program twice.
  QString TitleText() const;
  void UpdateTitle();
  // Where the next document window goes: one title bar down and right of the last, inside the
  // workspace.
  QPoint NextCascadePosition(QSize size) const;
  bool CloseAllDocuments(bool ask);
  void CloseDocumentNamed(const std::string& name);

  void OnNewProject() { NewProject(); }
  void OnOpenProject();
  void OnSaveProject();
  void OnCloseProject() { CloseProject(); }
  void OnNewGeoData();
  void OnNewPreview();
  void OnNewView();
  void OnNewMap();
  void OnNewChannel();
  void OnNewImport();
  void OnOpen();
  void OnSave();
  void OnOptions();
  void OnProjectOptions();
  void OnProjectMetadata();
  void OnToggleProjectBar();
  void OnFocusProjectBar();
  void OnCascade();
  void OnTile();
  void OnHelp();
  void OnAbout();
  void OnExit() { close(); }

  CTervalonApp& app_;
  ProjectFile project_;
  QMdiArea* mdi_ = nullptr;
  CProjectBar* project_bar_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QMenu* file_menu_ = nullptr;
  QAction* file_print_end_ = nullptr;  // command sets' File entries go before it
  QMenu* recent_menu_ = nullptr;
  QMenu* edit_menu_ = nullptr;
  QMenu* display_menu_ = nullptr;
  QMenu* info_menu_ = nullptr;
  QMenu* filters_menu_ = nullptr;
  QMenu* window_menu_ = nullptr;
  QAction* help_button_ = nullptr;  // command sets' toolbar buttons go before it
  QLabel* magnification_ = nullptr;
  QLabel* cap_ = nullptr;
  QLabel* num_ = nullptr;
  QLabel* scrl_ = nullptr;
  std::vector<CCommandSet*> command_sets_;
  bool destroying_ = false;
  bool setting_title_ = false;

  struct Actions {
    QAction* new_project = nullptr;
    QAction* open_project = nullptr;
    QAction* save_project = nullptr;
    QAction* close_project = nullptr;
    QAction* new_geo_data = nullptr;
    QAction* new_preview = nullptr;
    QAction* new_view = nullptr;
    QAction* new_map = nullptr;
    QAction* new_channel = nullptr;
    QAction* new_import = nullptr;
    QAction* open = nullptr;
    QAction* save = nullptr;
    QAction* options = nullptr;
    QAction* project_options = nullptr;
    QAction* project_metadata = nullptr;
    QAction* project_bar = nullptr;
    QAction* focus_project_bar = nullptr;
    QAction* cascade = nullptr;
    QAction* tile = nullptr;
    QAction* next_pane = nullptr;
    QAction* previous_pane = nullptr;
    QAction* help = nullptr;
    QAction* about = nullptr;
    QAction* exit = nullptr;
    QList<QAction*> imports;  // the "Import From File" entries, in the importers' order
  } act_;
};

}  // namespace tervalon::gui
