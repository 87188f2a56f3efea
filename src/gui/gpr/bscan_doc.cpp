#include "gui/gpr/bscan_doc.h"

#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/gpr/bscan_view.h"

namespace tervalon::gui {

namespace {
const DocMessages kMessages{kBScanReadMessage.data(), kBScanOpenMessage.data(), kBScanWriteMessage.data()};
}  // namespace

GPRBScanDoc::GPRBScanDoc() : CTervalonDoc(kBScan) {}

const DocMessages& GPRBScanDoc::Messages() const {
  return kMessages;
}

bool GPRBScanDoc::OnNewDocument(const std::string& /*source*/) {
  Prompt().Message(kBScanNewMessage);
  return false;
}

bool GPRBScanDoc::OnOpenDocument(const std::filesystem::path& path) {
  BScanFile read;
  // OpenBScanFile shows the messages the failures have (some fail without one).
  if (OpenBScanFile(Project(), path, read, Prompt()) != BScanReadResult::Ok) return false;
  file_ = std::move(read);
  sets_.Clear();
  picture_ = {};
  shown_ = false;
  SetTitle(file_.name);
  SetPathName(path);
  return true;
}

bool GPRBScanDoc::OnSaveDocument(const std::filesystem::path& path) {
  file_.name = Name();
  std::string cause;
  if (!file_.Write(path, Project().ParentOf(Name()), &cause)) {
    Prompt().Message(kBScanWriteMessage, path.string() + ": " + cause);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

QWidget* GPRBScanDoc::CreateView(QWidget* parent) {
  return new GPRBScanView(this, parent);
}

void GPRBScanDoc::EnsureShown() {
  if (shown_) return;
  shown_ = true;
  // A record without an active channel gets NORMAL with its default bounds here. That is not a
  // change of the user's: reopening the unsaved file gives the same picture, so the document is
  // not marked modified for it.
  ProcessBScan(file_.bscan, file_.display, sets_, false);
  Recompose();
}

void GPRBScanDoc::BuildAllDataSets() {
  ProcessBScan(file_.bscan, file_.display, sets_, true);
}

void GPRBScanDoc::ApplyDisplay(const GPRBScanDisplay& display) {
  file_.display = display;
  SetModifiedFlag(true);
  ProcessBScan(file_.bscan, file_.display, sets_, false);
  Recompose();
}

void GPRBScanDoc::Recompose() {
  ComposePicture(file_.bscan, file_.display, sets_, picture_);
  emit ContentChanged();
}

}  // namespace tervalon::gui
