#pragma once
// The immediate commands of the table of filters that change a main view at once or after a
// small dialog: "Clip Data To Range", "&Modify Selection", and the Edit menu's cut, paste,
// flips and turns. The filter command set hands them here.

#include <QString>
#include <string_view>

#include "core/filters/filter_table.h"

class QWidget;

namespace tervalon::gui {

class CMainViewView;
class CViewDoc;
class DocContext;

// Runs the command `id` on the view; false when `id` is none of these commands.
bool RunEditCommand(FilterId id, CViewDoc& doc, CMainViewView& view, DocContext& context, QWidget* parent);

// The Edit menu's rows: the menu text before the tab, and the shortcut after it (empty for none).
QString EditMenuText(std::string_view menu_text);
QString EditMenuShortcut(std::string_view menu_text);

}  // namespace tervalon::gui
