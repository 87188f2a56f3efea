/*
 * Answers the questions of the core export procedure with modal dialogs and lets it use the data
 * of documents that are open. RunDocumentExport and RunMapTextExport each build a
 * CDialogExportChoices and a finder lambda and pass both to core, which runs the export itself.
 * Every Choose method writes its output argument only after acceptance and returns false
 * otherwise, so a cancelled question leaves the caller's value as it was.
 */
#include "gui/exports/export_runner.h"

#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "gui/app/dialogs/data_order_dlg.h"
#include "gui/display/view_doc.h"
#include "gui/exports/export_command_set.h"
#include "gui/exports/export_dialogs.h"
#include "gui/gridedit/res_data_doc.h"
#include "gui/maps/map_doc.h"
#include "gui/model/doc_context.h"

namespace tervalon::gui {

bool CDialogExportChoices::ChooseOrder(DataOrder& order) {
  CDataOrderDlg dlg(order, 1, false, parent_);
  if (dlg.exec() != QDialog::Accepted) return false;
  order = dlg.Order();
  return true;
}

bool CDialogExportChoices::ChooseXyz(XyzOptions& options) {
  CXyzExportDlg dlg(parent_);
  if (dlg.exec() != QDialog::Accepted) return false;
  options = dlg.Options();
  return true;
}

bool CDialogExportChoices::ChooseVrml(VrmlOptions& options) {
  CVrmlExportDlg dlg(options, parent_);
  if (dlg.exec() != QDialog::Accepted) return false;
  options = dlg.Options();
  return true;
}

bool CDialogExportChoices::ChoosePath(const SaveRequest& request, std::filesystem::path& path) {
  QStringList filters;
  // Only the labels reach the dialog, not the patterns; they are joined with ";;", the separator
  // Qt's file dialogs expect between filters.
  for (const auto& [label, pattern] : request.filters) filters << QString::fromStdString(label);
  const QString chosen =
      AskSavePath(parent_, QString::fromStdString(request.caption), QString::fromStdString(request.proposed.string()),
                  filters.join(";;"), QString::fromStdString(request.extension));
  if (chosen.isEmpty()) return false;
  path = chosen.toStdString();
  return true;
}

void CDialogExportChoices::ViewFile(const std::filesystem::path& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
}

ExportResult RunDocumentExport(DocContext& context, QWidget* parent, const std::string& name, ExportKind kind) {
  CDialogExportChoices choices(parent);
  const OpenSourceFinder open = [&context](const DocList& entry, ExportSource& source) {
    CTervalonDoc* doc = context.FindOpenDocument(entry.name, entry.type);
    // qobject_cast gives null for a null pointer as well as for another class, so a document that
    // is not open falls through both tests to false.
    if (auto* grid_doc = qobject_cast<CResDataDoc*>(doc)) {
      UseOpenGrid(source, grid_doc->Grid(), grid_doc->Order(), false);
      return true;
    }
    // The type is tested as well because the class alone does not make it a main view. Unlike a
    // grid document, a main view also hands over its low and high display values.
    if (auto* view = qobject_cast<CViewDoc*>(doc); view && view->Type() == kMainView) {
      UseOpenGrid(source, view->Grid(), view->Order(), true, view->Settings().low_value, view->Settings().high_value);
      return true;
    }
    return false;
  };
  return ExportDocument(context.Project(), name, kind, choices, context.Prompt(), open);
}

ExportResult RunMapTextExport(DocContext& context, QWidget* parent, const std::string& name) {
  CDialogExportChoices choices(parent);
  const OpenMapFinder open = [&context](std::string_view map_name) -> const MapGrid* {
    // The result points into the open document's own map, so it is good only while that document
    // lives.
    auto* doc = qobject_cast<CMapDoc*>(context.FindOpenDocument(std::string(map_name), kMap));
    return doc ? &doc->Map() : nullptr;
  };
  return ExportMapText(context.Project(), name, choices, context.Prompt(), open);
}

}  // namespace tervalon::gui
