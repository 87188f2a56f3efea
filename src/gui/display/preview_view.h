#pragma once
// The window of a data preview: a view window in every respect (drawing, selection, measuring,
// the display and information commands), with the pop-up menu "Preview Popup".

#include "gui/display/view_view.h"

namespace tervalon::gui {

class CPViewDoc;

class CPreViewView : public CMainViewView {
  Q_OBJECT
 public:
  CPreViewView(CPViewDoc* doc, QWidget* parent);

 protected:
  QString PopupName() const override { return QStringLiteral("Preview Popup"); }
};

}  // namespace tervalon::gui
