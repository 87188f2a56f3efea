#include <gtest/gtest.h>

#include <QMdiArea>

#include "gui/app/main_frame.h"

namespace tervalon::gui {

TEST(MainFrame, StartsTitledTervalonWithNoDocument) {
  CMainFrame frame;
  EXPECT_EQ(frame.windowTitle(), "Tervalon");
  EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
}

}  // namespace tervalon::gui
