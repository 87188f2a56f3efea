#include "gui/display/view_doc.h"

namespace tervalon::gui {

CViewDoc::CViewDoc(int type) : CTervalonDoc(type) {}

void CViewDoc::SetModifiedFlag(bool modified) {
  if (modified) Grid().colours_stale = 1;
  CTervalonDoc::SetModifiedFlag(modified);
}

void CViewDoc::ChangeDisplay(const std::function<void(DisplaySettings&)>& change) {
  undo_.Push(Grid(), settings_, history_);
  change(settings_);
  SetModifiedFlag(true);
  emit ContentChanged();
}

bool CViewDoc::ChangeDisplayIf(const std::function<bool(DisplaySettings&)>& change) {
  // Worked out on a copy first: a refused change must leave the undo and redo steps alone.
  DisplaySettings changed = settings_;
  if (!change(changed)) return false;
  undo_.Push(Grid(), settings_, history_);
  settings_ = changed;
  SetModifiedFlag(true);
  emit ContentChanged();
  return true;
}

void CViewDoc::ChangeMagnification(const std::function<void(DisplaySettings&)>& change) {
  undo_.Push(Grid(), settings_, history_);
  change(settings_);
  emit ContentChanged();
}

bool CViewDoc::UndoChange() {
  if (!undo_.Undo(Grid(), settings_, history_)) return false;
  emit ContentChanged();
  return true;
}

bool CViewDoc::RedoChange() {
  if (!undo_.Redo(Grid(), settings_, history_)) return false;
  emit ContentChanged();
  return true;
}

}  // namespace tervalon::gui
