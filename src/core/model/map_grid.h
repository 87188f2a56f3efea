#pragma once
// Where the data grids of a survey lie: a rectangle of map cells, each naming the data grid placed
// there or holding the empty-cell text. Stored as the MAPGRID section of map files (".smp").
// Views and previews compose the placed grids into one grid, which is cached here.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/data_grid.h"

namespace tervalon {

class Prompter;
class TagFile;
struct ReadError;

class MapGrid {
 public:
  static constexpr std::string_view kEmptyText = "- Empty -";
  static constexpr std::string_view kSection = "MAPGRID";
  static constexpr std::string_view kRoot = "TERVALONMAP";

  MapGrid() = default;
  // Copies take the cells only; the composition cache starts over (uncomposed).
  MapGrid(const MapGrid& other) { CopyFrom(other); }
  MapGrid& operator=(const MapGrid& other) {
    CopyFrom(other);
    return *this;
  }
  MapGrid(MapGrid&&) noexcept = default;
  MapGrid& operator=(MapGrid&&) noexcept = default;

  // Discards the cells and creates width x height cells holding the empty text. False, with the
  // map left without cells, when either size is 0 or less.
  bool Allocate(int width, int height);
  void Clear();
  // Cell (x, y) is at index x + width * y.
  bool CellName(int x, int y, std::string& name) const;
  // The cell's text, or null outside the map.
  const std::string* Cell(int x, int y) const;
  bool SetCellName(int x, int y, std::string_view name);
  // True when the cell holds exactly the empty text; false outside the map.
  bool IsCellEmpty(int x, int y) const;
  bool Contains(std::string_view name) const;
  // Clear, Allocate with the other's size, copy every cell's text. The cache is not copied.
  void CopyFrom(const MapGrid& other);

  // Reads the section after its open line. On failure the map is left without cells and
  // `error`, when given, says at which line and why.
  bool ReadMapSection(TagFile& file, ReadError* error = nullptr);
  // False when a line could not be written; a cell that is not IsStorable is left out.
  bool WriteMapSection(TagFile& file) const;
  // True when every cell's text reads back unchanged from a data line (at most 111 bytes, no line
  // break, not starting with '<'). Document names always are.
  bool IsStorable() const;

  int16_t Width() const { return map_width_; }
  int16_t Height() const { return map_height_; }
  bool HasCells() const { return !cells_.empty(); }
  const std::vector<std::string>& Cells() const { return cells_; }
  static std::string_view EmptyText() { return kEmptyText; }

  // The composition cache. Every change of the cells or the size returns the map to uncomposed.
  bool IsComposed() const { return composed_ != 0; }
  void SetComposed(bool composed) { composed_ = composed ? 1 : 0; }
  DataGrid& ComposedGrid() { return composed_grid_; }
  const DataGrid& ComposedGrid() const { return composed_grid_; }
  int64_t CompositionTime() const { return composition_time_; }
  void SetCompositionTime(int64_t seconds_since_epoch) { composition_time_ = seconds_since_epoch; }
  // The placed grids whose files could not be read when the cached grid was composed.
  std::vector<std::string>& UnreadableGrids() { return unreadable_grids_; }
  const std::vector<std::string>& UnreadableGrids() const { return unreadable_grids_; }

 private:
  std::vector<std::string> cells_;
  int16_t map_height_ = 0;
  int16_t map_width_ = 0;
  int32_t composed_ = 0;
  DataGrid composed_grid_;
  int64_t composition_time_ = 0;
  std::vector<std::string> unreadable_grids_;
};

// A map file: the document header (VERSION, NAME, PARENT) and the MAPGRID section. False when the
// file could not be written or the map is not IsStorable; a file that was there before is then
// left as it was.
bool WriteMapFile(const std::filesystem::path& path, const MapGrid& map, std::string_view name,
                  std::string_view parent);

// What a map file says about itself before its MAPGRID section.
struct MapFileHeader {
  std::string version;
  std::string name;
  std::string parent;
};

// Reads the map of a map file outside a map document: opens the file with root TERVALONMAP
// (showing "Error reading Map Data", with the file and the cause as its detail, when that fails)
// and takes the first MAPGRID section that reads successfully; sections that fail are passed
// over. False without a further message when the file ends first; `error`, when given, then says
// why (the fault of the last MAPGRID section that failed, else that none was found). `map` is
// changed only on success; `header`, when given, receives the VERSION, NAME and PARENT elements
// met before the section.
bool ReadMapFile(const std::filesystem::path& path, MapGrid& map, Prompter& prompter, MapFileHeader* header = nullptr,
                 ReadError* error = nullptr);

}  // namespace tervalon
