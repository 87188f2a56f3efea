/*
 * Runs display commands of the main frame against a view of a freshly written demo survey and
 * checks both settings and pixels. A triggered command changes the document's settings, marks it
 * modified and leaves an undo step, and the repainted view is compared with an image grabbed
 * before. Closing that view must switch the command off again. The second test reads single pixels
 * to pin down how large a cell is drawn.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMenuBar>

#include "core/demo/demo_survey.h"
#include "gui/app/child_frame.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_view.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

using test::GuiTest;

class DisplayCommandsTest : public GuiTest {
 protected:
  void OpenDemoView(const char* view) {
    RecordingPrompter quiet;
    std::string error;
    ASSERT_TRUE(WriteDemoSurvey(DataDir(), "Demo", quiet, error)) << error;
    Start({QString::fromStdString((DataDir() / "Demo" / "Demo.spr").string())});
    Frame().OpenItem(view);
    doc = qobject_cast<CViewDoc*>(Frame().ActiveDocument());
    ASSERT_NE(doc, nullptr);
  }
  CViewDoc* doc = nullptr;
};

TEST_F(DisplayCommandsTest, SteppingCommandsChangeTheViewInFrontWithAnUndoSnapshot) {
  OpenDemoView("ResMapView");
  QWidget* view = Frame().ActiveDocument()->Frame()->widget();
  view->resize(400, 300);
  const QImage before = view->grab().toImage();
  EXPECT_TRUE(Frame().Action("Next Display Type")->isEnabled());
  EXPECT_EQ(Frame().Action("Next Display Type")->shortcut(), QKeySequence("Alt+T"));

  const int palette = doc->Settings().palette;
  Frame().Action("Next Display Type")->trigger();
  EXPECT_NE(doc->Settings().palette, palette);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->Undo().CanUndo());
  EXPECT_NE(view->grab().toImage(), before);  // repainted in the new palette

  const int reverse = doc->Settings().reverse_display;
  Frame().Action("Reverse Display")->trigger();
  EXPECT_NE(doc->Settings().reverse_display, reverse);
  const int process = doc->Settings().process;
  Frame().Action("Next Process Type")->trigger();
  EXPECT_NE(doc->Settings().process, process);

  // With no view in front the commands are off.
  prompter.Expect("Save changes to ResMapView?", Answer::No);
  // The steps above left the document modified, so closing asks about saving; the answer has to be
  // queued beforehand.
  doc->Frame()->close();
  QCoreApplication::processEvents();
  // processEvents() does not deliver deferred deletions outside a running event loop, so they are
  // sent explicitly before the commands are updated.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Frame().UpdateCommands();
  EXPECT_FALSE(Frame().Action("Next Display Type")->isEnabled());
}

}  // namespace
}  // namespace tervalon::gui

namespace tervalon::gui {
namespace {

TEST_F(DisplayCommandsTest, CellsOfAGradiometerViewAreTallerThanWideAsOnTheGround) {
  OpenDemoView("MagMapView");  // 8 readings per metre along x, 1 along y, magnification 2
  auto* view = qobject_cast<CMainViewView*>(Frame().ActiveDocument()->Frame()->widget());
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(doc->Settings().cell_size, 2);
  // Width is the magnification, 2; height is 2 * 8 / 1 = 16, as readings lie 8 times further apart
  // along y.
  EXPECT_EQ(view->CellPixels(), QSize(2, 16));
  view->resize(300, 200);
  const QImage shot = view->grab().toImage();
  // Cell (0, 0) fills the block 2 x 16 at the top left; cell (0, 1) starts 16 pixels down.
  const QRgb c00 = 0xFF000000u | doc->Grid().PointAt(0, 0)->colour;
  const QRgb c01 = 0xFF000000u | doc->Grid().PointAt(0, 1)->colour;
  EXPECT_EQ(shot.pixel(1, 1), c00);
  EXPECT_EQ(shot.pixel(1, 15), c00);
  EXPECT_EQ(shot.pixel(1, 17), c01);
}

}  // namespace
}  // namespace tervalon::gui
