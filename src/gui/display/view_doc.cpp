#include "gui/display/view_doc.h"

namespace tervalon::gui {

CViewDoc::CViewDoc(int type) : CTervalonDoc(type) {}

void CViewDoc::SetModifiedFlag(bool modified) {
  if (modified) Grid().colours_stale = 1;
  CTervalonDoc::SetModifiedFlag(modified);
}

}  // namespace tervalon::gui
