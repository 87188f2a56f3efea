// The commands on documents chosen in the project bar: open, preview, spawn a main view, delete,
// rename.
#include <QMdiArea>

#include "core/display/preview_file.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "gui/app/child_frame.h"
#include "gui/app/dialogs/new_file_dlg.h"
#include "gui/app/main_frame.h"
#include "gui/app/project_bar.h"
#include "gui/app/tervalon_app.h"
#include "gui/model/tervalon_doc.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

void CMainFrame::OpenItem(const QString& name) {
  const std::string n = name.toStdString();
  if (CTervalonDoc* open = app_.FindOpenDocument(n)) {
    if (open->Frame()) {
      mdi_->setActiveSubWindow(open->Frame());
      open->Frame()->widget()->setFocus();
    }
    return;
  }
  const DocList* entry = project_.FindEntry(n);
  if (!entry) return;  // the root or a section
  if (CTervalonDoc* doc = app_.OpenByExtension(entry->path); doc && doc->Frame()) doc->Frame()->widget()->setFocus();
}

void CMainFrame::PreviewItem(const QString& name) {
  const std::string n = name.toStdString();
  const DocList* source = project_.FindEntry(n);
  if (!source || (source->type != kGeoData && source->type != kMap)) return;
  // A source has one preview, found by its parent: the name it was given may have been taken
  // over by a rename since.
  if (const DocList* preview = FindPreviewOf(project_, n)) {
    OpenItem(QString::fromStdString(preview->name));
    return;
  }
  NewDocumentFrom(kPreview, n);
}

void CMainFrame::SpawnMainView(const QString& name) {
  const std::string n = name.toStdString();
  if (!project_.FindEntry(n)) return;  // the root or a section
  NewDocumentFrom(kMainView, n);
}

void CMainFrame::DeleteItem(const QString& name) {
  const std::string n = name.toStdString();
  if (!project_.FindEntry(n)) return;
  if (AppPrompter().AskYesNo("Are you sure you want to delete " + n) != Answer::Yes) return;
  project_.DeleteDocument(n);
  RebuildTree();
}

void CMainFrame::RenameItem(const QString& name) {
  const std::string old_name = name.toStdString();
  if (!project_.FindEntry(old_name)) return;
  CNewFileDlg dlg(project_, name, CNewFileDlg::Mode::Rename, this);
  if (dlg.exec() != QDialog::Accepted) return;
  // Unsaved changes would be lost with the window that the rename closes.
  if (CTervalonDoc* open = app_.FindOpenDocument(old_name); open && !open->SaveModified()) return;
  // A refused rename leaves the old document in place: keep it selected.
  const bool renamed = project_.RenameFile(old_name, dlg.Name());
  RebuildTree();
  project_bar_->SelectByText(renamed ? QString::fromStdString(dlg.Name()) : name);
}

}  // namespace tervalon::gui
