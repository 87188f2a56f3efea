// The desktop program: parses nothing itself; the application object does the start-up.
#include "gui/app/tervalon_app.h"

int main(int argc, char** argv) {
  tervalon::gui::CTervalonApp app(argc, argv);
  if (!app.InitInstance()) return 1;
  return app.exec();
}
