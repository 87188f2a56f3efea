#pragma once
// The main window: the documents' windows, the menus and toolbar, the status bar and the
// project bar. It owns the one project for the whole run.

#include <QMainWindow>
#include <filesystem>
#include <memory>

#include "core/model/project_file.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace tervalon::gui {

class CChildFrame;
class CDocTemplate;
class CMainViewView;
class CMapView;
class CViewDoc;
class CProjectBar;
class CTervalonApp;
class CTervalonDoc;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(CTervalonApp& app, QWidget* parent = nullptr);
  ~CMainFrame() override;

  ProjectFile& Project() { return project_; }
  QMdiArea* MdiArea() const { return mdi_; }
  CProjectBar* ProjectBar() const { return project_bar_; }

  // Project commands, also used by the application (command line, recent files, dropped files).
  bool OpenProject(const std::filesystem::path& path);
  // The close rule: asks to save a changed project (and changed documents); false when cancelled.
  bool CloseProject();
  void NewProject();
  // Opens (or brings forward) a document file of the project.
  CTervalonDoc* OpenDocument(CDocTemplate& t, const std::filesystem::path& path);
  void AddChildFrame(CTervalonDoc* doc);
  CTervalonDoc* ActiveDocument() const;

  // Tree-item commands on a document name.
  void OpenItem(const QString& name);
  void DeleteItem(const QString& name);
  void RenameItem(const QString& name);
  // "Spawn Main View": a new main view made from the named document.
  void SpawnMainView(const QString& name);

  // Re-evaluates every command's enabled state.
  void UpdateCommands();
  void RebuildTree();

  // The menu actions, by their menu text without '&' (tests trigger them).
  QAction* Action(const QString& text) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateProjectBar();
  QAction* AddAction(const QString& text, const QKeySequence& keys, void (CMainFrame::*slot)());
  void UpdateRecentFileMenu();
  void UpdateIndicators();
  bool CloseAllDocuments(bool ask);
  void CloseDocumentNamed(const std::string& name);

  void OnNewProject() { NewProject(); }
  void OnOpenProject();
  void OnSaveProject();
  void OnCloseProject() { CloseProject(); }
  void OnNewGeoData();
  void OnNewView();
  void OnNewMap();
  // Runs the creation of a new document of the type and shows it.
  void NewDocumentOf(int code);
  // The map window in front, if that is what is in front.
  CMapView* ActiveMapView() const;
  CViewDoc* ActiveViewDoc() const;
  // The display stepping commands on the view in front.
  void OnNextProcessType();
  void OnNextDisplayType();
  void OnReverseDisplay();
  // The commands of the main view window in front (main_frame_view.cpp).
  CMainViewView* ActiveMainView() const;
  void CreateViewActions();
  void AddViewMenus();
  void AddViewToolBar();
  void UpdateViewCommands();
  void OnUndo();
  void OnRedo();
  void OnCopy();
  void OnSelectAll();
  void OnPasteToNewView();
  void OnDisplayGrid();
  void OnClipToSelection();
  void OnImageInformation();
  void OnSelectionInformation();
  void OnMeasureAngle();
  void OnMeasureDistance();
  void OnIncreaseMagnification();
  void OnDecreaseMagnification();
  void OnPrint();
  void OnPrintPreview();
  void OnResizeMap();
  void OnOpen();
  void OnSave();
  void OnOptions();
  void OnProjectOptions();
  void OnProjectMetadata();
  void OnToggleProjectBar();
  void OnFocusProjectBar();
  void OnHelp();
  void OnAbout();
  void OnExit() { close(); }

  CTervalonApp& app_;
  ProjectFile project_;
  QMdiArea* mdi_ = nullptr;
  CProjectBar* project_bar_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QMenu* recent_menu_ = nullptr;
  QMenu* edit_menu_ = nullptr;
  QMenu* display_menu_ = nullptr;
  QMenu* info_menu_ = nullptr;
  QLabel* cap_ = nullptr;
  QLabel* num_ = nullptr;
  QLabel* scrl_ = nullptr;

  struct Actions {
    QAction* new_project = nullptr;
    QAction* open_project = nullptr;
    QAction* save_project = nullptr;
    QAction* close_project = nullptr;
    QAction* new_geo_data = nullptr;
    QAction* new_view = nullptr;
    QAction* new_map = nullptr;
    QAction* open = nullptr;
    QAction* save = nullptr;
    QAction* print = nullptr;
    QAction* print_preview = nullptr;
    QAction* resize_map = nullptr;
    QAction* next_process = nullptr;
    QAction* next_display = nullptr;
    QAction* reverse_display = nullptr;
    QAction* options = nullptr;
    QAction* project_options = nullptr;
    QAction* project_metadata = nullptr;
    QAction* project_bar = nullptr;
    QAction* focus_project_bar = nullptr;
    QAction* help = nullptr;
    QAction* about = nullptr;
    QAction* exit = nullptr;
    QAction* next_pane = nullptr;
    QAction* previous_pane = nullptr;
  } act_;
  struct ViewActions {
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    QAction* copy = nullptr;
    QAction* select_all = nullptr;
    QAction* paste_to_new_view = nullptr;
    QAction* display_grid = nullptr;
    QAction* clip_to_selection = nullptr;
    QAction* image_information = nullptr;
    QAction* selection_information = nullptr;
    QAction* measure_angle = nullptr;
    QAction* measure_distance = nullptr;
    QAction* increase_magnification = nullptr;
    QAction* decrease_magnification = nullptr;
  } view_act_;
};

}  // namespace tervalon::gui
