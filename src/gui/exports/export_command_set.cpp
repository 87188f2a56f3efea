/*
 * Writes the picture of the main view in front, or the world file that goes with it. Both commands
 * find the view, ask for a path, write, and report a failure through the document's prompter.
 * Cancelling the dialog ends a command with nothing written.
 */
#include "gui/exports/export_command_set.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>

#include <algorithm>

#include "core/display/palette.h"
#include "core/exports/png_export.h"
#include "core/exports/world_file.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/app/child_frame.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_view.h"

namespace tervalon::gui {

QString AskSavePath(QWidget* parent, const QString& caption, const QString& proposed, const QString& filters,
                    const QString& default_suffix) {
  QFileDialog dialog(parent, caption, proposed, filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(default_suffix);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.selectFile(proposed);
  // An empty string is the sign of a cancelled dialog, and callers must test for it before using
  // the path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

namespace {

// The project folder and the document's name with an extension: what both dialogs propose.
QString ProposedPath(const CViewDoc& doc, const char* extension) {
  // Without a context there is no project to ask, so the document's own folder is used. The
  // extension is appended to the name, not swapped in: a document called site.v1 proposes
  // site.v1.png.
  const std::filesystem::path dir = doc.Context() ? doc.Project().Directory() : doc.PathName().parent_path();
  return QString::fromStdString((dir / (doc.Name() + extension)).string());
}

std::filesystem::path ToPath(const QString& s) {
  return std::filesystem::path(s.toStdString());
}

}  // namespace

CExportCommandSet::CExportCommandSet(CommandHost& host, QObject* parent) : CCommandSet(parent), host_(host) {
  using S = CExportCommandSet;
  export_png_ = MakeAction("Export PNG File", {}, &S::OnExportPng);
  world_file_ = MakeAction("World File", {}, &S::OnWorldFile);
  host_.AddCommand(CommandPlace::FilePrint, export_png_);
  host_.AddCommand(CommandPlace::FilePrint, world_file_);
}

CMainViewView* CExportCommandSet::ActiveMainView() const {
  CChildFrame* child = host_.ActiveChild();
  // Gives null for no window as well as for a window with another kind of view.
  return child ? qobject_cast<CMainViewView*>(child->View()) : nullptr;
}

void CExportCommandSet::Update(CChildFrame* active) {
  const bool view = active && qobject_cast<CMainViewView*>(active->View()) != nullptr;
  for (QAction* a : {export_png_, world_file_}) {
    a->setEnabled(view);
    a->setVisible(view);
  }
}

void CExportCommandSet::OnExportPng() {
  CMainViewView* view = ActiveMainView();
  CViewDoc* doc = view ? view->Document() : nullptr;
  if (!doc) return;
  const QString path =
      AskSavePath(view, QStringLiteral("Export PNG File"), ProposedPath(*doc, ".png"), "PNG Files (*.png)", "png");
  if (path.isEmpty()) return;
  // The picture the window shows: its layout on this screen, the current colours and the
  // selection while it is highlighted.
  view->RefreshColours();
  PngPicture picture;
  picture.document_name = doc->Name();
  // Without a context there are no project options, and invalid cells then keep their colour.
  picture.invalid_transparent = doc->Context() && doc->Project().Options().invalid_trans != 0;
  picture.invalid_colour = InvalidColour(doc->Settings());
  // The same test DrawCells makes, so a selection shown without its highlight is exported without
  // it too.
  if (view->Selection().HasSelection() && !view->Selection().Modified())
    picture.highlight = view->Selection().Selection();
  picture.device_dpi = std::max(1, view->logicalDpiX());
  std::string cause;
  // A large view at a high magnification takes a while to compress.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool written = ExportViewPng(ToPath(path), doc->Grid(), view->Layout(), picture, &cause);
  // Qt keeps override cursors on a stack, so each set needs its restore. It comes before the
  // message, which then appears with the normal cursor.
  QApplication::restoreOverrideCursor();
  if (!written) doc->Prompt().Message(kPngWriteMessage, path.toStdString() + ": " + cause);
}

void CExportCommandSet::OnWorldFile() {
  CMainViewView* view = ActiveMainView();
  CViewDoc* doc = view ? view->Document() : nullptr;
  if (!doc) return;
  // Settings that cannot give a world file are refused before the user is asked for a path; an
  // empty answer means there is no objection.
  if (const std::string_view refusal = CheckWorldFile(doc->Settings()); !refusal.empty()) {
    doc->Prompt().Message(refusal);
    return;
  }
  const QString path = AskSavePath(view, QStringLiteral("World File"), ProposedPath(*doc, ".wld"),
                                   "World Files (*.wld);;PNG World Files (*.pgw)", "wld");
  if (path.isEmpty()) return;
  std::string cause;
  // The extent comes from the layout as it is now, the same one a PNG export would use. The two
  // files match as long as the view's layout does not change between the exports.
  if (!WriteWorldFile(ToPath(path), doc->Settings(), view->Layout().ScrollExtent(), &cause))
    doc->Prompt().Message(kWorldWriteMessage, path.toStdString() + ": " + cause);
}

}  // namespace tervalon::gui
