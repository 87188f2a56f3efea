// GUI tests run against a real QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setOrganizationName("Tervalon");
  app.setApplicationName("Tervalon");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
