// "Export PNG File" and "World File" of a view window: the save dialogs, the files written, and
// the messages of refusals and failures.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <fstream>
#include <iterator>

#include "../core/exports/png_reader.h"
#include "core/demo/demo_survey.h"
#include "core/display/palette.h"
#include "core/exports/png_export.h"
#include "core/exports/world_file.h"
#include "core/model/project_file.h"
#include "gui/app/child_frame.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_view.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

using test::GuiTest;
using test::OnNextDialog;

// Opens in binary mode so the bytes come back unchanged for an exact comparison with the expected
// text. A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test calls OpenDemoView first, since it sets the `doc` and `view` that the other helpers
// and checks use. Answers to dialogs and expected messages are registered before the command is
// triggered; the results are checked straight after trigger() returns.
class ExportCommandsTest : public GuiTest {
 protected:
  void OpenDemoView(const char* name) {
    // Writing the survey gets its own prompter, which keeps it apart from the messages a test
    // expects on `prompter`.
    RecordingPrompter quiet;
    std::string error;
    ASSERT_TRUE(WriteDemoSurvey(DataDir(), "Demo", quiet, error)) << error;
    Start({QString::fromStdString((DataDir() / "Demo" / "Demo.spr").string())});
    Frame().OpenItem(name);
    doc = qobject_cast<CViewDoc*>(Frame().ActiveDocument());
    ASSERT_NE(doc, nullptr);
    view = qobject_cast<CMainViewView*>(doc->Frame()->widget());
    ASSERT_NE(view, nullptr);
    // Brings the commands' enabled state in line with the view just opened, before a test reads or
    // triggers them.
    Frame().UpdateCommands();
  }
  // Answers the next save dialog with `path` (or cancels it when empty), checking what it proposed.
  void AnswerSaveDialog(const std::filesystem::path& path, const QString& proposed_name, const QString& filter) {
    // Captures copies, because the lambda runs after this method has returned and its reference
    // parameters may be gone.
    OnNextDialog([=, this](QDialog* d) {
      auto* fd = qobject_cast<QFileDialog*>(d);
      ASSERT_NE(fd, nullptr);
      EXPECT_EQ(fd->acceptMode(), QFileDialog::AcceptSave);
      EXPECT_TRUE(fd->nameFilters().contains(filter)) << fd->nameFilters().join(";;").toStdString();
      EXPECT_FALSE(fd->selectedFiles().isEmpty());
      // A failed EXPECT does not leave the lambda, so the list is tested again before front() is
      // called on it.
      if (!fd->selectedFiles().isEmpty()) {
        EXPECT_TRUE(fd->selectedFiles().front().endsWith(proposed_name)) << fd->selectedFiles().front().toStdString();
        EXPECT_EQ(QFileInfo(fd->selectedFiles().front()).absolutePath(),
                  QString::fromStdString((DataDir() / "Demo").string()));
      }
      if (path.empty()) {
        fd->reject();
      } else {
        fd->selectFile(QString::fromStdString(path.string()));
        // QFileDialog declares accept() protected, so it is invoked by name through the
        // meta-object.
        QMetaObject::invokeMethod(fd, "accept");
      }
    });
  }
  // Gives the grid a location without rotation: the second number is 2040 at both top corners and
  // 2000 at both bottom ones, the third 1000 on the left and 1060 on the right, a rectangle 40
  // high and 60 wide. Until this is called, "World File" stops with its no-location message.
  void SetUprightCorners() {
    DisplaySettings& s = doc->Settings();
    s.physical_grid_active = 1;
    s.top_left = {1, 2040, 1000};
    s.top_right = {1, 2040, 1060};
    s.bottom_left = {1, 2000, 1000};
    s.bottom_right = {1, 2000, 1060};
  }
  CViewDoc* doc = nullptr;
  CMainViewView* view = nullptr;
};

TEST_F(ExportCommandsTest, ExportPngWritesThePictureOfTheWindow) {
  OpenDemoView("MagMapView");
  QAction* png = Frame().Action("Export PNG File");
  ASSERT_NE(png, nullptr);
  EXPECT_TRUE(png->isEnabled());
  const std::filesystem::path out = Root() / "site";
  AnswerSaveDialog(out, "MagMapView.png", "PNG Files (*.png)");
  png->trigger();
  // The dialog adds the default extension.
  const QImage image(QString::fromStdString(out.string() + ".png"));
  ASSERT_FALSE(image.isNull());
  // The picture covers the whole scrollable layout, not just the part the window shows.
  const Extent e = view->Layout().ScrollExtent();
  EXPECT_EQ(image.width(), e.width);
  EXPECT_EQ(image.height(), e.height);
  const Rect cell = view->Layout().CellBounds(3, 2);
  // pixel() returns alpha in the top byte, so the mask reduces for example 0xFF102030 to 0x102030
  // before the comparison with the cell's colour.
  EXPECT_EQ(image.pixel(cell.left, cell.top) & 0xFFFFFFu, doc->Grid().PointAt(3, 2)->colour);
}

// With the project's option for transparent invalid cells the picture carries the view's invalid
// colour as its transparent colour and is not interlaced; without it, it is interlaced.
TEST_F(ExportCommandsTest, TheProjectsTransparencyOptionDecidesInterlacing) {
  OpenDemoView("MagMapView");
  for (const bool transparent : {false, true}) {
    doc->Project().Options().invalid_trans = transparent ? 1 : 0;
    // Each pass has its own file name, so the second neither overwrites nor reads back the first
    // one's picture.
    const std::filesystem::path out = Root() / (transparent ? "clear.png" : "plain.png");
    AnswerSaveDialog(out, "MagMapView.png", "PNG Files (*.png)");
    Frame().Action("Export PNG File")->trigger();
    const auto png = tervalon::test::ReadPng(out);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->interlaced, !transparent);
    EXPECT_EQ(png->transparent.has_value(), transparent);
    // The EXPECT above lets the test go on, so the optional is checked again before it is
    // dereferenced.
    if (transparent && png->transparent) {
      EXPECT_EQ(*png->transparent, InvalidColour(doc->Settings()));
    }
  }
}

TEST_F(ExportCommandsTest, CancelWritesNothing) {
  OpenDemoView("MagMapView");
  AnswerSaveDialog({}, "MagMapView.png", "PNG Files (*.png)");
  Frame().Action("Export PNG File")->trigger();
  // The corners must be set first, or the command would refuse before showing a dialog to cancel.
  SetUprightCorners();
  AnswerSaveDialog({}, "MagMapView.wld", "PNG World Files (*.pgw)");
  Frame().Action("World File")->trigger();
  size_t files = 0;
  // The iterator does not descend, so this counts only the direct entries of Root().
  for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(Root())) ++files;
  EXPECT_EQ(files, 2u);  // the settings file and the Documents folder
}

TEST_F(ExportCommandsTest, APictureThatCannotBeCreatedIsReported) {
  OpenDemoView("MagMapView");
  // The parent folder does not exist; the export has to report that and not create it.
  const std::filesystem::path out = Root() / "missing" / "site.png";
  AnswerSaveDialog(out, "MagMapView.png", "PNG Files (*.png)");
  prompter.ExpectDetail(std::string(kPngWriteMessage), "missing");
  Frame().Action("Export PNG File")->trigger();
  EXPECT_FALSE(std::filesystem::exists(Root() / "missing"));
}

TEST_F(ExportCommandsTest, WorldFileRefusesWithoutLocationOrWithTheInformationBlock) {
  OpenDemoView("MagMapView");
  prompter.Expect(std::string(kWorldNoLocationMessage));
  Frame().Action("World File")->trigger();
  // With a location set, the information block is the only one of the two reasons left for the
  // second refusal. No save dialog is answered here, as both refusals come before it.
  SetUprightCorners();
  doc->Settings().info_on_screen = 1;
  prompter.Expect(std::string(kWorldInfoOnScreenMessage));
  Frame().Action("World File")->trigger();
}

TEST_F(ExportCommandsTest, WorldFileDescribesThePixelsOfThePicture) {
  OpenDemoView("MagMapView");
  SetUprightCorners();
  // The name ends in .pgw although .wld is proposed: the extension entered is the one kept.
  const std::filesystem::path out = Root() / "site.pgw";
  AnswerSaveDialog(out, "MagMapView.wld", "World Files (*.wld)");
  Frame().Action("World File")->trigger();
  // The same extent gives the exported PNG its size, so the expected text describes that picture's
  // pixels.
  const Extent e = view->Layout().ScrollExtent();
  EXPECT_EQ(ReadFile(out), WorldFileText(doc->Settings(), e));
}

}  // namespace
}  // namespace tervalon::gui
