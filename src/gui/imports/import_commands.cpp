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
  if (!entry || entry->type != kImport) return;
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
    frame.RebuildTree();
    return;
  }

  CSplitPrefixDlg prefix(&frame);
  if (prefix.exec() != QDialog::Accepted) return;
  // The split reads the file afresh, as it would when run straight after a download.
  if (!ReadImport(import_entry, data, kSplitReadMessage)) return;
  const SplitOrderPreset preset = SplitOrderPresetFor(data);
  DataOrder order = preset.order;
  if (preset.show_selector) {
    CDataOrderDlg selector(preset.order, preset.sensors, preset.fixed_pattern, &frame);
    if (selector.exec() != QDialog::Accepted) return;
    order = selector.Order();
  }
  std::vector<std::string> made;
  ImportFailure failure;
  if (!RunOrdinarySplit(project, data, prefix.Prefix(), order, made, failure)) {
    ShowFailure(failure);
    return;
  }
  frame.RebuildTree();
  AppPrompter().Message(GridsCreatedMessage(static_cast<int>(made.size())));
}

void ExportImportText(CMainFrame& frame, const QString& name) {
  // The one export procedure of every document: read, ask for the file, write, confirm.
  RunDocumentExport(frame.Context(), &frame, name.toStdString(), ExportKind::kText);
}

}  // namespace tervalon::gui
