/*
 * Checks that a walk over a grid has the shrinking layers of a Wenner pseudosection, then writes
 * each valid reading with its position, electrode separation and apparent resistivity. Both steps
 * count the walked cells and split that count by the probes per traverse into a layer and a place
 * within it. The writer does not test the shape again, so CheckRes2dinv has to pass first.
 */
#include "core/exports/res2dinv_export.h"

#include <algorithm>
#include <numbers>

#include "core/exports/export_sink.h"
#include "core/model/data_grid.h"

namespace tervalon {

Res2dinvLayout Res2dinvLayoutOf(const DataGrid& grid, const DataOrder& order) {
  Res2dinvLayout l;
  l.probes = order.horizontal ? grid.Width() : grid.Height();
  l.layers = order.horizontal ? grid.Height() : grid.Width();
  // With 20 probes the layers add 17, 14, 11, 8, 5 and 2; a seventh would add -1, and
  // CheckRes2dinv refuses such a grid.
  for (int64_t layer = 0; layer < l.layers; ++layer) l.data_points += l.probes - 3 * layer - 3;
  return l;
}

std::string_view CheckRes2dinv(DataGrid& grid, const DataOrder& order) {
  const Res2dinvLayout l = Res2dinvLayoutOf(grid, order);
  if (l.probes < kRes2dinvMinProbes) return kRes2dinvProbesMessage;
  const int64_t p = l.probes;
  int64_t n = 0;
  int x = 0, y = 0;
  for (bool more = grid.NextInOrder(&order, x, y); more; more = grid.NextInOrder(nullptr, x, y), ++n) {
    const int64_t layer = n / p;
    const int64_t readings = p - 3 * (layer + 1);
    if (readings <= 0) return kRes2dinvLayoutMessage;
    const int32_t state = grid.GetValue(x, y).state;
    if (state != (n % p < readings ? kCellValid : kCellInvalid)) return kRes2dinvLayoutMessage;
  }
  return {};
}

bool WriteRes2dinvExport(DataGrid& grid, const DataOrder& order, int per_unit_along, const std::filesystem::path& path,
                         std::string* cause) {
  const Res2dinvLayout l = Res2dinvLayoutOf(grid, order);
  // The small addend lifts ties: at 8 readings per unit 0.125 becomes 0.1250001, just nearer to
  // 0.13 than to 0.12.
  const double e = 1.0 / std::max(1, per_unit_along) + 0.0000001;
  DataOrder parallel = order;
  parallel.bi_directional = 0;
  ExportSink out;
  if (!out.Open(path, cause)) return false;
  out << "Tervalon export\n";
  out.Fixed(e, 2);
  out << "\n1\n";
  out.Int(l.data_points);
  out << "\n1\n0\n";
  const int64_t p = std::max(1, l.probes);
  int64_t n = 0;
  int x = 0, y = 0;
  for (bool more = grid.NextInOrder(&parallel, x, y); more; more = grid.NextInOrder(nullptr, x, y), ++n) {
    const CellValue cell = grid.GetValue(x, y);
    if (cell.state != kCellValid) continue;
    const int64_t layer = n / p;
    // With 20 probes, layer 1 of a zig-zag grid has its 14 readings at places 6 to 19 here; taking
    // off 6 gives 0 to 13.
    int64_t h = n % p;
    // Zig-zag layers of odd number were recorded from the other end: their readings lie at the
    // end of the parallel walk's traverse.
    if (order.bi_directional && layer % 2 == 1) h -= 3 * layer + 3;
    const double a = static_cast<double>(layer + 1);
    out.Fixed(1.5 * a + static_cast<double>(h), 2);
    out << ' ';
    out.Fixed(a * e, 2);
    out << ' ';
    // Stored values are hundredths, and the Wenner factor 2 pi a turns a resistance into apparent
    // resistivity.
    out.Fixed(cell.value / 100.0 * 2 * std::numbers::pi * a * e, 4);
    out << '\n';
  }
  out << "0\n0\n0\n0\n";
  return out.Commit(cause);
}

}  // namespace tervalon
