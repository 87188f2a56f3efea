/*
 * Keeps a rectangle of text cells row by row in one vector and moves it to and from tagged files.
 * ReadMapFile collects the header elements, hands over to ReadMapSection at the section's open
 * line and replaces the caller's map only after a good read; WriteMapFile checks the texts, then
 * writes header and section in that order. Changing the cells clears the composed flag, so a
 * cached grid must be used only while IsComposed is true.
 */
#include "core/model/map_grid.h"

#include <algorithm>
#include <string>

#include "core/model/doc_header.h"
#include "core/model/read_error.h"
#include "core/model/tag_file.h"
#include "core/platform/prompter.h"

namespace tervalon {

namespace {
std::string SizeText(int16_t width, int16_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}
}  // namespace

bool MapGrid::Allocate(int width, int height) {
  Clear();
  // The sizes are stored in 16 bits, so 32767 is the largest side accepted. Clear has already run,
  // so a refusal leaves no old cells.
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
  // Only the flag is reset: the cached grid, its time and the unreadable names keep their old
  // contents until they are set again.
  composed_ = 0;
}

// In a map 4 wide, cell (1, 2) is at index 1 + 4 * 2 = 9. The pointer refers into cells_ and is no
// longer valid once the map is cleared, reallocated or read again.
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
  // The cast reuses the bounds check of Cell; it is allowed because this method is not const and
  // so neither is cells_.
  std::string* cell = const_cast<std::string*>(Cell(x, y));
  if (!cell) return false;
  cell->assign(name);
  composed_ = 0;
  return true;
}

// False does not prove that a grid is placed there; the position may lie outside the map.
bool MapGrid::IsCellEmpty(int x, int y) const {
  const std::string* cell = Cell(x, y);
  return cell && *cell == kEmptyText;
}

bool MapGrid::Contains(std::string_view name) const {
  return std::any_of(cells_.begin(), cells_.end(), [name](const std::string& c) { return c == name; });
}

void MapGrid::CopyFrom(const MapGrid& other) {
  // Without this test Clear would empty the source before its cells are copied.
  if (this == &other) return;
  Clear();
  if (!Allocate(other.map_width_, other.map_height_)) return;
  cells_ = other.cells_;
}

// The cells are collected apart and installed only when the whole section is good, so a failed
// read leaves no partly filled map behind. Sizes are fixed by the first moment both are known;
// a later size element that disagrees fails the read (the lines already counted belong to the
// first shape).
bool MapGrid::ReadMapSection(TagFile& file, ReadError* error) {
  Clear();
  int16_t width = 0, height = 0;
  bool sized = false;
  size_t expected = 0;
  std::vector<std::string> lines;
  std::string name, value;
  auto fail = [&](const std::string& cause) {
    SetReadError(error, file, cause);
    return false;
  };
  for (;;) {
    switch (file.ReadTag(name, value)) {
      case TagKind::Element: {
        const bool is_width = name == "MAPWIDTH";
        if (!is_width && name != "MAPHEIGHT") break;
        // Text without digits gives 0, and 0 counts as not yet known, so unless a usable size
        // follows, the next cell line or the section's close fails the read.
        const int16_t v = ParseInt16(value);
        if (sized) {
          if (v != (is_width ? width : height)) return fail(name + " " + value + " differs from the size already read");
          break;
        }
        (is_width ? width : height) = v;
        if (width != 0 && height != 0) {
          // Allocate refuses such a map
          if (width < 0 || height < 0) return fail("map size " + SizeText(width, height) + " is not positive");
          sized = true;
          expected = static_cast<size_t>(width) * static_cast<size_t>(height);
          // The cap keeps a damaged size from reserving room for up to 1073676289 strings before a
          // single cell has been read.
          lines.reserve(std::min<size_t>(expected, 4096));
        }
        break;
      }
      case TagKind::DataLine:
        if (!sized) return fail("a map cell before the map's width and height");
        if (lines.size() >= expected) return fail("more map cells than " + SizeText(width, height));
        lines.push_back(value);
        break;
      case TagKind::SectionClose:
        if (name != kSection) return fail("</" + name + "> where </MAPGRID> was expected");
        if (!sized) return fail("the map has no width and height");
        if (lines.size() != expected)
          return fail(std::to_string(lines.size()) + " map cells where " + SizeText(width, height) + " need " +
                      std::to_string(expected));
        cells_ = std::move(lines);
        map_width_ = width;
        map_height_ = height;
        return true;
      case TagKind::SectionOpen:
        return fail("<" + name + "> inside the MAPGRID section");
      case TagKind::DocumentEnd:
        return fail("the file's end line comes before the MAPGRID section is closed");
      default:  // an error or the end of the file
        return fail("a malformed or over-long line, or the file ends, inside the MAPGRID section");
    }
  }
}

bool MapGrid::WriteMapSection(TagFile& file) const {
  bool ok = file.WriteSectionOpen(kSection);
  ok = file.WriteInt("MAPWIDTH", map_width_) && ok;
  ok = file.WriteInt("MAPHEIGHT", map_height_) && ok;
  // The check and the write stand left of ok so that they still run after an earlier failure. A
  // cell that cannot be stored is skipped and makes the result false.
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
  // Close comes first so that it is called even after a failed write.
  return file.Close() && ok;
}

bool ReadMapFile(const std::filesystem::path& path, MapGrid& map, Prompter& prompter, MapFileHeader* header,
                 ReadError* error) {
  TagFile file;
  if (!file.Open(path, MapGrid::kRoot, 'r')) {
    const ReadError cause = OpenFailureCause(path, MapGrid::kRoot);
    if (error) *error = cause;
    prompter.Message("Error reading Map Data", ReadErrorDetail(path, cause));
    return false;
  }
  DocHeader seen;
  MapGrid read;
  ReadError section_error;  // of the last MAPGRID section that failed: the likeliest damage
  std::string name, value;
  for (;;) {
    const TagKind kind = file.ReadTag(name, value);
    switch (kind) {
      case TagKind::Error:
      case TagKind::DocumentEnd:
        if (!error) return false;
        if (!section_error.Empty())
          *error = section_error;
        else
          SetReadError(error, file,
                       kind == TagKind::DocumentEnd
                           ? "the file has no MAPGRID section"
                           : "a malformed or over-long line, or the file ends, before a MAPGRID section");
        return false;
      case TagKind::Element:
        seen.Take(name, value);
        break;
      case TagKind::SectionOpen:
        if (name == MapGrid::kSection) {
          // A failed section does not end the search: the loop goes on from where that read
          // stopped, and the next attempt starts with a Clear. The caller's error is left
          // untouched if a later section succeeds.
          if (read.ReadMapSection(file, &section_error)) {
            map = std::move(read);
            if (header) *header = {seen.version_text, std::move(seen.name), std::move(seen.parent)};
            return true;
          }
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace tervalon
