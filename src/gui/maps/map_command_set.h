#pragma once
// The commands of a map window in front: printing the table of cells, its preview, and "Resize
// Map". They live in the main window's File and Edit menus.

#include "gui/app/command_set.h"

namespace tervalon::gui {

class CMapView;

class CMapCommandSet : public CCommandSet {
  Q_OBJECT
 public:
  CMapCommandSet(CommandHost& host, QObject* parent);
  void Update(CChildFrame* active) override;

 private:
  CMapView* ActiveMapView() const;
  void OnPrint();
  void OnPrintPreview();
  void OnResizeMap();

  CommandHost& host_;
  QAction* print_ = nullptr;
  QAction* print_preview_ = nullptr;
  QAction* resize_map_ = nullptr;
};

}  // namespace tervalon::gui
