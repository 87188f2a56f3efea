/*
 * Puts the data sheet's commands into the main window's menus and passes each to the sheet in
 * front. A single set of actions serves whichever data window is active: Update sets their
 * visibility and enabling from that window, and Run looks the sheet up again when an action fires.
 * The Edit entries are added and removed as data windows come to the front and leave it, while the
 * File entries stay in place and are only hidden.
 */
#include "gui/gridedit/sheet_command_set.h"

#include "gui/app/child_frame.h"
#include "gui/gridedit/grid_fill_commands.h"
#include "gui/gridedit/res_data.h"

namespace tervalon::gui {

CSheetCommandSet::CSheetCommandSet(CommandHost& host, QObject* parent)
    : CCommandSet(parent), host_(host), import_data_menu_(new QMenu("Import Data Into This File")) {
  using S = CSheetCommandSet;
  auto K = [](const char* keys) { return QKeySequence(keys); };
  copy_ = MakeAction("&Copy", {K("Ctrl+C"), K("Ctrl+Insert")}, &S::OnCopy);
  cut_ = MakeAction("Cu&t", {K("Ctrl+X"), K("Shift+Delete")}, &S::OnCut);
  paste_ = MakeAction("&Paste", {K("Ctrl+V"), K("Shift+Insert")}, &S::OnPaste);
  delete_ = MakeAction("Delete Cell Contents", {}, &S::OnDelete);
  invalid_ = MakeAction("Set Cells To Invalid", {}, &S::OnInvalid);
  shift_ = MakeAction("Shift Cells", {}, &S::OnShift);
  print_ = MakeAction("&Print...", {K("Ctrl+P")}, &S::OnPrint);
  print_preview_ = MakeAction("Print Pre&view", {K("Ctrl+Alt+P")}, &S::OnPrintPreview);
  copy_->setObjectName("sheetCopy");
  cut_->setObjectName("sheetCut");
  paste_->setObjectName("sheetPaste");
  delete_->setObjectName("sheetDelete");
  invalid_->setObjectName("sheetInvalid");
  shift_->setObjectName("sheetShift");
  print_->setObjectName("sheetPrint");
  print_preview_->setObjectName("sheetPrintPreview");
  import_data_menu_->setObjectName("Resdata Import Data Menu");
  // Adds its entries to the import menu; Update keeps that menu hidden for as long as it is empty.
  new CGridFillCommands(host_, *import_data_menu_, this);

  // The data document's menu, in the main window's File and Edit menus.
  host_.AddCommand(CommandPlace::FilePrint, print_);
  host_.AddCommand(CommandPlace::FilePrint, print_preview_);
  host_.AddCommand(CommandPlace::FilePrint, import_data_menu_->menuAction());
  // The Edit entries join the Edit menu while a data window is in front (Update): a main view
  // brings entries of the same texts, and each window's Edit menu lists its own.
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  // The order here is the order in the Edit menu.
  edit_entries_ = {copy_, cut_, paste_, separator, delete_, invalid_, shift_};
}

void CSheetCommandSet::ShowEditEntries(bool show) {
  // Update may run many times with the same kind of window in front; the entries are moved only
  // when that changes.
  if (show == edit_entries_shown_) return;
  edit_entries_shown_ = show;
  for (QAction* a : edit_entries_) {
    if (show) {
      host_.AddCommand(CommandPlace::Edit, a);
    } else {
      // The action is taken out of each menu that holds it but is not deleted, so it can be added
      // again later. associatedObjects returns a list of its own, which removing the action does
      // not disturb.
      for (QObject* o : a->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) menu->removeAction(a);
    }
  }
}

CSheetCommandSet::~CSheetCommandSet() = default;

// Null when no window is open or the one in front shows another kind of view.
CResData* CSheetCommandSet::ActiveSheet() const {
  CChildFrame* child = host_.ActiveChild();
  return child ? qobject_cast<CResData*>(child->View()) : nullptr;
}

void CSheetCommandSet::Update(CChildFrame* active) {
  CResData* sheet = active ? qobject_cast<CResData*>(active->View()) : nullptr;
  ShowEditEntries(sheet != nullptr);
  // False without a sheet, so the selection commands are then disabled as well.
  const bool selected = sheet && sheet->HasSelection();
  copy_->setEnabled(selected);
  cut_->setEnabled(selected);
  paste_->setEnabled(sheet && sheet->CanPaste());
  delete_->setEnabled(selected);
  invalid_->setEnabled(selected);
  shift_->setEnabled(selected);
  print_->setEnabled(sheet != nullptr);
  print_preview_->setEnabled(sheet != nullptr);
  // The separator is not in this list: ShowEditEntries adds and removes it with the Edit entries.
  for (QAction* a : {copy_, cut_, paste_, delete_, invalid_, shift_, print_, print_preview_}) a->setVisible(sheet);
  import_data_menu_->menuAction()->setVisible(sheet && !import_data_menu_->actions().isEmpty());
}

// The host is told even when no sheet was found. A command may have changed the selection, the
// clipboard or the paste mode, and the enabling has to be worked out again.
void CSheetCommandSet::Run(void (CResData::*command)()) {
  if (CResData* sheet = ActiveSheet()) (sheet->*command)();
  host_.CommandsChanged();
}

void CSheetCommandSet::OnCopy() {
  Run(&CResData::Copy);
}

void CSheetCommandSet::OnCut() {
  Run(&CResData::Cut);
}

void CSheetCommandSet::OnPaste() {
  Run(&CResData::Paste);
}

void CSheetCommandSet::OnDelete() {
  Run(&CResData::DeleteCellContents);
}

void CSheetCommandSet::OnInvalid() {
  Run(&CResData::SetCellsToInvalid);
}

void CSheetCommandSet::OnShift() {
  Run(&CResData::ShiftCells);
}

void CSheetCommandSet::OnPrint() {
  Run(&CResData::Print);
}

void CSheetCommandSet::OnPrintPreview() {
  Run(&CResData::PrintPreview);
}

}  // namespace tervalon::gui
