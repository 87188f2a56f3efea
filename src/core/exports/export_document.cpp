/*
 * Takes a document of the project from its name to a written export file. ExportDocument settles
 * the data source, lets the choices object fill in the kind's options, checks them, and ends in
 * WriteAndConfirm, which asks for the path and runs the writer passed to it; ExportMapText is a
 * shorter route of the same shape for maps. The options come before the path, so a refusal or a
 * cancelled question ends the export before any file is opened. An ExportSource carries the data
 * and must outlive the write, since its grid pointer may point at its own member.
 */
#include "core/exports/export_document.h"

#include <algorithm>

#include "core/exports/map_layout_export.h"
#include "core/exports/res2dinv_export.h"
#include "core/exports/text_export.h"
#include "core/model/doc_types.h"
#include "core/model/map_grid.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/platform/prompter.h"

namespace tervalon {

// Text and XYZ share the "txt" answer after the switch, which also serves a value outside the
// enumeration.
ExportKindInfo KindInfo(ExportKind kind) {
  switch (kind) {
    case ExportKind::kVrml:
      return {"VRML", "wrl"};
    case ExportKind::kRes2dinv:
      return {"Dat", "dat"};
    case ExportKind::kText:
    case ExportKind::kXyz:
      break;
  }
  return {"Text", "txt"};
}

bool KindAppliesTo(ExportKind kind, int doc_type) {
  switch (kind) {
    case ExportKind::kText:
      return doc_type == kGeoData || doc_type == kMainView || doc_type == kImport;
    case ExportKind::kXyz:
      return doc_type == kGeoData || doc_type == kMainView;
    case ExportKind::kVrml:
      return doc_type == kMainView;
    case ExportKind::kRes2dinv:
      return doc_type == kGeoData;
  }
  return false;
}

// For "Dat", "dat" and the document "Mag01" the first filter is "Dat Files (*.dat)" with "*.dat",
// and the proposed name is Mag01.dat in the folder.
SaveRequest SaveRequestFor(std::string_view kind_name, std::string_view extension, const std::filesystem::path& folder,
                           std::string_view document_name) {
  SaveRequest r;
  const std::string ext(extension);
  r.filters.emplace_back(std::string(kind_name) + " Files (*." + ext + ")", "*." + ext);
  r.filters.emplace_back("All Files (*.*)", "*.*");
  r.extension = ext;
  r.proposed = folder / (std::string(document_name) + "." + ext);
  return r;
}

// Keeps a pointer to the caller's grid, which must therefore live until the export has finished;
// the order is copied.
void UseOpenGrid(ExportSource& source, DataGrid& grid, const DataOrder& order, bool main_view, int32_t low,
                 int32_t high) {
  source.grid = &grid;
  source.order = order;
  // Raises a stored 0 to 1, because coordinates and spacings are divided by these values.
  source.x_per_unit = std::max<int>(1, main_view ? grid.read_per_h_unit_adj : grid.read_per_h_unit);
  source.y_per_unit = std::max<int>(1, main_view ? grid.read_per_v_unit_adj : grid.read_per_v_unit);
  source.has_view_bounds = main_view;
  source.low = low;
  source.high = high;
}

// Only dispatches: options and order are passed on unchecked, so a caller has to run the checks
// ExportDocument makes first. Arguments the kind has no use for are ignored.
bool WriteGridExport(DataGrid& grid, const DataOrder& order, const std::filesystem::path& path, ExportKind kind,
                     int x_per_unit, int y_per_unit, const XyzOptions& xyz, const VrmlOptions& vrml, int32_t low,
                     int32_t high, std::string* cause) {
  switch (kind) {
    case ExportKind::kText:
      return WriteTextExport(grid, order, path, cause);
    case ExportKind::kXyz:
      return WriteXyzExport(grid, x_per_unit, y_per_unit, xyz, path, cause);
    case ExportKind::kVrml:
      return WriteVrmlExport(grid, vrml, low, high, path, cause);
    case ExportKind::kRes2dinv:
      return WriteRes2dinvExport(grid, order, order.horizontal ? x_per_unit : y_per_unit, path, cause);
  }
  return false;
}

namespace {

// Puts the same words in the result and on the prompter, so a caller should not show the result's
// message again.
ExportResult Shown(Prompter& prompter, ExportOutcome outcome, std::string_view message, std::string detail = {}) {
  ExportResult r;
  r.outcome = outcome;
  r.message = message;
  r.detail = std::move(detail);
  prompter.Message(r.message, r.detail);
  return r;
}

// Passes what a reader showed on to the real prompter; true when it showed anything.
bool Forward(const RecordingPrompter& quiet, Prompter& prompter) {
  for (const auto& e : quiet.Entries()) prompter.Message(e.text, e.detail);
  return !quiet.Entries().empty();
}

// Asks for the file and writes it with `write`, then confirms with `confirmation` + the path.
template <class Write>
ExportResult WriteAndConfirm(const SaveRequest& request, ExportChoices& choices, Prompter& prompter,
                             std::string_view confirmation, Write write) {
  std::filesystem::path path;
  // A cancelled dialog and an empty path both give the default result, kStopped, without a
  // message.
  if (!choices.ChoosePath(request, path) || path.empty()) return {};
  std::string cause;
  if (!write(path, cause))
    return Shown(prompter, ExportOutcome::kFailed, kExportWriteMessage, path.string() + ": " + cause);
  ExportResult r;
  r.outcome = ExportOutcome::kExported;
  r.path = path;
  prompter.Message(std::string(confirmation) + path.string());
  return r;
}

}  // namespace

ExportResult ExportDocument(const ProjectFile& project, std::string_view name, ExportKind kind, ExportChoices& choices,
                            Prompter& prompter, const OpenSourceFinder& open_source) {
  // An unknown name or a kind that does not fit the document's type ends here silently, before any
  // question.
  const DocList* found = project.FindEntry(name);
  if (!found || !KindAppliesTo(kind, found->type)) return {};
  const DocList entry = *found;
  const ExportKindInfo info = KindInfo(kind);
  const SaveRequest request = SaveRequestFor(info.name, info.extension, project.Directory(), entry.name);

  ExportSource source;
  // Imports have no grid or options, so they go straight from the reader to the path question and
  // return here.
  if (entry.type == kImport) {
    RecordingPrompter quiet;  // the reader's own words give way to the export's
    ReadError error;
    if (!ReadImportFile(entry.path, source.import, quiet, nullptr, &error)) {
      // The reader's recorded detail is preferred; the text made from the error code fills in when
      // nothing was recorded.
      const std::string detail = quiet.Entries().empty() ? ReadErrorDetail(entry.path, error) : quiet.LastDetail();
      return Shown(prompter, ExportOutcome::kFailed, kImportExportReadMessage, detail);
    }
    return WriteAndConfirm(request, choices, prompter, kExportedMessage,
                           [&](const std::filesystem::path& path, std::string& cause) {
                             return WriteImportText(source.import, path, &cause);
                           });
  }

  // The order of the tests matters: calling an empty std::function would throw. A finder that
  // gives true but sets no grid is treated like a document that is not open, and the file is read.
  if (!open_source || !open_source(entry, source) || !source.grid) {
    RecordingPrompter quiet;
    if (!ExtractGridData(entry.path, source.own_grid, quiet)) {
      ExportResult r;
      // The result is kFailed only if the reader had something to show; a silent failure stays
      // kStopped.
      if (Forward(quiet, prompter)) r.outcome = ExportOutcome::kFailed;
      return r;
    }
    ExtractOrderData(entry.path, source.order, quiet);
    Forward(quiet, prompter);
    // A file may say 0 readings per unit; the coordinates and spacings divide by them.
    source.grid = &source.own_grid;
    source.x_per_unit = std::max<int>(1, source.own_grid.read_per_h_unit);
    source.y_per_unit = std::max<int>(1, source.own_grid.read_per_v_unit);
  }
  DataGrid& grid = *source.grid;
  if (!grid.HasCells()) return {};

  // A copy, so the order chosen below holds for this export and leaves the source's order as it
  // was.
  DataOrder order = source.order;
  XyzOptions xyz;
  VrmlOptions vrml;
  int32_t low = 0, high = 0;
  switch (kind) {
    case ExportKind::kText:
      if (!choices.ChooseOrder(order)) return {};
      order.set = 1;
      break;
    case ExportKind::kXyz:
      if (!choices.ChooseXyz(xyz)) return {};
      if (const std::string_view refusal = CheckXyzOptions(xyz); !refusal.empty())
        return Shown(prompter, ExportOutcome::kRefused, refusal);
      break;
    case ExportKind::kVrml: {
      // The defaults depend on the readings per unit, so the source has to be settled before this
      // point.
      vrml = DefaultVrmlOptions(source.x_per_unit, source.y_per_unit);
      if (!choices.ChooseVrml(vrml)) return {};
      if (const std::string_view refusal = CheckVrmlOptions(vrml); !refusal.empty())
        return Shown(prompter, ExportOutcome::kRefused, refusal);
      // Clipping needs the bounds of an open view; without one the data's own range is used.
      if (vrml.use_clipping && source.has_view_bounds) {
        low = source.low;
        high = source.high;
      } else if (ValueRangeResult range; grid.ValueRange(2, range)) {
        // This branch also runs for an open view with clipping off. If ValueRange gives false,
        // both bounds stay 0.
        low = range.minimum;
        high = range.maximum;
      }
      break;
    }
    case ExportKind::kRes2dinv:
      // The order is asked for only when the source has none set, unlike the text export, which
      // asks each time.
      if (!order.set) {
        if (!choices.ChooseOrder(order)) return {};
        order.set = 1;
      }
      if (const std::string_view refusal = CheckRes2dinv(grid, order); !refusal.empty())
        return Shown(prompter, ExportOutcome::kRefused, refusal);
      break;
  }

  // The lambda captures by reference, which holds because WriteAndConfirm calls it before
  // returning.
  ExportResult r = WriteAndConfirm(request, choices, prompter, kExportedMessage,
                                   [&](const std::filesystem::path& path, std::string& cause) {
                                     return WriteGridExport(grid, order, path, kind, source.x_per_unit,
                                                            source.y_per_unit, xyz, vrml, low, high, &cause);
                                   });
  if (r.outcome == ExportOutcome::kExported && kind == ExportKind::kVrml && vrml.view_on_save) choices.ViewFile(r.path);
  return r;
}

// Prefers the open map over its file. The file reader gets the real prompter, so what it reports
// is shown directly.
ExportResult ExportMapText(const ProjectFile& project, std::string_view name, ExportChoices& choices,
                           Prompter& prompter, const OpenMapFinder& open_map) {
  const DocList* found = project.FindEntry(name);
  if (!found || found->type != kMap) return {};
  const DocList entry = *found;
  MapGrid map;
  if (const MapGrid* open = open_map ? open_map(entry.name) : nullptr) {
    map.CopyFrom(*open);
  } else if (!ReadMapFile(entry.path, map, prompter)) {
    return {};
  }
  if (!map.HasCells()) return {};
  SaveRequest request = SaveRequestFor("Text", "txt", project.Directory(), entry.name);
  // Removes "All Files", which SaveRequestFor puts last.
  request.filters.pop_back();  // text files only
  return WriteAndConfirm(request, choices, prompter, "", [&](const std::filesystem::path& path, std::string& cause) {
    return WriteMapLayoutText(map, path, &cause);
  });
}

}  // namespace tervalon
