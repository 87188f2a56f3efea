/*
 * Creates, loads, saves and edits a map, keeping the project's list of documents in step. A new
 * map is allocated, registered and saved in one go, while an existing one is parsed into local
 * variables and moved into the document only when the whole file was good. Cell edits go through
 * SetCell(), which marks the document changed and signals the views.
 */
#include "gui/maps/map_doc.h"

#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/model/tag_file.h"
#include "core/platform/prompter.h"
#include "gui/app/dialogs/new_map_dlg.h"
#include "gui/maps/map_view.h"

namespace tervalon::gui {

namespace {
const DocMessages kMessages{"Error reading Map File", "Error Opening Map File", "Error Writing To Map File"};

// Reads a map file as the map document does: the name, then the MAPGRID section; a failing
// section, any other section, a stray close, a data line or a damaged line fails the read.
bool ReadMapDocument(TagFile& file, std::string& name, MapGrid& map, ReadError& error) {
  std::string tag;
  std::string value;
  for (;;) {
    switch (file.ReadTag(tag, value)) {
      case TagKind::DocumentEnd:
        return true;
      case TagKind::Element:
        // Other elements are skipped without an error, and a repeated NAME replaces the earlier
        // one.
        if (tag == "NAME") name = value;
        break;
      case TagKind::SectionOpen:
        if (tag != MapGrid::kSection) {
          SetReadError(&error, file, "unexpected section " + tag);
          return false;
        }
        if (!map.ReadMapSection(file, &error)) {
          // Keeps the more exact reason if the section reader gave one, and supplies a general one
          // otherwise.
          if (error.Empty()) SetReadError(&error, file, "damaged map section");
          return false;
        }
        break;
      default:
        SetReadError(&error, file, "unexpected line");
        return false;
    }
  }
}
}  // namespace

CMapDoc::CMapDoc() : CTervalonDoc(kMap) {}

const DocMessages& CMapDoc::Messages() const {
  return kMessages;
}

bool CMapDoc::OnNewDocument(const std::string& /*source*/) {
  QWidget* parent = DialogParent();
  CNewMapDlg dlg(Project(), parent);
  if (dlg.exec() != QDialog::Accepted) return false;
  return CreateNew(dlg.Name(), dlg.MapWidth(), dlg.MapHeight());
}

// Allocation comes first, so a size it rejects leaves the title, path and project list alone.
bool CMapDoc::CreateNew(const std::string& name, int width, int height) {
  if (!map_.Allocate(width, height)) return false;
  SetTitle(name);
  SetPathName(Project().DocumentPath(name, kMap));
  // Must come before the save, because OnSaveDocument() asks the project for this document's
  // parent by name.
  Project().AddEntry(kMap, name, PathName(), {}, 0, 0, 0, 0);
  if (!OnSaveDocument(PathName())) {
    // Takes the new entry out again so the project does not list a map whose file could not be
    // written.
    Project().RemoveEntry(name);
    return false;
  }
  return true;
}

bool CMapDoc::OnOpenDocument(const std::filesystem::path& path) {
  if (!Project().EnsureProjectOf(path)) return false;
  TagFile file;
  if (!file.Open(path, MapGrid::kRoot, 'r')) {
    Prompt().Message(kMessages.open, ReadErrorDetail(path, OpenFailureCause(path, MapGrid::kRoot)));
    return false;
  }
  std::string name;
  MapGrid map;
  ReadError error;
  // Reads into locals, so a damaged file leaves the current map, title and path as they were.
  if (!ReadMapDocument(file, name, map, error)) {
    file.Close();
    Prompt().Message(kMessages.read, ReadErrorDetail(path, error));
    return false;
  }
  file.Close();
  map_ = std::move(map);
  SetTitle(name);
  SetPathName(path);
  return true;
}

bool CMapDoc::OnSaveDocument(const std::filesystem::path& path) {
  if (!WriteMapFile(path, map_, Name(), Project().ParentOf(Name()))) {
    Prompt().Message(kMessages.write);
    return false;
  }
  // Reached only after a successful write; a failed save keeps the document marked as changed.
  SetModifiedFlag(false);
  return true;
}

MapSourceChoices CMapDoc::SourceChoices(int x, int y) const {
  return ChooseMapSources(Project().Documents(), map_, x, y);
}

std::optional<std::string> CMapDoc::NextInSeries(const std::string& last_placed, int x, int y) const {
  return NextSeriesGrid(Project().Documents(), map_, last_placed, x, y);
}

bool CMapDoc::SetCell(int x, int y, const std::string& name) {
  // A rejected cell returns before CellsChanged(), so the document is not marked changed and no
  // view is told.
  if (!map_.SetCellName(x, y, name)) return false;  // also drops the cached composition
  CellsChanged();
  return true;
}

void CMapDoc::CellsChanged() {
  SetModifiedFlag(true);
  emit ContentChanged();
}

QWidget* CMapDoc::CreateView(QWidget* parent) {
  return new CMapView(this, parent);
}

}  // namespace tervalon::gui
