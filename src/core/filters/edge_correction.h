#pragma once
// "&Edge Correction": levels one display-grid square against a neighbour that shares an edge with
// it. With any negative reading in either square the second square is shifted by the difference of
// the squares' means (readings clamped to the display bounds); otherwise it is scaled by the ratio of
// the means of the two readings on each side of the shared edge. An immediate change of a main
// view, driven by two clicks; it writes no history line.

#include <string>
#include <string_view>

#include "core/filters/filter_table.h"

namespace tervalon {

class MainViewModel;

enum class EdgeResult {
  kAdditive,        // B shifted
  kMultiplicative,  // B scaled
  kNothing,         // a click outside the image, or a square without a valid reading: silently nothing
  kNoGridSet,
  kSameGrid,
  kNotAdjacent,
  kNoEdge,
  kLocationError,
};

// The message box text of a refusal ("Error: No grid set", ...); empty for the other results.
std::string_view EdgeCorrectionMessage(EdgeResult result);

struct EdgeCell {
  int x = -1, y = -1;
};

// Corrects the square holding cell `b` against the square holding cell `a`. A display grid of
// width or height 0 first takes the application's default square (`default_x`, `default_y`),
// which the display settings keep. Nothing else changes unless the result is kAdditive or
// kMultiplicative.
EdgeResult RunEdgeCorrection(MainViewModel& view, EdgeCell a, EdgeCell b, int default_x, int default_y);

extern const FilterOption kEdgeOptions[2];
FilterCommandResult EdgeCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange& range,
                                FilterProgress& progress, std::string& message);

}  // namespace tervalon
