#pragma once
// The commands of a view window in front: undo and redo of its changes, copying, selecting, a new
// view from the internal clipboard, the display stepping commands, the display grid, clipping to
// the selection, the information dialogs, measuring and the magnification steps. Their menus
// ("Edit", "Display", "Info") and toolbar buttons show only while a view is in front.

#include "gui/app/command_set.h"

namespace tervalon::gui {

class CMainViewView;
class CViewDoc;

class CViewCommandSet : public CCommandSet {
  Q_OBJECT
 public:
  CViewCommandSet(CommandHost& host, QObject* parent);
  void Update(CChildFrame* active) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CViewDoc* ActiveViewDoc() const;
  CMainViewView* ActiveMainView() const;
  void OnUndo();
  void OnDisplaySettings();
  void OnRedo();
  void OnCopy();
  void OnSelectAll();
  void OnPasteToNewView();
  void OnNextProcessType();
  void OnNextDisplayType();
  void OnReverseDisplay();
  void OnDisplayGrid();
  void OnClipToSelection();
  void OnImageInformation();
  void OnSelectionInformation();
  void OnMeasureAngle();
  void OnMeasureDistance();
  void OnIncreaseMagnification();
  void OnDecreaseMagnification();

  CommandHost& host_;
  QAction* undo_ = nullptr;
  QAction* display_settings_ = nullptr;
  QAction* redo_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* select_all_ = nullptr;
  QAction* paste_to_new_view_ = nullptr;
  QAction* next_process_ = nullptr;
  QAction* next_display_ = nullptr;
  QAction* reverse_display_ = nullptr;
  QAction* display_grid_ = nullptr;
  QAction* clip_to_selection_ = nullptr;
  QAction* image_information_ = nullptr;
  QAction* selection_information_ = nullptr;
  QAction* measure_angle_ = nullptr;
  QAction* measure_distance_ = nullptr;
  QAction* increase_magnification_ = nullptr;
  QAction* decrease_magnification_ = nullptr;
};

}  // namespace tervalon::gui
