#pragma once
// The project bar's commands on an import: "Create Data Grids" and "Export To Text File".

#include <QString>

namespace tervalon::gui {

class CMainFrame;

// Cuts the named import into data grids: a MultiDepth import through "Multiplexor Split" into
// a new import, any other through "Split Import File Into Grids" and the "Data Order Selector";
// then the tree is rebuilt and "%d Grids Created" shown.
void CreateDataGrids(CMainFrame& frame, const QString& name);
// Writes the named import's readings as text, one a line, to a file chosen in a save dialog.
void ExportImportText(CMainFrame& frame, const QString& name);

}  // namespace tervalon::gui
