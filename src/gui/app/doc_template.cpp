/*
 * Takes a document from creation to deletion. Opening and creating both start in Make and, once
 * the document has its content, end in Adopt, which lists it, gives it a window and tells the
 * other documents. CloseDocument undoes this.
 */
#include "gui/app/doc_template.h"

#include <algorithm>

#include "gui/app/child_frame.h"
#include "gui/app/main_frame.h"
#include "gui/model/doc_context.h"
#include "gui/model/tervalon_doc.h"

namespace tervalon::gui {

CTervalonDoc* CDocTemplate::Adopt(CMainFrame& frame, std::unique_ptr<CTervalonDoc> doc) {
  // The raw pointer is taken before the move, which leaves doc empty.
  doc->SetTemplate(this);
  CTervalonDoc* raw = doc.get();
  docs_.push_back(std::move(doc));
  frame.AddChildFrame(raw);
  for (CTervalonDoc* other : context_.OpenDocuments())
    if (other != raw) other->DocumentOpened(*raw);
  return raw;
}

std::unique_ptr<CTervalonDoc> CDocTemplate::Make() {
  std::unique_ptr<CTervalonDoc> doc = factory_();
  doc->SetContext(&context_);
  return doc;
}

CTervalonDoc* CDocTemplate::OpenDocumentFile(CMainFrame& frame, const std::filesystem::path& path) {
  std::unique_ptr<CTervalonDoc> doc = Make();
  // On failure the unique_ptr destroys the document, which has no window and is not listed yet.
  if (!doc->OnOpenDocument(path)) return nullptr;
  doc->SetPathName(path);
  doc->SetModifiedFlag(false);
  return Adopt(frame, std::move(doc));
}

CTervalonDoc* CDocTemplate::NewDocument(CMainFrame& frame, const std::string& source) {
  std::unique_ptr<CTervalonDoc> doc = Make();
  if (!doc->OnNewDocument(source)) return nullptr;
  return Adopt(frame, std::move(doc));
}

void CDocTemplate::CloseDocument(CTervalonDoc* doc) {
  auto it = std::find_if(docs_.begin(), docs_.end(), [doc](const auto& d) { return d.get() == doc; });
  if (it == docs_.end()) return;
  // Released before the erase, so erasing the entry does not delete the document while its window
  // still needs it.
  CTervalonDoc* owned = it->release();
  docs_.erase(it);
  if (CChildFrame* f = owned->Frame()) {
    owned->SetFrame(nullptr);
    f->Detach();
  }
  // Deleted after the window (whose deletion was queued first), so no view outlives its document.
  owned->deleteLater();
}

}  // namespace tervalon::gui
