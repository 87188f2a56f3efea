#include "core/display/view_layout.h"

#include <algorithm>

namespace tervalon {

AspectMultipliers AspectOf(int rx, int ry) {
  rx = std::max(rx, 1);
  ry = std::max(ry, 1);
  if (ry < rx) return {1, rx / ry};
  if (rx < ry) return {ry / rx, 1};
  return {1, 1};
}

}  // namespace tervalon
