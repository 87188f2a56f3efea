#pragma once
// How a view grid is laid out on screen: each cell covers the same ground distance per device
// unit in both directions, so the axis with fewer readings per metre gets taller (or wider) cells.

namespace tervalon {

struct AspectMultipliers {
  int mx = 1;  // cell width = cell size x mx
  int my = 1;  // cell height = cell size x my
};

// From the grid's adjusted readings per horizontal (rx) and vertical (ry) unit; values below 1
// count as 1.
AspectMultipliers AspectOf(int rx, int ry);

}  // namespace tervalon
