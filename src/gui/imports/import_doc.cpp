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

bool ReadImportReporting(const std::filesystem::path& path, ImportData& data, ImportFileHeader* header,
                         Prompter& prompter, std::string_view open_message, std::string_view read_message) {
  RecordingPrompter quiet;  // the reader's own words give way to the caller's
  ReadError error;
  if (ReadImportFile(path, data, quiet, header, &error)) return true;
  if (!quiet.Entries().empty()) {
    prompter.Message(open_message, quiet.LastDetail());
  } else {
    prompter.Message(read_message, ReadErrorDetail(path, error));
  }
  return false;
}

CImportDoc::CImportDoc() : CTervalonDoc(kImport) {}

const DocMessages& CImportDoc::Messages() const {
  return kMessages;
}

bool CImportDoc::OnNewDocument(const std::string& /*source*/) {
  return false;
}

bool CImportDoc::OnOpenDocument(const std::filesystem::path& path) {
  if (!Project().EnsureProjectOf(path)) return false;
  ImportData data;
  ImportFileHeader header;
  if (!ReadImportReporting(path, data, &header, Prompt(), kMessages.open, kMessages.read)) return false;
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
