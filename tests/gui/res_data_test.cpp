// The spreadsheet view of a data grid: what it draws where, scrolling, selecting by dragging,
// and the pointer modes of the view base.

#include "gui/gridedit/res_data.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <set>

#include "gui/gridedit/res_data_doc.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

using test::GuiTest;

class ResDataTest : public GuiTest {
 protected:
  // A document of w x h empty cells and its view, shown at 400 x 300.
  CResData& Make(int w, int h, QSize size = {400, 300}) {
    doc = std::make_unique<CResDataDoc>();
    EXPECT_TRUE(doc->Grid().Allocate(w, h, 1, 1));
    view = std::make_unique<CResData>(doc.get(), nullptr);
    view->resize(size);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return *view;
  }
  QWidget* Port() { return view->viewport(); }
  QImage Shot() { return Port()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QRgb Colour(QPalette::ColorRole role) const { return view->palette().color(role).rgb(); }
  QRgb Base() const { return Colour(QPalette::Base); }
  // Pixels inside r (cut to the image) that are not the background.
  int Ink(const QImage& img, QRect r) {
    r = r.intersected(img.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += img.pixel(x, y) != Base();
    return n;
  }
  QScrollBar* H() { return view->horizontalScrollBar(); }
  QScrollBar* V() { return view->verticalScrollBar(); }

  std::unique_ptr<CResDataDoc> doc;
  std::unique_ptr<CResData> view;
};

TEST_F(ResDataTest, DrawsLinesNumbersAndCellsWhereTheyBelong) {
  Make(6, 4);
  doc->Grid().SetValue(0, 0, 0, kCellInvalid);
  doc->Grid().SetValue(2, 0, 1234, kCellValid);
  const QImage img = Shot();
  const QRgb line = Colour(QPalette::Dark);
  // Vertical lines at 25 + 50x, horizontal ones at 25 + 20y; cells between them are background.
  for (int x : {25, 75, 125, 325}) EXPECT_EQ(img.pixel(x, 40), line) << x;
  for (int y : {25, 45, 65, 105}) EXPECT_EQ(img.pixel(35, y), line) << y;
  EXPECT_EQ(img.pixel(26, 40), Base());
  EXPECT_EQ(img.pixel(35, 44), Base());
  // Nothing beyond the last column and row.
  EXPECT_EQ(Ink(img, {327, 0, 70, 300}), 0);
  EXPECT_EQ(Ink(img, {0, 107, 400, 190}), 0);
  // "X" in the invalid cell, a number in the valid one, nothing in the empty one.
  EXPECT_GT(Ink(img, {40, 30, 20, 11}), 0);
  EXPECT_EQ(Ink(img, {77, 27, 46, 17}), 0);
  EXPECT_GT(Ink(img, {127, 27, 46, 17}), 0);
  // Column numbers above the columns, row numbers left of the rows; the corner stays empty.
  EXPECT_GT(Ink(img, {26, 0, 48, 24}), 0);
  EXPECT_GT(Ink(img, {0, 26, 24, 18}), 0);
  EXPECT_EQ(Ink(img, {0, 0, 5, 5}), 0);
}

TEST_F(ResDataTest, CellTextsFollowTheApplicationDecimalPlaces) {
  CResData& v = Make(3, 1);
  doc->Grid().SetValue(0, 0, 1234, kCellValid);
  doc->Grid().SetValue(1, 0, 0, kCellInvalid);
  EXPECT_EQ(v.DecimalPlaces(), 1);  // a document outside the program
  EXPECT_EQ(v.CellText(0, 0), "12.3");
  EXPECT_EQ(v.CellText(1, 0), "X");
  EXPECT_EQ(v.CellText(2, 0), "");
  Start();
  doc->SetContext(app.get());  // as its template does
  for (auto [dp, text] : {std::pair{0, "12"}, {1, "12.3"}, {2, "12.34"}, {7, "12.34"}, {-1, "12"}}) {
    app->Options().data_dp = dp;
    EXPECT_EQ(v.CellText(0, 0), text) << dp;
  }
}

TEST_F(ResDataTest, ScrollSizesAndScrollingKeys) {
  CResData& v = Make(40, 60);
  const QSize port = Port()->size();
  EXPECT_EQ(H()->maximum(), 40 * 50 + 50 - port.width());
  EXPECT_EQ(V()->maximum(), 60 * 20 + 50 - port.height());
  EXPECT_EQ(H()->pageStep(), 500);
  EXPECT_EQ(V()->pageStep(), 200);
  EXPECT_EQ(H()->singleStep(), 50);
  EXPECT_EQ(V()->singleStep(), 20);

  const auto at = [&](int h, int vv) { return std::pair{H()->value(), V()->value()} == std::pair{h, vv}; };
  QTest::keyClick(&v, Qt::Key_PageDown);
  EXPECT_TRUE(at(0, 200));
  QTest::keyClick(&v, Qt::Key_Down);
  EXPECT_TRUE(at(0, 220));
  QTest::keyClick(&v, Qt::Key_Right);
  QTest::keyClick(&v, Qt::Key_Right);
  EXPECT_TRUE(at(100, 220));
  QTest::keyClick(&v, Qt::Key_Left);
  QTest::keyClick(&v, Qt::Key_Up);
  EXPECT_TRUE(at(50, 200));
  QTest::keyClick(&v, Qt::Key_End);
  EXPECT_TRUE(at(H()->maximum(), V()->maximum()));
  QTest::keyClick(&v, Qt::Key_PageUp);
  EXPECT_TRUE(at(H()->maximum(), V()->maximum() - 200));
  QTest::keyClick(&v, Qt::Key_Home);
  EXPECT_TRUE(at(0, 0));
  QTest::keyClick(&v, Qt::Key_PageUp);
  QTest::keyClick(&v, Qt::Key_Left);
  EXPECT_TRUE(at(0, 0));
}

TEST_F(ResDataTest, AHugeGridPaintsOnlyWhatIsInSight) {
  CResData& v = Make(4000, 4000);
  doc->Grid().SetValue(3999, 3999, 0, kCellInvalid);
  QTest::keyClick(&v, Qt::Key_End);
  // The last cell sits at its sheet place less the scroll position, with its "X".
  const QPoint cell = QPoint(25 + 50 * 3999, 25 + 20 * 3999) - v.ScrollPosition();
  const QImage img = Shot();
  EXPECT_GT(Ink(img, {cell.x() + 15, cell.y() + 5, 20, 11}), 0);
  EXPECT_EQ(img.pixel(cell.x(), cell.y() + 3), Colour(QPalette::Dark));
  // Drawing 16 million cells would take minutes; what is in sight takes milliseconds.
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < 20; ++i) {
    QTest::keyClick(&v, i % 2 ? Qt::Key_PageUp : Qt::Key_PageDown);
    Shot();
  }
  EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(ResDataTest, DraggingSelectsFromTheAnchorCellToThePointerCell) {
  CResData& v = Make(10, 10, {600, 400});
  const CellSpan none;
  QTest::mousePress(Port(), Qt::LeftButton, {}, {80, 50});  // cell (1, 1)
  EXPECT_EQ(v.Selection(), none);
  QTest::mouseMove(Port(), {180, 110});  // cell (3, 4)
  EXPECT_EQ(v.Selection(), (CellSpan{1, 1, 3, 4}));
  // Drawn on screen: a selected empty cell is filled with the highlight colour.
  EXPECT_EQ(Shot().pixel(130, 80), Colour(QPalette::Highlight));
  EXPECT_EQ(Shot().pixel(230, 80), Base());
  QTest::mouseMove(Port(), {80, 50});  // exactly at the anchor: nothing
  EXPECT_EQ(v.Selection(), none);
  QTest::mouseMove(Port(), {30, 30});
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, {30, 30});
  EXPECT_EQ(v.Selection(), (CellSpan{0, 0, 1, 1}));
  // A press off the cells leaves the selection alone.
  QTest::mousePress(Port(), Qt::LeftButton, {}, {10, 10});
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, {10, 10});
  QTest::mousePress(Port(), Qt::LeftButton, {}, {560, 30});
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, {560, 30});
  EXPECT_EQ(v.Selection(), (CellSpan{0, 0, 1, 1}));
  // A click on a cell clears it.
  QTest::mousePress(Port(), Qt::LeftButton, {}, {130, 70});
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, {130, 70});
  EXPECT_EQ(v.Selection(), none);
}

TEST_F(ResDataTest, SelectingCountsTheScrollPosition) {
  CResData& v = Make(30, 60);
  QTest::keyClick(&v, Qt::Key_Down);
  QTest::keyClick(&v, Qt::Key_Down);
  QTest::keyClick(&v, Qt::Key_Right);
  ASSERT_EQ(v.ScrollPosition(), QPoint(50, 40));
  QTest::mousePress(Port(), Qt::LeftButton, {}, {30, 10});  // sheet (80, 50): cell (1, 1)
  QTest::mouseMove(Port(), {130, 70});                      // sheet (180, 110): cell (3, 4)
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, {130, 70});
  EXPECT_EQ(v.Selection(), (CellSpan{1, 1, 3, 4}));
}

TEST_F(ResDataTest, DraggingBelowTheWindowScrollsOnAndSelectsFurther) {
  CResData& v = Make(10, 200);
  QTest::mousePress(Port(), Qt::LeftButton, {}, {30, 30});
  QTest::mouseMove(Port(), {30, Port()->height() + 30});
  const int first = v.Selection().y1;
  QTest::qWait(300);
  EXPECT_GT(V()->value(), 0);
  EXPECT_GT(v.Selection().y1, first);
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, {30, Port()->height() + 30});
  const int scrolled = V()->value();
  QTest::qWait(150);
  EXPECT_EQ(V()->value(), scrolled);  // released: the scrolling stops
  EXPECT_EQ(v.Selection().x1, 0);
}

TEST_F(ResDataTest, NewContentResizesTheSheetAndDropsASelectionThatNoLongerFits) {
  CResData& v = Make(10, 10, {600, 400});
  QTest::mousePress(Port(), Qt::LeftButton, {}, {30, 30});
  QTest::mouseMove(Port(), {470, 220});
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, {470, 220});
  ASSERT_EQ(v.Selection(), (CellSpan{0, 0, 8, 9}));
  ASSERT_TRUE(doc->Grid().Allocate(100, 5, 1, 1));
  doc->CellsChanged();
  EXPECT_EQ(H()->maximum(), 100 * 50 + 50 - Port()->width());
  EXPECT_EQ(V()->maximum(), 0);
  EXPECT_EQ(v.Selection(), CellSpan());
}

TEST_F(ResDataTest, EachModeHasItsOwnPointer) {
  std::set<std::vector<uchar>> images;
  for (int key : CTervDataView::kModeKeys) {
    const QCursor c = CTervDataView::ModeCursor(key);
    ASSERT_EQ(c.shape(), Qt::BitmapCursor) << key;
    EXPECT_EQ(c.hotSpot(), QPoint(9, 9)) << key;
    const QImage img = c.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    images.insert(std::vector<uchar>(img.constBits(), img.constBits() + img.sizeInBytes()));
  }
  EXPECT_EQ(images.size(), CTervDataView::kModeKeys.size());
  EXPECT_EQ(CTervDataView::ModeCursor(0).shape(), Qt::ArrowCursor);
  EXPECT_EQ(CTervDataView::ModeCursor(161).shape(), Qt::ArrowCursor);
}

TEST_F(ResDataTest, TheModePointerShowsOverCellsAndTheArrowElsewhere) {
  CResData& v = Make(4, 4);
  const auto shows = [&](int key) {
    const QCursor c = Port()->cursor();
    if (key == 0) return c.shape() == Qt::ArrowCursor;
    return c.shape() == Qt::BitmapCursor && c.pixmap().toImage() == CTervDataView::ModeCursor(key).pixmap().toImage();
  };
  EXPECT_EQ(v.GetMode(), 0);
  QTest::mouseMove(Port(), {60, 40});  // over cell (0, 0)
  EXPECT_TRUE(shows(0));
  v.SetMode(CTervDataView::kModeDistanceFirst);
  EXPECT_EQ(v.GetMode(), 168);
  EXPECT_TRUE(shows(168));
  QTest::mouseMove(Port(), {10, 40});  // the row numbers' margin
  EXPECT_TRUE(shows(0));
  QTest::mouseMove(Port(), {300, 40});  // right of the last column
  EXPECT_TRUE(shows(0));
  QTest::mouseMove(Port(), {120, 60});  // back over a cell
  EXPECT_TRUE(shows(168));
  v.SetMode(CTervDataView::kModeDistanceSecond);
  EXPECT_TRUE(shows(169));
  v.SetMode(0);
  EXPECT_EQ(v.GetMode(), 0);
  EXPECT_TRUE(shows(0));
  v.SetMode(CTervDataView::kModePaste);
  EXPECT_TRUE(shows(155));
  v.SetMode(161);  // no such mode
  EXPECT_EQ(v.GetMode(), 0);
  EXPECT_TRUE(shows(0));
}

}  // namespace
}  // namespace tervalon::gui
