// Channel files in the desktop program: "New" > "Channel File", opening one built from three
// views, the "Channel Settings" dialog's rules through its widgets, zooming, PNG export and the
// project bar's pop-ups.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QSpinBox>
#include <QTreeWidget>
#include <fstream>
#include <iterator>
#include <regex>

#include "../core/exports/png_reader.h"
#include "core/display/print_scale.h"
#include "core/display/view_doc_model.h"
#include "core/gpr/channel_file.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "gui/app/child_frame.h"
#include "gui/app/project_bar.h"
#include "gui/gpr/channel_doc.h"
#include "gui/gpr/channel_edit_dlg.h"
#include "gui/gpr/channel_view.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;
using test::OnNext;
using test::OnNextDialog;

// Reading 100 k shows grey 17 k in palette 1 between 0 and 16.00.
uint32_t Grey(int k) {
  // 17 * 15 is 255, so k from 0 to 15 fills exactly one colour byte. The tests use the value as it
  // is for blue and shift it by 8 for green and by 16 for red; a k of 16 would spill into the next
  // byte.
  return static_cast<uint32_t>(17 * k);
}

// Each test calls MakeProject, which writes the files and then starts the program on them, and
// most go on to OpenChannel, which fills `doc` and `view`. Both pointers are null until then.
class ChannelTest : public GuiTest {
 protected:
  fs::path ProjectDir() const { return DataDir() / "Site"; }
  // A 10 x 10 m greyscale view at one reading per metre whose reading at (x, y) is 100 x `k(x, y)`.
  void WriteView(const std::string& name, int (*k)(int, int), int palette = 1) {
    // `k` is a plain function pointer, so only lambdas without captures can be passed.
    MainViewFile f;
    f.name = name;
    ASSERT_TRUE(f.grid.Allocate(10, 10, 1, 1));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) f.grid.SetValue(x, y, 100 * k(x, y), kCellValid);
    f.settings.palette = palette;
    f.settings.auto_recalc = 0;
    // These fixed limits are what the expected greys rest on: reading 700 between 0 and 1600 is
    // expected as 17 * 7 = 119.
    f.settings.low_value = 0;
    f.settings.high_value = 1600;
    ASSERT_TRUE(f.Write(ProjectDir() / (name + ".svw"), ""));
  }
  // Project "Site" with views R, G and B, and channel file "Chan" placing them side by side:
  // red at 0 m, green at 5 m, blue at 20 m.
  void MakeProject(int cell_size = 3) {
    // `maker` only creates the project and gives its path; the running program opens its own copy
    // from disk.
    ProjectFile maker(prompter);
    OptionsBlock options;
    // This differs from the channel file's own default of 3, so a test can tell which of the two a
    // magnification came from.
    options.default_display.cell_size = 4;
    ASSERT_TRUE(maker.NewProject("Site", kProgramVersion, options, DataDir()));
    // NewProject must come first, because these files go into its folder. `maker` is never told
    // about them, yet the tests find them in the opened project, so they must all be on disk
    // before Start.
    WriteView("R", [](int x, int) { return x; });
    WriteView("G", [](int, int y) { return y; });
    WriteView("B", [](int, int) { return 15; });
    // The channel file does not use this view. It is a fourth main view that has to turn up in the
    // dialog's source lists.
    WriteView(
        "Rainbow", [](int, int) { return 3; }, 5);
    ChannelFile c;
    c.name = "Chan";
    c.cell_size = static_cast<int16_t>(cell_size);
    // Each view is 10 cells wide, so red covers columns 0 to 9, green 5 to 14 and blue 20 to 29.
    // Columns 5 to 9 overlap and 15 to 19 stay empty, which gives the tests every case they look
    // at.
    c.channels[kRedChannel] = Source("R", 0);
    c.channels[kGreenChannel] = Source("G", 5);
    c.channels[kBlueChannel] = Source("B", 20);
    ASSERT_TRUE(c.Write(ProjectDir() / "Chan.sch", ""));
    Start({QString::fromStdString(maker.Path().string())});
    ASSERT_TRUE(Frame().Project().IsOpen());
  }
  // Fields not set here keep the defaults of ChannelData.
  static ChannelData Source(const std::string& view, int display_x) {
    ChannelData d;
    d.filename = view;
    d.active = true;
    d.display_start_x = display_x;
    return d;
  }
  // The ASSERT macros need a function that returns void, so the results are handed over in `doc`
  // and `view`. A failed assertion leaves only this helper, not the test that called it.
  void OpenChannel() {
    Frame().OpenItem("Chan");
    doc = qobject_cast<CChannelDoc*>(Frame().ActiveDocument());
    ASSERT_NE(doc, nullptr);
    view = qobject_cast<CChannelView*>(doc->Frame()->widget());
    ASSERT_NE(view, nullptr);
    // Refreshes the commands for the newly opened document before a test asks whether they are
    // enabled.
    Frame().UpdateCommands();
  }
  // Searches all levels of the tree for the exact text. The first match wins, and the result is
  // null if there is none.
  QTreeWidgetItem* TreeItem(const QString& text) {
    auto found = Frame().ProjectBar()->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }

  // The fixture does not own these two. They go stale when the program is dropped, so OpenChannel
  // has to run again after a restart.
  CChannelDoc* doc = nullptr;
  CChannelView* view = nullptr;
};

TEST_F(ChannelTest, OpeningBuildsThePictureOfTheThreeViews) {
  MakeProject();
  OpenChannel();
  const DataGrid& g = doc->Grid();
  ASSERT_EQ(g.Width(), 30);  // blue ends at 20 + 10
  ASSERT_EQ(g.Height(), 10);
  const QImage& image = view->CellImage();
  ASSERT_EQ(image.size(), QSize(30, 10));
  // The mask drops the alpha byte, leaving red, green and blue as 0xRRGGBB.
  auto rgb = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(rgb(2, 7), Grey(2) << 16);                     // red only
  // Red takes its value from the column, 7, and green from the row, 4, so the expected pixel is
  // 0x774400. Swapped axes would give a different colour.
  EXPECT_EQ(rgb(7, 4), (Grey(7) << 16) | (Grey(4) << 8));  // red and green
  EXPECT_EQ(rgb(12, 3), Grey(3) << 8);                     // green only
  EXPECT_EQ(rgb(16, 3), 0xFFFFFFu);                        // no data: white
  EXPECT_EQ(rgb(25, 9), Grey(15));                         // blue
  // Building the picture on opening must not count as a change to the file.
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->HelpTopic(), "channel");
  EXPECT_EQ(view->Magnification(), 3);
}

TEST_F(ChannelTest, NewChannelFileFromTheMenuAndTheProjectBar) {
  MakeProject();
  QAction* create = Frame().Action("Channel File");
  ASSERT_NE(create, nullptr);
  EXPECT_TRUE(create->isEnabled());
  // The dialog refuses a name in use and then takes a free one.
  prompter.Expect("Error: A File By That Name Already Exists");
  // The handler has to be in place before `create->trigger()`, which brings the dialog up.
  OnNextDialog([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "New File");
    auto* name = d->findChild<QLineEdit*>();
    name->setText("Chan");
    QMetaObject::invokeMethod(d, "accept");
    // The refusal must leave the dialog open, since the second name is typed into the same field.
    EXPECT_TRUE(d->isVisible());
    name->setText("Fresh");
    QMetaObject::invokeMethod(d, "accept");
  });
  create->trigger();
  auto* fresh = qobject_cast<CChannelDoc*>(Frame().ActiveDocument());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Name(), "Fresh");
  EXPECT_EQ(fresh->CellSize(), 4);  // the project's default magnification
  // No channel has a source yet, so there is nothing to build a picture from.
  EXPECT_FALSE(fresh->Grid().HasCells());
  const DocList* entry = Frame().Project().FindEntry("Fresh");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kChannel);
  // The file is on disk straight away, without the test saving the document.
  EXPECT_TRUE(fs::exists(ProjectDir() / "Fresh.sch"));

  // The tree's section offers the same, and a channel file has its own pop-up.
  QTreeWidgetItem* section = TreeItem("Channel Files");
  ASSERT_NE(section, nullptr);
  QMenu* menu = Frame().ProjectBar()->PopupFor(section);
  ASSERT_NE(menu, nullptr);
  // Object names are compared exactly: the section's pop-up has "ProjectBar" and the file's pop-up
  // below has "Projectbar".
  EXPECT_EQ(menu->objectName(), "ProjectBar Channel Section Popup");
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "New Channel File");
  menu = Frame().ProjectBar()->PopupFor(TreeItem("Chan"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "Projectbar Channel Popup");
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Open", "Delete File", "Rename File"}));
}

TEST_F(ChannelTest, SettingsDialogRules) {
  MakeProject();
  // The three channels start differently: red has a usable view, green a name that no view has,
  // and blue no name but one number to show.
  ChannelSet channels;
  channels[kRedChannel] = Source("R", 0);
  channels[kGreenChannel] = Source("Missing", 0);  // not in the list: <NONE>, not active
  channels[kBlueChannel].data_width_x = 7;
  // The number counts in the full order White, Black, Red, Green, Blue from 0. It is not a
  // position in the colour list, which leaves out the colours of active channels.
  ChannelEditDlg dlg(Frame().Project(), channels, 3 /* Green */, nullptr);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Channel Settings");
  QStringList groups;
  for (QGroupBox* g : dlg.findChildren<QGroupBox*>()) groups << g->title();
  EXPECT_EQ(groups, (QStringList{"Red Chanel", "Green Chanel", "Blue Chanel", "No Data"}));
  EXPECT_EQ(dlg.focusWidget(), dlg.FilenameList(kRedChannel));
  QStringList sources;
  for (int i = 0; i < dlg.FilenameList(kRedChannel)->count(); ++i)
    sources << dlg.FilenameList(kRedChannel)->itemText(i);
  QStringList views{"<NONE>"};  // then the main views in project order
  // The expected names are taken from the project, so the test does not fix the order of the
  // views. The size check below then makes sure that all four views and "<NONE>" are there.
  for (const DocList& d : Frame().Project().Documents())
    if (d.type == kMainView) views << QString::fromStdString(d.name);
  EXPECT_EQ(views.size(), 5);
  EXPECT_EQ(sources, views);
  EXPECT_EQ(dlg.FilenameList(kRedChannel)->currentText(), "R");
  EXPECT_TRUE(dlg.ActiveBox(kRedChannel)->isChecked());
  EXPECT_EQ(dlg.FilenameList(kGreenChannel)->currentText(), "<NONE>");
  EXPECT_FALSE(dlg.ActiveBox(kGreenChannel)->isChecked());
  // Field 4 shows `data_width_x`, set to 7 above.
  EXPECT_EQ(dlg.Field(kBlueChannel, 4)->value(), 7);
  // Reads the list afresh on each call, because its entries change with the "Active" boxes.
  auto colours = [&] {
    QStringList out;
    for (int i = 0; i < dlg.ColourList()->count(); ++i) out << dlg.ColourList()->itemText(i);
    return out;
  };
  // Red is missing because its channel is active; green and blue are not active, so their colours
  // are offered.
  EXPECT_EQ(colours(), (QStringList{"White", "Black", "Green", "Blue"}));
  EXPECT_EQ(dlg.ColourList()->currentText(), "Green");

  // Ticking green "Active" while Green is the no-data colour: White, and Green leaves the list.
  dlg.ActiveBox(kGreenChannel)->setChecked(true);
  EXPECT_EQ(colours(), (QStringList{"White", "Black", "Blue"}));
  EXPECT_EQ(dlg.ColourList()->currentText(), "White");
  dlg.ActiveBox(kGreenChannel)->setChecked(false);
  EXPECT_EQ(dlg.ColourList()->currentText(), "White");  // the colour stays White

  // Choosing an entry sets Active from it; "<NONE>" clears it.
  const int b = dlg.FilenameList(kBlueChannel)->findText("B");
  dlg.FilenameList(kBlueChannel)->setCurrentIndex(b);
  // Qt sends `activated` only when the user picks an entry, not on setCurrentIndex, so the test
  // sends it itself.
  emit dlg.FilenameList(kBlueChannel)->activated(b);
  EXPECT_TRUE(dlg.ActiveBox(kBlueChannel)->isChecked());
  // Blue is now active and drops out, while Green is back since its box was cleared.
  EXPECT_EQ(colours(), (QStringList{"White", "Black", "Green"}));
  dlg.FilenameList(kRedChannel)->setCurrentIndex(0);
  emit dlg.FilenameList(kRedChannel)->activated(0);
  EXPECT_FALSE(dlg.ActiveBox(kRedChannel)->isChecked());

  // A negative number keeps the dialog open.
  dlg.Field(kGreenChannel, 2)->setValue(-4);
  prompter.Expect("Invalid negative value");
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());
  dlg.Field(kGreenChannel, 2)->setValue(4);
  dlg.ColourList()->setCurrentIndex(1);
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  const ChannelSet& out = dlg.Channels();
  // "<NONE>" is handed back as an empty file name.
  EXPECT_EQ(out[kRedChannel].filename, "");
  EXPECT_FALSE(out[kRedChannel].active);
  EXPECT_EQ(out[kGreenChannel].display_start_x, 4);
  EXPECT_EQ(out[kBlueChannel].filename, "B");
  EXPECT_TRUE(out[kBlueChannel].active);
  EXPECT_EQ(dlg.InvalidIndex(), 1);  // Black
}

TEST_F(ChannelTest, EditChannelListRebuildsAndMarksModified) {
  MakeProject();
  OpenChannel();
  // Runs when `edit->trigger()` below opens the dialog.
  OnNext<ChannelEditDlg>([](ChannelEditDlg* d) {
    d->FilenameList(kBlueChannel)->setCurrentIndex(0);  // <NONE>
    emit d->FilenameList(kBlueChannel)->activated(0);
    d->ColourList()->setCurrentIndex(d->ColourList()->findText("Blue"));
    d->accept();
  });
  QAction* edit = Command("channelEditList");
  ASSERT_TRUE(edit->isEnabled());
  edit->trigger();
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->Grid().Width(), 15);  // without blue: green ends at 5 + 10
  EXPECT_EQ(view->CellImage().pixel(2, 2) & 0xFFFFFFu, Grey(2) << 16);
  ASSERT_TRUE(doc->DoSave());
  EXPECT_FALSE(doc->IsModified());
  // Reading the file into a separate object shows that the edit reached the disk and not just the
  // open document.
  ChannelFile back;
  ASSERT_EQ(back.Read(ProjectDir() / "Chan.sch"), ChannelReadResult::Ok);
  EXPECT_EQ(back.channels[kBlueChannel].filename, "");
  EXPECT_FALSE(back.channels[kBlueChannel].active);
  // Blue is stored as 4, its place in the full colour order, although it is only third in the list
  // while red and green are active.
  EXPECT_EQ(back.invalid_index, 4);
}

TEST_F(ChannelTest, MagnificationStopsAtItsLimitsWithoutMarkingModified) {
  // Each start is one step from a limit: 19 goes up to 20 and 2 goes down to 1. After that step
  // the command used must be disabled and the opposite one still enabled.
  for (const int start : {19, 2}) {
    MakeProject(start);
    OpenChannel();
    QAction* in = Command("channelIncreaseMagnification");
    QAction* out = Command("channelDecreaseMagnification");
    ASSERT_TRUE(in->isVisible());
    QAction* step = start == 19 ? in : out;
    QAction* other = start == 19 ? out : in;
    EXPECT_TRUE(step->isEnabled());
    step->trigger();
    EXPECT_EQ(view->Magnification(), start == 19 ? 20 : 1);
    EXPECT_FALSE(step->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    EXPECT_FALSE(doc->IsModified());
    const ViewLayout layout = view->Layout();
    // The picture is 30 cells wide, so the extent is 600 at magnification 20 and 30 at 1.
    EXPECT_EQ(layout.ScrollExtent().width, 30 * view->Magnification());
    // The main views' zoom buttons give way to these.
    for (QAction* a : Frame().findChildren<QAction*>())
      if (a != in && a->text() == in->text()) {
        EXPECT_FALSE(a->isVisible());
      }
    // The program goes first, as it has the project open. Clearing the data folder then lets the
    // next round create "Site" again.
    app.reset();
    fs::remove_all(DataDir());
  }
}

TEST_F(ChannelTest, ExportPngWritesThePictureAtTheMagnification) {
  MakeProject(2);
  OpenChannel();
  const fs::path out = Root() / "chan.png";
  // `out` is captured by value, and the handler is set before the command that opens the file
  // dialog.
  OnNextDialog([out](QDialog* d) {
    auto* fd = qobject_cast<QFileDialog*>(d);
    ASSERT_NE(fd, nullptr);
    EXPECT_TRUE(fd->nameFilters().contains("PNG Files (*.png)"));
    EXPECT_TRUE(fd->selectedFiles().front().endsWith("Chan.png"));
    fd->selectFile(QString::fromStdString(out.string()));
    QMetaObject::invokeMethod(fd, "accept");
  });
  Command("channelExportPng")->trigger();
  const auto png = tervalon::test::ReadPng(out);
  ASSERT_TRUE(png);
  // 30 x 10 cells at magnification 2 make 60 x 20 pixels.
  EXPECT_EQ(png->width, 60);
  EXPECT_EQ(png->height, 20);
  EXPECT_TRUE(png->interlaced);
  // Cell (7, 4) starts at pixel (14, 8). The next check takes the second pixel of cell 16, column
  // 33, to show that a cell fills its whole block.
  EXPECT_EQ(png->At(2 * 7, 2 * 4), (Grey(7) << 16) | (Grey(4) << 8));
  EXPECT_EQ(png->At(2 * 16 + 1, 0), 0xFFFFFFu);
}

TEST_F(ChannelTest, PrintsOnePageFittedWhenTheScaleIsTooLarge) {
  MakeProject();
  for (const auto& [mm, fitted] : {std::pair{7, false}, {8, true}}) {  // 30 readings of 7 mm: 210 mm
    app->Options().print_scale = static_cast<int32_t>(PrintScale::kMm);
    app->Options().scale_mm = mm;
    OpenChannel();
    const fs::path out = Root() / ("chan" + std::to_string(mm) + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(out.string()));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Without margins the full 210 mm of A4 counts, so 7 mm a reading just fits, while 8 mm needs
    // 240 mm and must be fitted.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    EXPECT_EQ(view->PlanPrint(printer).fitted, fitted) << mm;
    // The message is expected only in the fitted case.
    if (fitted) prompter.Expect(std::string(kFitToPageMessage));
    EXPECT_TRUE(view->Print(printer, &prompter));
    std::ifstream in(out, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // `[^s]` keeps the "/Pages" tree node out of the count, so only single page objects match.
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1) << mm;
  }
  QAction* print = Command("channelPrint");
  EXPECT_TRUE(print->isVisible() && print->isEnabled());
}

TEST_F(ChannelTest, DamagedFileIsRefusedWithItsCause) {
  MakeProject();
  // The file is replaced after the project was opened but before the channel file is. The
  // temporary stream closes at the end of the statement, so the text is on disk by then. The bare
  // "12" is the third line, the one the error must name.
  std::ofstream(ProjectDir() / "Chan.sch", std::ios::binary)
      << "<TERVALONCHANNEL>\r\n<NAME>Chan</NAME>\r\n12\r\n</TERVALONCHANNEL>\r\n";
  prompter.ExpectDetail("Error reading Channel File", "Chan.sch: line 3");
  Frame().OpenItem("Chan");
  // The cast gives null both when no document is active and when the active one is of another
  // kind.
  EXPECT_EQ(qobject_cast<CChannelDoc*>(Frame().ActiveDocument()), nullptr);
}

}  // namespace
}  // namespace tervalon::gui
