#include "gui/app/main_frame.h"

#include <QMdiArea>

namespace tervalon::gui {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
  setWindowTitle("Tervalon");
  setCentralWidget(mdi_);
  resize(1200, 800);
}

}  // namespace tervalon::gui
