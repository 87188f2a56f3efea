#include "core/demo/demo_survey.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "core/app/name_rules.h"
#include "core/display/view_doc_model.h"
#include "core/gpr/bscan_demo.h"
#include "core/model/data_order.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/map_grid.h"
#include "core/model/project_file.h"
#include "core/model/safe_file_writer.h"
#include "core/platform/clock.h"

namespace tervalon {

namespace fs = std::filesystem;

namespace {

constexpr int kGridMetres = 20;
constexpr int kMagPerMetreX = 8;  // readings along a traverse
constexpr int kMagPerMetreY = 1;  // traverses per metre
constexpr int kGlitchesPerGrid = 5;

// Deterministic noise in [-1, 1) from a cell's identity.
double Noise(uint64_t a, uint64_t b, uint64_t c) {
  uint64_t z =
      a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull ^ c * 0x94D049BB133111EBull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

double Bump(double d, double width) {
  return std::exp(-(d * d) / (width * width));
}

// Distance from (x, y) to the segment (x0, y0)-(x1, y1).
double SegmentDistance(double x, double y, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// The magnetic field over the site in nT at site position (x east, y south) in metres.
double MagField(double x, double y) {
  double v = 0.004 * x - 0.003 * y;  // a faint regional gradient
  // Enclosure ditch, open to the east.
  const double cx = 31, cy = 19, r = std::hypot(x - cx, y - cy);
  const double angle = std::atan2(y - cy, x - cx);
  if (std::abs(angle) > 0.35) v += 4.5 * Bump(r - 11.5, 1.1);
  // Pits inside the enclosure.
  const double pits[][2] = {{27, 15}, {29.5, 22}, {34, 17.5}, {25, 21}, {33, 24}};
  for (const auto& p : pits) v += 9.0 * Bump(std::hypot(x - p[0], y - p[1]), 0.75);
  // A field boundary ditch across the south of the site.
  v += 2.5 * Bump(SegmentDistance(x, y, 0, 35.5, 60, 31), 0.8);
  // Iron: a strong positive lobe with its negative partner to the north.
  const double iron[][2] = {{8.3, 6.5}, {47.1, 9.5}, {52.6, 27.5}, {14.2, 30.5}, {38.9, 36.5}, {21.4, 3.5}};
  for (const auto& f : iron) {
    v += 70.0 * Bump(std::hypot(x - f[0], y - f[1]), 0.3);
    v -= 35.0 * Bump(std::hypot(x - f[0], y - (f[1] - 0.6)), 0.4);
  }
  return v;
}

// Earth resistance in ohms at site position (x, y) in metres.
double ResField(double x, double y) {
  double v = 34.0 + 0.22 * x + 3.0 * std::sin(y / 9.0);  // geology: a slope and a broad undulation
  const double wall = std::min(SegmentDistance(x, y, 4, 9, 35, 29), SegmentDistance(x, y, 35, 29, 38, 12));
  v += 22.0 * Bump(wall, 0.9);
  v -= 7.0 * Bump(SegmentDistance(x, y, 10, 33, 30, 38), 0.8);  // a robbed-out trench
  return v;
}

int32_t Hundredths(double v) {
  return static_cast<int32_t>(std::lround(std::clamp(v, -20000.0, 20000.0) * 100.0));
}

// Instrument glitches: single readings tens of nT off all their neighbours (interference, a
// knocked sensor), the spikes that Remove Spikes exists for. Away from the grid's edges, and only
// on readings taken.
void AddGlitches(int index, DataGrid& grid) {
  for (int k = 0; k < kGlitchesPerGrid; ++k) {
    const int x = 1 + static_cast<int>((Noise(index, k, 501) + 1.0) * 0.5 * (grid.Width() - 2));
    const int y = 1 + static_cast<int>((Noise(index, k, 502) + 1.0) * 0.5 * (grid.Height() - 2));
    const CellValue c = grid.GetValue(x, y);
    if (c.state != 0) continue;
    const double jump = (k % 2 ? -1.0 : 1.0) * (25.0 + 20.0 * std::abs(Noise(index, k, 503)));
    grid.SetValue(x, y, c.value + Hundredths(jump), 0);
  }
}

void FillMagnetometry(const DemoGrid& g, int index, DataGrid& grid) {
  grid.Allocate(kGridMetres, kGridMetres, kMagPerMetreX, kMagPerMetreY, true);
  const double grid_offset = 0.35 * Noise(index, 99, 7);  // each grid sits a little off its neighbours
  for (int y = 0; y < grid.Height(); ++y) {
    const bool return_traverse = (y % 2) == 1;  // zig-zag: every second traverse is walked back
    for (int x = 0; x < grid.Width(); ++x) {
      // The return traverses are staggered by a quarter metre and carry a heading offset.
      const double stagger = return_traverse ? -0.25 : 0.0;
      const double sx = g.map_x * kGridMetres + (x + 0.5) / kMagPerMetreX + stagger;
      const double sy = g.map_y * kGridMetres + (y + 0.5) / kMagPerMetreY;
      double v = MagField(sx, sy) + grid_offset + (return_traverse ? 0.8 : -0.2);
      v += 0.18 * Noise(index, x, y);
      grid.SetValue(x, y, Hundredths(v), 0);
    }
  }
  // A few dropped readings, and the last grid was left unfinished at the end of the day.
  grid.SetValue(37, 4, 0, 2);
  grid.SetValue(121, 13, 0, 2);
  if (index == 5) {
    for (int y = 17; y < grid.Height(); ++y)
      for (int x = 0; x < grid.Width(); ++x) grid.SetValue(x, y, 0, 1);
  }
  AddGlitches(index, grid);
}

void FillResistance(const DemoGrid& g, int index, DataGrid& grid) {
  grid.Allocate(kGridMetres, kGridMetres, 1, 1, true);
  for (int y = 0; y < grid.Height(); ++y) {
    for (int x = 0; x < grid.Width(); ++x) {
      const double sx = g.map_x * kGridMetres + x + 0.5, sy = g.map_y * kGridMetres + y + 0.5;
      grid.SetValue(x, y, Hundredths(ResField(sx, sy) + 0.6 * Noise(100 + index, x, y)), 0);
    }
  }
  grid.SetValue(6, 11, 0, 2);  // no contact: the probes met a stone
  if (index == 2) grid.SetValue(15, 2, 0, 2);
}

DataOrder ZigZagAlongX() {
  DataOrder order;
  order.set = 1;
  order.bi_directional = 1;
  order.horizontal = 1;
  order.start_point = kStartTopLeft;
  order.sensors = 1;
  return order;
}

bool WriteMap(ProjectFile& project, const std::string& name, const std::vector<DemoGrid>& grids, std::string& error) {
  int w = 0, h = 0;
  for (const auto& g : grids) {
    w = std::max(w, g.map_x + 1);
    h = std::max(h, g.map_y + 1);
  }
  MapGrid map;
  map.Allocate(w, h);
  for (const auto& g : grids) map.SetCellName(g.map_x, g.map_y, g.name);
  const fs::path path = project.DocumentPath(name, kMap);
  if (!WriteMapFile(path, map, name, "")) {
    error = "cannot write " + path.string();
    return false;
  }
  project.AddEntry(kMap, name, path, "", 0, 0, 0, 0);
  return true;
}

}  // namespace

const DemoSurveyLayout& DemoLayout() {
  static const DemoSurveyLayout layout = [] {
    DemoSurveyLayout l;
    int n = 1;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) l.magnetometry.push_back({"Mag0" + std::to_string(n++), x, y});
    n = 1;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) l.resistance.push_back({"Res0" + std::to_string(n++), x, y});
    return l;
  }();
  return layout;
}

bool MakeDemoGrid(std::string_view name, DataGrid& grid) {
  const auto& l = DemoLayout();
  for (size_t i = 0; i < l.magnetometry.size(); ++i) {
    if (l.magnetometry[i].name == name) {
      FillMagnetometry(l.magnetometry[i], static_cast<int>(i), grid);
      return true;
    }
  }
  for (size_t i = 0; i < l.resistance.size(); ++i) {
    if (l.resistance[i].name == name) {
      FillResistance(l.resistance[i], static_cast<int>(i), grid);
      return true;
    }
  }
  return false;
}

bool WriteDemoSurvey(const fs::path& data_directory, std::string_view name, Prompter& prompter, std::string& error) {
  // The name becomes a folder and file names under `data_directory`: it keeps the project-name
  // rule, so it can be neither absolute nor climb out with "..".
  if (!name.empty() && !IsValidDocumentName(name)) {
    error = std::string(kInvalidProjectName);
    return false;
  }
  if (auto refusal = CheckNewProjectName(data_directory, name); !refusal.empty()) {
    error = std::string(refusal);
    return false;
  }
  // The demo writes a dozen documents: into a new or empty folder only, so nothing is replaced.
  // What a killed run left of its saves does not count.
  const fs::path folder = data_directory / std::string(name);
  std::error_code ec;
  SafeFileWriter::RemoveStaleTempFiles(folder);
  if (fs::exists(folder, ec) && !fs::is_empty(folder, ec)) {
    error = "Error: The folder " + folder.string() + " already holds files";
    return false;
  }
  ProjectFile project(prompter);
  OptionsBlock options;
  options.default_display.cell_size = 2;  // the whole block of grids fits a window
  options.data_dp = 2;
  // The new grids, maps and views of this project follow its gradiometer grids.
  options.instruments[kManualEntry].read_per_h_unit = kMagPerMetreX;
  options.instruments[kManualEntry].read_per_v_unit = kMagPerMetreY;
  if (!project.NewProject(name, kProgramVersion, options, data_directory)) {
    error = "cannot write the project file";
    return false;
  }
  project.Metadata().Set("FULLNAME", "Tervalon demonstration survey");
  project.Metadata().Set("SURVTYPE", "Fluxgate gradiometer and earth resistance");
  project.Metadata().Set("READINT", "0.125 m (magnetometry), 1 m (resistance)");
  project.Metadata().Set("TRANSEP", "1 m");
  project.Metadata().Set("COMMENTS",
                         "A synthetic survey made by Tervalon.\r\nThe magnetometry shows an enclosure ditch with pits, "
                         "a boundary ditch and iron;\r\nits return traverses are offset and staggered.");
  if (!project.SaveProject()) {
    error = "cannot write the project file";
    return false;
  }
  auto write_grids = [&](const std::vector<DemoGrid>& grids) {
    for (const auto& g : grids) {
      GeoDataFile file;
      file.name = g.name;
      MakeDemoGrid(g.name, file.grid);
      if (file.grid.read_per_h_unit == kMagPerMetreX) file.order = ZigZagAlongX();
      const fs::path path = project.DocumentPath(g.name, kGeoData);
      if (!file.Write(path, "")) {
        error = "cannot write " + path.string();
        return false;
      }
      project.AddEntry(kGeoData, g.name, path, "", static_cast<int16_t>(file.grid.Width()),
                       static_cast<int16_t>(file.grid.Height()), file.grid.read_per_h_unit, file.grid.read_per_v_unit);
    }
    return true;
  };
  const auto& l = DemoLayout();
  if (!write_grids(l.magnetometry) || !write_grids(l.resistance) ||
      !WriteMap(project, "MagMap", l.magnetometry, error) || !WriteMap(project, "ResMap", l.resistance, error))
    return false;
  // A main view of each map, made as "Spawn Main View" makes it.
  SystemClock clock;
  for (const char* map : {"MagMap", "ResMap"}) {
    MainViewFile view;
    const std::string view_name = ProposeViewName(project, map);
    if (CreateMainViewFromSource(project, map, view_name, nullptr, nullptr, nullptr, nullptr, clock, view) !=
        ViewResult::Ok) {
      error = "cannot write the view " + view_name;
      return false;
    }
  }
  return WriteDemoBScan(project, error);  // a radar profile, shown as a B-scan
}

}  // namespace tervalon
