#pragma once
// A project folder with data grids and maps written by our own code, for the composition, view
// and CLI tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "core/model/data_grid.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/map_grid.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"

namespace tervalon::test {

// The reading a test grid holds at (x, y): the grid's id in the ten thousands, then row and column.
inline int32_t TestValue(int id, int x, int y) {
  return id * 10000 + y * 100 + x;
}

struct GridParams {
  int width = 4;
  int height = 3;
  int rh = 2;
  int rv = 1;
  int id = 1;  // readings are TestValue(id, x, y)
  DataOrder order;
  // Cells to leave empty or make invalid, or other values: called after the fill.
  std::function<void(DataGrid&)> edit;
};

// A grid of `id` with the given size and readings per unit.
inline GridParams GridOf(int id, int width = 4, int height = 3, int rh = 2, int rv = 1) {
  GridParams s;
  s.id = id;
  s.width = width;
  s.height = height;
  s.rh = rh;
  s.rv = rv;
  return s;
}
inline GridParams WithOrder(GridParams s, const DataOrder& order) {
  s.order = order;
  return s;
}
inline GridParams WithEdit(GridParams s, std::function<void(DataGrid&)> edit) {
  s.edit = std::move(edit);
  return s;
}

class ViewTestProject {
 public:
  // A new project `name` inside `data_dir` (its folder is data_dir/name).
  explicit ViewTestProject(const std::filesystem::path& data_dir, OptionsBlock options = OptionsBlock(),
                           const std::string& name = "Proj")
      : project(prompter) {
    EXPECT_TRUE(project.NewProject(name, kProgramVersion, options, data_dir));
  }

  static DataGrid MakeGrid(const GridParams& s) {
    DataGrid g;
    EXPECT_TRUE(g.Allocate(s.width, s.height, s.rh, s.rv));
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) g.SetValue(x, y, TestValue(s.id, x, y), kCellValid);
    if (s.edit) s.edit(g);
    return g;
  }

  // Writes a geophysics data file for the grid and lists it in the project.
  std::filesystem::path AddGrid(const std::string& name, const GridParams& s) {
    GeoDataFile f;
    f.name = name;
    f.order = s.order;
    f.grid = MakeGrid(s);
    const std::filesystem::path path = project.DocumentPath(name, kGeoData);
    EXPECT_TRUE(f.Write(path, ""));
    project.RemoveEntry(name);
    project.AddFileToProject(path);
    return path;
  }

  // Writes a map file and lists it in the project.
  std::filesystem::path AddMap(const std::string& name, const MapGrid& map) {
    const std::filesystem::path path = project.DocumentPath(name, kMap);
    EXPECT_TRUE(WriteMapFile(path, map, name, ""));
    project.RemoveEntry(name);
    project.AddFileToProject(path);
    return path;
  }

  const std::filesystem::path& Dir() const { return project.Directory(); }

  RecordingPrompter prompter;
  ProjectFile project;
};

// A map of width x height cells with `cells` placed as (x, y, name).
inline MapGrid MakeMap(int width, int height, std::initializer_list<std::tuple<int, int, std::string>> cells) {
  MapGrid m;
  EXPECT_TRUE(m.Allocate(width, height));
  for (const auto& [x, y, name] : cells) EXPECT_TRUE(m.SetCellName(x, y, name));
  return m;
}

}  // namespace tervalon::test
