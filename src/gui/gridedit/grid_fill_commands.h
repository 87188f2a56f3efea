#pragma once
// "Import Data Into This File": readings loaded into the empty cells of the spreadsheet in front,
// "From Keyboard", "From Text File", "From Geoplot File", "From XYZ File" and "From Import File".
// Each asks what it needs (a file, the data order, a position), checks the whole source, then
// fills the grid, marks the document modified (its previews follow) and repaints.

#include <QObject>

class QAction;
class QMenu;

namespace tervalon::gui {

class CommandHost;
class CResData;

// The five loads on one spreadsheet.
void FillFromKeyboard(CResData& sheet);
void FillFromTextFile(CResData& sheet);
void FillFromGeoplotFile(CResData& sheet);
void FillFromXyzFile(CResData& sheet);
void FillFromImportFile(CResData& sheet);

// The menu's entries, run on the spreadsheet in front of `host`.
class CGridFillCommands : public QObject {
  Q_OBJECT
 public:
  // Adds the five entries to `menu`.
  CGridFillCommands(CommandHost& host, QMenu& menu, QObject* parent);

 private:
  void Run(void (*load)(CResData&));

  CommandHost& host_;
};

}  // namespace tervalon::gui
