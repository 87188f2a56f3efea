/*
 * Turns a stored import into data grids, or hands it to the common text export. CreateDataGrids
 * reads the file to learn its mode: a multi-depth import goes through the multiplexor split, any
 * other asks for a prefix and goes on to SplitImportIntoGrids. That function does not touch the
 * project tree, so its caller must rebuild it afterwards.
 */
#include "gui/imports/import_commands.h"

#include "core/imports/import_split.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/app/dialogs/data_order_dlg.h"
#include "gui/app/main_frame.h"
#include "gui/exports/export_runner.h"
#include "gui/imports/import_doc.h"
#include "gui/imports/multiplexor_split_dlg.h"
#include "gui/imports/split_prefix_dlg.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

namespace {

// Reads the import's file; shows `message` with the file and the cause when that fails.
bool ReadImport(const DocList& entry, ImportData& data, std::string_view message) {
  return ReadImportReporting(entry.path, data, nullptr, AppPrompter(), message, message);
}

void ShowFailure(const ImportFailure& failure) {
  AppPrompter().Message(failure.message, failure.detail);
}

}  // namespace

void CreateDataGrids(CMainFrame& frame, const QString& name) {
  ProjectFile& project = frame.Project();
  const DocList* entry = project.FindEntry(name.toStdString());
  // An unknown name or a document of another type is ignored without a message.
  if (!entry || entry->type != kImport) return;
  // Copied because the split changes the project, and the found pointer might not stay valid
  // through that.
  const DocList import_entry = *entry;
  ImportData data;
  if (!ReadImport(import_entry, data, kSplitReadMessage)) return;

  if (IsMultiDepthMode(data.MultiplexerMode())) {
    CMultiplexorSplitDlg dlg(project, MultiplexorSetupFor(data), &frame);
    if (dlg.exec() != QDialog::Accepted) return;
    ImportFailure failure;
    if (!RunMultiplexorSplit(project, data, dlg.Choice(), failure)) {
      ShowFailure(failure);
      return;
    }
    // Reached only when the split worked; a cancel or a failure returns earlier and leaves the
    // tree alone.
    frame.RebuildTree();
    return;
  }

  CSplitPrefixDlg prefix(&frame);
  if (prefix.exec() != QDialog::Accepted) return;
  // The result is not needed here: the split reports its own outcome, and the tree is rebuilt
  // either way.
  SplitImportIntoGrids(project, import_entry, prefix.Prefix(), AppPrompter(), &frame);
  frame.RebuildTree();
}

bool SplitImportIntoGrids(ProjectFile& project, const DocList& entry, const std::string& prefix, Prompter& prompter,
                          QWidget* parent) {
  // The split reads the file afresh, as it does straight after a download.
  ImportData data;
  if (!ReadImportReporting(entry.path, data, nullptr, prompter, kSplitReadMessage, kSplitReadMessage)) return false;
  const SplitOrderPreset preset = SplitOrderPresetFor(data);
  // The preset order stands unless the selector is shown, in which case the user's choice replaces
  // it.
  DataOrder order = preset.order;
  if (preset.show_selector) {
    CDataOrderDlg selector(preset.order, preset.sensors, preset.fixed_pattern, parent);
    if (selector.exec() != QDialog::Accepted) return false;
    order = selector.Order();
  }
  std::vector<std::string> made;
  ImportFailure failure;
  // Fills `made` with an entry for each new grid; its size is the number in the closing message.
  if (!RunOrdinarySplit(project, data, prefix, order, made, failure)) {
    prompter.Message(failure.message, failure.detail);
    return false;
  }
  prompter.Message(GridsCreatedMessage(static_cast<int>(made.size())));
  return true;
}

void ExportImportText(CMainFrame& frame, const QString& name) {
  // The one export procedure of every document: read, ask for the file, write, confirm.
  RunDocumentExport(frame.Context(), &frame, name.toStdString(), ExportKind::kText);
}

}  // namespace tervalon::gui
