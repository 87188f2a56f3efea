#pragma once
// Main views written by our own code for the channel tests: greyscale (or other) pictures whose
// grey at each cell is known, in a project made by ViewTestProject.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/display/view_doc_model.h"
#include "core/model/doc_types.h"
#include "display/view_test_project.h"

namespace tervalon::test {

// The grey of palette 1 for a reading of TestGrey's view: readings 100 k show index k, grey 17 k.
inline uint32_t GreyOf(int k) {
  return static_cast<uint32_t>(17 * (k % 16));
}

struct ViewParams {
  int width = 20;  // cells
  int height = 20;
  int rx = 1;  // adjusted readings per metre
  int ry = 1;
  int palette = 1;
  // Reading of cell (x, y) in hundredths: by default 100 x ((x + 3 y) mod 16), so index (x + 3 y) mod 16.
  std::function<int32_t(int x, int y)> reading = [](int x, int y) { return 100 * ((x + 3 * y) % 16); };
  std::function<void(DataGrid&)> edit = nullptr;  // after the fill
};

// The grey palette index of the default reading at (x, y).
inline int DefaultIndex(int x, int y) {
  return (x + 3 * y) % 16;
}

// Writes main view `name` (bounds 0 to 16.00, no automatic recalculation) and lists it.
inline std::filesystem::path AddView(ViewTestProject& p, const std::string& name, const ViewParams& v = {}) {
  MainViewFile f;
  f.name = name;
  EXPECT_TRUE(f.grid.Allocate(v.width, v.height, v.rx, v.ry));
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) f.grid.SetValue(x, y, v.reading(x, y), kCellValid);
  if (v.edit) v.edit(f.grid);
  f.settings.palette = v.palette;
  f.settings.auto_recalc = 0;
  f.settings.low_value = 0;
  f.settings.high_value = 1600;
  const std::filesystem::path path = p.project.DocumentPath(name, kMainView);
  EXPECT_TRUE(f.Write(path, ""));
  p.project.RemoveEntry(name);
  p.project.AddFileToProject(path);
  return path;
}

}  // namespace tervalon::test
