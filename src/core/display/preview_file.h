#pragma once
// The data preview (".spv", root TERVALONPREVIEW): a quick look at a data grid or a map through
// display settings of its own. Its file holds only its name, its parent (the source) and those
// settings; the readings are rebuilt from the source every time the preview opens, and follow
// edits of an open source grid. Nothing here needs a window; the desktop program's preview
// document and `tervalon-cli preview` both use it:
//   PreviewFile preview;
//   PreviewResult r = CreatePreview(project, source, preview);     // "Preview Window"
//   OpenPreviewFile(project, path, preview);                        // reopening
//   RebuildPreviewGrid(project, preview.parent, open, true, clock, grid, preview.settings);

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/data_grid.h"
#include "core/model/display_settings.h"
#include "core/model/map_grid.h"
#include "core/model/numbers.h"

namespace tervalon {

class Clock;
class OptionsBlock;
class ProjectFile;
struct DocList;
struct ReadError;

inline constexpr std::string_view kPreviewRoot = "TERVALONPREVIEW";
inline constexpr std::string_view kPreviewReadMessage = "Error reading Data Preview File";
inline constexpr std::string_view kPreviewOpenMessage = "Error Opening Geophysics Data File";
inline constexpr std::string_view kPreviewWriteMessage = "Error Writing To Data Preview File";
// Said when a preview opens whose source is no data grid or map of the project; the preview then
// shows no cells.
inline constexpr std::string_view kPreviewNoSourceMessage = "The source of this preview is not in the project";
inline constexpr std::string_view kPreviewSuffix = "Prev";

enum class PreviewReadResult {
  Ok,
  NoProject,   // the project of the file could not be opened (the project has shown its message)
  OpenFailed,  // not a preview file: kPreviewOpenMessage
  ReadFailed,  // anything else: kPreviewReadMessage
};
// The text the caller shows for a result; empty for Ok and NoProject.
std::string_view PreviewReadMessage(PreviewReadResult result);

class PreviewFile {
 public:
  // Reads the whole file: VERSION and NAME are taken, DISPSETTINGS is read with that version
  // (zero display-grid widths become the given default grid size in cells); every other element,
  // section line and data line is passed over, so no other section is ever held in memory. A
  // failing DISPSETTINGS, a malformed or over-long line or a file that ends before its root's
  // close fails the read. The record changes only on success; `error` then says where and why.
  PreviewReadResult Read(const std::filesystem::path& path, int default_grid_x_cells, int default_grid_y_cells,
                         ReadError* error = nullptr);
  PreviewReadResult Read(const std::filesystem::path& path, const OptionsBlock& project_options,
                         ReadError* error = nullptr);
  // Root, header (VERSION, NAME, `parent_name`), DISPSETTINGS, the root's close; the previous file
  // is replaced only when all of it was written. False otherwise (show kPreviewWriteMessage).
  bool Write(const std::filesystem::path& path, std::string_view parent_name) const;

  std::string name;
  std::string parent;  // PARENT as read; the project's entry is what names the source
  FileVersion version = kProgramVersion;
  DisplaySettings settings;
};

// Makes sure the file's project is open, then reads the file with its grid defaults.
PreviewReadResult OpenPreviewFile(ProjectFile& project, const std::filesystem::path& path, PreviewFile& preview,
                                  ReadError* error = nullptr);

// The name of the preview of `source`: the source's name and "Prev", the source part shortened
// when needed so that the name keeps to the 30 characters of a document name.
std::string PreviewName(std::string_view source);
// The preview document of `source` (type 131 whose parent is `source`), or null.
const DocList* FindPreviewOf(const ProjectFile& project, std::string_view source);
// The documents a new preview may be made of, in project order: top-level data grids and maps
// that have no preview yet.
std::vector<std::string> PreviewSources(const ProjectFile& project);

enum class PreviewResult {
  Ok,
  NoSuchSource,  // the source is no document of the project (no message)
  WrongType,     // the source is neither a data grid nor a map (no message)
  HasPreview,    // the source has a preview already: open that one instead (no message)
  NameTaken,     // another document has the preview's name: "Error: A File By That Name Already Exists"
  WriteFailed,   // kPreviewWriteMessage; no entry was added
};
std::string_view PreviewResultMessage(PreviewResult result);

// Creates the preview of `source`: the new view defaults of the project, the name, the file
// written and then the project entry (type 131, the source as parent). `preview` is the new
// document's content on Ok. Nothing is written and no entry added otherwise.
PreviewResult CreatePreview(ProjectFile& project, std::string_view source, PreviewFile& preview);

// What an open source document lends a rebuild: a data grid's readings or a map's cells (with its
// composition cache). Both null when the source is not open.
struct OpenSource {
  const DataGrid* grid = nullptr;
  MapGrid* map = nullptr;
};

enum class RebuildResult {
  Filled,          // the grid holds the source's readings (a map without usable cells leaves it as it was)
  NotOpen,         // the source is not open and loading was not allowed: nothing changed
  NoSource,        // the source is no data grid or map of the project: nothing changed
  GridUnreadable,  // the source grid's file could not be read: kGridReadMessage
  MapUnreadable,   // the source map's file could not be read: "Error reading Map Data"
  MapTooLarge,     // the map's composition does not fit the grid limits
};
// The text the caller shows for a result (kPreviewNoSourceMessage for NoSource); empty for
// Filled and NotOpen.
std::string_view RebuildResultMessage(RebuildResult result);

// Fills a preview's grid from its source: an open source lends its content; otherwise, only when
// `load_allowed`, a data grid is read from its file and a map read and composed. After a fill the
// display bounds follow the readings (AutoRange, only when automatic recalculation is on) and the
// colours are stale. `unreadable` receives the placed grids of a map that could not be read.
RebuildResult RebuildPreviewGrid(const ProjectFile& project, std::string_view source, const OpenSource& open,
                                 bool load_allowed, const Clock& clock, DataGrid& grid, DisplaySettings& settings,
                                 std::vector<std::string>* unreadable = nullptr);

}  // namespace tervalon
