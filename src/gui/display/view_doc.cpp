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

}  // namespace tervalon::gui
