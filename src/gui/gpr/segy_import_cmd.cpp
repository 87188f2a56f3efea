/*
 * Lets the user pick a SEGY file, imports it into the open project and shows the outcome. The menu
 * action does nothing when no project is open or the dialog is cancelled, which reaches it as an
 * empty path. The project tree changes only after a successful import.
 */
#include "gui/gpr/segy_import_cmd.h"

#include <QAction>
#include <QFileDialog>
#include <QStatusBar>

#include "core/gpr/bscan_file.h"
#include "core/gpr/segy_import.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/app/main_frame.h"
#include "gui/app/project_bar.h"
#include "gui/model/doc_context.h"

namespace tervalon::gui {

std::filesystem::path ChooseSegyFile(QWidget* parent, const std::filesystem::path& directory) {
  QFileDialog dialog(parent, "Open", QString::fromStdString(directory.string()), "SEGY Files (*.sgy *.SGY)");
  dialog.setObjectName("SegyFileDialog");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix("sgy");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

// Every outcome reaches the status bar before the early return, so a write failure is told twice:
// in a message with its cause, and there.
bool ImportSegyInto(CMainFrame& frame, const std::filesystem::path& file) {
  const SegyImportOutcome outcome = ImportSegyFile(frame.Project(), file);
  if (outcome.result == SegyImportResult::WriteFailed)
    frame.Context().Prompt().Message(kBScanWriteMessage, outcome.path.string() + ": " + outcome.cause);
  // The other refusals show no message; the status bar says what happened.
  frame.statusBar()->showMessage(QString::fromStdString(SegyImportText(outcome, file)));
  if (outcome.result != SegyImportResult::Created) return false;
  // The tree is rebuilt first so that the new document has an entry to select by its name.
  frame.RebuildTree();
  frame.ProjectBar()->SelectByText(QString::fromStdString(outcome.name));
  return true;
}

QAction* MakeSegyImportAction(CMainFrame& frame) {
  auto* action = new QAction(kSegyMenuText, &frame);
  action->setObjectName("ImportSegy");
  // The frame is both the action's parent and the connection's context, so the captured reference
  // is not used after the frame is gone.
  QObject::connect(action, &QAction::triggered, &frame, [&frame] {
    if (!frame.Project().IsOpen()) return;
    const std::filesystem::path file = ChooseSegyFile(&frame, frame.Project().Directory());
    if (!file.empty()) ImportSegyInto(frame, file);
  });
  return action;
}

}  // namespace tervalon::gui
