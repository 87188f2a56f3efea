// The main window around its documents' windows: where new windows open, the Window menu with
// Cascade and Tile, the title, the magnification pane, the standard undo and redo keys, and the
// help window closing with the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <algorithm>

#include "core/demo/demo_survey.h"
#include "gui/app/child_frame.h"
#include "gui/app/help.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_view.h"
#include "gui/model/tervalon_doc.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

using test::GuiTest;

class FrameWindowsTest : public GuiTest {
 protected:
  // The demonstration survey, opened.
  void OpenDemo() {
    RecordingPrompter quiet;
    std::string error;
    ASSERT_TRUE(WriteDemoSurvey(DataDir(), "Demo", quiet, error)) << error;
    Start({QString::fromStdString((DataDir() / "Demo" / "Demo.spr").string())});
    Frame().resize(1280, 840);
    QCoreApplication::processEvents();
  }
  QRect Workspace() { return Frame().MdiArea()->viewport()->rect(); }
  QList<QMdiSubWindow*> Windows() { return Frame().MdiArea()->subWindowList(QMdiArea::CreationOrder); }
  // The Window menu's entries as "text" with " (checked)" for a checked one.
  QStringList WindowEntries() {
    emit Frame().WindowMenu()->aboutToShow();
    QStringList out;
    for (QAction* a : Frame().WindowMenu()->actions())
      if (!a->isSeparator()) out << a->text() + (a->isChecked() ? " (checked)" : "");
    return out;
  }
  QAction* WindowEntry(const QString& text) {
    for (QAction* a : Frame().WindowMenu()->actions())
      if (a->text() == text) return a;
    return nullptr;
  }
};

TEST_F(FrameWindowsTest, LaterWindowsOpenCascadedInsideTheWorkspace) {
  OpenDemo();
  for (const char* item : {"Mag01", "ResMapView", "MagMap", "Res01"}) Frame().OpenItem(item);
  const QList<QMdiSubWindow*> windows = Windows();
  ASSERT_EQ(windows.size(), 4);
  for (QMdiSubWindow* w : windows)
    EXPECT_TRUE(Workspace().contains(w->geometry()))
        << w->windowTitle().toStdString() << " at " << w->geometry().x() << "," << w->geometry().y() << " size "
        << w->width() << "x" << w->height() << " in " << Workspace().width() << "x" << Workspace().height();
  // Each one a step down and right of the one before, with the title bar of that one in sight.
  for (int i = 1; i < windows.size(); ++i) {
    const QPoint step = windows[i]->pos() - windows[i - 1]->pos();
    EXPECT_GT(step.x(), 0) << i;
    EXPECT_GT(step.y(), 0) << i;
    EXPECT_EQ(step.x(), step.y()) << i;
  }
  EXPECT_EQ(windows[0]->pos(), QPoint(0, 0));
}

TEST_F(FrameWindowsTest, CascadeStartsAgainAtTheTopLeftWhenTheNextWouldLeaveTheWorkspace) {
  OpenDemo();
  Frame().resize(900, 700);  // a workspace only a little larger than one window
  QCoreApplication::processEvents();
  for (const char* item : {"Mag01", "Mag02", "Mag03", "Mag04", "Mag05", "Mag06", "Res01", "Res02"})
    Frame().OpenItem(item);
  for (QMdiSubWindow* w : Windows()) EXPECT_TRUE(Workspace().contains(w->geometry())) << w->windowTitle().toStdString();
}

TEST_F(FrameWindowsTest, WindowMenuListsTheWindowsAndCascadesAndTilesThem) {
  OpenDemo();
  EXPECT_EQ(WindowEntries(), (QStringList{"&Cascade", "&Tile", "Ne&xt Window", "Pre&vious Window"}));
  EXPECT_FALSE(Frame().Action("Cascade")->isEnabled());
  for (const char* item : {"Mag01", "ResMapView", "MagMap"}) Frame().OpenItem(item);
  EXPECT_EQ(WindowEntries(), (QStringList{"&Cascade", "&Tile", "Ne&xt Window", "Pre&vious Window", "&1 Mag01",
                                          "&2 ResMapView", "&3 MagMap (checked)"}));

  // Choosing an entry brings its window to the front.
  WindowEntry("&1 Mag01")->trigger();
  ASSERT_NE(Frame().ActiveDocument(), nullptr);
  EXPECT_EQ(Frame().ActiveDocument()->Name(), "Mag01");
  EXPECT_EQ(WindowEntries().mid(4), (QStringList{"&1 Mag01 (checked)", "&2 ResMapView", "&3 MagMap"}));

  // Tile: side by side, no overlaps, all inside.
  ASSERT_TRUE(Frame().Action("Tile")->isEnabled());
  Frame().Action("Tile")->trigger();
  const QList<QMdiSubWindow*> windows = Windows();
  for (QMdiSubWindow* a : windows) {
    EXPECT_TRUE(Workspace().contains(a->geometry()));
    for (QMdiSubWindow* b : windows) {
      if (a != b) {
        EXPECT_FALSE(a->geometry().intersects(b->geometry()));
      }
    }
  }
  // Cascade: one above the other, each a step down and right of the one behind it, each as large
  // as the workspace leaves room for (not shrunk to a few cells), all inside.
  Frame().Action("Cascade")->trigger();
  QList<QPoint> corners;
  for (QMdiSubWindow* w : windows) {
    corners << w->pos();
    EXPECT_TRUE(Workspace().contains(w->geometry()));
    EXPECT_GE(w->width(), Workspace().width() / 2);
    EXPECT_GE(w->height(), Workspace().height() / 2);
  }
  std::sort(corners.begin(), corners.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
  for (int i = 1; i < corners.size(); ++i) {
    EXPECT_GT(corners[i].x(), corners[i - 1].x());
    EXPECT_GT(corners[i].y(), corners[i - 1].y());
  }
  // The window in front stays in front, on top of the cascade.
  EXPECT_EQ(Frame().MdiArea()->subWindowList(QMdiArea::StackingOrder).back(), Frame().MdiArea()->activeSubWindow());

  // A closed window leaves the list.
  Frame().MdiArea()->setActiveSubWindow(windows[1]);
  windows[1]->close();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  const QStringList left = WindowEntries().mid(4);
  ASSERT_EQ(left.size(), 2);
  EXPECT_TRUE(left[0].startsWith("&1 Mag01"));
  EXPECT_TRUE(left[1].startsWith("&2 MagMap"));
}

TEST_F(FrameWindowsTest, TitleShowsTheProjectOnceAlsoWithAMaximizedWindow) {
  Start();
  EXPECT_EQ(Frame().windowTitle(), "Tervalon");
  Frame().close();
  OpenDemo();
  EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Demo \u2014 Tervalon"));
  Frame().OpenItem("Mag01");
  Frame().ActiveDocument()->Frame()->showMaximized();
  QCoreApplication::processEvents();
  Frame().UpdateCommands();
  Frame().OpenItem("ResMapView");
  Frame().UpdateCommands();
  QCoreApplication::processEvents();
  // The maximized window's title goes before the program's name, so that the platform (which
  // appends the application's name to a title not ending with it) does not add it a second time.
  const QString title = Frame().windowTitle();
  EXPECT_EQ(title.count("Demo"), 1) << title.toStdString();
  EXPECT_EQ(title.count("Tervalon"), 1) << title.toStdString();
  EXPECT_TRUE(title.startsWith(QStringLiteral("Demo - [ResMapView"))) << title.toStdString();
  EXPECT_TRUE(title.endsWith(QStringLiteral(" \u2014 Tervalon"))) << title.toStdString();
  // Back to normal size, the title is the project's again.
  Frame().ActiveDocument()->Frame()->showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Demo \u2014 Tervalon"));

  prompter.Expect("Project has changed, save now?", Answer::No);  // the demo's view settle on first show
  Frame().Project().SetModified();
  ASSERT_TRUE(Frame().CloseProject());
  EXPECT_EQ(Frame().windowTitle(), "Tervalon");
}

TEST_F(FrameWindowsTest, StatusBarShowsTheMagnificationOfTheViewInFront) {
  OpenDemo();
  EXPECT_FALSE(Frame().MagnificationPane()->isVisible());
  Frame().OpenItem("MagMapView");  // magnification 2
  auto* doc = qobject_cast<CViewDoc*>(Frame().ActiveDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(Frame().MagnificationPane()->isVisible());
  EXPECT_EQ(Frame().MagnificationPane()->text(), "Magnification 2");
  Frame().Action("Increase Image Magnification")->trigger();
  EXPECT_EQ(Frame().MagnificationPane()->text(), "Magnification 3");
  Frame().Action("Undo")->trigger();
  EXPECT_EQ(Frame().MagnificationPane()->text(), "Magnification 2");
  // A spreadsheet in front has no magnification.
  Frame().OpenItem("Mag01");
  EXPECT_FALSE(Frame().MagnificationPane()->isVisible());
  Frame().OpenItem("MagMapView");
  EXPECT_EQ(Frame().MagnificationPane()->text(), "Magnification 2");
}

TEST_F(FrameWindowsTest, UndoAndRedoAnswerTheStandardKeysAsWell) {
  OpenDemo();
  Frame().OpenItem("MagMapView");
  const struct {
    const char* command;
    QList<QKeySequence> keys;
  } cases[] = {
      {"Undo", {QKeySequence("Alt+Backspace"), QKeySequence("Ctrl+Z")}},
      {"Redo", {QKeySequence("Ctrl+Backspace"), QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}},
  };
  for (const auto& c : cases) {
    QAction* a = Frame().Action(c.command);
    ASSERT_NE(a, nullptr) << c.command;
    EXPECT_EQ(a->shortcuts(), c.keys) << c.command;
    EXPECT_EQ(a->shortcut(), c.keys.front()) << c.command;  // the menu shows the program's own key
  }

  // The keys work: Ctrl+Z undoes a magnification step, Ctrl+Y redoes it.
  auto* doc = qobject_cast<CViewDoc*>(Frame().ActiveDocument());
  ASSERT_NE(doc, nullptr);
  Frame().activateWindow();
  QWidget* view = doc->Frame()->widget();
  view->setFocus();
  const int cell = doc->Settings().cell_size;
  Frame().Action("Increase Image Magnification")->trigger();
  ASSERT_EQ(doc->Settings().cell_size, cell + 1);
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc->Settings().cell_size, cell);
  QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(doc->Settings().cell_size, cell + 1);
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // nothing left to redo
  EXPECT_EQ(doc->Settings().cell_size, cell + 1);
}

TEST_F(FrameWindowsTest, ClosingTheMainWindowClosesTheHelpWindow) {
  OpenDemo();
  ShowHelp("tervmain", &Frame());
  auto visible_help = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == "Tervalon Help" && w->isVisible()) return true;
    return false;
  };
  ASSERT_TRUE(visible_help());
  ASSERT_TRUE(Frame().close());
  EXPECT_FALSE(visible_help());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->windowTitle(), "Tervalon Help");
  EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

TEST_F(FrameWindowsTest, ARefusedCloseKeepsTheHelpWindow) {
  OpenDemo();
  ShowHelp("tervmain", &Frame());
  Frame().Project().SetModified();
  prompter.Expect("Project has changed, save now?", Answer::Cancel);
  EXPECT_FALSE(Frame().close());
  bool shown = false;
  for (QWidget* w : QApplication::topLevelWidgets())
    shown = shown || (w->windowTitle() == "Tervalon Help" && w->isVisible());
  EXPECT_TRUE(shown);
  CloseHelp();
  Frame().Project().SetModified(false);
}

}  // namespace
}  // namespace tervalon::gui
