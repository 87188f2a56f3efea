/*
 * Fills one ImportData, either by downloading from an instrument or by reading a file, and writes
 * it back out. A new document goes from the dialog's answers through a computed range and a
 * download job into data_, and only a download that finished and is to be kept reaches
 * StoreDownload, which enters it in the project and saves it. Opening reads into locals first and
 * moves them into the document on success. Failed reads and writes are shown through the
 * document's prompter with the titles in kMessages.
 */
#include "gui/imports/import_doc.h"

#include "core/imports/download/download.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/platform/prompter.h"
#include "core/platform/serial_ports.h"
#include "gui/imports/import_commands.h"
#include "gui/imports/import_progress_dlg.h"
#include "gui/imports/import_view.h"
#include "gui/imports/meter_import_dlg.h"
#include "gui/model/doc_context.h"

namespace tervalon::gui {

namespace {
const DocMessages kMessages{"Error reading Import File", "Error Opening Import File", "Error Writing To Import File"};
}  // namespace

bool ReadImportReporting(const std::filesystem::path& path, ImportData& data, ImportFileHeader* header,
                         Prompter& prompter, std::string_view open_message, std::string_view read_message) {
  RecordingPrompter quiet;  // the reader's own words give way to the caller's
  ReadError error;
  if (ReadImportFile(path, data, quiet, header, &error)) return true;
  // Something recorded means the reader put the trouble in its own words: its last detail goes
  // under the open message. With nothing recorded, the cause comes from the ReadError and goes
  // under the read message.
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
  ProjectFile& project = Project();
  if (!project.IsOpen()) return false;
  CMeterImportDlg dlg(project, DialogParent());
  if (dlg.exec() != QDialog::Accepted) return false;
  const MeterImportResult& result = dlg.Result();

  DownloadJob job;
  job.settings = result.instrument;
  job.range = ComputeDownloadRange(result.instrument, result.quantity, result.count, result.start);
  if (!job.range.valid) return false;
  SetTitle(result.name);
  SetPathName(project.DocumentPath(result.name, kImport));
  if (!PrepareDownloadImport(data_, job.settings, job.range)) return false;
  // The worker fills data_ of this document directly; Run joins it before returning, so nothing
  // below races with it.
  job.data = &data_;
  const std::vector<std::string> found = ListSerialDevices();
  // Without a context there is no settings store, and the ports come from the defaults for the
  // devices found.
  SettingsStore* store = Context() ? Context()->Settings() : nullptr;
  job.devices = store ? LoadComPortDevices(*store, found) : DefaultComPortDevices(found);

  DownloadState state;
  if (CImportProgressDlg::Run(DialogParent(), job, state, Prompt()) != DownloadStatus::kFinished) return false;
  // A line that failed half way leaves part of what was asked for: stored only if the user says so.
  if (!KeepAfterLineFailure(state.LineFailure(), Prompt())) return false;
  return StoreDownload(result);
}

bool CImportDoc::StoreDownload(const MeterImportResult& result) {
  ProjectFile& project = Project();
  const InstrumentRecord& defaults = project.Options().GridDefaults();
  project.AddEntry(kImport, Name(), PathName(), {}, static_cast<int16_t>(defaults.default_grid_width),
                   static_cast<int16_t>(defaults.default_grid_height), 0, 0);
  if (!OnSaveDocument(PathName())) {
    project.RemoveEntry(Name());  // no entry without its file
    return false;
  }
  if (Context()) Context()->ProjectChanged();
  if (result.split) {
    // The grids are made as "Create Data Grids" makes them; the import stays whatever the split does.
    if (const DocList* entry = project.FindEntry(Name())) {
      // A copy, so the split does not lean on a pointer into the project it is given to change.
      const DocList import_entry = *entry;
      SplitImportIntoGrids(project, import_entry, result.prefix, Prompt(), DialogParent());
    }
  }
  return true;
}

bool CImportDoc::OnOpenDocument(const std::filesystem::path& path) {
  if (!Project().EnsureProjectOf(path)) return false;
  ImportData data;
  ImportFileHeader header;
  if (!ReadImportReporting(path, data, &header, Prompt(), kMessages.open, kMessages.read)) return false;
  data_ = std::move(data);
  // A file that stores no name is titled after its path: "north.sim" becomes "north".
  SetTitle(header.name.empty() ? path.stem().string() : header.name);
  SetPathName(path);
  return true;
}

bool CImportDoc::OnSaveDocument(const std::filesystem::path& path) {
  if (!WriteImportFile(path, data_, Name(), Project().ParentOf(Name()))) {
    Prompt().Message(kMessages.write, path.string());
    return false;
  }
  // Reached only after a successful write; a failed save leaves the flag as it was.
  SetModifiedFlag(false);
  return true;
}

QWidget* CImportDoc::CreateView(QWidget* parent) {
  return new CImportView(this, parent);
}

}  // namespace tervalon::gui
