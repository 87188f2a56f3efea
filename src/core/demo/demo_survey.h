#pragma once
// A complete synthetic survey project for first-time users, tests and demonstrations. Everything
// is computed from fixed seeds, so the same call always writes the same files.
//
// Magnetometry: a 3 x 2 block of 20 x 20 m gradiometer grids, 8 readings per metre along the
// traverses and one traverse per metre, walked zig-zag. Over a quiet background lie an enclosure
// ditch, a row of pits and a few iron objects (strong dipoles), with the faults the filters are
// there to remove: a heading offset between the two walking directions (stripes), a stagger of
// the return traverses, and a few dropped readings.
// Earth resistance: a 2 x 2 block of 20 x 20 m grids at one reading per metre, with a buried
// wall and a robber trench over a geological trend.
// Both blocks are laid out on a map, and each map has a main view.
// Radar: one GPR B-scan over three buried pipes and a layer (core/gpr/bscan_demo.h).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/data_grid.h"

namespace tervalon {

class Prompter;

struct DemoGrid {
  std::string name;
  int map_x = 0;
  int map_y = 0;
};

struct DemoSurveyLayout {
  std::vector<DemoGrid> magnetometry;  // Mag01 ... on map "MagMap"
  std::vector<DemoGrid> resistance;    // Res01 ... on map "ResMap"
};

// The grids' names and map positions.
const DemoSurveyLayout& DemoLayout();

// The readings of one demo grid (hundredths of nT or of ohms), by name; false for another name.
bool MakeDemoGrid(std::string_view name, DataGrid& grid);

// Writes the project `name` into `data_directory`/`name`: project file, grids, maps and views. False,
// with the reason in `error`, when the name breaks the project-name rule, a project of that name
// exists, the folder already holds files, or something could not be written. Nothing that
// existed before is ever replaced.
bool WriteDemoSurvey(const std::filesystem::path& data_directory, std::string_view name, Prompter& prompter,
                     std::string& error);

}  // namespace tervalon
