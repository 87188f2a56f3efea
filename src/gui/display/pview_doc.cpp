/*
 * Shows a data grid or map through display settings of its own, while the readings are rebuilt
 * from the source and not saved. Creating or opening sets settings, title and path; the grid stays
 * unfilled until CreateView calls Rebuild. Rebuild prefers an open source document and follows an
 * open data grid, so later edits there trigger another rebuild. Undo and redo touch the settings
 * but put the shown readings back.
 */
#include "gui/display/pview_doc.h"

#include <QDialog>
#include <utility>
#include <vector>

#include "core/display/preview_file.h"
#include "core/display/view_doc_model.h"
#include "core/maps/map_series.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/platform/prompter.h"
#include "gui/display/preview_view.h"
#include "gui/gridedit/res_data_doc.h"
#include "gui/maps/map_doc.h"
#include "gui/maps/map_sel_dlg.h"
#include "gui/model/doc_context.h"

namespace tervalon::gui {

namespace {
const DocMessages kMessages{kPreviewReadMessage.data(), kPreviewOpenMessage.data(), kPreviewWriteMessage.data()};
}  // namespace

CPViewDoc::CPViewDoc() : CViewDoc(kPreview) {}

const DocMessages& CPViewDoc::Messages() const {
  return kMessages;
}

// Asks the project on each call instead of storing the answer; the result is empty without a
// context or a recorded parent.
std::string CPViewDoc::Source() const {
  return Context() ? Project().ParentOf(Name()) : std::string();
}

bool CPViewDoc::ChooseSource(std::string& source) {
  MapSourceChoices choices;
  choices.names = PreviewSources(Project());
  if (choices.names.empty()) return false;  // nothing to preview: no message
  // Accepting the dialog with nothing chosen shows it again; the loop ends with a choice or a
  // cancel.
  for (;;) {
    CMapSelDlg dlg(choices, DialogParent());
    if (dlg.exec() != QDialog::Accepted) return false;
    source = dlg.Chosen();
    if (!source.empty()) return true;
  }
}

// An empty source brings up the chooser first. The document's name comes from the created preview,
// not from the user.
bool CPViewDoc::OnNewDocument(const std::string& source_in) {
  if (!Context()) return false;
  std::string source = source_in;
  if (source.empty() && !ChooseSource(source)) return false;
  PreviewFile preview;
  if (const PreviewResult r = CreatePreview(Project(), source, preview); r != PreviewResult::Ok) {
    if (const std::string_view message = PreviewResultMessage(r); !message.empty())
      Prompt().Message(message, PreviewName(source));
    return false;
  }
  // Settings are all that is taken into the model here; the readings follow in CreateView.
  Model().Settings() = preview.settings;
  SetTitle(preview.name);
  SetPathName(Project().DocumentPath(preview.name, kPreview));
  return true;
}

bool CPViewDoc::OnOpenDocument(const std::filesystem::path& path) {
  PreviewFile preview;
  ReadError error;
  if (const PreviewReadResult r = OpenPreviewFile(Project(), path, preview, &error); r != PreviewReadResult::Ok) {
    if (const std::string_view message = PreviewReadMessage(r); !message.empty())
      Prompt().Message(message, ReadErrorDetail(path, error));
    return false;
  }
  Model().Settings() = preview.settings;
  SetTitle(preview.name);
  SetPathName(path);
  return true;
}

bool CPViewDoc::OnSaveDocument(const std::filesystem::path& path) {
  PreviewFile preview;
  preview.name = Name();
  preview.settings = Settings();
  // The file gets the name, the settings and the source's name, but no readings.
  if (!preview.Write(path, Source())) {
    Prompt().Message(kMessages.write);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

QWidget* CPViewDoc::CreateView(QWidget* parent) {
  // Fills the grid before the window exists, and permits loading a source that is not open.
  Rebuild(true);
  return new CPreViewView(this, parent);
}

// Keeps at most one source connected. Returning early for the same source prevents a second
// connection, which would rebuild twice per edit; a different source first loses the old
// connection.
void CPViewDoc::Follow(CTervalonDoc* source) {
  if (followed_ == source) return;
  if (followed_) disconnect(followed_, nullptr, this, nullptr);
  followed_ = source;
  // Every edit of the grid marks it changed and says so: the preview copies it again.
  if (source) connect(source, &CTervalonDoc::ContentChanged, this, [this] { Rebuild(false); });
}

// Hooks up a data grid opened after its preview. Nothing is rebuilt at this point; the first
// ContentChanged does that.
void CPViewDoc::DocumentOpened(CTervalonDoc& other) {
  if (other.Type() == kGeoData && Context() && other.Name() == Source()) Follow(&other);
}

// Does nothing while a worker is running, so the grid is not replaced during its work.
// `load_allowed` is false when an edit in the source triggers the call and true when a window is
// being created.
void CPViewDoc::Rebuild(bool load_allowed) {
  if (!Context() || WorkerRunning()) return;
  const std::string source = Source();
  // Stays without grid and map when the source is not open; core then decides, with load_allowed,
  // what can be done.
  OpenSource open;
  CTervalonDoc* open_doc = source.empty() ? nullptr : Context()->FindOpenDocument(source);
  if (auto* grid_doc = qobject_cast<CResDataDoc*>(open_doc)) {
    open.grid = &grid_doc->Grid();
    Follow(grid_doc);
  } else if (auto* map_doc = qobject_cast<CMapDoc*>(open_doc)) {
    open.map = &map_doc->Map();  // maps are not followed: their previews change when reopened
  }
  std::vector<std::string> unreadable;
  RebuildResult result = RebuildResult::NotOpen;
  // The model is changed inside the callback, so the outcome is carried out through `result` and
  // the messages wait until the change is finished.
  ChangeModel([&](MainViewModel& model) {
    result = RebuildPreviewGrid(Project(), source, open, load_allowed, Context()->AppClock(), model.Grid(),
                                model.Settings(), &unreadable);
  });
  for (const std::string& grid : unreadable) Prompt().Message(kGridReadMessage, GridReadDetail(Project(), grid));
  switch (result) {
    case RebuildResult::GridUnreadable:
      Prompt().Message(kGridReadMessage, GridReadDetail(Project(), source));
      break;
    case RebuildResult::NoSource:
      // An empty source is written as "(none)", so the detail still reads as a sentence.
      Prompt().Message(kPreviewNoSourceMessage, Name() + ": its source " + (source.empty() ? "(none)" : source) +
                                                    " is no data grid or map of the project");
      break;
    default:
      if (const std::string_view message = RebuildResultMessage(result); !message.empty())
        Prompt().Message(message, source);
      break;
  }
}

// Sets the grid aside, lets the base class restore its snapshot, then puts the grid back over
// whatever the snapshot brought. This happens even if nothing was undone, since the model would
// otherwise be left without its readings.
bool CPViewDoc::UndoChange() {
  // The snapshot's readings may be older than the source's: keep the ones shown.
  DataGrid shown;
  shown.TakeOver(Model().Grid());
  const bool undone = CViewDoc::UndoChange();
  Model().Grid().TakeOver(shown);
  // The restored settings may colour the same readings differently, so the colours are marked
  // stale and the change is announced.
  Model().Grid().colours_stale = 1;
  emit ContentChanged();
  return undone;
}

// Mirrors UndoChange: the grid is out of the model during the base class call and returns whatever
// the outcome.
bool CPViewDoc::RedoChange() {
  DataGrid shown;
  shown.TakeOver(Model().Grid());
  const bool redone = CViewDoc::RedoChange();
  Model().Grid().TakeOver(shown);
  Model().Grid().colours_stale = 1;
  emit ContentChanged();
  return redone;
}

}  // namespace tervalon::gui
