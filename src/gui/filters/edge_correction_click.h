#pragma once
// The second click of edge correction: the correction of the clicked square against the first,
// its refusal shown in a message box.

namespace tervalon {
class Prompter;
struct EdgeCell;
}  // namespace tervalon

namespace tervalon::gui {

class CViewDoc;

// Gives whether the readings changed.
bool RunEdgeCorrectionClick(CViewDoc& doc, const EdgeCell& first, const EdgeCell& second, Prompter& prompter);

}  // namespace tervalon::gui
