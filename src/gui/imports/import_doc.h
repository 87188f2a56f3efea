#pragma once
// An import document (".sim"): readings exactly as an instrument or another program's file
// delivered them, with the headers that say how they fall into grids. Its window is a short
// summary; the readings are cut into data grids from the project bar ("Create Data Grids").

#include "core/model/import_data.h"
#include "gui/model/tervalon_doc.h"

namespace tervalon {
class Prompter;
}

namespace tervalon::gui {

// Reads an import file; on failure shows `open_message` (the file did not open as an import) or
// `read_message` (its readings did not read), each with the file and the cause as detail.
bool ReadImportReporting(const std::filesystem::path& path, ImportData& data, ImportFileHeader* header,
                         Prompter& prompter, std::string_view open_message, std::string_view read_message);

class CImportDoc : public CTervalonDoc {
  Q_OBJECT
 public:
  CImportDoc();

  // New imports come from the instrument download, the EPE importer and the multiplexer split,
  // each of which writes the file and enters it itself; there is nothing to create here.
  bool OnNewDocument(const std::string& source) override;
  bool OnOpenDocument(const std::filesystem::path& path) override;
  bool OnSaveDocument(const std::filesystem::path& path) override;
  QWidget* CreateView(QWidget* parent) override;
  const DocMessages& Messages() const override;
  QString HelpTopic() const override { return QStringLiteral("import"); }

  ImportData& Data() { return data_; }
  const ImportData& Data() const { return data_; }

 private:
  ImportData data_;
};

}  // namespace tervalon::gui
