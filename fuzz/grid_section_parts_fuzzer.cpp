// The bulk read of a GRIDDATA section (blocks of the file cut into parts, one thread each) against
// the plain line reader: the first input bytes choose tiny part and block sizes, so that part and
// block boundaries fall anywhere in small files; both reads must give the same success, the same
// cells, leave the file at the same line and give the same next line.
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/data_grid.h"
#include "core/model/grid_section_tuning.h"
#include "core/model/numbers.h"
#include "core/model/tag_file.h"
#include "fuzz_input.h"
#include "round_trip.h"

namespace {

struct Outcome {
  bool ok = false;
  std::vector<tervalon::DataPoint> cells;
  size_t line = 0;
  tervalon::TagKind next = tervalon::TagKind::Error;
  std::string next_name, next_value;
};

// The section one ReadTag at a time, with the rules of DataGrid::ReadGridSection.
bool ReadByTags(tervalon::TagFile& file, std::vector<tervalon::DataPoint>& cells) {
  using tervalon::TagKind;
  int16_t width = 0, height = 0, sized_width = 0, sized_height = 0;
  bool sized = false;
  size_t total = 0;
  std::string name, value;
  for (;;) {
    switch (file.ReadTag(name, value)) {
      case TagKind::DataLine: {
        if (!sized || cells.size() >= total) return false;
        tervalon::DataPoint p;
        if (!value.empty() && value[0] == 'X') {
          p.state = tervalon::kCellInvalid;
        } else if (!value.empty() && value[0] == 'x') {
          p.state = tervalon::kCellEmpty;
        } else {
          p.value = tervalon::ParseInt(value);
          p.state = tervalon::kCellValid;
        }
        cells.push_back(p);
        break;
      }
      case TagKind::Element:
        if (name == "GRIDWIDTH") {
          width = tervalon::ParseInt16(value);
        } else if (name == "GRIDHEIGHT") {
          height = tervalon::ParseInt16(value);
        } else if (name != "READPERHUNIT" && name != "READPERVUNIT" && name != "READPERHUNITADJ" &&
                   name != "READPERVUNITADJ") {
          break;
        }
        if (sized) {
          if (width != sized_width || height != sized_height) return false;
        } else if (width != 0 && height != 0) {
          if (width < 0 || height < 0) return false;
          sized = true;
          sized_width = width;
          sized_height = height;
          total = static_cast<size_t>(width) * static_cast<size_t>(height);
        }
        break;
      case TagKind::SectionClose:
        return name == "GRIDDATA" && sized && cells.size() == total;
      default:
        return false;
    }
  }
}

Outcome Read(const std::filesystem::path& path, bool reference) {
  Outcome r;
  tervalon::TagFile file;
  std::string name, value;
  if (!file.Open(path, {}, 'r')) return r;
  // The first GRIDDATA open line starts the section.
  for (;;) {
    const tervalon::TagKind kind = file.ReadTag(name, value);
    if (kind == tervalon::TagKind::Error || kind == tervalon::TagKind::DocumentEnd) return r;
    if (kind == tervalon::TagKind::SectionOpen && name == "GRIDDATA") break;
  }
  if (reference) {
    r.ok = ReadByTags(file, r.cells);
  } else {
    tervalon::DataGrid grid;
    r.ok = grid.ReadGridSection(file);
    r.cells.assign(grid.Cells().begin(), grid.Cells().end());
  }
  if (!r.ok) r.cells.clear();
  r.line = file.LineNumber();
  r.next = file.ReadTag(r.next_name, r.next_value);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  tervalon::GridSectionTuning& tuning = tervalon::GridSectionReadTuning();
  tuning.min_part_bytes = 1 + data[0] % 32;
  tuning.min_block_bytes = 1 + data[1] % 64;
  tuning.max_block_bytes = tuning.min_block_bytes * (1 + data[1] / 64);
  tuning.max_parts = 1 + data[2] % 9;
  tuning.min_cells = 1;
  tuning.min_threads = 1;
  const auto path = tervalon::fuzz::WorkDir() / "Parts.srd";
  tervalon::fuzz::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));
  const Outcome bulk = Read(path, false);
  const Outcome lines = Read(path, true);
  FUZZ_REQUIRE(bulk.ok == lines.ok);
  FUZZ_REQUIRE(bulk.cells == lines.cells);
  FUZZ_REQUIRE(bulk.line == lines.line);
  FUZZ_REQUIRE(bulk.next == lines.next);
  FUZZ_REQUIRE(bulk.next_name == lines.next_name && bulk.next_value == lines.next_value);
  return 0;
}
