#pragma once
// The application object: owns the main window for the whole run.

#include <QApplication>
#include <memory>

namespace tervalon::gui {

class CMainFrame;

class CTervalonApp : public QApplication {
  Q_OBJECT
public:
  CTervalonApp(int& argc, char** argv);
  ~CTervalonApp() override;

  // Creates and shows the main window. False ends the program.
  bool InitInstance();
  CMainFrame* MainFrame() const { return frame_.get(); }

private:
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace tervalon::gui
