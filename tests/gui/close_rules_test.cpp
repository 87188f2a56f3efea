// The close rules when a save fails, and documents whose project cannot be opened: whatever was
// about to close stays open, and nothing is opened without its project.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <filesystem>
#include <fstream>

#include "core/demo/demo_survey.h"
#include "core/model/geo_data_file.h"
#include "core/model/project_file.h"
#include "gui/model/tervalon_doc.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;

// The demo project is written to disk before the program starts. Tests can therefore block or
// damage its files first and choose for themselves when to open it.
class CloseRulesTest : public GuiTest {
 protected:
  void SetUp() override {
    // A prompter of its own keeps messages from writing the demo away from the one the tests set
    // expectations on.
    RecordingPrompter quiet;
    std::string error;
    ASSERT_TRUE(WriteDemoSurvey(DataDir(), "Demo", quiet, error)) << error;
    dir = DataDir() / "Demo";
  }
  void OpenDemo() { Start({QString::fromStdString((dir / "Demo.spr").string())}); }
  // Puts a folder where the file is, so that no save can replace it.
  static void Block(const fs::path& file) {
    // The file has to go first, as a folder cannot be created under a name that a file holds.
    fs::remove(file);
    // The inner folder keeps the outer one from being empty, so a plain remove or a rename over it
    // fails.
    fs::create_directories(file / "occupied");
  }
  // Clears the folder with its contents. The old file is not brought back, so the next save has to
  // write it whole.
  static void Unblock(const fs::path& file) { fs::remove_all(file); }
  fs::path dir;
};

TEST_F(CloseRulesTest, AFailedSaveOfADocumentStopsEveryClose) {
  OpenDemo();
  Frame().OpenItem("Mag01");
  CTervalonDoc* doc = Frame().ActiveDocument();
  ASSERT_NE(doc, nullptr);
  // Set by hand, so that closing asks about the document without a real edit.
  doc->SetModifiedFlag(true);
  Block(dir / "Mag01.srd");

  // Three ways to close the project; each must return false and leave everything open, so the next
  // one starts from the same state.
  const struct {
    const char* what;
    std::function<bool()> close;
  } closes[] = {
      {"Close Project", [&] { return Frame().CloseProject(); }},
      {"the main window", [&] { return Frame().close(); }},
      {"opening another project", [&] { return Frame().OpenProject(dir / "Demo.spr"); }},
  };
  for (const auto& c : closes) {
    prompter.Expect("Save changes to Mag01?", Answer::Yes);
    prompter.Expect("Error Writing To Geophysics Data File");
    EXPECT_FALSE(c.close()) << c.what;
    // Carries out pending deleteLater calls, so a document already given up for deletion would
    // really be gone before the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Frame().Project().IsOpen()) << c.what;
    EXPECT_EQ(app->FindOpenDocument("Mag01"), doc) << c.what;
    EXPECT_TRUE(doc->IsModified()) << c.what;
  }
  // Once the save can be made the close goes on.
  Unblock(dir / "Mag01.srd");
  // The failed saves left the document modified, so the same question comes once more.
  prompter.Expect("Save changes to Mag01?", Answer::Yes);
  EXPECT_TRUE(Frame().CloseProject());
  GeoDataFile back;
  // A good read shows that a complete file now stands where the folder was.
  EXPECT_EQ(back.Read(dir / "Mag01.srd"), GeoDataReadResult::Ok);
}

TEST_F(CloseRulesTest, AFailedSaveOfTheProjectStopsTheClose) {
  OpenDemo();
  Frame().Project().SetModified();
  Block(dir / "Demo.spr");
  // Both ways of closing are tried against the same blocked project file; the first failure must
  // leave the project changed, or the second would not ask.
  for (bool by_window : {false, true}) {
    prompter.Expect("Project has changed, save now?", Answer::Yes);
    prompter.Expect("Error Writing To Project File");
    EXPECT_FALSE(by_window ? Frame().close() : Frame().CloseProject()) << by_window;
    EXPECT_TRUE(Frame().Project().IsOpen()) << by_window;
  }
  Unblock(dir / "Demo.spr");
  prompter.Expect("Project has changed, save now?", Answer::Yes);
  EXPECT_TRUE(Frame().CloseProject());
  EXPECT_TRUE(fs::is_regular_file(dir / "Demo.spr"));
}

TEST_F(CloseRulesTest, OpeningAnotherProjectAsksAboutTheChangedOne) {
  // Created before the program starts, so that there is a valid project to switch to.
  ProjectFile other(prompter);
  OptionsBlock options;
  ASSERT_TRUE(other.NewProject("Other", kProgramVersion, options, DataDir()));
  OpenDemo();
  Frame().Project().Metadata().Set("COMMENTS", "typed before opening another project");
  Frame().Project().SetModified();

  prompter.Expect("Project has changed, save now?", Answer::Cancel);
  EXPECT_FALSE(Frame().OpenProject(other.Path()));
  EXPECT_EQ(Frame().Project().Name(), "Demo");
  // Cancel must keep the change, as the next two attempts rely on being asked again.
  EXPECT_TRUE(Frame().Project().IsModified());

  Block(dir / "Demo.spr");
  prompter.Expect("Project has changed, save now?", Answer::Yes);
  prompter.Expect("Error Writing To Project File");
  EXPECT_FALSE(Frame().OpenProject(other.Path()));
  EXPECT_EQ(Frame().Project().Name(), "Demo");
  Unblock(dir / "Demo.spr");

  prompter.Expect("Project has changed, save now?", Answer::Yes);
  EXPECT_TRUE(Frame().OpenProject(other.Path()));
  EXPECT_EQ(Frame().Project().Name(), "Other");
  // Reads Demo back from disk, since the program now has the other project open.
  ProjectFile back(prompter);
  ASSERT_TRUE(back.OpenProject(dir / "Demo.spr"));
  EXPECT_EQ(back.Metadata().Get("COMMENTS"), "typed before opening another project");
}

TEST_F(CloseRulesTest, ADocumentWhoseProjectCannotBeOpenedOpensNothing) {
  Start();
  // Only the project file is spoilt; the documents tried below are still as the demo wrote them.
  std::ofstream(dir / "Demo.spr", std::ios::binary | std::ios::trunc) << "not a project\r\n";
  for (const char* file : {"Mag01.srd", "MagMap.smp", "MagMapView.svw"}) {
    // Expected anew for each file, so every attempt has to report the error itself.
    prompter.Expect("Error opening project file");
    EXPECT_FALSE(app->OpenDocumentFile(dir / file)) << file;
    EXPECT_FALSE(Frame().Project().IsOpen()) << file;
    EXPECT_TRUE(Frame().MdiArea()->subWindowList().isEmpty()) << file;
    EXPECT_TRUE(app->OpenDocuments().empty()) << file;
  }
}

}  // namespace
}  // namespace tervalon::gui
