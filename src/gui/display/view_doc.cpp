/*
 * Puts a document's model behind accessors and change methods, so that views learn of each change
 * made through ChangeDisplay, UndoChange or ChangeModel. Those methods change the model first and
 * then call ModelChanged, which brings the document's flag into line and emits ContentChanged.
 * WorkerScope brackets the time a worker holds the model, and NoteAccess counts accessor calls
 * made on the document's own thread in that time.
 */
#include "gui/display/view_doc.h"

#include <QThread>

namespace tervalon::gui {

CViewDoc::CViewDoc(int type) : CTervalonDoc(type) {}

// Only counts and never blocks. The worker's own use is not counted, as it runs on another thread
// and reaches the model through WorkerScope's reference.
void CViewDoc::NoteAccess() const {
  if (worker_running_ && QThread::currentThread() == thread()) ++accesses_while_working_;
}

MainViewModel& CViewDoc::Model() {
  NoteAccess();
  return model_;
}

const MainViewModel& CViewDoc::Model() const {
  NoteAccess();
  return model_;
}

DataGrid& CViewDoc::Grid() {
  NoteAccess();
  return model_.Grid();
}

const DataGrid& CViewDoc::Grid() const {
  NoteAccess();
  return model_.Grid();
}

DisplaySettings& CViewDoc::Settings() {
  NoteAccess();
  return model_.Settings();
}

const DisplaySettings& CViewDoc::Settings() const {
  NoteAccess();
  return model_.Settings();
}

DataOrder& CViewDoc::Order() {
  NoteAccess();
  return model_.File().order;
}

const DataOrder& CViewDoc::Order() const {
  NoteAccess();
  return model_.Order();
}

const UndoData& CViewDoc::Undo() const {
  NoteAccess();
  return model_.Undo();
}

FilterHistory& CViewDoc::History() {
  NoteAccess();
  return model_.History();
}

const FilterHistory& CViewDoc::History() const {
  NoteAccess();
  return model_.History();
}

void CViewDoc::SetModifiedFlag(bool modified) {
  NoteAccess();
  model_.SetModified(modified);  // marks the colours stale when set
  CTervalonDoc::SetModifiedFlag(modified);
}

void CViewDoc::ModelChanged() {
  // Calls the base class directly, because this class's SetModifiedFlag would write the flag to
  // the model again and mark the colours stale.
  if (model_.Modified() != IsModified()) CTervalonDoc::SetModifiedFlag(model_.Modified());
  emit ContentChanged();
}

void CViewDoc::ChangeDisplay(const std::function<void(DisplaySettings&)>& change) {
  ChangeDisplayIf([&change](DisplaySettings& s) {
    change(s);
    return true;
  });
}

bool CViewDoc::ChangeDisplayIf(const std::function<bool(DisplaySettings&)>& change) {
  NoteAccess();
  if (!model_.ChangeDisplayIf(change)) return false;
  ModelChanged();
  return true;
}

void CViewDoc::ChangeMagnification(const std::function<void(DisplaySettings&)>& change) {
  NoteAccess();
  // The magnification does not change a cell's colour: no recolouring for it.
  const int32_t stale = model_.Grid().colours_stale;
  model_.ChangeDisplayIf(
      [&change](DisplaySettings& s) {
        change(s);
        return true;
      },
      false);
  // Puts the earlier value back rather than clearing it, so a recolouring still pending from a
  // previous change is not lost.
  model_.Grid().colours_stale = stale;
  ModelChanged();
}

bool CViewDoc::UndoChange() {
  NoteAccess();
  if (!model_.UndoChange()) return false;
  model_.Grid().colours_stale = 1;  // recoloured with the restored settings
  ModelChanged();
  return true;
}

bool CViewDoc::RedoChange() {
  NoteAccess();
  if (!model_.RedoChange()) return false;
  model_.Grid().colours_stale = 1;
  ModelChanged();
  return true;
}

void CViewDoc::ChangeModel(const std::function<void(MainViewModel&)>& change) {
  NoteAccess();
  change(model_);
  ModelChanged();
}

CViewDoc::WorkerScope::WorkerScope(CViewDoc& doc) : doc_(doc), model_(doc.model_) {
  // The views take their last picture while the document can still be read.
  emit doc_.WorkerStarted();
  doc_.worker_running_ = true;
}

CViewDoc::WorkerScope::~WorkerScope() {
  // Cleared before the signals, so views that read the document in response are not counted.
  doc_.worker_running_ = false;
  emit doc_.WorkerEnded();
  doc_.ModelChanged();
}

}  // namespace tervalon::gui
