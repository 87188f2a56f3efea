// The command-line edits of a view (clip, modify, flip, rotate, cut) with their options as typed,
// and pastes of its own cells, on a small grid of any readings. The first two bytes give the
// size (1 to 16 each), the next 5 x w x h the cells (a state byte, a 32-bit reading); the rest
// is commands, one a line, words separated by spaces ("rotate 90 --select 0,0,2,2",
// "paste X Y T": the grid's top-left quarter pasted at X, Y, transparently when T is odd).
// Nothing may crash, the grid keeps its cells (turned at most), and undoing the (at most five)
// commands gives back the grid as it was.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/filters/cut_paste.h"
#include "core/filters/filter_table.h"
#include "round_trip.h"

namespace {

using namespace tervalon;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int w = data[0] % 16 + 1, h = data[1] % 16 + 1;
  size_t at = 2;
  const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (size < at + 5 * cells) return 0;
  MainViewModel view;
  if (!view.Grid().Allocate(w, h)) return 0;
  for (DataPoint& p : view.Grid().Cells()) {
    p.state = data[at] % 3;
    std::memcpy(&p.value, data + at + 1, 4);
    if (p.state != kCellValid) p.value = 0;
    at += 5;
  }
  view.Settings().low_value = -100;
  view.Settings().high_value = 100;
  const std::string script(reinterpret_cast<const char*>(data + at), size - at);
  std::istringstream lines(script);
  std::string line;
  int steps = 0;
  FilterProgress progress;
  while (std::getline(lines, line) && steps < 5) {
    ++steps;
    std::istringstream words(line);
    std::vector<std::string> args;
    for (std::string word; words >> word && args.size() < 8;) args.push_back(word);
    if (args.empty()) continue;
    if (args[0] == "paste" && args.size() >= 4) {
      DataGrid clip;
      if (!clip.Allocate(std::max(1, view.Grid().Width() / 2), std::max(1, view.Grid().Height() / 2))) continue;
      clip.CopyRect(view.Grid(), 0, 0, 0, 0, clip.Width(), clip.Height(), false);
      RunPaste(view, clip, std::atoi(args[1].c_str()), std::atoi(args[2].c_str()), std::atoi(args[3].c_str()) % 2);
      continue;
    }
    const FilterInfo* f = FindFilterByCliName(args[0]);
    if (!f || !f->run_command || args[0] == "paste") continue;
    // Only the edits: the worker filters have fuzz-free tests of their own and take longer.
    if (f->runs != FilterRuns::kImmediate) continue;
    FilterArgs options;
    for (size_t i = 1; i < args.size(); ++i) {
      bool takes_value = false;
      for (const FilterOption& o : f->options)
        if (args[i] == o.name) takes_value = !o.argument.empty();
      std::string value;
      if (takes_value && i + 1 < args.size()) value = args[++i];
      options.emplace_back(args[i - (takes_value && !value.empty() ? 1 : 0)], value);
    }
    std::string message;
    f->run_command(view, options, ValueEditRange{}, progress, message);
    const int vw = view.Grid().Width(), vh = view.Grid().Height();
    FUZZ_REQUIRE((vw == w && vh == h) || (vw == h && vh == w));
    FUZZ_REQUIRE(view.Grid().Cells().size() == cells);
  }
  while (view.CanUndo()) FUZZ_REQUIRE(view.UndoChange());
  FUZZ_REQUIRE(view.Grid().Width() == w && view.Grid().Height() == h);
  at = 2;
  for (const DataPoint& p : view.Grid().Cells()) {
    int32_t value = 0;
    std::memcpy(&value, data + at + 1, 4);
    FUZZ_REQUIRE(p.state == data[at] % 3);
    if (p.state == kCellValid) FUZZ_REQUIRE(p.value == value);
    at += 5;
  }
  (void)steps;
  return 0;
}
