// The main view window as the user works it: drawing with the display grid, ticks and the
// information block; selecting by dragging (plain, Shift, Ctrl) with the status text; measuring;
// copying to both clipboards and pasting to a new view; magnification by wheel and toolbar with
// undo and redo; the display commands and the information dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QTest>

#include "core/display/palette.h"
#include "core/display/view_doc_model.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "gui/app/child_frame.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/app/doc_template.h"
#include "gui/display/display_info_dlg.h"
#include "gui/display/main_view_doc.h"
#include "gui/display/view_view.h"
#include "support/grid_view_fixture.h"

namespace tervalon::gui {
namespace {

using test::GuiTest;

constexpr int kCell = 6;

class ViewInteractionTest : public test::GridViewTest {
 protected:
  // A project with a 60 x 40 grid at 1 x 1 reading x + 10 y and its main view at magnification 6,
  // display grid squares of 20 x 20 (not shown), no information block.
  void SetUp() override {
    MakeGridView(
        60, 40, 1, 1, kCell, [](int x, int y) { return x + 10 * y; }, QSize(500, 400));
  }
  void AcceptNewFile() {
    test::OnNextDialog([](QDialog* dlg) { dlg->accept(); });
  }
  QWidget* Port() { return view->viewport(); }
  // The centre of cell (x, y) with no display grid and no margin.
  static QPoint CellCentre(int x, int y) { return {x * kCell + kCell / 2, y * kCell + kCell / 2}; }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mousePress(Port(), Qt::LeftButton, keys, from);
    QTest::mouseMove(Port(), to);
    QTest::mouseRelease(Port(), Qt::LeftButton, keys, to);
  }
  void Wheel(int delta, Qt::KeyboardModifiers keys) {
    const QPointF at(50, 50);
    QWheelEvent e(at, Port()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, keys, Qt::NoScrollPhase,
                  false);
    QCoreApplication::sendEvent(Port(), &e);
  }
  QRgb Colour(int x, int y) { return 0xFF000000u | doc->Grid().PointAt(x, y)->colour; }
  // The whole view drawn as the window draws it.
  QImage Render() {
    const ViewLayout layout = view->Layout();
    const Extent e = layout.ScrollExtent();
    QImage image(e.width, e.height, QImage::Format_RGB32);
    QPainter p(&image);
    view->Draw(p, layout, image.rect());
    p.end();
    return image;
  }
  QAction* Act(const char* text) { return Frame().Action(text); }
};

TEST_F(ViewInteractionTest, DrawsDisplayGridGapsTicksAndTheInformationBlock) {
  app->Options().dist_tick = 1;
  app->Options().dist_tick_value = 0;  // ticks at the display grid's square boundaries
  doc->Settings().grid_active = 1;
  doc->Settings().grid_x_offset = 5;
  doc->Settings().info_on_screen = 1;
  const int u = ScreenUnitsPerMm(view);
  const int g = std::max(1, u / 2), m = 10 * g;
  ASSERT_EQ(view->Layout().Margin(), m);
  const QImage img = Render();
  auto x_of = [&](int i) { return m + g * ((i + 20 - 5) / 20) + i * kCell; };
  auto y_of = [&](int j) { return m + g * ((j + 20) / 20) + j * kCell; };
  const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
  // Cells in place, the first gap before column 5 (the offset), the next before column 25.
  EXPECT_EQ(img.pixel(x_of(0) + 1, y_of(0) + 1), Colour(0, 0));
  EXPECT_EQ(img.pixel(x_of(4) + kCell - 1, y_of(0) + 1), Colour(4, 0));
  EXPECT_EQ(img.pixel(x_of(4) + kCell, y_of(0) + 1), white);  // the gap
  EXPECT_EQ(x_of(5), x_of(4) + kCell + g);
  EXPECT_EQ(img.pixel(x_of(5), y_of(0) + 1), Colour(5, 0));
  EXPECT_EQ(img.pixel(x_of(24) + kCell, y_of(21) + 1), white);
  EXPECT_EQ(img.pixel(x_of(25), y_of(21) + 1), Colour(25, 21));
  EXPECT_EQ(img.pixel(x_of(3), y_of(19) + kCell), white);  // the gap between rows 19 and 20
  EXPECT_EQ(img.pixel(x_of(3), y_of(20)), Colour(3, 20));
  // A row tick at the top boundary in the left margin, none between boundaries.
  EXPECT_EQ(img.pixel(0, y_of(0)), black);
  EXPECT_EQ(img.pixel(m - 1, y_of(0)), black);
  EXPECT_EQ(img.pixel(0, y_of(1)), white);
  // The information block: separator 40 mm above the bottom, the first colour swatch, text ink.
  const int sep = img.height() - 40 * u;
  EXPECT_EQ(img.pixel(img.width() / 2, sep), black);
  EXPECT_EQ(img.pixel(110 * u + 1, sep + 5 * u + 1), 0xFF000000u | PaletteColour(doc->Settings().palette, 0, false));
  int ink = 0;
  for (int y = sep + 2 * u; y < sep + 8 * u; ++y)
    for (int x = u; x < 60 * u; ++x) ink += qGray(img.pixel(x, y)) < 128;
  EXPECT_GT(ink, 20);  // "Document: ..." is written there
  // The extent leaves room for the block: at least 192 mm wide and 50 mm more than the image.
  EXPECT_GE(img.width(), 192 * u);
  EXPECT_GE(img.height(), y_of(40) + m + 50 * u);
}

TEST_F(ViewInteractionTest, SelectedCellsShowTheirRedComponentOnly) {
  Act("Select All")->trigger();
  const QImage img = Render();
  for (auto [x, y] : {std::pair{0, 0}, {30, 20}, {59, 39}})
    EXPECT_EQ(img.pixel(CellCentre(x, y)), 0xFF000000u | (Colour(x, y) & 0xFF0000u));
  EXPECT_TRUE(Act("Copy")->isEnabled());
}

TEST_F(ViewInteractionTest, DraggingSelectsWithGridAndLineSnapAndTheStatusBarFollows) {
  // Plain drag from column 25 row 2 to column 27 row 3.
  Drag(CellCentre(25, 2), CellCentre(27, 3));
  EXPECT_EQ(view->Selection().Selection(), (SelectionRect{25, 2, 27, 3}));
  EXPECT_EQ(view->StatusText(), "X: 28 (28.00m)  Y:  4 (4.00m)  DATA: 0.57  SELECTION: (26,3)->(28,4) (3 x 2)");
  EXPECT_EQ(Frame().statusBar()->currentMessage(), view->StatusText());
  EXPECT_TRUE(Act("Set Clip To Selection")->isEnabled());

  // A click without movement removes it.
  Drag(CellCentre(10, 10), CellCentre(10, 10));
  EXPECT_FALSE(view->Selection().HasSelection());
  EXPECT_FALSE(Act("Copy")->isEnabled());

  // Shift snaps to the display grid's squares: columns 20 to 39, rows 0 to 19.
  Drag(CellCentre(25, 2), CellCentre(27, 3), Qt::ShiftModifier);
  EXPECT_EQ(view->Selection().Selection(), (SelectionRect{20, 0, 39, 19}));

  // Ctrl with equal readings per metre and no data order keeps the dragged rectangle.
  Drag(CellCentre(25, 2), CellCentre(27, 3), Qt::ControlModifier);
  EXPECT_EQ(view->Selection().Selection(), (SelectionRect{25, 2, 27, 3}));
  // With 4 readings per metre along x and 1 along y only the columns snap: one square.
  doc->Grid().read_per_h_unit = 4;
  Drag(CellCentre(25, 2), CellCentre(27, 3), Qt::ControlModifier);
  EXPECT_EQ(view->Selection().Selection(), (SelectionRect{20, 2, 39, 3}));
  EXPECT_TRUE(view->Selection().SingleSquare());
  Act("Copy")->trigger();  // copying leaves the selection and its flag as they were
  EXPECT_EQ(view->Selection().Selection(), (SelectionRect{20, 2, 39, 3}));
  EXPECT_TRUE(view->Selection().SingleSquare());
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(20 * kCell, 2 * kCell));

  // Off the grid the status text is the selection part alone.
  QTest::mouseMove(Port(), QPoint(60 * kCell + 10, 10));
  EXPECT_EQ(view->StatusText(), "SELECTION: (21,3)->(40,4) (20 x 2)");
}

TEST_F(ViewInteractionTest, ShiftWheelAndToolbarStepTheMagnificationAndUndoStepsBack) {
  EXPECT_FALSE(Act("Undo")->isEnabled());
  Wheel(120, Qt::ShiftModifier);
  EXPECT_EQ(doc->Settings().cell_size, kCell + 1);
  Act("Increase Image Magnification")->trigger();
  EXPECT_EQ(doc->Settings().cell_size, kCell + 2);
  Wheel(-120, Qt::ShiftModifier);
  EXPECT_EQ(doc->Settings().cell_size, kCell + 1);
  EXPECT_EQ(view->CellPixels(), QSize(kCell + 1, kCell + 1));
  EXPECT_FALSE(doc->IsModified());  // magnification alone changes nothing that is stored
  Wheel(120, Qt::NoModifier);       // scrolls
  EXPECT_EQ(doc->Settings().cell_size, kCell + 1);

  ASSERT_TRUE(Act("Undo")->isEnabled());
  Act("Undo")->trigger();
  EXPECT_EQ(doc->Settings().cell_size, kCell + 2);
  Act("Undo")->trigger();
  EXPECT_EQ(doc->Settings().cell_size, kCell + 1);
  Act("Undo")->trigger();
  EXPECT_EQ(doc->Settings().cell_size, kCell);
  EXPECT_FALSE(Act("Undo")->isEnabled());
  ASSERT_TRUE(Act("Redo")->isEnabled());
  Act("Redo")->trigger();
  EXPECT_EQ(doc->Settings().cell_size, kCell + 1);
  EXPECT_EQ(view->CellPixels(), QSize(kCell + 1, kCell + 1));  // refitted to the restored settings
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(Act("Undo")->shortcut(), QKeySequence("Alt+Backspace"));
  EXPECT_EQ(Act("Redo")->shortcut(), QKeySequence("Ctrl+Backspace"));

  // The limits.
  doc->Settings().cell_size = 20;
  Frame().UpdateCommands();
  EXPECT_FALSE(Act("Increase Image Magnification")->isEnabled());
  Wheel(120, Qt::ShiftModifier);
  EXPECT_EQ(doc->Settings().cell_size, 20);
  doc->Settings().cell_size = 1;
  Frame().UpdateCommands();
  EXPECT_FALSE(Act("Decrease Image Magnification")->isEnabled());
  EXPECT_TRUE(Act("Increase Image Magnification")->isEnabled());
}

TEST_F(ViewInteractionTest, CopyFillsBothClipboardsAndPastesToANewView) {
  EXPECT_FALSE(Act("Paste To New View")->isEnabled());
  Drag(CellCentre(25, 2), CellCentre(27, 3));
  Act("Copy")->trigger();
  ViewClipboard* clip = app->Clipboard();
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->grid.Width(), 3);
  ASSERT_EQ(clip->grid.Height(), 2);
  EXPECT_EQ(clip->grid.GetValue(0, 0).value, 25 + 20);
  EXPECT_EQ(clip->grid.GetValue(2, 1).value, 27 + 30);
  EXPECT_EQ(clip->settings.grid_x_offset, -5);  // the grid line stays between columns 39 and 40
  EXPECT_EQ(clip->settings.grid_y_offset, 18);
  EXPECT_EQ(view->Selection().Selection(), (SelectionRect{25, 2, 27, 3}));  // restored

  // The bitmap: the cells as drawn, not highlighted.
  const QImage bitmap = QGuiApplication::clipboard()->image();
  ASSERT_EQ(bitmap.size(), QSize(3 * kCell, 2 * kCell));
  EXPECT_EQ(bitmap.pixel(1, 1), Colour(25, 2));
  EXPECT_EQ(bitmap.pixel(3 * kCell - 1, 2 * kCell - 1), Colour(27, 3));

  ASSERT_TRUE(Act("Paste To New View")->isEnabled());
  AcceptNewFile();
  Act("Paste To New View")->trigger();
  ASSERT_EQ(app->TemplateOf(kMainView)->Documents().size(), 2u);
  auto* pasted = static_cast<CMainViewDoc*>(app->TemplateOf(kMainView)->Documents().back().get());
  EXPECT_EQ(pasted->Grid().Width(), 3);
  EXPECT_EQ(pasted->Grid().GetValue(1, 1).value, 26 + 30);
  EXPECT_EQ(pasted->Settings().grid_x_offset, -5);
}

TEST_F(ViewInteractionTest, MeasuringAnAngleAndADistanceTakesTwoClicksOnTheGrid) {
  Act("Measure Angle")->trigger();
  EXPECT_EQ(view->GetMode(), CTervDataView::kModeAngleFirst);
  QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(60 * kCell + 20, 20));  // off the grid: ignored
  EXPECT_EQ(view->GetMode(), CTervDataView::kModeAngleFirst);
  QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(view->GetMode(), CTervDataView::kModeAngleSecond);
  prompter.Expect("Acute Angle (Clockwise) = 45");
  QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(110, 90));
  EXPECT_EQ(view->GetMode(), 0);
  EXPECT_FALSE(view->Selection().HasSelection());  // measuring selects nothing

  Act("Measure Distance")->trigger();
  QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(view->GetMode(), CTervDataView::kModeDistanceSecond);
  prompter.Expect("Distance is 10.0 metres");  // 60 pixels at 6 pixels per metre
  QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(90, 30));
  EXPECT_EQ(view->GetMode(), 0);

  // A right click leaves a mode without a result.
  Act("Measure Distance")->trigger();
  QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(30, 30));
  QTest::mouseClick(Port(), Qt::RightButton, {}, QPoint(30, 30));
  EXPECT_EQ(view->GetMode(), 0);
}

TEST_F(ViewInteractionTest, ClipToSelectionDisplayGridAndTheInformationDialog) {
  Drag(CellCentre(25, 2), CellCentre(27, 3));
  Act("Set Clip To Selection")->trigger();
  EXPECT_EQ(doc->Settings().low_value, 45);
  EXPECT_EQ(doc->Settings().high_value, 57);
  EXPECT_EQ(doc->Settings().auto_recalc, 0);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->Undo().Count(), 1);

  // A selection without a valid reading: the message, no snapshot, the bounds kept.
  for (int x = 0; x < 2; ++x) doc->Grid().SetValue(x, 0, 0, kCellInvalid);
  Drag(CellCentre(0, 0), CellCentre(1, 0));
  prompter.Expect("No data to set clipping boundary from");
  Act("Set Clip To Selection")->trigger();
  EXPECT_EQ(doc->Settings().low_value, 45);
  EXPECT_EQ(doc->Undo().Count(), 1);

  // Display Grid: on with gaps, so the view grows; undo turns it off again.
  const int width = view->Layout().ScrollExtent().width;
  Act("Display Grid")->trigger();
  EXPECT_EQ(doc->Settings().grid_active, 1);
  EXPECT_GT(view->Layout().ScrollExtent().width, width);
  Act("Undo")->trigger();
  EXPECT_EQ(doc->Settings().grid_active, 0);
  EXPECT_EQ(view->Layout().ScrollExtent().width, width);

  // Selection information over the two invalid cells and then the image.
  QString valid, invalid, average, size;
  auto read = [&](QDialog* d) {
    auto* dlg = qobject_cast<CDisplayInfoDlg*>(d);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Display Information");
    valid = dlg->Field("Valid:")->text();
    invalid = dlg->Field("Invalid:")->text();
    average = dlg->Field("Average:")->text();
    size = dlg->Field("Grid Size:")->text() + "x" + dlg->Field("Grid Size:", true)->text();
    dlg->accept();
  };
  Drag(CellCentre(25, 2), CellCentre(27, 3));
  test::OnNextDialog(read);
  Act("Selection Information")->trigger();
  EXPECT_EQ(size, "3x2");
  EXPECT_EQ(valid, "6");
  EXPECT_EQ(average, "0.51");  // (45 + 46 + 47 + 55 + 56 + 57) / 6 = 51 hundredths
  EXPECT_EQ(view->Selection().remembered_mean, 51);
  test::OnNextDialog(read);
  Act("Image Information")->trigger();
  EXPECT_EQ(size, "60x40");
  EXPECT_EQ(valid, "2398");
  EXPECT_EQ(invalid, "2");
}

TEST_F(ViewInteractionTest, ARefusedClipLeavesUndoAndRedoAsTheyWere) {
  // One change undone, so there is a step to redo.
  Act("Next Display Type")->trigger();
  Act("Undo")->trigger();
  ASSERT_TRUE(Act("Redo")->isEnabled());
  const int undo_steps = doc->Undo().Count();
  const DisplaySettings before = doc->Settings();
  const bool modified = doc->IsModified();

  for (int x = 0; x < 2; ++x) doc->Grid().SetValue(x, 0, 0, kCellInvalid);
  Drag(CellCentre(0, 0), CellCentre(1, 0));
  prompter.Expect("No data to set clipping boundary from");
  Act("Set Clip To Selection")->trigger();
  EXPECT_EQ(doc->Undo().Count(), undo_steps);
  EXPECT_TRUE(doc->Undo().CanRedo());
  EXPECT_TRUE(Act("Redo")->isEnabled());
  EXPECT_EQ(doc->Settings().low_value, before.low_value);
  EXPECT_EQ(doc->Settings().high_value, before.high_value);
  EXPECT_EQ(doc->Settings().auto_recalc, before.auto_recalc);
  EXPECT_EQ(doc->IsModified(), modified);
  // The step kept for redo is the display change that was undone.
  Act("Redo")->trigger();
  EXPECT_NE(doc->Settings().palette, before.palette);
}

TEST_F(ViewInteractionTest, RightClickOpensTheMainviewPopup) {
  QStringList items;
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [&items, poll] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : menu->actions()) items << a->text() + (a->isEnabled() ? "" : " (off)");
      menu->close();
    } else {
      QTimer::singleShot(5, *poll);
    }
  };
  QTimer::singleShot(0, *poll);
  QTest::mouseClick(Port(), Qt::RightButton, {}, CellCentre(3, 3));
  EXPECT_EQ(items, QStringList({"Display Settings", "Image Information", "Selection Information (off)"}));
}

}  // namespace
}  // namespace tervalon::gui
