// The importers in the order of the "Import From File" menu. A new format adds its header and
// one row here; the menu, the file dialogs and the command line are built from this table.
#include "core/imports/epe_text.h"
#include "core/imports/esri_grid.h"
#include "core/imports/frobisher.h"
#include "core/imports/geoplot_grid.h"
#include "core/imports/importer.h"
#include "core/imports/surfer_grid.h"
#include "core/imports/terrasurveyor.h"
#include "core/imports/traverse_import.h"
#include "core/imports/xyz_import.h"

namespace tervalon {

std::span<const ImporterInfo* const> ImporterTable() {
  // Menu order: Geoplot, Easy XYZ, EPE, TerraSurveyor, Surfer, Frobisher, ESRI, traverse data.
  // One row a format, kept so by hand.
  // clang-format off
  static const ImporterInfo* const table[] = {
      &GeoplotImporter(),
      &XyzImporter(),
      &EpeImporter(),
      &TerraSurveyorImporter(),
      &SurferImporter(),
      &FrobisherImporter(),
      &EsriImporter(),
      &TraverseImporter(),
  };
  // clang-format on
  return table;
}

}  // namespace tervalon
