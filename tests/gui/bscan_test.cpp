// B-scan documents in the desktop program: "Import SEGY File", opening and saving, the refused
// "New", the view's picture and pointer readout, "B-Scan Display Settings" driven through its
// widgets, PNG export and printing.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../core/exports/png_reader.h"
#include "../core/gpr/segy_builder.h"
#include "core/gpr/bscan_file.h"
#include "core/gpr/segy_import.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "gui/app/child_frame.h"
#include "gui/app/doc_template.h"
#include "gui/app/project_bar.h"
#include "gui/gpr/bscan_disp_dlg.h"
#include "gui/gpr/bscan_doc.h"
#include "gui/gpr/bscan_view.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using tervalon::test::SegyBuilder;
using test::GuiTest;
using test::OnNext;

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// Five traces of eight 16-bit samples, sample j of trace i = 10 i + j - 20: raw minimum -20, raw
// maximum 27, so the type 0 bounds are -27 .. 27.
SegyBuilder Profile() {
  SegyBuilder b = SegyBuilder::Int16(5, 8);
  for (auto& trace : b.traces)
    for (uint32_t& v : trace) v = static_cast<uint16_t>(static_cast<int16_t>(v) - 20);
  return b;
}

SegyBuilder Zeros() {
  SegyBuilder b = SegyBuilder::Int16(3, 4);
  for (auto& trace : b.traces)
    for (uint32_t& v : trace) v = 0;
  return b;
}

class BScanTest : public GuiTest {
 protected:
  void OpenProject() {
    ProjectFile maker(prompter);
    ASSERT_TRUE(maker.NewProject("Site", kProgramVersion, OptionsBlock{}, DataDir()));
    Start({QString::fromStdString(maker.Path().string())});
    ASSERT_TRUE(Frame().Project().IsOpen());
  }
  fs::path ProjectDir() const { return DataDir() / "Site"; }
  fs::path SegyFile(const std::string& leaf, const SegyBuilder& b) {
    const fs::path p = Root() / leaf;
    WriteBytes(p, b.Build());
    return p;
  }
  // Answers the import's file dialog with `file`, checking where it starts and what it offers.
  void ChooseFile(const fs::path& file) {
    OnNext<QFileDialog>([=, this](QFileDialog* d) {
      EXPECT_EQ(d->directory().absolutePath().toStdString(), fs::absolute(ProjectDir()).string());
      EXPECT_EQ(d->nameFilters(), QStringList{"SEGY Files (*.sgy *.SGY)"});
      EXPECT_EQ(d->defaultSuffix(), "sgy");
      d->selectFile(QString::fromStdString(file.string()));
      QMetaObject::invokeMethod(d, "accept");
    });
  }
  void ImportThroughMenu(const fs::path& file) {
    ChooseFile(file);
    QAction* a = Frame().Action("Import SEGY File");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
  }
  // Imports the profile as "line07" and opens it.
  void OpenProfile(const SegyBuilder& b = Profile()) {
    OpenProject();
    ImportThroughMenu(SegyFile("line07.sgy", b));
    ASSERT_NE(Frame().Project().FindEntry("line07"), nullptr);
    Frame().OpenItem("line07");
    doc = qobject_cast<GPRBScanDoc*>(Frame().ActiveDocument());
    ASSERT_NE(doc, nullptr);
    view = qobject_cast<GPRBScanView*>(doc->Frame()->widget());
    ASSERT_NE(view, nullptr);
    Frame().UpdateCommands();
  }
  // Runs `fill` on the display dialog opened by the view's command.
  void WithDialog(std::function<void(CBScanDisplayDlg*)> fill) {
    OnNext<CBScanDisplayDlg>(std::move(fill));
    QAction* a = Command("bscanDisplaySettings");
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
  }

  GPRBScanDoc* doc = nullptr;
  GPRBScanView* view = nullptr;
};

// ---------------------------------------------------------------- import, new, open, save

TEST_F(BScanTest, ImportSegyFileMakesAnUnopenedDocumentOnceAndRefusesSilently) {
  OpenProject();
  // The entry sits among the importers, before the ESRI grid.
  const QList<QAction*> entries = Frame().findChild<QMenu*>("ImportFromFile")->actions();
  const auto at = [&](const char* text) {
    for (qsizetype i = 0; i < entries.size(); ++i)
      if (entries[i]->text() == text) return i;
    return qsizetype{-1};
  };
  EXPECT_EQ(at("Import SEGY File") + 1, at("Import ESRI ASCII Grid"));

  ImportThroughMenu(SegyFile("line07.sgy", Profile()));
  const DocList* entry = Frame().Project().FindEntry("line07");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kBScan);
  EXPECT_EQ(entry->parent, "");
  EXPECT_TRUE(fs::exists(ProjectDir() / "line07.sbs"));
  EXPECT_EQ(app->FindOpenDocument("line07"), nullptr);  // not opened
  EXPECT_EQ(Frame().ProjectBar()->SelectedText(), "line07");
  EXPECT_FALSE(Frame().ProjectBar()->Tree()->findItems("GPR B-Scans", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());

  // Refusals make nothing and show no message: the same name again, a sample format the reader
  // does not take, a file without traces.
  const size_t before = Frame().Project().Documents().size();
  ImportThroughMenu(Root() / "line07.sgy");
  SegyBuilder feet = Profile();
  feet.measurement = 2;
  ImportThroughMenu(SegyFile("feet.sgy", feet));
  EXPECT_TRUE(Frame().statusBar()->currentMessage().contains("measurement"))
      << Frame().statusBar()->currentMessage().toStdString();
  ImportThroughMenu(SegyFile("empty.sgy", SegyBuilder::Int16(0, 8)));
  EXPECT_EQ(Frame().Project().Documents().size(), before);
  EXPECT_FALSE(fs::exists(ProjectDir() / "feet.sbs"));
  EXPECT_FALSE(fs::exists(ProjectDir() / "empty.sbs"));

  // Cancelling the file dialog does nothing.
  OnNext<QFileDialog>([](QFileDialog* d) { QMetaObject::invokeMethod(d, "reject"); });
  Frame().Action("Import SEGY File")->trigger();
  EXPECT_EQ(Frame().Project().Documents().size(), before);
}

TEST_F(BScanTest, NewIsRefusedAndMakesNothing) {
  OpenProject();
  const size_t before = Frame().Project().Documents().size();
  CDocTemplate* t = app->TemplateOf(kBScan);
  ASSERT_NE(t, nullptr);
  prompter.Expect("Can only create by importing");
  EXPECT_EQ(t->NewDocument(Frame()), nullptr);
  EXPECT_TRUE(t->Documents().empty());
  EXPECT_EQ(Frame().Project().Documents().size(), before);
}

TEST_F(BScanTest, OpensFromTheProjectBarAndSavesTheProfileAndTheRecord) {
  OpenProfile();
  EXPECT_EQ(doc->Title(), "line07");
  EXPECT_EQ(doc->HelpTopic(), "bscan");
  // A new record shows NORMAL alone with its defaults; that is not the user's change.
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->Display().channel_active, (std::array<int16_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(doc->Display().low_bound[kChannelNormal], -27);
  EXPECT_EQ(doc->Display().high_bound[kChannelNormal], 27);

  ASSERT_TRUE(doc->DoSave());
  BScanFile saved;
  ASSERT_EQ(saved.Read(ProjectDir() / "line07.sbs"), BScanReadResult::Ok);
  EXPECT_EQ(saved.name, "line07");
  ASSERT_EQ(saved.bscan.ascan_count, 5);
  EXPECT_EQ(saved.bscan.traces[2].samples[3], 3.0);
  EXPECT_TRUE(saved.display.SameStoredFields(doc->Display()));

  prompter.Expect("Error Writing To Data Preview File");
  EXPECT_FALSE(doc->OnSaveDocument(Root() / "no such folder" / "line07.sbs"));
}

TEST_F(BScanTest, FilesThatCannotBeReadShowTheirMessages) {
  OpenProject();
  const fs::path wrong_root = ProjectDir() / "other.sbs";
  WriteBytes(wrong_root, "<TERVALONMAP>\r\n</TERVALONMAP>\r\n");
  ASSERT_TRUE(ImportSegyFile(Frame().Project(), SegyFile("good.sgy", Profile())).result == SegyImportResult::Created);
  std::ifstream in(ProjectDir() / "good.sbs", std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t end = good.rfind("</TERVALONGPRBSCAN>");
  ASSERT_NE(end, std::string::npos);
  const fs::path cut = ProjectDir() / "cut.sbs";
  WriteBytes(cut, good.substr(0, end));  // no root close
  std::string miscounted = good;
  const size_t count = miscounted.find("<ASCANCOUNT>5<");
  ASSERT_NE(count, std::string::npos);
  miscounted.replace(count, 14, "<ASCANCOUNT>6<");
  const fs::path wrong_count = ProjectDir() / "count.sbs";
  WriteBytes(wrong_count, miscounted);

  struct Case {
    fs::path file;
    const char* message;  // empty: the open fails without one
  };
  for (const Case& c : {Case{wrong_root, "Error Opening GPR BSCAN File"}, Case{cut, "Error reading GPRBScan File"},
                        Case{wrong_count, ""}}) {
    if (*c.message) prompter.Expect(c.message);
    EXPECT_FALSE(app->OpenDocumentFile(c.file)) << c.file;
    EXPECT_TRUE(prompter.Done()) << c.file;
  }
  EXPECT_TRUE(app->TemplateOf(kBScan)->Documents().empty());
}

// ---------------------------------------------------------------- the view

TEST_F(BScanTest, ThePictureHasOnePixelPerSampleAndThePointerReadsTheSamples) {
  OpenProfile();
  const QImage image = view->PictureImage();
  EXPECT_EQ(image.size(), QSize(5, 8));
  EXPECT_EQ(view->horizontalScrollBar()->singleStep(), 1);
  // Type 0, linear, "White to Black": -27 black ... 27 white reversed; -20 is level 8 reversed.
  EXPECT_EQ(doc->Picture().Rgb(0, 0), BScanGrey(63 - 8));

  view->resize(200, 200);
  auto move_to = [this](QPoint p) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), view->viewport()->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    return Frame().statusBar()->currentMessage();
  };
  EXPECT_EQ(move_to({2, 3}), "X: 2 Y: 3 RAW:3.00");
  EXPECT_EQ(move_to({4, 7}), "X: 4 Y: 7 RAW:27.00");
  EXPECT_EQ(move_to({5, 3}), "");  // beside the picture
  EXPECT_EQ(move_to({1, 8}), "");  // below it

  // Once the dialog has built every data set, the readout adds the amplitude envelope.
  WithDialog([](CBScanDisplayDlg* d) { d->reject(); });
  EXPECT_EQ(move_to({2, 3}), "X: 2 Y: 3 RAW:3.00 AMP:3.00");
}

TEST_F(BScanTest, ExportPngWritesThePictureAndPrintingDrawsIt) {
  OpenProfile();
  EXPECT_TRUE(Command("bscanExportPng")->isVisible());
  EXPECT_TRUE(Command("bscanPngFile")->isVisible());  // the "Export" menu's "PNG File"
  const fs::path png = Root() / "picture.png";
  OnNext<QFileDialog>([&](QFileDialog* d) {
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(d->nameFilters(), QStringList{"PNG Files (*.png)"});
    EXPECT_EQ(d->defaultSuffix(), "png");
    ASSERT_FALSE(d->selectedFiles().isEmpty());
    EXPECT_EQ(d->selectedFiles().front().toStdString(), (ProjectDir() / "line07.png").string());
    d->selectFile(QString::fromStdString(png.string()));
    QMetaObject::invokeMethod(d, "accept");
  });
  Command("bscanExportPng")->trigger();
  const auto read = tervalon::test::ReadPng(png);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, 5);
  EXPECT_EQ(read->height, 8);
  EXPECT_TRUE(read->interlaced);
  EXPECT_EQ(read->At(0, 0) & 0xFFFFFFu, doc->Picture().Rgb(0, 0));

  prompter.Expect("Failed to output PNG file");
  EXPECT_FALSE(view->WritePng(Root() / "no such folder" / "x.png"));

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const fs::path pdf = Root() / "page.pdf";
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  view->PrintOn(printer);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_GT(fs::file_size(pdf), 0u);

  // The preview shows the one page.
  bool previewed = false;
  test::OnNextDialog([&](QDialog* d) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(d);
    ASSERT_NE(preview, nullptr);
    auto* widget = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    widget->updatePreview();
    previewed = widget->pageCount() == 1;
    preview->reject();
  });
  Command("bscanPrintPreview")->trigger();
  EXPECT_TRUE(previewed);
}

// ---------------------------------------------------------------- the dialog

TEST_F(BScanTest, TheDialogOpensOnNormalWithTheTypesRangeAndLabels) {
  OpenProfile();
  EXPECT_EQ(Command("bscanDisplaySettings")->text(), "&Display Settings");
  // Alt+D, which is also the Display menu's mnemonic, opens the dialog.
  bool opened = false;
  OnNext<CBScanDisplayDlg>([&opened](CBScanDisplayDlg* d) {
    opened = true;
    EXPECT_EQ(d->windowTitle(), "B-Scan Display Settings");
    EXPECT_EQ(d->Channel()->currentText(), "Normal");
    EXPECT_EQ(d->Group()->title(), "NORMAL CHANNEL");
    EXPECT_EQ(d->Process()->currentText(), "Wiggle");
    EXPECT_EQ(d->Usage()->currentText(), "Linear");
    EXPECT_EQ(d->Palette()->currentText(), "White to Black");
    EXPECT_EQ(d->Low()->text(), "-27");
    EXPECT_EQ(d->High()->text(), "27");
    EXPECT_EQ(d->LowLabel()->text(), "-20");
    EXPECT_EQ(d->HighLabel()->text(), "27");
    EXPECT_TRUE(d->Active()->isChecked());
    // Range -27 .. 27 in steps of 54 / 64: low at trunc((-27 + 27 + 1) / step), high at 64.
    EXPECT_EQ(d->LowSlider()->value(), 1);
    EXPECT_EQ(d->HighSlider()->value(), 64);
    EXPECT_EQ(d->Drawing().line.size(), 65u);
    EXPECT_GT(d->Histogram().largest, 0);

    // Another process type takes its defaults.
    d->Process()->setCurrentIndex(kProcessAmplitude);
    EXPECT_EQ(d->High()->text(), "27");
    EXPECT_EQ(d->Low()->text(), "0");  // 27 / 64
    EXPECT_EQ(d->Usage()->currentText(), "Non-Linear");
    EXPECT_EQ(d->Palette()->currentText(), "Black to White");
    EXPECT_EQ(d->LowLabel()->text(), "0");
    d->reject();
  });
  QTest::keyClick(view, Qt::Key_D, Qt::AltModifier);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(BScanTest, BoundsAndSlidersKeepSixteenStepsApart) {
  OpenProfile();
  WithDialog([](CBScanDisplayDlg* d) {
    // Typing a bound moves its slider: trunc((0 + 27) / 0.84375) = 32.
    d->Low()->setText("0");
    emit d->Low()->textEdited("0");
    EXPECT_EQ(d->LowSlider()->value(), 32);
    d->Low()->setText("-27");
    emit d->Low()->textEdited("-27");
    // The high slider let go below the low bound stops 16 steps above it:
    // floor(-27 + 16 x 0.84375) = -14, slider trunc(13 / 0.84375) = 15.
    d->HighSlider()->setValue(0);
    EXPECT_EQ(d->High()->text(), "-14");
    EXPECT_EQ(d->HighSlider()->value(), 15);
    // The low slider let go above the high bound stops 16 steps below it.
    d->LowSlider()->setValue(64);
    EXPECT_EQ(d->Low()->text(), QString::number(-14 - 14));  // floor(-14 - 13.5)
    d->reject();
  });
}

TEST_F(BScanTest, ChannelActiveKeepsNormalAndTheColoursApartAndAdjustsTheInvalidColour) {
  OpenProfile();
  struct Step {
    int channel;
    bool tick;
    std::array<int16_t, 4> active;  // NORMAL RED GREEN BLUE afterwards
    const char* invalid;            // the invalid colour afterwards
  };
  const std::vector<Step> steps = {
      {kChannelGreen, true, {0, 0, 1, 0}, "White"},    // a colour channel clears NORMAL
      {kChannelGreen, false, {1, 0, 0, 0}, "Red"},     // none left, a colour current: NORMAL
      {kChannelRed, true, {0, 1, 0, 0}, "White"},      // RED active: "Red" becomes "White"
      {kChannelBlue, true, {0, 1, 0, 1}, "White"},     // colours go together
      {kChannelNormal, true, {1, 0, 0, 0}, "Red"},     // NORMAL current clears the colours
      {kChannelNormal, false, {0, 1, 0, 0}, "White"},  // none left, NORMAL current: RED
  };
  WithDialog([&](CBScanDisplayDlg* d) {
    for (const Step& s : steps) {
      d->Channel()->setCurrentIndex(s.channel);
      ASSERT_EQ(d->CurrentChannel(), s.channel);
      d->Active()->setChecked(s.tick);
      EXPECT_EQ(d->Result().channel_active, s.active) << s.channel << " " << s.tick;
      EXPECT_EQ(d->Invalid()->currentText(), s.invalid) << s.channel << " " << s.tick;
      EXPECT_EQ(d->Active()->isChecked(), d->Result().IsActive(s.channel));
    }
    d->reject();
  });
}

TEST_F(BScanTest, ChannelDataIncorrectKeepsTheChannelAndTheDialog) {
  OpenProfile();
  WithDialog([this](CBScanDisplayDlg* d) {
    d->High()->setText("-30");  // below the low bound
    prompter.Expect("Channel data incorrect");
    d->Channel()->setCurrentIndex(kChannelRed);
    EXPECT_EQ(d->CurrentChannel(), kChannelNormal);
    EXPECT_EQ(d->Channel()->currentIndex(), kChannelNormal);
    prompter.Expect("Channel data incorrect");
    d->accept();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(prompter.Done());
    d->reject();
  });
  EXPECT_EQ(doc->Display().high_bound[kChannelNormal], 27);
}

TEST_F(BScanTest, CancelChangesNothingAndOkRecomposesTheModifiedDocument) {
  OpenProfile();
  const GPRBScanDisplay before = doc->Display();
  WithDialog([](CBScanDisplayDlg* d) {
    d->Palette()->setCurrentIndex(kPaletteBlackToWhite);
    d->reject();
  });
  EXPECT_TRUE(doc->Display().SameStoredFields(before));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->Picture().Rgb(0, 0), BScanGrey(63 - 8));

  WithDialog([](CBScanDisplayDlg* d) {
    d->Palette()->setCurrentIndex(kPaletteBlackToWhite);
    d->accept();
  });
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->Display().palette[kChannelNormal], kPaletteBlackToWhite);
  EXPECT_EQ(doc->Picture().Rgb(0, 0), BScanGrey(8));

  // A red AGC channel over a green raw one: each pixel takes one component from each.
  WithDialog([](CBScanDisplayDlg* d) {
    d->Channel()->setCurrentIndex(kChannelRed);
    d->Process()->setCurrentIndex(kProcessAgc);
    d->Active()->setChecked(true);
    d->Channel()->setCurrentIndex(kChannelGreen);
    d->Active()->setChecked(true);
    d->accept();
  });
  EXPECT_EQ(doc->Display().channel_active, (std::array<int16_t, 4>{0, 1, 1, 0}));
  EXPECT_EQ(doc->Picture().Rgb(0, 0) & 0xFFu, 0u);  // no blue
  EXPECT_EQ(doc->Picture().Rgb(0, 0) & 0x00FF00u, BScanGrey(63 - 8) & 0x00FF00u);
}

TEST_F(BScanTest, AProfileOfZerosCannotBeConfirmed) {
  OpenProfile(Zeros());
  WithDialog([this](CBScanDisplayDlg* d) {
    EXPECT_EQ(d->Low()->text(), "0");
    EXPECT_EQ(d->High()->text(), "0");
    EXPECT_EQ(d->LowSlider()->value(), 0);  // an empty range has no step
    EXPECT_EQ(d->Drawing().line.size(), 65u);
    for (int i = 0; i < kBScanChannelCount; ++i) prompter.Expect("Channel data incorrect");
    d->accept();
    EXPECT_TRUE(d->isVisible());
    d->reject();
  });
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(BScanTest, AProfileWithoutTracesOpensAndShowsNothing) {
  OpenProject();
  BScanFile empty;
  empty.name = "Bare";
  const fs::path path = ProjectDir() / "Bare.sbs";
  ASSERT_TRUE(empty.Write(path, ""));
  ASSERT_TRUE(app->OpenDocumentFile(path));
  doc = qobject_cast<GPRBScanDoc*>(Frame().ActiveDocument());
  ASSERT_NE(doc, nullptr);
  view = qobject_cast<GPRBScanView*>(doc->Frame()->widget());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->PictureImage().isNull());
  EXPECT_EQ(view->ReadoutAt({0, 0}), "");
  view->grab();  // paints without a picture
  prompter.Expect("Failed to output PNG file");
  EXPECT_FALSE(view->WritePng(Root() / "bare.png"));
  EXPECT_FALSE(fs::exists(Root() / "bare.png"));
}

}  // namespace
}  // namespace tervalon::gui
