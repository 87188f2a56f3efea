/*
 * Passes the preview document on to the main view window unchanged.
 */
#include "gui/display/preview_view.h"

#include "gui/display/pview_doc.h"

namespace tervalon::gui {

CPreViewView::CPreViewView(CPViewDoc* doc, QWidget* parent) : CMainViewView(doc, parent) {}

}  // namespace tervalon::gui
