#pragma once
// The window of one document inside the main frame. Closing it asks to save a changed document
// and then destroys the document.

#include <QMdiSubWindow>

namespace tervalon::gui {

class CTervalonDoc;

class CChildFrame : public QMdiSubWindow {
  Q_OBJECT
 public:
  CChildFrame(CTervalonDoc* doc, QWidget* parent = nullptr);
  ~CChildFrame() override;

  CTervalonDoc* Document() const { return doc_; }
  QWidget* View() const { return widget(); }
  // The document is going away without this window's help: close the window without questions.
  void Detach();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void UpdateCaption();
  CTervalonDoc* doc_;
};

}  // namespace tervalon::gui
