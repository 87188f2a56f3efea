#pragma once
// The one procedure of every export of a project's document, shared by the desktop program and
// tervalon-cli: find the data (an open document's, else its file's), ask the export's options,
// ask for the output file, write it, confirm. The questions go to an ExportChoices (dialogs in the
// desktop program, command-line options in tervalon-cli); messages to the Prompter.
//
//   ExportResult r = ExportDocument(project, "Mag01", ExportKind::kXyz, choices, prompter, open);

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/exports/vrml_export.h"
#include "core/exports/xyz_export.h"
#include "core/model/data_grid.h"
#include "core/model/data_order.h"
#include "core/model/import_data.h"

namespace tervalon {

class MapGrid;
class Prompter;
class ProjectFile;
struct DocList;

enum class ExportKind { kText = 0, kXyz = 1, kVrml = 2, kRes2dinv = 3 };

inline constexpr std::string_view kExportedMessage = "Data Exported To ";
inline constexpr std::string_view kImportExportReadMessage = "Error reading import data";
// A file that could not be written: shown with the file and the cause, never the success message.
inline constexpr std::string_view kExportWriteMessage = "Error writing the export file";

struct ExportKindInfo {
  std::string_view name;  // in the file dialog: "<name> Files (*.<extension>)"
  std::string_view extension;
};
ExportKindInfo KindInfo(ExportKind kind);
// Whether the kind applies to documents of the type code (text: geophysics data, main views and
// imports; XYZ: geophysics data and main views; VRML: main views; RES2DINV: geophysics data).
bool KindAppliesTo(ExportKind kind, int doc_type);

// What a file dialog is asked: the filters in order (label, pattern), the extension added to a
// name without one, and the path proposed (the project folder and the document's name).
struct SaveRequest {
  std::string caption = "Save As";
  std::vector<std::pair<std::string, std::string>> filters;
  std::string extension;
  std::filesystem::path proposed;
};
// "<name> Files (*.<ext>)" with "*.<ext>", then "All Files (*.*)" with "*.*".
SaveRequest SaveRequestFor(std::string_view kind_name, std::string_view extension, const std::filesystem::path& folder,
                           std::string_view document_name);

// The data an export works on.
struct ExportSource {
  bool is_import = false;
  DataGrid* grid = nullptr;  // an open document's grid, or `own_grid`
  DataGrid own_grid;
  DataOrder order;
  int x_per_unit = 1;
  int y_per_unit = 1;
  bool has_view_bounds = false;  // an open main view's display bounds, for VRML clipping
  int32_t low = 0;
  int32_t high = 0;
  ImportData import;
};

// Takes an open document's grid: a main view's adjusted readings per unit and display bounds, a
// data grid's surveyed readings per unit; each at least 1.
void UseOpenGrid(ExportSource& source, DataGrid& grid, const DataOrder& order, bool main_view, int32_t low = 0,
                 int32_t high = 0);

// Fills `source` from the open document of the entry (UseOpenGrid) and gives true, or gives
// false when none is open. Only geophysics data and main views are looked for.
using OpenSourceFinder = std::function<bool(const DocList& entry, ExportSource& source)>;

// The questions of the procedure. False from any of them stops the export.
class ExportChoices {
 public:
  virtual ~ExportChoices() = default;
  // The data order selector, showing `order`; the chosen order replaces it.
  virtual bool ChooseOrder(DataOrder& order) = 0;
  // "XYZ Export Options": the choices replace `options`; CheckXyzOptions is empty when true.
  virtual bool ChooseXyz(XyzOptions& options) = 0;
  // "VRML Export", showing DefaultVrmlOptions of the source.
  virtual bool ChooseVrml(VrmlOptions& options) = 0;
  // The save dialog; the dialog asks before replacing a file.
  virtual bool ChoosePath(const SaveRequest& request, std::filesystem::path& path) = 0;
  // "View On Save": the written file opened with the desktop's default application.
  virtual void ViewFile(const std::filesystem::path& path) { (void)path; }
};

enum class ExportOutcome {
  kExported,  // written; kExportedMessage shown
  kStopped,   // nothing to export, or a question was cancelled: no message of ours
  kRefused,   // the data cannot be exported this way: the message was shown
  kFailed,    // reading the source or writing the file failed: the message was shown
};
struct ExportResult {
  ExportOutcome outcome = ExportOutcome::kStopped;
  std::filesystem::path path;
  std::string message;  // the refusal or failure shown
  std::string detail;   // its detail: the file and the cause
};

// Finds the data of the project's document `name`, asks the kind's options and the output file,
// and writes it. A file that cannot be written is reported with kExportWriteMessage and leaves
// nothing behind.
ExportResult ExportDocument(const ProjectFile& project, std::string_view name, ExportKind kind, ExportChoices& choices,
                            Prompter& prompter, const OpenSourceFinder& open_source = {});

// Finds the map `name` (the open map through `open_map`, else its file) and writes its layout
// table ("Export Map As Text File"); the path written is shown afterwards.
using OpenMapFinder = std::function<const MapGrid*(std::string_view name)>;
ExportResult ExportMapText(const ProjectFile& project, std::string_view name, ExportChoices& choices,
                           Prompter& prompter, const OpenMapFinder& open_map = {});

// Writes one grid export file of the kind: text walks in `order`, XYZ uses the readings per unit
// and `xyz`, VRML `vrml` with the bounds low and high, RES2DINV `order` with the readings per unit
// along its traverses. False with the cause, and nothing left behind, when it cannot be written.
bool WriteGridExport(DataGrid& grid, const DataOrder& order, const std::filesystem::path& path, ExportKind kind,
                     int x_per_unit, int y_per_unit, const XyzOptions& xyz, const VrmlOptions& vrml = {},
                     int32_t low = 0, int32_t high = 0, std::string* cause = nullptr);

}  // namespace tervalon
