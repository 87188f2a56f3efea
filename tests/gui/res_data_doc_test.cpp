/*
 * Creates, opens and saves .srd data grids through the running program and checks both the open
 * document and the file on disk. The tests start from StartWithProject, which makes a project,
 * starts the program on it and returns its folder. Grids then come from the dialog, from
 * GeoDataFile or from hand-written bytes. Reading a saved file into a fresh GeoDataFile shows what
 * reached the disk, independent of the document in memory.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiArea>
#include <QSpinBox>
#include <fstream>

#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/gridedit/res_data_doc.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;

class ResDataDocTest : public GuiTest {
 protected:
  // The project is written before Start, which is handed its path. EXPECT_TRUE is used because
  // gtest's ASSERT macros cannot return from a function that yields a value.
  fs::path StartWithProject(const std::string& name = "Site") {
    ProjectFile maker(prompter);
    OptionsBlock options;
    EXPECT_TRUE(maker.NewProject(name, kProgramVersion, options, DataDir()));
    Start({QString::fromStdString(maker.Path().string())});
    return maker.Path().parent_path();
  }
};

TEST_F(ResDataDocTest, NewGridThroughTheDialogIsWrittenAndListedAtOnce) {
  const fs::path dir = StartWithProject();
  // Registered before the trigger that brings up the dialog, because the checks right after the
  // trigger already need the finished grid.
  test::OnNextDialog([](QDialog* dlg) {
    dlg->findChild<CNameEdit*>("name")->setText("Grid_A");
    dlg->findChild<QSpinBox*>("gridWidth")->setValue(20);
    dlg->findChild<QSpinBox*>("gridHeight")->setValue(20);
    dlg->findChild<QSpinBox*>("readX")->setValue(2);
    dlg->findChild<QSpinBox*>("readY")->setValue(1);
    dlg->accept();
  });
  Frame().Action("Geophysics Data File")->trigger();
  CTervalonDoc* doc = Frame().ActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Name(), "Grid_A");
  // Width is 20 units times 2 readings = 40 cells and height 20 times 1 = 20, so 40 x 20 = 800
  // cells start empty.
  EXPECT_EQ(doc->Grid().Width(), 40);
  EXPECT_EQ(doc->Grid().Height(), 20);
  EXPECT_EQ(doc->Grid().CountEmpty(), 800);
  EXPECT_TRUE(fs::exists(dir / "Grid_A.srd"));
  const DocList* entry = Frame().Project().FindEntry("Grid_A");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->grid_width, 40);
  EXPECT_EQ(entry->read_per_h_unit, 2);

  // Saving writes the cells and keeps the project entry's readings per unit.
  doc->Grid().SetValue(0, 0, 1250, 0);
  // The value went straight into the grid, so the test marks the document modified itself.
  doc->SetModifiedFlag();
  Frame().Action("Save")->trigger();
  EXPECT_FALSE(doc->IsModified());
  GeoDataFile back;
  ASSERT_EQ(back.Read(dir / "Grid_A.srd"), GeoDataReadResult::Ok);
  EXPECT_EQ(back.grid.GetValue(0, 0).value, 1250);
  EXPECT_EQ(back.name, "Grid_A");
}

TEST_F(ResDataDocTest, TheNameInsideTheFileIsTheTitleAndSurvivesASave) {
  const fs::path dir = StartWithProject();
  GeoDataFile f;
  // Differs from the file name "outer", so the checks can tell which of the two is used.
  f.name = "InnerName";
  f.grid.Allocate(3, 2, 1, 1);
  ASSERT_TRUE(f.Write(dir / "outer.srd", ""));
  CTervalonDoc* doc = app->OpenByExtension(dir / "outer.srd");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Name(), "InnerName");
  ASSERT_TRUE(doc->DoSave());
  GeoDataFile back;
  ASSERT_EQ(back.Read(dir / "outer.srd"), GeoDataReadResult::Ok);
  EXPECT_EQ(back.name, "InnerName");
  // The save went back to the opened path, not to one built from the title.
  EXPECT_FALSE(fs::exists(dir / "InnerName.srd"));
}

TEST_F(ResDataDocTest, BadFilesShowTheirMessageAndOpenNothing) {
  const fs::path dir = StartWithProject();
  // Complete, but with a different root tag.
  std::ofstream(dir / "wrong.srd", std::ios::binary) << "<TERVALONMAP>\r\n</TERVALONMAP>\r\n";
  // The right root tag, but the text stops inside GRIDDATA, which gives a different message.
  std::ofstream(dir / "broken.srd", std::ios::binary)
      << "<TERVALONRESDATA>\r\n<NAME>B</NAME>\r\n<GRIDDATA>\r\n<GRIDWIDTH>2</GRIDWIDTH>\r\n";
  prompter.Expect("Error Opening Geophysics Data File");
  EXPECT_EQ(app->OpenByExtension(dir / "wrong.srd"), nullptr);
  prompter.Expect("Error reading Geophysics data File");
  EXPECT_EQ(app->OpenByExtension(dir / "broken.srd"), nullptr);
  EXPECT_TRUE(Frame().MdiArea()->subWindowList().isEmpty());
}

TEST_F(ResDataDocTest, AGridOfAnotherProjectOpensThatProjectFirst) {
  const fs::path first = StartWithProject("First");
  GeoDataFile near;
  near.name = "Near";
  near.grid.Allocate(2, 2, 1, 1);
  ASSERT_TRUE(near.Write(first / "Near.srd", ""));
  ASSERT_NE(app->OpenByExtension(first / "Near.srd"), nullptr);
  // Made by a separate ProjectFile, so the program still has "First" open until Far.srd is opened.
  ProjectFile other(prompter);
  OptionsBlock options;
  ASSERT_TRUE(other.NewProject("Second", kProgramVersion, options, DataDir()));
  GeoDataFile f;
  f.name = "Far";
  f.grid.Allocate(2, 2, 1, 1);
  ASSERT_TRUE(f.Write(other.Directory() / "Far.srd", ""));
  ASSERT_NE(app->OpenDocumentFile(other.Directory() / "Far.srd"), false);
  EXPECT_EQ(Frame().Project().Name(), "Second");
  // Runs pending deferred deletions now, so that a closed window awaiting deletion cannot distort
  // the window count below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(app->FindOpenDocument("Near"), nullptr);  // the first project's documents closed with it
  EXPECT_EQ(Frame().MdiArea()->subWindowList().size(), 1);
  ASSERT_NE(Frame().ActiveDocument(), nullptr);
  EXPECT_EQ(Frame().ActiveDocument()->Name(), "Far");
}

}  // namespace
}  // namespace tervalon::gui
