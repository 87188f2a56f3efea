#pragma once
// The main window: a multi-document area that holds the documents' windows.

#include <QMainWindow>

class QMdiArea;

namespace tervalon::gui {

class CMainFrame : public QMainWindow {
  Q_OBJECT
public:
  explicit CMainFrame(QWidget* parent = nullptr);

  QMdiArea* MdiArea() const { return mdi_; }

private:
  QMdiArea* mdi_;
};

}  // namespace tervalon::gui
