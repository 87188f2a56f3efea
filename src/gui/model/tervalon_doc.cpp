/*
 * Holds what documents have in common: the name, the path, the modified flag and the way to the
 * program around them. Most requests go through the context and fall back to a default without
 * one, but Project() needs a context.
 */
#include "gui/model/tervalon_doc.h"

#include <cassert>

#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "gui/model/doc_context.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

CTervalonDoc::CTervalonDoc(int type) : type_(type) {}

CTervalonDoc::~CTervalonDoc() = default;

void CTervalonDoc::SetTitle(std::string name) {
  name_ = std::move(name);
  emit TitleChanged();
}

void CTervalonDoc::SetModifiedFlag(bool modified) {
  // Only a real change is announced, so repeated edits do not repeat the signal.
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
    // No lets the caller go on without saving.
    default:
      return true;
  }
}

ProjectFile& CTervalonDoc::Project() const {
  assert(context_ && "a document that uses its project is made by its template");
  return context_->Project();
}

Prompter& CTervalonDoc::Prompt() const {
  return context_ ? context_->Prompt() : AppPrompter();
}

QWidget* CTervalonDoc::DialogParent() const {
  return context_ ? context_->DialogParent() : nullptr;
}

const OptionsBlock& CTervalonDoc::AppOptions() const {
  // Built once and kept, so the returned reference stays valid.
  static const OptionsBlock kDefaults;
  return context_ ? context_->AppOptions() : kDefaults;
}

}  // namespace tervalon::gui
