/*
 * Holds a channel file's record and keeps the document's grid in step with it. Creating and
 * opening work on a local record that replaces file_ only on success, so a failure leaves the
 * document as it was. Opening and SetChannels both end in Rebuild, which fills the grid and emits
 * ContentChanged; a magnification step emits the signal alone, since the composite does not depend
 * on the cell size.
 */
#include "gui/gpr/channel_doc.h"

#include "core/display/view_layout.h"
#include "core/gpr/channel_composite.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/platform/prompter.h"
#include "gui/app/dialogs/new_file_dlg.h"
#include "gui/gpr/channel_view.h"

namespace tervalon::gui {

namespace {
const DocMessages kMessages{kChannelReadMessage.data(), kChannelOpenMessage.data(), kChannelWriteMessage.data()};
}  // namespace

CChannelDoc::CChannelDoc() : CTervalonDoc(kChannel) {}

const DocMessages& CChannelDoc::Messages() const {
  return kMessages;
}

bool CChannelDoc::OnNewDocument(const std::string& /*source*/) {
  // The dialog and the file creation below both need the project, which comes with the context.
  if (!Context()) return false;
  CNewFileDlg dlg(Project(), QString(), CNewFileDlg::Mode::New, DialogParent());
  if (dlg.exec() != QDialog::Accepted) return false;
  ChannelFile file;
  if (const ChannelCreateResult r = CreateChannelFile(Project(), dlg.Name(), file); r != ChannelCreateResult::Ok) {
    // A result whose message is empty fails silently.
    if (const std::string_view message = ChannelCreateMessage(r); !message.empty()) Prompt().Message(message);
    return false;
  }
  file_ = std::move(file);
  SetTitle(file_.name);
  SetPathName(Project().DocumentPath(file_.name, kChannel));
  return true;
}

bool CChannelDoc::OnOpenDocument(const std::filesystem::path& path) {
  ChannelFile file;
  ReadError error;
  const ChannelReadResult r = OpenChannelFile(Project(), path, file, &error);
  if (r != ChannelReadResult::Ok) {
    if (const std::string_view message = ChannelReadMessage(r); !message.empty())
      Prompt().Message(message, ReadErrorDetail(path, error));
    return false;
  }
  file_ = std::move(file);
  SetTitle(file_.name);
  SetPathName(path);
  // Comes last, so that whoever answers ContentChanged finds the new record, title and path in
  // place.
  Rebuild();
  return true;
}

bool CChannelDoc::OnSaveDocument(const std::filesystem::path& path) {
  // The record takes the document's present name before it is written, as that may differ from the
  // name it was read with.
  file_.name = Name();
  if (!file_.Write(path, Project().ParentOf(Name()))) {
    Prompt().Message(kMessages.write);
    // The modified flag stays as it was, so the unsaved changes still count as unsaved.
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

QWidget* CChannelDoc::CreateView(QWidget* parent) {
  return new CChannelView(this, parent);
}

bool CChannelDoc::CanIncreaseMagnification() const {
  return file_.cell_size < kMaxCellSize;
}

bool CChannelDoc::CanDecreaseMagnification() const {
  return file_.cell_size > kMinCellSize;
}

bool CChannelDoc::StepMagnification(int step) {
  // Only the sign of the step counts: +5 raises the size by one, and 0 is treated as a step down.
  if (step > 0 ? !CanIncreaseMagnification() : !CanDecreaseMagnification()) return false;
  file_.cell_size = static_cast<int16_t>(file_.cell_size + (step > 0 ? 1 : -1));
  emit ContentChanged();
  return true;
}

void CChannelDoc::SetChannels(const ChannelSet& channels, int invalid_index) {
  file_.channels = channels;
  file_.invalid_index = static_cast<int16_t>(invalid_index);
  SetModifiedFlag(true);
  Rebuild();
}

void CChannelDoc::Rebuild() {
  // Leaves the modified flag alone, so opening a file does not mark it changed; SetChannels sets
  // the flag itself.
  RebuildChannelComposite(Project(), file_.channels, file_.invalid_index, Grid(), Prompt());
  emit ContentChanged();
}

}  // namespace tervalon::gui
