#pragma once
// Grids for the filter tests: written out row by row, or random with negative, invalid and empty
// cells; and a view model holding one.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/model/data_grid.h"

namespace tervalon::test {

// One cell per token, rows from the top: a number is a valid reading in hundredths, "x" an empty
// cell, "X" an invalid one.
inline DataGrid Rows(const std::vector<std::vector<std::string>>& rows) {
  DataGrid g;
  g.Allocate(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const std::string& t = rows[y][x];
      if (t == "x") continue;
      if (t == "X")
        g.SetValue(static_cast<int>(x), static_cast<int>(y), 0, kCellInvalid);
      else
        g.SetValue(static_cast<int>(x), static_cast<int>(y), std::stoi(t), kCellValid);
    }
  return g;
}

inline DataGrid Filled(int w, int h, int32_t value) {
  DataGrid g;
  g.Allocate(w, h);
  for (DataPoint& p : g.Cells()) {
    p.value = value;
    p.state = kCellValid;
  }
  return g;
}

// Readings spread over -spread .. spread with about 2 % invalid and 1 % empty cells.
inline DataGrid RandomGrid(int w, int h, unsigned seed, int32_t spread = 5000, int invalid_per_100 = 2) {
  DataGrid g;
  g.Allocate(w, h);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> value(-spread, spread);
  std::uniform_int_distribution<int> pick(0, 99);
  for (DataPoint& p : g.Cells()) {
    const int r = pick(rng);
    p.state = r < invalid_per_100 ? kCellInvalid : r < invalid_per_100 + 1 ? kCellEmpty : kCellValid;
    p.value = p.state == kCellValid ? value(rng) : 0;
  }
  return g;
}

// 2 readings per unit along x, 8 along y, so resolving repeats each reading across four columns:
// 10, 500, invalid on the top row; 200, -40, empty below.
inline DataGrid NonSquare() {
  DataGrid g = Rows({{"10", "500", "X"}, {"200", "-40", "x"}});
  g.read_per_h_unit = g.read_per_h_unit_adj = 2;
  g.read_per_v_unit = g.read_per_v_unit_adj = 8;
  return g;
}

// Value and state of every cell, for exact comparisons.
inline std::vector<std::pair<int32_t, int32_t>> CellsOf(const DataGrid& g) {
  std::vector<std::pair<int32_t, int32_t>> v;
  for (const DataPoint& p : g.Cells()) v.emplace_back(p.value, p.state);
  return v;
}

inline void PutGrid(MainViewModel& view, const DataGrid& g) {
  view.Grid().CopyFrom(g);
}

}  // namespace tervalon::test
