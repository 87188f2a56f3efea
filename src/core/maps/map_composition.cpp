#include "core/maps/map_composition.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/grid_limits.h"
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

// The names of the placed cells flagged in `failed` (by map index), row by row, each once.
std::vector<std::string> NamesInStorageOrder(const MapGrid& map, const std::vector<bool>& failed) {
  std::vector<std::string> names;
  for (int y = 0; y < map.Height(); ++y) {
    for (int x = 0; x < map.Width(); ++x) {
      if (!failed[static_cast<size_t>(x) + static_cast<size_t>(map.Width()) * y]) continue;
      const std::string& name = *map.Cell(x, y);
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  return names;
}

// Copies the cache into a caller's grid; false when the copy's memory cannot be had.
bool CopyOut(const MapGrid& map, DataGrid& target) {
  if (&target == &map.ComposedGrid()) return true;
  try {
    target.CopyFrom(map.ComposedGrid());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

std::string_view ComposeFailureMessage(ComposeFailure failure) {
  switch (failure) {
    case ComposeFailure::TooLarge:
    case ComposeFailure::NoMemory:
      return kMapTooLargeMessage;
    default:
      return {};
  }
}

bool ComposeMap(MapGrid& map, const ProjectFile& project, DataGrid& target, const Clock& clock, int16_t* grid_width,
                int16_t* grid_height, DataOrder* order, std::vector<std::string>* unreadable, ComposeFailure* failure) {
  ComposeFailure ignored_failure;
  ComposeFailure& why = failure ? *failure : ignored_failure;
  why = ComposeFailure::None;
  if (unreadable) unreadable->clear();

  const int64_t now = clock.Now();
  bool rebuild = true;
  if (map.IsComposed()) {
    rebuild = map.CompositionTime() != now && AnyPlacedGridChanged(project, map, clock, map.CompositionTime());
  }

  const Reference ref = FindReference(project, map);
  if (ref.entry) {
    if (grid_width) *grid_width = static_cast<int16_t>(ref.gw);
    if (grid_height) *grid_height = static_cast<int16_t>(ref.gh);
  }
  const Box box = PlacedBox(map);

  if (!rebuild) {
    map.SetCompositionTime(now);
    FillOutputsFromEntries(project, map, ref, box, order);
    if (unreadable) *unreadable = map.UnreadableGrids();
    if (!CopyOut(map, target)) {
      why = ComposeFailure::NoMemory;
      return false;
    }
    return true;
  }

  // A reference entry without a usable block size or sampling gives no grid either.
  const auto usable_rate = [](int rate) { return rate >= 1 && rate <= kMaxGridSide; };
  if (box.Empty() || !ref.entry || ref.gw <= 0 || ref.gh <= 0 || !usable_rate(ref.rh) || !usable_rate(ref.rv)) {
    why = ComposeFailure::NothingPlaced;
    return false;
  }
  // Checked in 64 bits before anything is allocated: block sizes and the placed box come from
  // stored numbers, and a few far-apart grids can span a grid of billions of cells.
  const int64_t columns = static_cast<int64_t>(ref.gw) * (box.c1 - box.c0 + 1);
  const int64_t rows = static_cast<int64_t>(ref.gh) * (box.r1 - box.r0 + 1);
  if (!FitsGridLimits(columns, rows)) {
    why = ComposeFailure::TooLarge;
    return false;
  }
  // Allocated at the first grid that reads: block sizes from damaged entries alone allocate nothing.
  DataGrid composed;

  std::vector<bool> failed(static_cast<size_t>(map.Width()) * static_cast<size_t>(map.Height()), false);
  GeoDataFile file;
  for (int c = box.c0; c <= box.c1; ++c) {
    for (int r = box.r0; r <= box.r1; ++r) {
      const DocList* e = PlacedGrid(project, map, c, r);
      if (!e) {
        // A name that is no document at all is a grid whose file is gone or too damaged to be
        // listed; documents of other types are only left out.
        if (!map.IsCellEmpty(c, r) && !project.FindEntry(*map.Cell(c, r)))
          failed[static_cast<size_t>(c) + static_cast<size_t>(map.Width()) * r] = true;
        continue;
      }
      if (file.Read(e->path) != GeoDataReadResult::Ok) {
        failed[static_cast<size_t>(c) + static_cast<size_t>(map.Width()) * r] = true;
        continue;
      }
      if (!Matches(file.grid, ref)) continue;
      if (!composed.HasCells() &&
          !composed.Allocate(static_cast<int>(columns), static_cast<int>(rows), ref.rh, ref.rv, false)) {
        why = ComposeFailure::NoMemory;
        return false;
      }
      if (order && !order->set && file.order.set) *order = file.order;
      composed.CopyRect(file.grid, 0, 0, (c - box.c0) * ref.gw, (r - box.r0) * ref.gh, ref.gw, ref.gh, false);
    }
  }
  // The file of the last block is let go before the composed grid may be copied out.
  file = GeoDataFile();
  if (!composed.HasCells()) {  // no placed grid could be read and matched the reference
    if (unreadable) *unreadable = NamesInStorageOrder(map, failed);
    why = ComposeFailure::NothingPlaced;
    return false;
  }

  map.ComposedGrid() = std::move(composed);
  map.SetComposed(true);
  map.SetCompositionTime(now);
  map.UnreadableGrids() = NamesInStorageOrder(map, failed);
  if (unreadable) *unreadable = map.UnreadableGrids();
  if (!CopyOut(map, target)) {
    why = ComposeFailure::NoMemory;
    return false;
  }
  return true;
}

}  // namespace tervalon
