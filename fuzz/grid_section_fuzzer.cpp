// The GRIDDATA section (DataGrid::ReadGridSection) as it is taken out of a document file of any
// type. A grid that reads holds exactly width times height cells, and each cell is what its data
// line says read on its own ("X" invalid, "x" empty, else ParseInt of the line), so the fast
// paths of the section reader give what the plain rules give. Half of the inputs come after
// 250 KiB of data lines, so the section's lines meet the end of the reader's buffer.
#include <string>
#include <string_view>
#include <vector>

#include "core/model/data_grid.h"
#include "core/model/numbers.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

namespace {
constexpr size_t kReaderBuffer = size_t{1} << 18;  // TagFile's read buffer

bool CellIs(const tervalon::DataPoint& cell, std::string_view line) {
  if (!line.empty() && line[0] == 'X') return cell.state == tervalon::kCellInvalid;
  if (!line.empty() && line[0] == 'x') return cell.state == tervalon::kCellEmpty;
  return cell.state == tervalon::kCellValid && cell.value == tervalon::ParseInt(line);
}

// True when some GRIDDATA section of the file holds exactly one data line per cell, each the
// cell. Read from the bytes with plain rules (lines split at LF, one CR dropped): a candidate
// runs from a "<GRIDDATA>" line to the next line starting "</" or the next "<GRIDDATA>"; its
// lines not starting with '<' are its data lines. The section the reader took is among them.
bool SomeSectionGives(std::string_view bytes, const tervalon::DataGrid& grid) {
  std::vector<std::string_view> lines;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t lf = bytes.find('\n', pos);
    const size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    std::string_view line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = end + 1;
  }
  const auto cells = grid.Cells();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "<GRIDDATA>") continue;
    size_t cell = 0;
    bool same = true;
    size_t j = i + 1;
    for (; j < lines.size() && lines[j] != "<GRIDDATA>" && lines[j].rfind("</", 0) != 0; ++j) {
      if (!lines[j].empty() && lines[j][0] == '<') continue;  // an element
      same = same && cell < cells.size() && CellIs(cells[cell], lines[j]);
      ++cell;
    }
    if (same && cell == cells.size() && j < lines.size() && lines[j] == "</GRIDDATA>") return true;
  }
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = tervalon::fuzz::WorkDir() / "Fuzz.srd";
  std::string bytes;
  if (size > 0 && (data[0] & 1)) {
    // A root line and 100-byte data lines up to 2 KiB before the buffer's end, then the input.
    const size_t at = kReaderBuffer - 2048 + (data[0] >> 1) * 16;
    bytes = "<FUZZ>\r\n";
    while (bytes.size() + 100 <= at) bytes.append(98, '7').append("\r\n");
    if (bytes.size() + 2 <= at) bytes.append(at - bytes.size() - 2, '8').append("\r\n");
    bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else {
    bytes.assign(reinterpret_cast<const char*>(data), size);
  }
  tervalon::fuzz::WriteBytes(path, bytes);
  tervalon::SilentPrompter prompter;
  tervalon::DataGrid grid;
  if (!tervalon::ExtractGridData(path, grid, prompter)) return 0;
  FUZZ_REQUIRE(grid.Width() > 0 && grid.Height() > 0);
  FUZZ_REQUIRE(grid.Cells().size() == static_cast<size_t>(grid.Width()) * static_cast<size_t>(grid.Height()));
  FUZZ_REQUIRE(SomeSectionGives(bytes, grid));
  return 0;
}
