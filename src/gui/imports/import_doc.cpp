#include "gui/imports/import_doc.h"

#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/platform/prompter.h"
#include "gui/imports/import_view.h"

namespace tervalon::gui {

namespace {
const DocMessages kMessages{"Error reading Import File", "Error Opening Import File", "Error Writing To Import File"};
}  // namespace

CImportDoc::CImportDoc() : CTervalonDoc(kImport) {}

const DocMessages& CImportDoc::Messages() const {
  return kMessages;
}

bool CImportDoc::OnNewDocument(const std::string& /*source*/) {
  return false;
}

bool CImportDoc::OnOpenDocument(const std::filesystem::path& path) {
  if (!Project().EnsureProjectOf(path)) return false;
  // The reader's own message for a file that does not open is replaced by the document's.
  RecordingPrompter quiet;
  ImportData data;
  ImportFileHeader header;
  ReadError error;
  if (!ReadImportFile(path, data, quiet, &header, &error)) {
    if (!quiet.Entries().empty()) {
      Prompt().Message(kMessages.open, quiet.LastDetail());
    } else {
      Prompt().Message(kMessages.read, ReadErrorDetail(path, error));
    }
    return false;
  }
  data_ = std::move(data);
  SetTitle(header.name.empty() ? path.stem().string() : header.name);
  SetPathName(path);
  return true;
}

bool CImportDoc::OnSaveDocument(const std::filesystem::path& path) {
  if (!WriteImportFile(path, data_, Name(), Project().ParentOf(Name()))) {
    Prompt().Message(kMessages.write, path.string());
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

QWidget* CImportDoc::CreateView(QWidget* parent) {
  return new CImportView(this, parent);
}

}  // namespace tervalon::gui
