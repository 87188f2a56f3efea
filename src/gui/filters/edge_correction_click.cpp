/*
 * Runs one edge correction through the document's ChangeModel and reports the outcome twice: as a
 * message when EdgeCorrectionMessage has text for it, and as a bool that is true for the additive
 * and multiplicative results alone.
 */
#include "gui/filters/edge_correction_click.h"

#include "core/display/main_view_model.h"
#include "core/filters/edge_correction.h"
#include "core/model/options_block.h"
#include "core/platform/prompter.h"
#include "gui/display/view_doc.h"

namespace tervalon::gui {

bool RunEdgeCorrectionClick(CViewDoc& doc, const EdgeCell& first, const EdgeCell& second, Prompter& prompter) {
  const OptionsBlock& options = doc.AppOptions();
  // Stays kNothing unless the callback assigns it, and kNothing gives false below.
  EdgeResult result = EdgeResult::kNothing;
  doc.ChangeModel([&](MainViewModel& model) {
    result = RunEdgeCorrection(model, first, second, options.DefaultGridXCells(), options.DefaultGridYCells());
  });
  if (const std::string_view text = EdgeCorrectionMessage(result); !text.empty()) prompter.Message(text);
  return result == EdgeResult::kAdditive || result == EdgeResult::kMultiplicative;
}

}  // namespace tervalon::gui
