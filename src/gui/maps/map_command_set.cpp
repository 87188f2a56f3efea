/*
 * Adds print, preview and resize commands to the host's menus and forwards each to the map view in
 * front. Update() shows them only while such a view is active, and the handlers look the view up
 * again when triggered.
 */
#include "gui/maps/map_command_set.h"

#include "gui/app/child_frame.h"
#include "gui/maps/map_view.h"

namespace tervalon::gui {

CMapCommandSet::CMapCommandSet(CommandHost& host, QObject* parent) : CCommandSet(parent), host_(host) {
  print_ = MakeAction("&Print...", {QKeySequence("Ctrl+P")}, &CMapCommandSet::OnPrint);
  print_preview_ = MakeAction("Print Pre&view", {QKeySequence("Ctrl+Alt+P")}, &CMapCommandSet::OnPrintPreview);
  resize_map_ = MakeAction("Resize Map", {}, &CMapCommandSet::OnResizeMap);
  host_.AddCommand(CommandPlace::FilePrint, print_);
  host_.AddCommand(CommandPlace::FilePrint, print_preview_);
  host_.AddCommand(CommandPlace::Edit, resize_map_);
}

// Null when no child window is active or its view is of another kind; the handlers then do
// nothing.
CMapView* CMapCommandSet::ActiveMapView() const {
  CChildFrame* child = host_.ActiveChild();
  return child ? qobject_cast<CMapView*>(child->View()) : nullptr;
}

void CMapCommandSet::Update(CChildFrame* active) {
  const bool map_in_front = active && qobject_cast<CMapView*>(active->View());
  // A view window brings its own print commands with the same texts and keys.
  for (QAction* a : {print_, print_preview_}) {
    // Disabling matters as well as hiding: Qt treats a shortcut shared by two enabled actions as
    // ambiguous and triggers neither.
    a->setEnabled(map_in_front);
    a->setVisible(map_in_front);
  }
  resize_map_->setEnabled(map_in_front);
  resize_map_->setVisible(map_in_front);
}

void CMapCommandSet::OnPrint() {
  if (CMapView* view = ActiveMapView()) view->Print();
}

void CMapCommandSet::OnPrintPreview() {
  if (CMapView* view = ActiveMapView()) view->PrintPreview();
}

void CMapCommandSet::OnResizeMap() {
  if (CMapView* view = ActiveMapView()) view->ResizeMap();
}

}  // namespace tervalon::gui
