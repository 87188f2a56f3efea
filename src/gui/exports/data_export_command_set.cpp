/*
 * Offers the data exports as two File menu submenus, one per document type, and runs the chosen
 * one on the window in front. Update shows the submenu that fits that window, and each action ends
 * in Export, which looks the window up again.
 */
#include "gui/exports/data_export_command_set.h"

#include "core/model/doc_types.h"
#include "gui/app/child_frame.h"
#include "gui/exports/export_runner.h"
#include "gui/model/tervalon_doc.h"

namespace tervalon::gui {

namespace {

// Gives 0 when there is no window or it has no document; Update then hides both menus.
int ActiveType(CChildFrame* active) {
  CTervalonDoc* doc = active ? active->Document() : nullptr;
  return doc ? doc->Type() : 0;
}

}  // namespace

CDataExportCommandSet::CDataExportCommandSet(CommandHost& host, QObject* parent)
    : CCommandSet(parent), host_(host), view_menu_(new QMenu("Export")), data_menu_(new QMenu("Export Data")) {
  using S = CDataExportCommandSet;
  // The text and XYZ actions sit in both menus, so each has one enabled state that must cover both
  // document types.
  to_text_ = MakeAction("To Text File", {}, &S::OnText);
  to_xyz_ = MakeAction("To XYZ File", {}, &S::OnXyz);
  to_vrml_ = MakeAction("To VRML", {}, &S::OnVrml);
  to_res2dinv_ = MakeAction("To RES2DINV File", {}, &S::OnRes2dinv);
  view_menu_->setObjectName("View Export Menu");
  view_menu_->addActions({to_text_, to_xyz_, to_vrml_});
  data_menu_->setObjectName("Resdata Export Data Menu");
  data_menu_->addActions({to_text_, to_xyz_, to_res2dinv_});
  host_.AddCommand(CommandPlace::FilePrint, view_menu_->menuAction());
  host_.AddCommand(CommandPlace::FilePrint, data_menu_->menuAction());
}

CDataExportCommandSet::~CDataExportCommandSet() = default;

void CDataExportCommandSet::Update(CChildFrame* active) {
  const int type = ActiveType(active);
  view_menu_->menuAction()->setVisible(type == kMainView);
  data_menu_->menuAction()->setVisible(type == kGeoData);
  const bool any = type == kMainView || type == kGeoData;
  to_text_->setEnabled(any);
  to_xyz_->setEnabled(any);
  to_vrml_->setEnabled(type == kMainView);
  to_res2dinv_->setEnabled(type == kGeoData);
}

void CDataExportCommandSet::Export(ExportKind kind) {
  CChildFrame* active = host_.ActiveChild();
  CTervalonDoc* doc = active ? active->Document() : nullptr;
  // Checked again here because the window in front is looked up at the moment of the command, not
  // taken from the last Update.
  if (!doc || !KindAppliesTo(kind, doc->Type())) return;
  RunDocumentExport(host_.Context(), active, doc->Name(), kind);
}

}  // namespace tervalon::gui
