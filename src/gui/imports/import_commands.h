#pragma once
// The project bar's commands on an import: "Create Data Grids" and "Export To Text File".

#include <QString>
#include <string>

class QWidget;

namespace tervalon {
class ProjectFile;
class Prompter;
struct DocList;
}  // namespace tervalon

namespace tervalon::gui {

class CMainFrame;

// Cuts the named import into data grids: a MultiDepth import through "Multiplexor Split" into
// a new import, any other through "Split Import File Into Grids" and the "Data Order Selector";
// then the tree is rebuilt and "%d Grids Created" shown.
void CreateDataGrids(CMainFrame& frame, const QString& name);
// The ordinary split of the import `entry` into grids named with `prefix`: reads its file, asks
// the "Data Order Selector" where the instrument leaves the order open, makes the grids and shows
// "%d Grids Created". Messages go to `prompter`; the caller rebuilds the project tree. False when
// the file did not read, the selector was cancelled or the grids could not be made.
bool SplitImportIntoGrids(ProjectFile& project, const DocList& entry, const std::string& prefix, Prompter& prompter,
                          QWidget* parent);
// Writes the named import's readings as text, one a line, to a file chosen in a save dialog.
void ExportImportText(CMainFrame& frame, const QString& name);

}  // namespace tervalon::gui
