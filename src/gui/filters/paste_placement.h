#pragma once
// The click that places the internal clipboard in a main view (the paste placement pointer
// modes): the target cell with Shift (its display-grid square's top-left cell) or Ctrl (that
// square's edge along the line-snap axis), the readings-per-metre question, then the paste.

#include <QPoint>
#include <Qt>

namespace tervalon {
class Prompter;
class ViewLayout;
struct ViewClipboard;
}  // namespace tervalon

namespace tervalon::gui {

class CViewDoc;

enum class PlacementResult {
  kPlaced,      // pasted: the view returns to the normal mode
  kDeclined,    // "No" to the question: back to the normal mode, nothing changed
  kOffTheGrid,  // the click missed the grid: the mode stays for the next click
};

// `p`: the click in scrolled device units of `layout`.
PlacementResult PlaceClipboard(CViewDoc& doc, const ViewLayout& layout, const ViewClipboard& clipboard, QPoint p,
                               bool transparent, Qt::KeyboardModifiers keys, Prompter& prompter);

}  // namespace tervalon::gui
