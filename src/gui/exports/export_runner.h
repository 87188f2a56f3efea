#pragma once
// The data exports of the desktop program: the export procedure of core with its questions
// answered by the dialogs (the data order selector, "XYZ Export Options", "VRML Export", the
// "Save As" file dialog) and the open documents' data used before their files.

#include <string>

#include "core/exports/export_document.h"

class QWidget;

namespace tervalon::gui {

class DocContext;

class CDialogExportChoices : public ExportChoices {
 public:
  explicit CDialogExportChoices(QWidget* parent) : parent_(parent) {}
  bool ChooseOrder(DataOrder& order) override;
  bool ChooseXyz(XyzOptions& options) override;
  bool ChooseVrml(VrmlOptions& options) override;
  bool ChoosePath(const SaveRequest& request, std::filesystem::path& path) override;
  // Opens the file with the desktop's default application (QDesktopServices).
  void ViewFile(const std::filesystem::path& path) override;

 private:
  QWidget* parent_;
};

// Exports the project's document `name` as `kind` ("To Text File", "To XYZ File", "To VRML",
// "To RES2DINV File", an import's "Export To Text File").
ExportResult RunDocumentExport(DocContext& context, QWidget* parent, const std::string& name, ExportKind kind);

// "Export Map As Text File".
ExportResult RunMapTextExport(DocContext& context, QWidget* parent, const std::string& name);

}  // namespace tervalon::gui
