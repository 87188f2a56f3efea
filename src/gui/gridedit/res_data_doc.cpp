/*
 * Creates, opens and saves a document made of one grid of readings and their order, and keeps its
 * entry in the project in step. A new document is allocated, listed and then written through the
 * ordinary save. GeoDataFile stands between document and disk, and the cells are swapped in and
 * out of it. Code that edits the grid directly has to call CellsChanged afterwards, or the views
 * and the modified flag will not follow.
 */
#include "gui/gridedit/res_data_doc.h"

#include <utility>

#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/platform/prompter.h"
#include "gui/app/dialogs/new_res_data_dlg.h"
#include "gui/gridedit/res_data.h"

namespace tervalon::gui {

namespace {
// Filled by position, so the texts must keep the order of the fields in DocMessages.
const DocMessages kMessages{"Error reading Geophysics data File", "Error Opening Geophysics Data File",
                            "Error Writing To Geophysics Data File"};
}  // namespace

CResDataDoc::CResDataDoc() : CTervalonDoc(kGeoData) {}

const DocMessages& CResDataDoc::Messages() const {
  return kMessages;
}

bool CResDataDoc::OnNewDocument(const std::string& /*source*/) {
  QWidget* parent = DialogParent();
  CNewResDataDlg dlg(Project(), parent);
  if (dlg.exec() != QDialog::Accepted) return false;
  return CreateNew(dlg.Name(), dlg.GridWidth(), dlg.GridHeight(), dlg.ReadPerMetreX(), dlg.ReadPerMetreY());
}

bool CResDataDoc::CreateNew(const std::string& name, int width_m, int height_m, int read_per_x, int read_per_y,
                            const std::string& parent) {
  if (!Grid().Allocate(width_m, height_m, read_per_x, read_per_y, true)) return false;
  SetTitle(name);
  SetPathName(Project().DocumentPath(name, kGeoData));
  // Listed before the save, because OnSaveDocument asks the project for this document's parent. A
  // failed save takes the entry out again.
  Project().AddEntry(kGeoData, name, PathName(), parent, static_cast<int16_t>(Grid().Width()),
                     static_cast<int16_t>(Grid().Height()), static_cast<int16_t>(read_per_x),
                     static_cast<int16_t>(read_per_y));
  if (!OnSaveDocument(PathName())) {
    Project().RemoveEntry(name);
    return false;
  }
  return true;
}

bool CResDataDoc::OnOpenDocument(const std::filesystem::path& path) {
  if (!Project().EnsureProjectOf(path)) return false;
  GeoDataFile file;
  ReadError error;
  // Reads into a local file object, so a failure leaves the document's present grid and order
  // untouched.
  switch (file.Read(path, &error)) {
    case GeoDataReadResult::OpenFailed:
      Prompt().Message(kMessages.open, ReadErrorDetail(path, error));
      return false;
    case GeoDataReadResult::ReadFailed:
      Prompt().Message(kMessages.read, ReadErrorDetail(path, error));
      return false;
    case GeoDataReadResult::Ok:
      break;
  }
  std::swap(Grid(), file.grid);  // hands over the cells without copying them
  order_ = file.order;
  SetTitle(file.name);
  SetPathName(path);
  return true;
}

bool CResDataDoc::OnSaveDocument(const std::filesystem::path& path) {
  GeoDataFile file;
  file.name = Name();
  file.order = order_;
  std::swap(file.grid, Grid());  // lent to the writer, not copied
  const bool ok = file.Write(path, Project().ParentOf(Name()));
  // Swapped back before the result is looked at, so the document has its cells again after a
  // failed write too. Between the two swaps Grid() holds the file object's blank grid.
  std::swap(file.grid, Grid());
  if (!ok) {
    Prompt().Message(kMessages.write);
    return false;
  }
  SetModifiedFlag(false);
  if (DocList* entry = Project().FindEntry(Name())) {
    entry->read_per_h_unit = Grid().read_per_h_unit;
    entry->read_per_v_unit = Grid().read_per_v_unit;
  }
  return true;
}

void CResDataDoc::CellsChanged() {
  // The flag is set first, so a view answering the signal already finds the document modified.
  SetModifiedFlag(true);
  emit ContentChanged();
}

QWidget* CResDataDoc::CreateView(QWidget* parent) {
  return new CResData(this, parent);
}

}  // namespace tervalon::gui
