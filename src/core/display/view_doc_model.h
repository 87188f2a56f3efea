#pragma once
// Everything of a view document that needs no window: the defaults of a new view, the names
// proposed for it, filling its grid from a data grid, a map or the internal clipboard, the
// signed-data display default, and the main view file (".svw", root TERVALONMAINVIEW).
//
// A window-side main view document creates itself in a few calls:
//   MainViewFile view;
//   std::string name = ProposeViewName(project, source);          // then the "New File" dialog
//   std::vector<std::string> unreadable;
//   ViewResult r = CreateMainViewFromSource(project, source, name, clipboard, open_grid,
//                                           open_order, open_map, clock, view, &unreadable);
//   for each name in unreadable: show kGridReadMessage (with the name as detail)
//   if (r != ViewResult::Ok) { show ViewResultMessage(r) when it is not empty; fail }
// or, for the "New View" dialog: CreateEmptyMainView(project, name, size, view). Opening is
// OpenMainViewFile(project, path, view) and saving view.Write(path, parent).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/data_grid.h"
#include "core/model/data_order.h"
#include "core/model/display_settings.h"
#include "core/model/filter_history.h"
#include "core/model/map_grid.h"
#include "core/model/numbers.h"

namespace tervalon {

class Clock;
class OptionsBlock;
class ProjectFile;
struct ReadError;

inline constexpr std::string_view kMainViewRoot = "TERVALONMAINVIEW";
inline constexpr std::string_view kMainViewReadMessage = "Error reading View File";
inline constexpr std::string_view kMainViewOpenMessage = "Error Opening Geophysics Data File";
inline constexpr std::string_view kMainViewWriteMessage = "Error Writing To Data Preview File";

// The pending view source that names the internal clipboard, and the name proposed for its view.
inline constexpr std::string_view kClipSource = "clip";
inline constexpr std::string_view kClipboardViewName = "ClipboardView";

// The application's internal clipboard: what "Copy" took from a view.
struct ViewClipboard {
  DataGrid grid;
  DisplaySettings settings;
  DataOrder order;
};

// ---------------------------------------------------------------- the main view file

enum class MainViewReadResult {
  Ok,
  NoProject,   // the project of the file could not be opened (the project has shown its message)
  OpenFailed,  // not a main view file: kMainViewOpenMessage
  ReadFailed,  // anything else: kMainViewReadMessage
};
// The text the caller shows for a result; empty for Ok and NoProject.
std::string_view MainViewReadMessage(MainViewReadResult result);

// The content of a main view document, as stored in its file.
class MainViewFile {
 public:
  // Reads the whole file. VERSION (read before the sections it governs) drives the display
  // settings' old-file rules; zero display-grid widths become the given default grid size in
  // cells. DISPSETTINGS, FILTERHISTORY, DATAORDER and GRIDDATA are read; other elements, section
  // closes and data lines at the top level are passed over; any other section, a failing section
  // or a malformed line fails the read. The record changes only when the read succeeds; on
  // failure `error`, when given, says at which line and why.
  MainViewReadResult Read(const std::filesystem::path& path, int default_grid_x_cells, int default_grid_y_cells,
                          ReadError* error = nullptr);
  // The same with the project's current grid defaults (OptionsBlock::DefaultGridXCells/YCells).
  MainViewReadResult Read(const std::filesystem::path& path, const OptionsBlock& project_options,
                          ReadError* error = nullptr);

  // Writes the whole file: header (VERSION, NAME, `parent_name` as PARENT), DISPSETTINGS (when in
  // use), FILTERHISTORY, DATAORDER (when set), GRIDDATA (when the grid has cells). The previous
  // file is replaced only when everything was written. False otherwise (show kMainViewWriteMessage).
  bool Write(const std::filesystem::path& path, std::string_view parent_name) const;

  std::string name;                       // NAME: the document's title
  std::string parent;                     // PARENT as read
  FileVersion version = kProgramVersion;  // VERSION as read
  DisplaySettings settings;
  FilterHistory history;
  DataOrder order;
  DataGrid grid;
};

// Makes sure the file's project is open (ProjectFile::EnsureProjectOf), then reads the file with
// the project's grid defaults (`error` as for MainViewFile::Read).
MainViewReadResult OpenMainViewFile(ProjectFile& project, const std::filesystem::path& path, MainViewFile& view,
                                    ReadError* error = nullptr);

// ---------------------------------------------------------------- new views

// The defaults every new view takes from the open project: cell size (DEFCELLSIZE), invalid
// colour, and a display grid of the project's default grid size in cells.
void ApplyNewViewDefaults(const ProjectFile& project, DisplaySettings& settings);

// The name proposed for a view of `source`: "ClipboardView" for "clip", else the source's name
// and "View"; while that is the project's name, a document's name, or the name of a view file
// already in the project folder, the counter 2, 3, ... is added ("GridView2"). The source part is
// shortened when needed so that the proposal keeps to the 30 characters of a document name.
// Empty when every counter up to 32767 is taken.
std::string ProposeViewName(const ProjectFile& project, std::string_view source);

// Grids with negative readings are shown centred on zero: at the first valid cell below 0 (in
// storage order) the display is reversed, centred on zero, automatic recalculation is turned off
// and the bounds become -2.00 to +2.00. Gives whether the grid had such a cell.
bool ApplySignedDataDefault(const DataGrid& grid, DisplaySettings& settings);

enum class ViewResult {
  Ok,
  NoSuchDocument,   // the source is no document of the project (no message)
  WrongSourceType,  // the source is neither a geophysics data document nor a map (no message)
  NoClipboard,      // "clip" without a clipboard (no message)
  GridUnreadable,   // the source grid's file could not be read: kGridReadMessage
  MapUnreadable,    // the source map's file could not be read: "Error reading Map Data"
  MapTooLarge,      // the map's composition does not fit the grid limits: kMapTooLargeMessage
  BadSize,          // the empty view's grid cannot be made (no message)
  EmptyName,        // "Error: You must enter a filename"
  InvalidName,      // not a document name (letters, digits, underscore, 1 to 30)
  NameTaken,        // "Error: A File By That Name Already Exists"
  WriteFailed,      // kMainViewWriteMessage; no project entry was added
};
// The text the caller shows for a result; empty where the result shows nothing.
std::string_view ViewResultMessage(ViewResult result);

// The detail shown after kGridReadMessage for a grid of the project that could not be read: its
// name, its file and why, e.g. "Mag03 (Mag03.srd: line 579: the GRIDDATA section is damaged)".
// The grid's file is read again to find the cause, so only call it for a grid that failed.
std::string GridReadDetail(const ProjectFile& project, std::string_view grid_name);

// Fills `view` from a source: "clip" copies the clipboard's grid, display settings and data order;
// a geophysics data document copies `open_grid` and `open_order` when given (the open document's),
// else reads grid and order from its file, and makes the whole grid one display grid square; a
// map composes `open_map` when given, else the map read from its file, and takes the
// composition's grid size as the display grid and its data order. Nothing else of `view` is
// touched. On failure `view` may hold part of the source. A map that places no usable grid gives
// a view without cells; one whose composition does not fit the grid limits gives MapTooLarge.
// `unreadable`, when given, receives the placed grids of a map that could not be read (ComposeMap);
// the view is made of the rest and the caller shows kGridReadMessage for each.
// A map read from its file is composed straight into the view's grid (one copy of the cells); an
// open map keeps its cache, which is copied.
ViewResult FillViewFromSource(const ProjectFile& project, std::string_view source, const ViewClipboard* clipboard,
                              const DataGrid* open_grid, const DataOrder* open_order, MapGrid* open_map,
                              const Clock& clock, MainViewFile& view, std::vector<std::string>* unreadable = nullptr);

// Fills only a grid from a data grid or map source (what a preview needs each time it opens): a
// data grid is copied from `open_grid` or read from its file; a map is composed (MapTooLarge when
// it does not fit), `unreadable` receiving the placed grids that could not be read.
// On failure `target` is left as it was.
ViewResult FillGridFromSource(const ProjectFile& project, std::string_view source, const DataGrid* open_grid,
                              MapGrid* open_map, const Clock& clock, DataGrid& target,
                              std::vector<std::string>* unreadable = nullptr);

// Creates a main view from a source, as "Spawn Main View" and "Paste To New View" do once the name
// is chosen: new view defaults, the source's content, the signed-data default (not for "clip"),
// then SaveNewMainView. `view` is the new document's content on Ok. Nothing is written and no
// entry added unless the view was made; `unreadable` as for FillViewFromSource (filled on Ok too).
ViewResult CreateMainViewFromSource(ProjectFile& project, std::string_view source, std::string_view name,
                                    const ViewClipboard* clipboard, const DataGrid* open_grid,
                                    const DataOrder* open_order, MapGrid* open_map, const Clock& clock,
                                    MainViewFile& view, std::vector<std::string>* unreadable = nullptr);

// The "New View" dialog's numbers: the view's size in grids, a grid's size in metres and the
// readings per metre.
struct NewViewSize {
  int view_width = 1;   // grids across
  int view_height = 1;  // grids down
  int grid_width = 20;  // metres
  int grid_height = 20;
  int read_x = 1;  // readings per metre along x
  int read_y = 1;
};

// Creates an empty main view: new view defaults, a grid of view_width x grid_width x read_x by
// view_height x grid_height x read_y empty cells with those readings per unit, a display grid of one
// grid, then SaveNewMainView. BadSize when the grid would not fit FitsGridLimits.
ViewResult CreateEmptyMainView(ProjectFile& project, std::string_view name, const NewViewSize& size,
                               MainViewFile& view);

// Checks the name, writes `view` as the project's new main view `name` (empty parent) and adds its
// project entry (type 133, zero sizes). The entry is added only when the file was written.
ViewResult SaveNewMainView(ProjectFile& project, std::string_view name, MainViewFile& view);

}  // namespace tervalon
