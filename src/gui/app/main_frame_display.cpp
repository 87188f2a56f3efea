// The display commands of the view in front: stepping the process, the palette and its direction.
#include <QMdiArea>

#include "core/display/colour_mapping.h"
#include "gui/app/child_frame.h"
#include "gui/app/main_frame.h"
#include "gui/display/view_doc.h"

namespace tervalon::gui {

CViewDoc* CMainFrame::ActiveViewDoc() const {
  return qobject_cast<CViewDoc*>(ActiveDocument());
}

void CMainFrame::OnNextProcessType() {
  if (CViewDoc* doc = ActiveViewDoc()) doc->ChangeDisplay([](DisplaySettings& s) { NextProcessType(s); });
}

void CMainFrame::OnNextDisplayType() {
  if (CViewDoc* doc = ActiveViewDoc()) doc->ChangeDisplay([](DisplaySettings& s) { NextDisplayType(s); });
}

void CMainFrame::OnReverseDisplay() {
  if (CViewDoc* doc = ActiveViewDoc()) doc->ChangeDisplay([](DisplaySettings& s) { ReverseDisplay(s); });
}

}  // namespace tervalon::gui
