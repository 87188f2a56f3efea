/*
 * Ties one MDI subwindow to one document and lets either side end the pairing. A close by the user
 * goes through closeEvent, which offers to save and then has the document's template close it.
 * Detach clears doc_ first, so the same closeEvent accepts without questions. A null doc_
 * therefore means that the window has let go of its document.
 */
#include "gui/app/child_frame.h"

#include <QCloseEvent>

#include "core/app/project_tree.h"
#include "gui/app/doc_template.h"
#include "gui/app/project_bar.h"
#include "gui/model/tervalon_doc.h"

namespace tervalon::gui {

CChildFrame::CChildFrame(CTervalonDoc* doc, QWidget* parent) : QMdiSubWindow(parent), doc_(doc) {
  setAttribute(Qt::WA_DeleteOnClose);
  doc->SetFrame(this);
  setWidget(doc->CreateView(this));
  if (const SectionInfo* section = SectionOf(doc->Type())) setWindowIcon(CProjectBar::ImageIcon(section->image));
  connect(doc, &CTervalonDoc::TitleChanged, this, &CChildFrame::UpdateCaption);
  connect(doc, &CTervalonDoc::ModifiedChanged, this, &CChildFrame::UpdateCaption);
  UpdateCaption();
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::UpdateCaption() {
  if (!doc_) return;
  // Qt shows its modified mark where "[*]" stands; setWindowModified needs this placeholder in the
  // title.
  setWindowTitle(doc_->Title() + "[*]");
  setWindowModified(doc_->IsModified());
}

void CChildFrame::Detach() {
  doc_ = nullptr;
  close();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  if (!doc_) {
    event->accept();
    return;
  }
  if (!doc_->SaveModified()) {
    event->ignore();
    return;
  }
  event->accept();
  CTervalonDoc* doc = doc_;
  // Cleared before the document is closed, so that a call coming back into this window meanwhile
  // finds no document to save or close a second time.
  doc_ = nullptr;
  doc->SetFrame(nullptr);
  doc->Template()->CloseDocument(doc);
}

}  // namespace tervalon::gui
