// The desktop program: a QApplication, then the application object that does the start-up.
#include <QApplication>
#include <QStandardPaths>

#include "core/app/data_directory.h"
#include "gui/app/tervalon_app.h"
#include "gui/platform/qt_settings_store.h"

// The store is made before the application object and so outlives it, as locals are destroyed in
// reverse order. A failed InitInstance ends the program with code 1 before the event loop starts.
int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QApplication::setOrganizationName("Tervalon");
  QApplication::setApplicationName("Tervalon");
  QApplication::setApplicationDisplayName("Tervalon");

  tervalon::gui::QtSettingsStore store;
  const auto documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  const auto home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
  tervalon::gui::CTervalonApp app(store, tervalon::FallbackDataDirectory(documents, home));
  QStringList args = QApplication::arguments();
  // The first argument is the program's own name.
  args.removeFirst();
  if (!app.InitInstance(args)) return 1;
  const int rc = QApplication::exec();
  // Writes pending settings to the file before the program returns.
  store.Sync();
  return rc;
}
