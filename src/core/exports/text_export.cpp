/*
 * Streams readings as text lines through an ExportSink, either from the cells of a grid walk or
 * straight from an import, and reports success only once the sink commits.
 */
#include "core/exports/text_export.h"

#include "core/exports/export_sink.h"
#include "core/model/data_grid.h"
#include "core/model/import_data.h"

namespace tervalon {

bool WriteTextExport(DataGrid& grid, const DataOrder& order, const std::filesystem::path& path, std::string* cause) {
  ExportSink out;
  if (!out.Open(path, cause)) return false;
  int x = 0, y = 0;
  // The first call hands over the order and starts the walk; the calls with nullptr continue it,
  // moving x and y on.
  for (bool more = grid.NextInOrder(&order, x, y); more; more = grid.NextInOrder(nullptr, x, y)) {
    const CellValue cell = grid.GetValue(x, y);
    if (cell.state == kCellValid) {
      out.Hundredths(cell.value);
      out << '\n';
    } else if (cell.state == kCellInvalid) {
      out << "X\n";
    }
  }
  return out.Commit(cause);
}

bool WriteImportText(const ImportData& data, const std::filesystem::path& path, std::string* cause) {
  ExportSink out;
  if (!out.Open(path, cause)) return false;
  for (int32_t j = 0; j < data.ReadingCount(); ++j) out << ReadingText(data.Reading(j)) << '\n';
  return out.Commit(cause);
}

}  // namespace tervalon
