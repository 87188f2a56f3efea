// Printing a view: the "Print Settings" dialog, the print commands of a view window, pages printed
// to PDF files at each scale, and the preview.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <fstream>
#include <iterator>
#include <regex>

#include "core/app/app_settings.h"
#include "core/display/print_scale.h"
#include "core/model/options_block.h"
#include "gui/display/print_set_dlg.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_print_commands.h"
#include "support/grid_view_fixture.h"

namespace tervalon::gui {
namespace {

using test::OnNextDialog;

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pages of a PDF file written by Qt: its page objects ("/Type /Page", not "/Pages").
int PdfPages(const std::string& pdf) {
  const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

class PrintSetDlgTest : public test::GuiTest {};

TEST_F(PrintSetDlgTest, OpensOnTheSettingsWithOnlyTheChosenScalesNumber) {
  struct Case {
    int32_t stored_scale;
    PrintScale shown;
  };
  for (const Case& c : {Case{0, PrintScale::kMax}, Case{1, PrintScale::kMm}, Case{2, PrintScale::kInch},
                        Case{3, PrintScale::kDpi}, Case{-1, PrintScale::kMax}}) {
    OptionsBlock o;
    o.print_scale = c.stored_scale;
    o.scale_mm = 0;  // shown as 1
    o.scale_inch = 4;
    o.scale_dpi = -7;  // shown as 1
    o.print_info = 1;
    o.dist_tick = 0;
    o.dist_tick_value = 25;
    CPrintSetDlg dlg(o, nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Print Settings");
    for (const PrintScale s : {PrintScale::kMax, PrintScale::kMm, PrintScale::kInch, PrintScale::kDpi}) {
      EXPECT_EQ(dlg.ScaleChoice(s)->isChecked(), s == c.shown);
      EXPECT_EQ(dlg.ScaleChoice(s)->text().toStdString(), kPrintScaleNames[static_cast<size_t>(s)]);
      if (s != PrintScale::kMax) {
        EXPECT_EQ(dlg.ScaleNumber(s)->isEnabled(), s == c.shown);
      }
    }
    EXPECT_EQ(dlg.ScaleNumber(PrintScale::kMm)->text(), "1");
    EXPECT_EQ(dlg.ScaleNumber(PrintScale::kInch)->text(), "4");
    EXPECT_EQ(dlg.ScaleNumber(PrintScale::kDpi)->text(), "1");
    EXPECT_TRUE(dlg.PrintInfo()->isChecked());
    EXPECT_EQ(dlg.PrintInfo()->text(), "Print Info");
    EXPECT_FALSE(dlg.DistanceTicks()->isChecked());
    EXPECT_EQ(dlg.DistanceTicks()->text(), "Distance Ticks Every");
    EXPECT_EQ(dlg.TickValue()->text(), "25");
    EXPECT_EQ(dlg.focusWidget(), dlg.ScaleChoice(c.shown));
    EXPECT_FALSE(dlg.SystemSettings()->isEnabled());  // no printer given

    // Changing the choice moves the enabled number box at once.
    dlg.ScaleChoice(PrintScale::kDpi)->setChecked(true);
    EXPECT_TRUE(dlg.ScaleNumber(PrintScale::kDpi)->isEnabled());
    EXPECT_FALSE(dlg.ScaleNumber(PrintScale::kMm)->isEnabled());
    EXPECT_FALSE(dlg.ScaleNumber(PrintScale::kInch)->isEnabled());
  }
}

TEST_F(PrintSetDlgTest, OkRefusesBadNumbersAndStaysOpen) {
  struct Case {
    PrintScale scale;
    const char* number;  // typed into the chosen scale's box (none for "MAX")
    bool ticks;
    const char* tick;
    std::string_view message;
  };
  for (const Case& c : {
           Case{PrintScale::kMm, "5", true, "-1", kTickValueMessage},
           Case{PrintScale::kMm, "0", false, "0", kMmScaleMessage},
           Case{PrintScale::kMm, "abc", false, "0", kMmScaleMessage},
           Case{PrintScale::kMm, "-3", false, "0", kMmScaleMessage},
           Case{PrintScale::kInch, "", false, "0", kInchScaleMessage},
           Case{PrintScale::kDpi, "0", true, "10", kDpiScaleMessage},
           Case{PrintScale::kDpi, "1.5", false, "0", kDpiScaleMessage},
       }) {
    OptionsBlock o;
    CPrintSetDlg dlg(o, nullptr);
    dlg.ScaleChoice(c.scale)->setChecked(true);
    dlg.ScaleNumber(c.scale)->setText(c.number);
    dlg.DistanceTicks()->setChecked(c.ticks);
    dlg.TickValue()->setText(c.tick);
    prompter.Expect(std::string(c.message));
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted) << c.message;
  }
}

TEST_F(PrintSetDlgTest, OkTakesAllSevenSettings) {
  OptionsBlock o;
  CPrintSetDlg dlg(o, nullptr);
  dlg.ScaleChoice(PrintScale::kInch)->setChecked(true);
  dlg.ScaleNumber(PrintScale::kMm)->setText("zz");  // not the chosen scale: taken as 0
  dlg.ScaleNumber(PrintScale::kInch)->setText(" 3 ");
  dlg.ScaleNumber(PrintScale::kDpi)->setText("150");
  dlg.PrintInfo()->setChecked(true);
  dlg.DistanceTicks()->setChecked(true);
  dlg.TickValue()->setText("0");  // every display grid square
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  const PrintSettings expected{PrintScale::kInch, 0, 3, 150, true, true, 0};
  EXPECT_EQ(dlg.Settings(), expected);
}

// "P&rint Setup..." edits the application's settings and saves them in the settings store.
TEST_F(PrintSetDlgTest, PrintSetupSavesTheApplicationSettings) {
  Start();
  QAction* setup = Frame().Action("P&rint Setup...");
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(setup->isEnabled());
  OnNextDialog([](QDialog* d) {
    auto* dlg = qobject_cast<CPrintSetDlg*>(d);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->SystemSettings()->isEnabled());
    dlg->ScaleChoice(PrintScale::kMm)->setChecked(true);
    dlg->ScaleNumber(PrintScale::kMm)->setText("4");
    dlg->DistanceTicks()->setChecked(true);
    dlg->TickValue()->setText("10");
    dlg->accept();
  });
  setup->trigger();
  EXPECT_EQ(app->Options().print_scale, 1);
  EXPECT_EQ(app->Options().scale_mm, 4);
  EXPECT_EQ(app->Options().dist_tick, 1);
  EXPECT_EQ(app->Options().dist_tick_value, 10);
  EXPECT_EQ(store->GetInt(kSettingsSection, "PrintScale", -9), 1);
  EXPECT_EQ(store->GetInt(kSettingsSection, "ValMM", -9), 4);
  EXPECT_EQ(store->GetInt(kSettingsSection, "DistTickVal", -9), 10);

  // Cancel keeps what was there.
  OnNextDialog([](QDialog* d) {
    qobject_cast<CPrintSetDlg*>(d)->ScaleNumber(PrintScale::kMm)->setText("9");
    d->reject();
  });
  setup->trigger();
  EXPECT_EQ(app->Options().scale_mm, 4);
}

// ---------------------------------------------------------------- printing a view

class ViewPrintTest : public test::GridViewTest {
 protected:
  // A 40 x 40 view at 1 reading per metre: two colours in a chequer of 10 x 10 blocks.
  void MakeView() {
    MakeGridView(
        40, 40, 1, 1, 3, [](int x, int y) { return ((x / 10 + y / 10) % 2) ? 3000 : -3000; }, QSize(400, 300));
    Frame().UpdateCommands();
  }
  void SetScale(PrintScale scale, int number, bool info = false, bool ticks = false) {
    OptionsBlock& o = app->Options();
    o.print_scale = static_cast<int32_t>(scale);
    o.scale_mm = o.scale_inch = o.scale_dpi = number;
    o.print_info = info ? 1 : 0;
    o.dist_tick = ticks ? 1 : 0;
    o.dist_tick_value = 0;
  }
  // A PDF printer on A4 with no margins: a printable area of 210 x 297 mm.
  std::unique_ptr<QPrinter> PdfPrinter(const std::filesystem::path& out) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(out.string()));
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return printer;
  }
  // The visible action of that text (a map window's print commands share the texts).
  QAction* Visible(const QString& text) {
    for (QAction* a : Frame().findChildren<QAction*>())
      if (a->text() == text && a->isVisible()) return a;
    return nullptr;
  }
  QRgb Colour(int x, int y) { return 0xFF000000u | doc->Grid().PointAt(x, y)->colour; }
};

TEST_F(ViewPrintTest, APageIsTheWholePrintableArea) {
  MakeView();
  auto printer = PdfPrinter(Root() / "page.pdf");
  const PrinterPage page = PageOf(*printer);
  EXPECT_EQ(page.width_mm, 210);
  EXPECT_EQ(page.height_mm, 297);
  EXPECT_EQ(page.dpi_x, printer->resolution());
  EXPECT_EQ(page.width_dots, printer->pageLayout().paintRectPixels(printer->resolution()).width());
}

// Each scale on the page, printed to a PDF file: one A4 page, and a chosen scale that does not
// fit gives the message and is fitted to the page.
TEST_F(ViewPrintTest, EachScalePrintsOnePageToAPdfFile) {
  MakeView();
  struct Case {
    PrintScale scale;
    int number;
    bool info, ticks;
    bool fitted;
  };
  int n = 0;
  for (const Case& c : {
           Case{PrintScale::kMax, 1, false, false, false},
           Case{PrintScale::kMm, 5, false, false, false},
           Case{PrintScale::kMm, 6, false, false, true},
           Case{PrintScale::kInch, 3, true, true, false},
           Case{PrintScale::kDpi, 10, true, false, false},
           Case{PrintScale::kDpi, 2, false, false, true},
       }) {
    SetScale(c.scale, c.number, c.info, c.ticks);
    const std::filesystem::path out = Root() / ("page" + std::to_string(n++) + ".pdf");
    auto printer = PdfPrinter(out);
    if (c.fitted) prompter.Expect(std::string(kFitToPageMessage));
    EXPECT_TRUE(PrintView(*printer, *view, &prompter));
    const std::string pdf = ReadFile(out);
    EXPECT_EQ(PdfPages(pdf), 1) << n;
    // A4 in points: 595.3 x 841.9.
    EXPECT_TRUE(std::regex_search(pdf, std::regex("/MediaBox\\s*\\[0 0 595(\\.\\d+)? 84[12](\\.\\d+)?\\]")))
        << pdf.substr(std::min(pdf.find("/MediaBox"), pdf.size()), 40);
    EXPECT_GT(pdf.size(), 1000u);
  }
}

// The page as drawn, in dots of a 150 dots-per-inch page: the cells cover what the scale asks
// and the picture starts at the top left of the printable area.
TEST_F(ViewPrintTest, TheCellsCoverWhatTheScaleAsks) {
  MakeView();
  const PrinterPage page{1240, 1754, 210, 297, 150, 150};
  struct Case {
    PrintScale scale;
    int number;
    double cell_dots;  // printer dots per reading
  };
  for (const Case& c : {
           Case{PrintScale::kMm, 5, 5 * 150 / 25.4},
           Case{PrintScale::kInch, 4, 150 / 5.0},
           Case{PrintScale::kDpi, 6, 1000 / 6 * 150 / 1000.0},  // 166 thousandths of an inch
           Case{PrintScale::kMax, 0, 1240 / 40},
       }) {
    SetScale(c.scale, c.number);
    const PrintPlan plan = PlanPrint(ShapeOf(doc->Grid()), doc->Settings(), PrintSettingsOf(app->Options()), page);
    ASSERT_FALSE(plan.fitted);
    QImage image(page.width_dots, page.height_dots, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
      QPainter painter(&image);
      PaintPrintedView(painter, *view, plan);
    }
    const int end = static_cast<int>(40 * c.cell_dots);  // the right and bottom edge of the picture
    EXPECT_EQ(image.pixel(1, 1), Colour(0, 0));
    EXPECT_EQ(image.pixel(end - 2, end - 2), Colour(39, 39)) << static_cast<int>(c.scale);
    const int block = static_cast<int>(10 * c.cell_dots);  // the chequer changes every 10 readings
    EXPECT_EQ(image.pixel(block - 2, 1), Colour(9, 0));
    EXPECT_EQ(image.pixel(block + 2, 1), Colour(10, 0));
    if (end + 2 < page.width_dots) {
      EXPECT_EQ(image.pixel(end + 2, 1), qRgb(255, 255, 255));  // the whole printable area is white
    }
    EXPECT_EQ(image.pixel(1, end + 2), qRgb(255, 255, 255));
  }
}

// The information block's text has its point size on paper whatever the units: lines 7 mm apart
// must not run into each other.
TEST_F(ViewPrintTest, InformationTextKeepsItsSizeInPrintUnits) {
  MakeView();
  const PrinterPage page{1240, 1754, 210, 297, 150, 150};
  int first_height = 0;
  for (const PrintScale scale : {PrintScale::kMax, PrintScale::kMm, PrintScale::kInch, PrintScale::kDpi}) {
    SetScale(scale, 1, true);
    const PrintPlan plan = PlanPrint(ShapeOf(doc->Grid()), doc->Settings(), PrintSettingsOf(app->Options()), page);
    QImage image(page.width_dots, page.height_dots, QImage::Format_RGB32);
    image.setDotsPerMeterX(5906);  // 150 dots per inch
    image.setDotsPerMeterY(5906);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      PaintPrintedView(painter, *view, plan);
    }
    // The row of "Document: S": from its top to the top of the next text, 7 mm below.
    const ViewLayout layout(doc->Grid(), doc->Settings(), app->Options(), plan.Surface());
    const InformationBlock info = layout.Information(doc->Name(), 150);
    ASSERT_GE(info.texts.size(), 2u);
    const int y0 = static_cast<int>(info.texts[0].y * plan.dots_per_unit_y);
    const int y1 = static_cast<int>(info.texts[1].y * plan.dots_per_unit_y);
    const int x0 = static_cast<int>(info.texts[0].x * plan.dots_per_unit_x);
    // The first run of inked rows from the line's top is its text; the next line's text may start
    // just below its box top (how far depends on the face the system offers for "Arial").
    auto inked = [&](int y) {
      for (int x = x0; x < x0 + 250; ++x) {
        if (qGray(image.pixel(x, y)) < 128) return true;
      }
      return false;
    };
    int top = -1, bottom = -1;
    for (int y = y0; y < y1 + 10; ++y) {
      if (inked(y)) {
        if (top < 0) top = y;
        bottom = y;
      } else if (top >= 0) {
        break;
      }
    }
    EXPECT_LT(bottom, y1) << static_cast<int>(scale);
    ASSERT_GE(top, 0) << static_cast<int>(scale);
    const int height = bottom - top + 1;
    // A face of 13 to 16 points: 3 to 5 mm from the tops of its capitals to its descenders.
    EXPECT_GT(height, 15) << static_cast<int>(scale);
    EXPECT_LT(height, 35) << static_cast<int>(scale);
    if (first_height == 0) first_height = height;
    EXPECT_NEAR(height, first_height, 6) << static_cast<int>(scale);
  }
}

// "DPI" lays the information block out on whole inches of page; on a printable area of 200 mm
// (7 whole inches, 177.8 mm) the colour bar, which ends 191 mm from the left, is still drawn whole.
TEST_F(ViewPrintTest, TheInformationBlockIsNotCutAtWholeInches) {
  MakeView();
  const PrinterPage page{1181, 1754, 200, 297, 150, 150};
  SetScale(PrintScale::kDpi, 10, true);
  const PrintPlan plan = PlanPrint(ShapeOf(doc->Grid()), doc->Settings(), PrintSettingsOf(app->Options()), page);
  ASSERT_FALSE(plan.fitted);
  ASSERT_EQ(plan.page_width, 7000);
  QImage image(page.width_dots, page.height_dots, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PaintPrintedView(painter, *view, plan);
  }
  const ViewLayout layout(doc->Grid(), doc->Settings(), app->Options(), plan.Surface());
  // The last swatch of the colour bar, 185 to 190 mm from the left.
  const InfoSwatch last = layout.Information(doc->Name(), 150).swatches[15];
  const int x = static_cast<int>((last.rect.left + last.rect.right) / 2 * plan.dots_per_unit_x);
  const int y = static_cast<int>((last.rect.top + last.rect.bottom) / 2 * plan.dots_per_unit_y);
  ASSERT_GT(x, static_cast<int>(7000 * plan.dots_per_unit_x));  // beyond the whole inches
  ASSERT_LT(x, page.width_dots);
  EXPECT_EQ(image.pixel(x, y) & 0xFFFFFFu, last.colour);
}

TEST_F(ViewPrintTest, ThePrintCommandsAreTheViewsAndThePreviewShowsOnePage) {
  MakeView();
  QAction* print = Visible("&Print...");
  QAction* preview = Visible("Print Pre&view");
  ASSERT_NE(print, nullptr);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(print->isEnabled());
  EXPECT_EQ(print->shortcut(), QKeySequence("Ctrl+P"));
  EXPECT_EQ(preview->shortcut(), QKeySequence("Ctrl+Alt+P"));
  int visible_prints = 0;
  for (QAction* a : Frame().findChildren<QAction*>()) visible_prints += a->text() == "&Print..." && a->isVisible();
  EXPECT_EQ(visible_prints, 1);

  struct Case {
    PrintScale scale;
    int number;
    bool fitted;
  };
  for (const Case& c :
       {Case{PrintScale::kMax, 1, false}, Case{PrintScale::kMm, 2, false}, Case{PrintScale::kMm, 60, true},
        Case{PrintScale::kInch, 1, false}, Case{PrintScale::kDpi, 100, false}}) {
    SetScale(c.scale, c.number, true, true);
    if (c.fitted) prompter.Expect(std::string(kFitToPageMessage));
    int pages = -1;
    OnNextDialog([&](QDialog* d) {
      auto* dlg = qobject_cast<QPrintPreviewDialog*>(d);
      ASSERT_NE(dlg, nullptr);
      auto* widget = dlg->findChild<QPrintPreviewWidget*>();
      ASSERT_NE(widget, nullptr);
      widget->updatePreview();
      pages = widget->pageCount();
      d->reject();
    });
    preview->trigger();
    EXPECT_EQ(pages, 1) << static_cast<int>(c.scale);
  }

  // "Print..." asks for the printer first; cancelling prints nothing.
  const std::filesystem::path out = Root() / "cancelled.pdf";
  auto* set = Frame().findChild<CViewPrintCommandSet*>();
  ASSERT_NE(set, nullptr);
  set->Printer().setOutputFormat(QPrinter::PdfFormat);
  set->Printer().setOutputFileName(QString::fromStdString(out.string()));
  bool asked = false;
  OnNextDialog([&](QDialog* d) {
    asked = qobject_cast<QPrintDialog*>(d) != nullptr;
    d->reject();
  });
  print->trigger();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(std::filesystem::exists(out));

  // While a filter's worker has the document nothing may draw it.
  {
    CViewDoc::WorkerScope busy(*doc);
    Frame().UpdateCommands();
    EXPECT_FALSE(print->isEnabled());
    EXPECT_FALSE(preview->isEnabled());
  }
  Frame().UpdateCommands();
  EXPECT_TRUE(print->isEnabled());

  // Without a view in front the view's print commands are gone; "Print Setup" stays.
  Frame().MdiArea()->closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Frame().UpdateCommands();
  EXPECT_EQ(Visible("&Print..."), nullptr);
  EXPECT_NE(Visible("P&rint Setup..."), nullptr);
}

}  // namespace
}  // namespace tervalon::gui
