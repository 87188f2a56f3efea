/*
 * Creates, reads and writes a view document whose grid, settings, order and history live in the
 * model's file object. A new view is first built in a separate MainViewFile and handed to Adopt
 * once creation has succeeded, so a cancelled or failed attempt leaves the model's file untouched.
 * Opening instead lets the model read the file directly. Failures are reported through the
 * prompter, and false tells the caller that there is no document.
 */
#include "gui/display/main_view_doc.h"

#include <utility>
#include <vector>

#include "core/display/view_doc_model.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/platform/prompter.h"
#include "gui/app/dialogs/new_file_dlg.h"
#include "gui/app/dialogs/new_view_dlg.h"
#include "gui/display/view_view.h"
#include "gui/gridedit/res_data_doc.h"
#include "gui/maps/map_doc.h"
#include "gui/model/doc_context.h"

namespace tervalon::gui {

namespace {
const DocMessages kMessages{kMainViewReadMessage.data(), kMainViewOpenMessage.data(), kMainViewWriteMessage.data()};
}  // namespace

CMainViewDoc::CMainViewDoc() : CViewDoc(kMainView) {}

const DocMessages& CMainViewDoc::Messages() const {
  return kMessages;
}

// Both branches reach the project through the context, hence the early refusal without one.
bool CMainViewDoc::OnNewDocument(const std::string& source) {
  if (!Context()) return false;
  QWidget* parent = DialogParent();
  return source.empty() ? NewEmptyView(parent) : NewViewFromSource(source, parent);
}

bool CMainViewDoc::NewEmptyView(QWidget* parent) {
  CNewViewDlg dlg(Project(), parent);
  if (dlg.exec() != QDialog::Accepted) return false;
  NewViewSize size;
  size.view_width = dlg.ViewWidth();
  size.view_height = dlg.ViewHeight();
  size.grid_width = dlg.GridWidth();
  size.grid_height = dlg.GridHeight();
  size.read_x = dlg.ReadPerMetreX();
  size.read_y = dlg.ReadPerMetreY();
  MainViewFile view;
  if (const ViewResult r = CreateEmptyMainView(Project(), dlg.Name(), size, view); r != ViewResult::Ok) {
    // A result with an empty message fails silently; the caller still gets false.
    if (const std::string_view message = ViewResultMessage(r); !message.empty()) Prompt().Message(message);
    return false;
  }
  Adopt(view);
  return true;
}

// Names the view in a dialog, then has core fill it from the source; nothing is adopted unless the
// result is Ok.
bool CMainViewDoc::NewViewFromSource(const std::string& source, QWidget* parent) {
  DocContext& context = *Context();
  CNewFileDlg dlg(Project(), QString::fromStdString(ProposeViewName(Project(), source)), CNewFileDlg::Mode::New,
                  parent);
  if (dlg.exec() != QDialog::Accepted) return false;
  // An open source document lends its content as it is in memory.
  const DataGrid* open_grid = nullptr;
  const DataOrder* open_order = nullptr;
  // All three pointers stay null for the clipboard and for a source that is not open. Otherwise
  // either the grid and its order are set together, or the map alone. They point into the open
  // document, which keeps ownership.
  MapGrid* open_map = nullptr;
  if (source != kClipSource) {
    if (auto* grid_doc = qobject_cast<CResDataDoc*>(context.FindOpenDocument(source, kGeoData))) {
      open_grid = &grid_doc->Grid();
      open_order = &grid_doc->Order();
    } else if (auto* map_doc = qobject_cast<CMapDoc*>(context.FindOpenDocument(source, kMap))) {
      open_map = &map_doc->Map();
    }
  }
  MainViewFile view;
  std::vector<std::string> unreadable;
  const ViewResult r = CreateMainViewFromSource(Project(), source, dlg.Name(), context.Clipboard(), open_grid,
                                                open_order, open_map, context.AppClock(), view, &unreadable);
  // A map is composed of the grids that could be read; each one that could not is named, once for
  // this composition.
  for (const std::string& grid : unreadable) Prompt().Message(kGridReadMessage, GridReadDetail(Project(), grid));
  // Handled apart from the other failures because its message carries a detail naming the source.
  if (r == ViewResult::GridUnreadable) {
    Prompt().Message(kGridReadMessage, GridReadDetail(Project(), source));
    return false;
  }
  if (r != ViewResult::Ok) {
    if (const std::string_view message = ViewResultMessage(r); !message.empty()) Prompt().Message(message);
    return false;
  }
  Adopt(view);
  return true;
}

// Empties `view` of its grid instead of copying it, so callers must not use that grid afterwards.
// The title is the view's name, and the path is derived from the same name and the document type.
void CMainViewDoc::Adopt(MainViewFile& view) {
  MainViewFile& file = Model().File();
  file.grid.TakeOver(view.grid);
  // The colours that go with the readings have to be worked out anew for the grid just taken.
  file.grid.colours_stale = 1;
  file.settings = view.settings;
  file.order = view.order;
  file.history.CopyFrom(view.history);
  file.name = view.name;
  file.parent = view.parent;
  SetTitle(view.name);
  SetPathName(Project().DocumentPath(view.name, kMainView));
}

// Title and path are set after a successful read; on failure the detail comes from the path and
// the error the model filled in.
bool CMainViewDoc::OnOpenDocument(const std::filesystem::path& path) {
  ReadError error;
  const MainViewReadResult r = Model().Open(Project(), path, &error);
  if (r != MainViewReadResult::Ok) {
    if (const std::string_view message = MainViewReadMessage(r); !message.empty())
      Prompt().Message(message, ReadErrorDetail(path, error));
    return false;
  }
  Grid().colours_stale = 1;
  SetTitle(Model().File().name);
  SetPathName(path);
  return true;
}

bool CMainViewDoc::OnSaveDocument(const std::filesystem::path& path) {
  // The document's name and its parent in the project are what the file records, whatever the
  // file said when it was read.
  MainViewFile& file = Model().File();
  // Set before the write because Save stores the model's file object; both values stay changed
  // even when the write fails.
  file.name = Name();
  file.parent = Project().ParentOf(Name());
  if (!Model().Save(path)) {
    Prompt().Message(kMessages.write);
    return false;
  }
  // Cleared after the write has succeeded, so a failed save leaves the document marked as
  // modified.
  SetModifiedFlag(false);
  return true;
}

QWidget* CMainViewDoc::CreateView(QWidget* parent) {
  return new CMainViewView(this, parent);
}

}  // namespace tervalon::gui
