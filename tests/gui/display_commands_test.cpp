#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMenuBar>

#include "core/demo/demo_survey.h"
#include "gui/app/child_frame.h"
#include "gui/display/view_doc.h"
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
  doc->Frame()->close();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Frame().UpdateCommands();
  EXPECT_FALSE(Frame().Action("Next Display Type")->isEnabled());
}

}  // namespace
}  // namespace tervalon::gui
