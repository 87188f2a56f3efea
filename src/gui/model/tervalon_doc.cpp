#include "gui/model/tervalon_doc.h"

#include "core/model/project_file.h"
#include "gui/app/main_frame.h"
#include "gui/app/tervalon_app.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

CTervalonDoc::CTervalonDoc(int type) : type_(type) {}

CTervalonDoc::~CTervalonDoc() = default;

void CTervalonDoc::SetTitle(std::string name) {
  name_ = std::move(name);
  emit TitleChanged();
}

void CTervalonDoc::SetModifiedFlag(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  emit ModifiedChanged(modified);
}

bool CTervalonDoc::DoSave() {
  return OnSaveDocument(path_);
}

bool CTervalonDoc::SaveModified() {
  if (!modified_) return true;
  switch (Prompt().AskYesNoCancel("Save changes to " + name_ + "?")) {
    case Answer::Cancel:
      return false;
    case Answer::Yes:
      return DoSave();
    default:
      return true;
  }
}

ProjectFile& CTervalonDoc::Project() const {
  return CTervalonApp::Instance()->Frame()->Project();
}

Prompter& CTervalonDoc::Prompt() const {
  return AppPrompter();
}

}  // namespace tervalon::gui
