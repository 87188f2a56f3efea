/*
 * Builds, names, saves and reads back the content of a main view. A creation call resets the
 * caller's record, applies the project's defaults, puts cells in the grid from the clipboard, a
 * data grid, a map or a plain size, and ends in one shared save step that checks the name, writes
 * the file and then adds the project entry. Opening runs the other way: the project is made ready
 * first because its options supply the default grid size, then the file is parsed tag by tag into
 * a scratch record. Failures travel as result codes that separate functions turn into message
 * text.
 */
#include "core/display/view_doc_model.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/app/name_rules.h"
#include "core/maps/map_composition.h"
#include "core/model/doc_header.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/grid_limits.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/model/tag_file.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"

namespace tervalon {

namespace {

constexpr std::string_view kMapReadMessage = "Error reading Map Data";
constexpr std::string_view kNameTakenMessage = "Error: A File By That Name Already Exists";
constexpr std::string_view kEmptyNameMessage = "Error: You must enter a filename";
constexpr std::string_view kInvalidNameMessage =
    "Error: a view name may hold only letters, digits and underscore, at most 30 characters";
constexpr std::string_view kViewSuffix = "View";

// Clamps before narrowing, so an oversized grid default saturates instead of changing sign: 40000
// becomes 32767, where a bare cast would give -25536.
int16_t ClampToInt16(long long v) {
  return static_cast<int16_t>(std::clamp<long long>(v, -32768, 32767));
}

// True when the name is the project's, a document's, or that of a view file already in the folder.
bool NameInUse(const ProjectFile& project, const std::string& name) {
  // The lookup covers documents the project lists; the check on disk below also finds a view file
  // that lies in the folder without an entry, which saving under that name would otherwise
  // replace.
  if (name == project.Name() || project.FindEntry(name)) return true;
  // With an error code the check does not throw on a file system error; it then gives false.
  std::error_code ec;
  return std::filesystem::exists(project.DocumentPath(name, kMainView), ec);
}

}  // namespace

// ---------------------------------------------------------------- the main view file

std::string_view MainViewReadMessage(MainViewReadResult result) {
  switch (result) {
    case MainViewReadResult::OpenFailed:
      return kMainViewOpenMessage;
    case MainViewReadResult::ReadFailed:
      return kMainViewReadMessage;
    default:
      return {};
  }
}

// Parses into a local record and moves it over this object at the root's close, so each failing
// return leaves the object as it was. The loop ends through a return; the breaks leave only the
// switch.
MainViewReadResult MainViewFile::Read(const std::filesystem::path& path, int default_grid_x_cells,
                                      int default_grid_y_cells, ReadError* error) {
  TagFile file;
  if (!file.Open(path, kMainViewRoot, 'r')) {
    if (error) *error = OpenFailureCause(path, kMainViewRoot);
    return MainViewReadResult::OpenFailed;
  }
  MainViewFile read;
  DocHeader header;
  std::string tag, value;
  for (;;) {
    const TagKind kind = file.ReadTag(tag, value);
    switch (kind) {
      // An element the header does not take is passed over, unlike a section of unknown name,
      // which fails the read.
      case TagKind::Element:
        // VERSION comes before the sections it governs, so read.version is current when they are read.
        if (header.Take(tag, value)) read.version = header.version;
        break;
      case TagKind::SectionOpen: {
        // The settings section fills in the error itself and returns at once, so that its more
        // exact cause is not overwritten. The other sections give a plain true or false and share
        // the general "is damaged" text below.
        bool ok = false;
        if (tag == "DISPSETTINGS") {
          ok = read.settings.ReadSettingsSection(file, read.version, default_grid_x_cells, default_grid_y_cells, error);
          if (!ok) return MainViewReadResult::ReadFailed;  // the settings have said why
        } else if (tag == "FILTERHISTORY") {
          ok = read.history.ReadHistorySection(file);
        } else if (tag == kDataOrderSection) {
          ok = read.order.ReadOrderSection(file);
        } else if (tag == kGridDataSection) {
          ok = read.grid.ReadGridSection(file);
        } else {
          SetReadError(error, file, "<" + tag + "> is no section of a view file");
          return MainViewReadResult::ReadFailed;
        }
        if (!ok) {
          SetReadError(error, file, "the " + tag + " section is damaged");
          return MainViewReadResult::ReadFailed;
        }
        break;
      }
      case TagKind::SectionClose:
      case TagKind::DataLine:
        break;
      case TagKind::DocumentEnd:
        // Name and parent wait in the header until the document is complete, while the version is
        // copied as soon as it is met because the settings section needs it.
        read.name = std::move(header.name);
        read.parent = std::move(header.parent);
        *this = std::move(read);
        return MainViewReadResult::Ok;
      default:  // a malformed line or the end of the file before the root's close
        SetReadError(error, file, "a malformed or over-long line, or the file ends before </TERVALONMAINVIEW>");
        return MainViewReadResult::ReadFailed;
    }
  }
}

MainViewReadResult MainViewFile::Read(const std::filesystem::path& path, const OptionsBlock& project_options,
                                      ReadError* error) {
  return Read(path, project_options.DefaultGridXCells(), project_options.DefaultGridYCells(), error);
}

// The parent comes from the argument, not from the record's own field, so a caller that wants to
// keep the parent it read must pass it in.
bool MainViewFile::Write(const std::filesystem::path& path, std::string_view parent_name) const {
  TagFile file;
  if (!file.Open(path, kMainViewRoot, 'w')) return false;
  // Copied so that an empty parent given as a default string_view still points at characters.
  file.WriteHeader(name, std::string(parent_name));
  settings.WriteSettingsSection(file);  // nothing when the record is not in use
  history.WriteHistorySection(file);
  order.WriteOrderSection(file);  // only when set
  grid.WriteGridSection(file);    // only when the grid has cells
  return file.Close();            // false when any line was refused or a write failed
}

MainViewReadResult OpenMainViewFile(ProjectFile& project, const std::filesystem::path& path, MainViewFile& view,
                                    ReadError* error) {
  // Both conditions must hold before the options are used for the default grid size. On NoProject
  // the view has not been touched and the error is not filled in.
  if (!project.EnsureProjectOf(path) || !project.IsOpen()) return MainViewReadResult::NoProject;
  return view.Read(path, project.Options(), error);
}

// ---------------------------------------------------------------- new views

void ApplyNewViewDefaults(const ProjectFile& project, DisplaySettings& settings) {
  const OptionsBlock& o = project.Options();
  settings.cell_size = o.default_display.cell_size;
  settings.invalid_colour = o.invalid_colour;
  settings.grid_x_width = ClampToInt16(o.DefaultGridXCells());
  settings.grid_y_width = ClampToInt16(o.DefaultGridYCells());
}

std::string ProposeViewName(const ProjectFile& project, std::string_view source) {
  std::string base;
  if (source == kClipSource) {
    base = kClipboardViewName;
  } else {
    base = std::string(source) + std::string(kViewSuffix);
  }
  // The proposal keeps to a document name's length: the source part gives way to the suffix and
  // the counter, which are what make it distinct.
  auto fitted = [&](const std::string& counter) {
    // For a source name of 28 characters the base has 32, so the first proposal keeps 26 of them
    // and "View", 30 in all. With counter "2" the room is 29: 25 characters, "View" and "2".
    if (base.size() + counter.size() <= kMaxDocumentName) return base + counter;
    // The clipboard's base name has no source part to shorten, so no suffix is set apart and it
    // would simply be cut at its end.
    const size_t keep_suffix = source == kClipSource ? 0 : kViewSuffix.size();
    const size_t room = kMaxDocumentName - counter.size();
    if (room <= keep_suffix) return base.substr(0, room) + counter;
    return base.substr(0, room - keep_suffix) + base.substr(base.size() - keep_suffix) + counter;
  };
  std::string proposal = fitted({});
  // The plain name is tried first and numbering starts at 2. The result is free only at this
  // moment, which is why saving checks the name again.
  for (int counter = 2; NameInUse(project, proposal); ++counter) {
    if (counter > 32767) return {};
    proposal = fitted(std::to_string(counter));
  }
  return proposal;
}

bool ApplySignedDataDefault(const DataGrid& grid, DisplaySettings& settings) {
  for (const DataPoint& p : grid.Cells()) {
    // The state is tested first so that a negative number left in a cell that is not valid does
    // not switch the display.
    if (p.state == kCellValid && p.value < 0) {
      // This flips the current setting, so a second call on the same settings would undo the
      // reversal. The creation path calls it once, on settings that still hold the new view
      // defaults.
      settings.reverse_display = settings.reverse_display ? 0 : 1;
      settings.centre_on_zero = 1;
      settings.auto_recalc = 0;
      // Bounds are held in hundredths: -200 stands for -2.00 and 200 for +2.00.
      settings.low_value = -200;
      settings.high_value = 200;
      return true;
    }
  }
  return false;
}

std::string_view ViewResultMessage(ViewResult result) {
  switch (result) {
    case ViewResult::GridUnreadable:
      return kGridReadMessage;
    case ViewResult::MapUnreadable:
      return kMapReadMessage;
    case ViewResult::MapTooLarge:
      return kMapTooLargeMessage;
    case ViewResult::EmptyName:
      return kEmptyNameMessage;
    case ViewResult::InvalidName:
      return kInvalidNameMessage;
    case ViewResult::NameTaken:
      return kNameTakenMessage;
    case ViewResult::WriteFailed:
      return kMainViewWriteMessage;
    default:
      return {};
  }
}

std::string GridReadDetail(const ProjectFile& project, std::string_view grid_name) {
  const std::string name(grid_name);
  const DocList* entry = project.FindEntry(name);
  // Without an entry there is no path to read, so the detail can give only the name.
  if (!entry) return name + " (no document of the project)";
  GeoDataFile file;
  ReadError error;
  // The second read may succeed, for instance when the file was busy before; there is then no
  // cause to report and only the name and file are given.
  if (file.Read(entry->path, &error) == GeoDataReadResult::Ok)
    return name + " (" + entry->path.filename().string() + ")";
  return name + " (" + ReadErrorDetail(entry->path, error) + ")";
}

namespace {
// The open map document's map, else the map read from its file into `read`; null when unreadable.
MapGrid* OpenOrRead(MapGrid* open_map, const std::filesystem::path& path, MapGrid& read) {
  if (open_map) return open_map;
  SilentPrompter silent;
  return ReadMapFile(path, read, silent) ? &read : nullptr;
}

// Composes the map of a source into `target`. A map read from its file is composed into its own
// cache and the cells taken over, so that they exist once; an open map's cache stays and is copied.
// Ok also when the map places no usable grid (`target` then keeps what it held).
ViewResult ComposeInto(MapGrid* open_map, MapGrid& read, const ProjectFile& project, const Clock& clock,
                       DataGrid& target, int16_t* grid_width, int16_t* grid_height, DataOrder* order,
                       std::vector<std::string>* unreadable) {
  MapGrid& map = open_map ? *open_map : read;
  // Composing a map read from its file into its own cache keeps the target untouched until
  // composition has succeeded.
  DataGrid& into = open_map ? target : read.ComposedGrid();
  ComposeFailure failure = ComposeFailure::None;
  if (!ComposeMap(map, project, into, clock, grid_width, grid_height, order, unreadable, &failure)) {
    // Lack of memory is reported like an oversized map. Any other failure counts as a map without
    // a usable grid, which is no error here.
    return failure == ComposeFailure::TooLarge || failure == ComposeFailure::NoMemory ? ViewResult::MapTooLarge
                                                                                      : ViewResult::Ok;
  }
  if (!open_map) {
    // The cells have been handed over, so the map's cache must no longer be marked as composed.
    target.TakeOver(read.ComposedGrid());
    read.SetComposed(false);
  }
  target.colours_stale = 1;
  return ViewResult::Ok;
}
}  // namespace

ViewResult FillViewFromSource(const ProjectFile& project, std::string_view source, const ViewClipboard* clipboard,
                              const DataGrid* open_grid, const DataOrder* open_order, MapGrid* open_map,
                              const Clock& clock, MainViewFile& view, std::vector<std::string>* unreadable) {
  // Cleared before any early return, so names from an earlier call cannot be shown for this one.
  if (unreadable) unreadable->clear();
  // The clipboard is tested before the project lookup because its source word is not a document
  // name to be found there.
  if (source == kClipSource) {
    if (!clipboard) return ViewResult::NoClipboard;
    view.grid.CopyFrom(clipboard->grid);
    view.settings = clipboard->settings;
    view.order = clipboard->order;
    return ViewResult::Ok;
  }
  const DocList* entry = project.FindEntry(source);
  if (!entry) return ViewResult::NoSuchDocument;
  if (entry->type == kMap) {
    // Declared even when an open map is given, since the composing step takes it by reference; it
    // then stays unused.
    MapGrid read;
    MapGrid* map = OpenOrRead(open_map, entry->path, read);
    if (!map) return ViewResult::MapUnreadable;
    // A map without usable cells leaves the view without cells; the view is still made.
    return ComposeInto(open_map, read, project, clock, view.grid, &view.settings.grid_x_width,
                       &view.settings.grid_y_width, &view.order, unreadable);
  }
  if (entry->type != kGeoData) return ViewResult::WrongSourceType;
  if (open_grid) {
    view.grid.CopyFrom(*open_grid);
    // When the open grid comes without an order, the view keeps the order it had.
    if (open_order) view.order = *open_order;
  } else {
    GeoDataFile file;
    if (file.Read(entry->path) != GeoDataReadResult::Ok) return ViewResult::GridUnreadable;
    view.grid.TakeOver(file.grid);
    view.grid.colours_stale = 1;
    view.order = file.order;
  }
  // The whole grid becomes one display square: a grid of 40 by 20 cells gets widths 40 and 20.
  // This must follow the filling, as it takes the size from the new cells.
  view.settings.grid_x_width = static_cast<int16_t>(view.grid.Width());
  view.settings.grid_y_width = static_cast<int16_t>(view.grid.Height());
  return ViewResult::Ok;
}

ViewResult FillGridFromSource(const ProjectFile& project, std::string_view source, const DataGrid* open_grid,
                              MapGrid* open_map, const Clock& clock, DataGrid& target,
                              std::vector<std::string>* unreadable) {
  if (unreadable) unreadable->clear();
  const DocList* entry = project.FindEntry(source);
  if (!entry) return ViewResult::NoSuchDocument;
  if (entry->type == kMap) {
    MapGrid read;
    MapGrid* map = OpenOrRead(open_map, entry->path, read);
    if (!map) return ViewResult::MapUnreadable;
    // The three nulls leave out the display grid size and the data order, which a bare grid has no
    // place for.
    return ComposeInto(open_map, read, project, clock, target, nullptr, nullptr, nullptr, unreadable);
  }
  if (entry->type != kGeoData) return ViewResult::WrongSourceType;
  if (open_grid) {
    target.CopyFrom(*open_grid);
    return ViewResult::Ok;
  }
  // The file is read into a local object, so a failed read leaves the target's cells alone.
  GeoDataFile file;
  if (file.Read(entry->path) != GeoDataReadResult::Ok) return ViewResult::GridUnreadable;
  target.TakeOver(file.grid);
  target.colours_stale = 1;
  return ViewResult::Ok;
}

ViewResult SaveNewMainView(ProjectFile& project, std::string_view name, MainViewFile& view) {
  // The empty name is tested ahead of the general name check so that it gets its own message.
  if (name.empty()) return ViewResult::EmptyName;
  if (!IsValidDocumentName(name)) return ViewResult::InvalidName;
  if (NameInUse(project, std::string(name))) return ViewResult::NameTaken;
  const std::filesystem::path path = project.DocumentPath(name, kMainView);
  // The record takes its new name before the write, because the file header is written from it; it
  // keeps that name even when the write fails.
  view.name = std::string(name);
  view.parent.clear();
  view.version = kProgramVersion;
  if (!view.Write(path, "")) return ViewResult::WriteFailed;
  // The entry follows the successful write, so the project does not list a view whose file could
  // not be made.
  project.AddEntry(kMainView, name, path, {}, 0, 0, 0, 0);
  return ViewResult::Ok;
}

ViewResult CreateMainViewFromSource(ProjectFile& project, std::string_view source, std::string_view name,
                                    const ViewClipboard* clipboard, const DataGrid* open_grid,
                                    const DataOrder* open_order, MapGrid* open_map, const Clock& clock,
                                    MainViewFile& view, std::vector<std::string>* unreadable) {
  // The reset also clears filter history and order from earlier use. The open grid and open order
  // must not belong to this same record, or they would be emptied before they are copied.
  view = MainViewFile();
  ApplyNewViewDefaults(project, view.settings);
  if (const ViewResult r =
          FillViewFromSource(project, source, clipboard, open_grid, open_order, open_map, clock, view, unreadable);
      r != ViewResult::Ok)
    return r;
  // A clipboard view keeps the display settings it was copied with, even when it has negative
  // readings.
  if (source != kClipSource) ApplySignedDataDefault(view.grid, view.settings);
  return SaveNewMainView(project, name, view);
}

ViewResult CreateEmptyMainView(ProjectFile& project, std::string_view name, const NewViewSize& size,
                               MainViewFile& view) {
  view = MainViewFile();
  ApplyNewViewDefaults(project, view.settings);
  // Sizes are multiplied in 64 bits and tested against the limits before they are narrowed to int.
  // Two grids across and three down, each 20 by 20 metres with 2 readings per metre along x and 1
  // along y, give squares of 40 by 20 cells and a view of 80 by 60.
  const int64_t cell_w = int64_t{size.grid_width} * size.read_x;
  const int64_t cell_h = int64_t{size.grid_height} * size.read_y;
  const int64_t columns = int64_t{size.view_width} * cell_w;
  const int64_t rows = int64_t{size.view_height} * cell_h;
  if (size.view_width <= 0 || size.view_height <= 0 || cell_w <= 0 || cell_h <= 0 || !FitsGridLimits(columns, rows))
    return ViewResult::BadSize;
  if (!view.grid.Allocate(static_cast<int>(columns), static_cast<int>(rows), size.read_x, size.read_y, false))
    return ViewResult::BadSize;
  view.settings.grid_x_width = static_cast<int16_t>(cell_w);
  view.settings.grid_y_width = static_cast<int16_t>(cell_h);
  return SaveNewMainView(project, name, view);
}

}  // namespace tervalon
