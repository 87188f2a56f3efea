// Filter history lines read back as a recipe (one a line), then applied to a small view of
// readings. A line that reads must give its filter and options; applying may refuse but never
// crash, and a refused recipe names a line that exists.
#include <cstdint>
#include <string>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/filters/recipe.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervalon;
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < size && lines.size() < 8; ++i) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  if (lines.size() < 8) lines.push_back(line);
  Recipe recipe;
  RecipeError error;
  if (!ParseRecipe(lines, recipe, error)) {
    FUZZ_REQUIRE(error.line >= 1 && error.line <= lines.size());
    FUZZ_REQUIRE(error.text == lines[error.line - 1] && !error.cause.empty());
    return 0;
  }
  MainViewModel view;
  if (!view.Grid().Allocate(6, 5)) return 0;
  int32_t v = -700;
  for (DataPoint& p : view.Grid().Cells()) {
    p.value = v;
    p.state = kCellValid;
    v += 53;
  }
  view.Settings().low_value = -500;
  view.Settings().high_value = 500;
  view.Settings().grid_x_width = 3;
  view.Settings().grid_y_width = 3;
  for (const RecipeStep& step : recipe.steps) FUZZ_REQUIRE(step.filter && step.filter->run_command);
  std::string message;
  if (!ApplyRecipe(view, recipe, ValueEditRange{-3000, 3000}, message)) FUZZ_REQUIRE(!message.empty());
  return 0;
}
