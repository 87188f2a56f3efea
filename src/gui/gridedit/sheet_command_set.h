#pragma once
// The menu of a geophysics data window in front: the spreadsheet's Edit commands ("&Copy",
// "Cu&t", "&Paste", "Delete Cell Contents", "Set Cells To Invalid", "Shift Cells"), printing the
// sheet ("&Print...", "Print Pre&view") and the "Import Data Into This File" menu. Each runs on
// the spreadsheet in front; "&Save" is the main window's own.

#include <QMenu>
#include <memory>

#include "gui/app/command_set.h"

namespace tervalon::gui {

class CResData;

class CSheetCommandSet : public CCommandSet {
  Q_OBJECT
 public:
  CSheetCommandSet(CommandHost& host, QObject* parent);
  ~CSheetCommandSet() override;
  void Update(CChildFrame* active) override;

  // "Import Data Into This File" in the File menu; it shows while it has entries.
  QMenu* ImportDataMenu() const { return import_data_menu_.get(); }

 private:
  CResData* ActiveSheet() const;
  void ShowEditEntries(bool show);
  // Runs `command` on the spreadsheet in front.
  void Run(void (CResData::*command)());
  void OnCopy();
  void OnCut();
  void OnPaste();
  void OnDelete();
  void OnInvalid();
  void OnShift();
  void OnPrint();
  void OnPrintPreview();

  CommandHost& host_;
  std::unique_ptr<QMenu> import_data_menu_;
  QAction* copy_ = nullptr;
  QAction* cut_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* delete_ = nullptr;
  QAction* invalid_ = nullptr;
  QAction* shift_ = nullptr;
  QAction* print_ = nullptr;
  QAction* print_preview_ = nullptr;
  QList<QAction*> edit_entries_;
  bool edit_entries_shown_ = false;
};

}  // namespace tervalon::gui
