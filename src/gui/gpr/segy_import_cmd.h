#pragma once
// "Import SEGY File" of the "Import From File" menu: the file dialog in the project folder, the
// import of the profile as a new B-scan document (core/gpr/segy_import.h), the project bar
// rebuilt with the new document selected. The document is not opened.

#include <filesystem>

class QAction;
class QWidget;

namespace tervalon {
class Prompter;
class ProjectFile;
}  // namespace tervalon

namespace tervalon::gui {

class CMainFrame;

inline constexpr const char* kSegyMenuText = "Import SEGY File";

// The file dialog: "SEGY Files (*.sgy)", default extension "sgy", starting in `directory`. Empty
// when cancelled.
std::filesystem::path ChooseSegyFile(QWidget* parent, const std::filesystem::path& directory);

// Imports `file` into the frame's project. A file the reader refuses, one without traces or a
// name already used makes nothing and shows no message (the status bar says why); a document
// that cannot be written shows "Error Writing To Data Preview File". True when it was made.
bool ImportSegyInto(CMainFrame& frame, const std::filesystem::path& file);

// The menu entry, owned by the frame.
QAction* MakeSegyImportAction(CMainFrame& frame);

}  // namespace tervalon::gui
