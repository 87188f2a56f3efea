#pragma once
// The data exports of document windows: a main view's "Export" menu ("To Text File", "To XYZ
// File", "To VRML") and a geophysics data window's "Export Data" menu ("To Text File", "To XYZ
// File", "To RES2DINV File"), each in the File menu while such a window is in front. Both export
// the document of the window under its name.

#include <QMenu>
#include <memory>

#include "core/exports/export_document.h"
#include "gui/app/command_set.h"

namespace tervalon::gui {

class CTervalonDoc;

class CDataExportCommandSet : public CCommandSet {
  Q_OBJECT
 public:
  CDataExportCommandSet(CommandHost& host, QObject* parent);
  ~CDataExportCommandSet() override;
  void Update(CChildFrame* active) override;

  QMenu* ViewExportMenu() const { return view_menu_.get(); }
  QMenu* DataExportMenu() const { return data_menu_.get(); }

 private:
  void Export(ExportKind kind);
  void OnText() { Export(ExportKind::kText); }
  void OnXyz() { Export(ExportKind::kXyz); }
  void OnVrml() { Export(ExportKind::kVrml); }
  void OnRes2dinv() { Export(ExportKind::kRes2dinv); }

  CommandHost& host_;
  std::unique_ptr<QMenu> view_menu_;
  std::unique_ptr<QMenu> data_menu_;
  QAction* to_text_ = nullptr;
  QAction* to_xyz_ = nullptr;
  QAction* to_vrml_ = nullptr;
  QAction* to_res2dinv_ = nullptr;
};

}  // namespace tervalon::gui
