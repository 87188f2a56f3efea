#include "core/maps/map_composition.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/project_file.h"
#include "core/model/tag_file.h"
#include "core/platform/clock.h"

namespace tervalon {

namespace {

// The project entry of a placed cell's grid: a geophysics data document of that name.
const DocList* PlacedGrid(const ProjectFile& project, const MapGrid& map, int x, int y) {
  const std::string* name = map.Cell(x, y);
  if (!name || *name == MapGrid::kEmptyText) return nullptr;
  const DocList* entry = project.FindEntry(*name);
  return entry && entry->type == kGeoData ? entry : nullptr;
}

// Size and sampling every composed block must have: those of the first placed grid.
struct Reference {
  const DocList* entry = nullptr;
  int gw = 0;
  int gh = 0;
  int rh = 0;
  int rv = 0;
};

Reference FindReference(const ProjectFile& project, const MapGrid& map) {
  Reference ref;
  for (int y = 0; y < map.Height(); ++y) {
    for (int x = 0; x < map.Width(); ++x) {
      if (const DocList* e = PlacedGrid(project, map, x, y)) {
        ref.entry = e;
        ref.gw = e->grid_width;
        ref.gh = e->grid_height;
        ref.rh = e->read_per_h_unit;
        ref.rv = e->read_per_v_unit;
        return ref;
      }
    }
  }
  return ref;
}

// The columns c0..c1 and rows r0..r1 that hold placed (non-empty) cells.
struct Box {
  int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
  bool Empty() const { return c1 < c0; }
};

Box PlacedBox(const MapGrid& map) {
  Box b;
  b.c0 = map.Width();
  b.r0 = map.Height();
  for (int y = 0; y < map.Height(); ++y) {
    for (int x = 0; x < map.Width(); ++x) {
      if (map.IsCellEmpty(x, y)) continue;
      b.c0 = std::min(b.c0, x);
      b.c1 = std::max(b.c1, x);
      b.r0 = std::min(b.r0, y);
      b.r1 = std::max(b.r1, y);
    }
  }
  return b;
}

// True when a placed grid's file was modified in or after the second `since`. A file written in
// the same second as the last composition may have been written after it, so it counts as newer.
bool AnyPlacedGridChanged(const ProjectFile& project, const MapGrid& map, const Clock& clock, int64_t since) {
  for (int y = 0; y < map.Height(); ++y) {
    for (int x = 0; x < map.Width(); ++x) {
      const DocList* e = PlacedGrid(project, map, x, y);
      if (!e) continue;
      const std::optional<int64_t> t = clock.FileTime(e->path);
      if (t && *t >= since) return true;
    }
  }
  return false;
}

// Reads only the data order of a geophysics data file, stopping at its DATAORDER section.
bool ReadOrderOfGridFile(const std::filesystem::path& path, DataOrder& order) {
  TagFile file;
  if (!file.Open(path, kGeoDataRoot, 'r')) return false;
  std::string_view name, value;
  for (;;) {
    switch (file.ReadTag(name, value)) {
      case TagKind::SectionOpen:
        if (name == kDataOrderSection) {
          DataOrder read;
          if (!read.ReadOrderSection(file)) return false;
          order = read;
          return true;
        }
        break;
      case TagKind::DocumentEnd:
      case TagKind::Error:
        return false;
      default:
        break;
    }
  }
}

bool Matches(const DataGrid& g, const Reference& ref) {
  return g.Width() == ref.gw && g.Height() == ref.gh && g.read_per_h_unit == ref.rh && g.read_per_v_unit == ref.rv;
}

bool Matches(const DocList& e, const Reference& ref) {
  return e.grid_width == ref.gw && e.grid_height == ref.gh && e.read_per_h_unit == ref.rh &&
         e.read_per_v_unit == ref.rv;
}

// The outputs of a composition that reused the cache: the same values a rebuild gives, taken from
// the project entries and, for the order, from the placed files' DATAORDER sections.
void FillOutputsFromEntries(const ProjectFile& project, const MapGrid& map, const Reference& ref, const Box& box,
                            DataOrder* order) {
  if (!order || order->set || !ref.entry || box.Empty()) return;
  for (int c = box.c0; c <= box.c1; ++c) {
    for (int r = box.r0; r <= box.r1; ++r) {
      const DocList* e = PlacedGrid(project, map, c, r);
      if (!e || !Matches(*e, ref)) continue;
      DataOrder read;
      if (ReadOrderOfGridFile(e->path, read) && read.set) {
        *order = read;
        return;
      }
    }
  }
}

}  // namespace

bool ComposeMap(MapGrid& map, const ProjectFile& project, DataGrid& target, const Clock& clock, int16_t* grid_width,
                int16_t* grid_height, DataOrder* order) {
  const int64_t now = clock.Now();
  bool rebuild = true;
  if (map.IsComposed()) {
    rebuild = map.CompositionTime() != now && AnyPlacedGridChanged(project, map, clock, map.CompositionTime());
  }
  map.SetCompositionTime(now);

  const Reference ref = FindReference(project, map);
  if (ref.entry) {
    if (grid_width) *grid_width = static_cast<int16_t>(ref.gw);
    if (grid_height) *grid_height = static_cast<int16_t>(ref.gh);
  }
  const Box box = PlacedBox(map);

  if (!rebuild) {
    FillOutputsFromEntries(project, map, ref, box, order);
    if (&target != &map.ComposedGrid()) target.CopyFrom(map.ComposedGrid());
    return true;
  }

  if (box.Empty() || !ref.entry) return false;
  DataGrid composed;
  const int64_t columns = static_cast<int64_t>(ref.gw) * (box.c1 - box.c0 + 1);
  const int64_t rows = static_cast<int64_t>(ref.gh) * (box.r1 - box.r0 + 1);
  if (columns > kMaxGridSide || rows > kMaxGridSide) return false;
  if (!composed.Allocate(static_cast<int>(columns), static_cast<int>(rows), ref.rh, ref.rv, false)) return false;

  GeoDataFile file;
  for (int c = box.c0; c <= box.c1; ++c) {
    for (int r = box.r0; r <= box.r1; ++r) {
      const DocList* e = PlacedGrid(project, map, c, r);
      if (!e || file.Read(e->path) != GeoDataReadResult::Ok || !Matches(file.grid, ref)) continue;
      if (order && !order->set && file.order.set) *order = file.order;
      composed.CopyRect(file.grid, 0, 0, (c - box.c0) * ref.gw, (r - box.r0) * ref.gh, ref.gw, ref.gh, false);
    }
  }

  map.ComposedGrid() = std::move(composed);
  map.SetComposed(true);
  if (&target != &map.ComposedGrid()) target.CopyFrom(map.ComposedGrid());
  return true;
}

}  // namespace tervalon
