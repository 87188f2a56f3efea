#pragma once
// The File menu's "Import From File" sub-menu: one entry per importer of the table, in its order.

#include <QList>

class QAction;
class QMenu;

namespace tervalon::gui {

class CMainFrame;

// Adds the sub-menu to `file`. Each entry runs its import and rebuilds the project bar's tree with
// the new documents selected. Gives the entries, which the frame enables while a project is open.
QList<QAction*> AddImportMenu(QMenu* file, CMainFrame& frame);

}  // namespace tervalon::gui
