#pragma once
// An import document (".sim"): readings exactly as an instrument or another program's file
// delivered them, with the headers that say how they fall into grids. Its window is a short
// summary; the readings are cut into data grids from the project bar ("Create Data Grids").
// A new import is downloaded from an instrument ("Meter Import", then "Import Progress").

#include "core/model/import_data.h"
#include "gui/model/tervalon_doc.h"

namespace tervalon {
class Prompter;
struct MeterImportResult;
}  // namespace tervalon

namespace tervalon::gui {

// Reads an import file; on failure shows `open_message` (the file did not open as an import) or
// `read_message` (its readings did not read), each with the file and the cause as detail.
bool ReadImportReporting(const std::filesystem::path& path, ImportData& data, ImportFileHeader* header,
                         Prompter& prompter, std::string_view open_message, std::string_view read_message);

class CImportDoc : public CTervalonDoc {
  Q_OBJECT
 public:
  CImportDoc();

  // "New Import File": asks what to download ("Meter Import"), downloads it behind "Import
  // Progress" and, once the instrument has sent everything, enters the import in the project,
  // writes its file and, when asked, splits it into grids. A download that was stopped or failed
  // leaves no file and no project entry. (The EPE importer and the multiplexer split make their
  // imports themselves.)
  bool OnNewDocument(const std::string& source) override;
  bool OnOpenDocument(const std::filesystem::path& path) override;
  bool OnSaveDocument(const std::filesystem::path& path) override;
  QWidget* CreateView(QWidget* parent) override;
  const DocMessages& Messages() const override;
  QString HelpTopic() const override { return QStringLiteral("import"); }

  ImportData& Data() { return data_; }
  const ImportData& Data() const { return data_; }

 private:
  // Enters the downloaded import, writes it and, when asked, splits it into grids.
  bool StoreDownload(const MeterImportResult& result);

  ImportData data_;
};

}  // namespace tervalon::gui
