/*
 * Turns one click into a paste: hit test, question, snap, then the change to the model. Both early
 * returns come before that change.
 */
#include "gui/filters/paste_placement.h"

#include "core/display/main_view_model.h"
#include "core/display/view_doc_model.h"
#include "core/display/view_layout.h"
#include "core/filters/cut_paste.h"
#include "core/platform/prompter.h"
#include "gui/display/view_doc.h"

namespace tervalon::gui {

PlacementResult PlaceClipboard(CViewDoc& doc, const ViewLayout& layout, const ViewClipboard& clipboard, QPoint p,
                               bool transparent, Qt::KeyboardModifiers keys, Prompter& prompter) {
  const CellHit hit = layout.CellAt(p.x(), p.y());
  // An empty clipboard counts as a miss too, and testing before the question means a missed click
  // asks nothing.
  if (!hit.inside || !clipboard.grid.HasCells()) return PlacementResult::kOffTheGrid;
  if (PasteNeedsQuestion(clipboard.grid, doc.Grid()) && prompter.AskYesNo(kPasteQuestion) != Answer::Yes)
    return PlacementResult::kDeclined;
  // Shift wins when both keys are held.
  const PasteSnap snap = (keys & Qt::ShiftModifier)     ? PasteSnap::kSquare
                         : (keys & Qt::ControlModifier) ? PasteSnap::kLine
                                                        : PasteSnap::kNone;
  // PasteTarget fills these through its last two arguments.
  int tx = 0, ty = 0;
  PasteTarget(hit.column, hit.row, snap, doc.Settings(), LineSnapAxis(ShapeOf(doc.Grid()), doc.Order()), tx, ty);
  doc.ChangeModel([&](MainViewModel& model) { RunPaste(model, clipboard.grid, tx, ty, transparent); });
  return PlacementResult::kPlaced;
}

}  // namespace tervalon::gui
