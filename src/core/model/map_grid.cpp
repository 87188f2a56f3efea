#include "core/model/map_grid.h"

#include <algorithm>

#include "core/model/tag_file.h"
#include "core/platform/prompter.h"

namespace tervalon {

namespace {
// True when `text` reads back unchanged as one data line (TagFile keeps a single trailing CR).
bool IsStorableDataLine(std::string_view text) {
  if (text.size() > TagFile::kMaxValue || (!text.empty() && text[0] == '<')) return false;
  if (text.find('\n') != std::string_view::npos) return false;
  size_t cr = text.find('\r');
  return cr == std::string_view::npos || cr + 1 == text.size();
}

bool IsStorableValue(std::string_view text) {
  return text.size() <= TagFile::kMaxValue && text.find_first_of("<\r\n") == std::string_view::npos;
}
}  // namespace

bool MapGrid::Allocate(int width, int height) {
  Clear();
  if (width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) return false;
  cells_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), std::string(kEmptyText));
  map_width_ = static_cast<int16_t>(width);
  map_height_ = static_cast<int16_t>(height);
  return true;
}

void MapGrid::Clear() {
  cells_.clear();
  cells_.shrink_to_fit();
  map_width_ = 0;
  map_height_ = 0;
  composed_ = 0;
}

const std::string* MapGrid::Cell(int x, int y) const {
  if (x < 0 || y < 0 || x >= map_width_ || y >= map_height_) return nullptr;
  return &cells_[static_cast<size_t>(x) + static_cast<size_t>(map_width_) * static_cast<size_t>(y)];
}

bool MapGrid::CellName(int x, int y, std::string& name) const {
  const std::string* cell = Cell(x, y);
  if (!cell) return false;
  name = *cell;
  return true;
}

bool MapGrid::SetCellName(int x, int y, std::string_view name) {
  std::string* cell = const_cast<std::string*>(Cell(x, y));
  if (!cell) return false;
  cell->assign(name);
  composed_ = 0;
  return true;
}

bool MapGrid::IsCellEmpty(int x, int y) const {
  const std::string* cell = Cell(x, y);
  return cell && *cell == kEmptyText;
}

bool MapGrid::Contains(std::string_view name) const {
  return std::any_of(cells_.begin(), cells_.end(), [name](const std::string& c) { return c == name; });
}

void MapGrid::CopyFrom(const MapGrid& other) {
  if (this == &other) return;
  Clear();
  if (!Allocate(other.map_width_, other.map_height_)) return;
  cells_ = other.cells_;
}

// The cells are collected apart and installed only when the whole section is good, so a failed
// read leaves no partly filled map behind. Sizes are fixed by the first moment both are known;
// a later size element that disagrees fails the read (the lines already counted belong to the
// first shape).
bool MapGrid::ReadMapSection(TagFile& file) {
  Clear();
  int16_t width = 0, height = 0;
  bool sized = false;
  size_t expected = 0;
  std::vector<std::string> lines;
  std::string name, value;
  for (;;) {
    switch (file.ReadTag(name, value)) {
      case TagKind::Element: {
        const bool is_width = name == "MAPWIDTH";
        if (!is_width && name != "MAPHEIGHT") break;
        const int16_t v = ParseInt16(value);
        if (sized) {
          if (v != (is_width ? width : height)) return false;
          break;
        }
        (is_width ? width : height) = v;
        if (width != 0 && height != 0) {
          if (width < 0 || height < 0) return false;  // Allocate refuses such a map
          sized = true;
          expected = static_cast<size_t>(width) * static_cast<size_t>(height);
          lines.reserve(std::min<size_t>(expected, 4096));
        }
        break;
      }
      case TagKind::DataLine:
        if (!sized || lines.size() >= expected) return false;
        lines.push_back(value);
        break;
      case TagKind::SectionClose:
        if (name != kSection || !sized || lines.size() != expected) return false;
        cells_ = std::move(lines);
        map_width_ = width;
        map_height_ = height;
        return true;
      default:  // a nested section, the document end, an error or the end of the file
        return false;
    }
  }
}

bool MapGrid::WriteMapSection(TagFile& file) const {
  bool ok = file.WriteSectionOpen(kSection);
  ok = file.WriteInt("MAPWIDTH", map_width_) && ok;
  ok = file.WriteInt("MAPHEIGHT", map_height_) && ok;
  for (const std::string& cell : cells_) ok = IsStorableDataLine(cell) && file.WriteDataLine(cell) && ok;
  return file.WriteSectionClose(kSection) && ok;
}

bool MapGrid::IsStorable() const {
  return std::all_of(cells_.begin(), cells_.end(), IsStorableDataLine);
}

bool WriteMapFile(const std::filesystem::path& path, const MapGrid& map, std::string_view name,
                  std::string_view parent) {
  // Refused before a file is opened: a name that cannot be stored never starts a save.
  if (!map.IsStorable() || !IsStorableValue(name) || !IsStorableValue(parent)) return false;
  TagFile file;
  if (!file.Open(path, MapGrid::kRoot, 'w')) return false;
  bool ok = file.WriteHeader(name, parent);
  ok = map.WriteMapSection(file) && ok;
  return file.Close() && ok;
}

bool ReadMapFile(const std::filesystem::path& path, MapGrid& map, Prompter& prompter, MapFileHeader* header) {
  TagFile file;
  if (!file.Open(path, MapGrid::kRoot, 'r')) {
    prompter.Message("Error reading Map Data");
    return false;
  }
  MapFileHeader seen;
  MapGrid read;
  std::string name, value;
  for (;;) {
    switch (file.ReadTag(name, value)) {
      case TagKind::Error:
      case TagKind::DocumentEnd:
        return false;
      case TagKind::Element:
        if (name == "VERSION") {
          seen.version = value;
        } else if (name == "NAME") {
          seen.name = value;
        } else if (name == "PARENT") {
          seen.parent = value;
        }
        break;
      case TagKind::SectionOpen:
        if (name == MapGrid::kSection && read.ReadMapSection(file)) {
          map = std::move(read);
          if (header) *header = std::move(seen);
          return true;
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace tervalon
