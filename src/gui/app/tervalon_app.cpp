#include "gui/app/tervalon_app.h"

#include "gui/app/main_frame.h"

namespace tervalon::gui {

CTervalonApp::CTervalonApp(int& argc, char** argv) : QApplication(argc, argv) {
  setOrganizationName("Tervalon");
  setApplicationName("Tervalon");
  setApplicationDisplayName("Tervalon");
}

CTervalonApp::~CTervalonApp() = default;

bool CTervalonApp::InitInstance() {
  frame_ = std::make_unique<CMainFrame>();
  frame_->show();
  return true;
}

}  // namespace tervalon::gui
