/*
 * Runs the main window through its life with a project: starting, opening, showing the tree,
 * changing documents, closing and restarting. The tests write small document files into a
 * project's folder, start the program on that project and compare the whole tree as indented text.
 * Files must be in place before Start, and questions are queued with their answers before the call
 * that asks them. A last test, outside the fixture, checks the help topics and window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTextBrowser>
#include <QTreeWidget>
#include <fstream>

#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/app/help.h"
#include "gui/app/project_bar.h"
#include "gui/model/tervalon_doc.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;

// The temporary stream closes at the end of the statement, so the file is complete when the
// function returns.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Holds just a root element, version, name and parent, which is enough to place a document in the
// tree. An empty parent puts it directly under its section.
std::string Doc(std::string_view root, std::string_view name, std::string_view parent) {
  return "<" + std::string(root) + ">\r\n<VERSION>1.3</VERSION>\r\n<NAME>" + std::string(name) + "</NAME>\r\n<PARENT>" +
         std::string(parent) + "</PARENT>\r\n</" + std::string(root) + ">\r\n";
}

// A grid file with cells, as the program writes it.
void WriteGrid(const fs::path& p, const std::string& name, int w = 4, int h = 3) {
  // Used where a test opens the grid, since Doc writes no cells. The value 1234 at (1, 1) is the
  // mark to look for after loading, so the grid must be at least 2 x 2.
  GeoDataFile f;
  f.name = name;
  f.grid.Allocate(w, h, 1, 1);
  f.grid.SetValue(1, 1, 1234, 0);
  ASSERT_TRUE(f.Write(p, ""));
}

// The tree as indented text, for comparing whole trees.
void Dump(QTreeWidgetItem* item, int depth, std::string& out) {
  // Two spaces for each level, with children after their parent in tree order, so a misplaced item
  // changes the text.
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + item->text(0).toStdString() + "\n";
  for (int i = 0; i < item->childCount(); ++i) Dump(item->child(i), depth + 1, out);
}
// Gives an empty string for an empty tree, which is how a closed project is recognised.
std::string TreeText(CMainFrame& frame) {
  std::string out;
  auto* tree = frame.ProjectBar()->Tree();
  for (int i = 0; i < tree->topLevelItemCount(); ++i) Dump(tree->topLevelItem(i), 0, out);
  return out;
}

class MainFrameTest : public GuiTest {
 protected:
  // A project "Site" made through the project model, opened through the frame.
  fs::path MakeProject() {
    // Nothing is opened yet: the path is returned so that a test can add files to the folder
    // before it starts the program.
    ProjectFile maker(prompter);
    OptionsBlock options;
    EXPECT_TRUE(maker.NewProject("Site", kProgramVersion, options, DataDir()));
    return maker.Path();
  }
};

TEST_F(MainFrameTest, StartsWithNoDocumentAndTheRulesOfNoProject) {
  Start();
  EXPECT_EQ(Frame().windowTitle(), "Tervalon");
  EXPECT_TRUE(Frame().MdiArea()->subWindowList().isEmpty());
  EXPECT_FALSE(Frame().Project().IsOpen());
  EXPECT_TRUE(fs::is_directory(DataDir()));
  // These commands work without a project; the ones in the next loop need an open project or
  // document.
  for (const char* on : {"New Project", "Open Project...", "Project Bar", "Help", "About Tervalon..."})
    EXPECT_TRUE(Frame().Action(on)->isEnabled()) << on;
  for (const char* off : {"Save Project", "Close Project", "Geophysics Data File", "Open...", "Options...",
                          "Project Options...", "Project MetaData..."})
    EXPECT_FALSE(Frame().Action(off)->isEnabled()) << off;
  EXPECT_EQ(Frame().Action("Open...")->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(Frame().Action("Project Bar")->shortcut(), QKeySequence("Alt+P"));
  EXPECT_EQ(Frame().ProjectBar()->windowTitle(), "Project Bar");
}

TEST_F(MainFrameTest, CommandLineOpensAProjectEvenWithAnUpperCaseExtension) {
  fs::path spr = MakeProject();
  fs::path upper = spr.parent_path() / "Site.SPR";
  // Only the extension changes case, so the start fails if the program compares it exactly.
  fs::rename(spr, upper);
  Start({QString::fromStdString(upper.string())});
  ASSERT_TRUE(Frame().Project().IsOpen());
  EXPECT_EQ(Frame().Project().Name(), "Site");
  for (const char* on : {"Save Project", "Close Project", "Geophysics Data File", "Open...", "Project MetaData..."})
    EXPECT_TRUE(Frame().Action(on)->isEnabled()) << on;
  EXPECT_FALSE(Frame().Action("New Project")->isEnabled());
  EXPECT_FALSE(Frame().Action("Open Project...")->isEnabled());
  EXPECT_EQ(app->RecentFiles().value(0).toStdString(), upper.string());

  // The exact comparison of "Open..." refuses a project file.
  prompter.Expect("Use \"Open Project\" to open projects");
  // Unlike the command line, this route opens documents only. A project path gets a hint about the
  // right command, and an extension such as .txt the plain error.
  EXPECT_EQ(app->OpenByExtension(spr), nullptr);
  prompter.Expect("Error Opening File");
  EXPECT_EQ(app->OpenByExtension(spr.parent_path() / "notes.txt"), nullptr);
}

TEST_F(MainFrameTest, TreeShowsSectionsInFirstOccurrenceOrderAndNestsDerivedDocuments) {
  fs::path spr = MakeProject();
  fs::path d = spr.parent_path();
  // None of these files is added to the project by hand, so the tree must come from the folder's
  // contents. The file names differ from the NAME elements to show that items are labelled with
  // the latter.
  WriteFile(d / "a.smp", Doc("TERVALONMAP", "Map1", ""));
  WriteGrid(d / "b.srd", "Grid1");
  WriteFile(d / "c.srd", Doc("TERVALONRESDATA", "Grid2", "Grid1"));
  WriteFile(d / "d.svw", Doc("TERVALONMAINVIEW", "View1", "Grid2"));
  WriteFile(d / "e.spv", Doc("TERVALONPREVIEW", "Prev1", "Ghost"));  // its parent does not exist
  WriteFile(d / "f.sbs", Doc("TERVALONGPRBSCAN", "Scan1", ""));
  Start({QString::fromStdString(spr.string())});
  // Grid2 hangs under Grid1 and View1 under Grid2, three levels below their section. Prev1 is
  // absent because its parent "Ghost" is not there to hang it on.
  EXPECT_EQ(
      TreeText(Frame()),
      "Site\n  Maps\n    Map1\n  Geophysics Data\n    Grid1\n      Grid2\n        View1\n  GPR B-Scans\n    Scan1\n");

  auto* tree = Frame().ProjectBar()->Tree();
  // Looks the item up afresh at each call, so no item pointer is carried across RebuildTree.
  auto item = [&](const char* text) { return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0); };
  // Pop-ups: none for B-scans and the "GPR B-Scans" section; the grid's has Open, Delete, Rename.
  EXPECT_EQ(Frame().ProjectBar()->PopupFor(item("Scan1")), nullptr);
  EXPECT_EQ(Frame().ProjectBar()->PopupFor(item("GPR B-Scans")), nullptr);
  QMenu* grid_menu = Frame().ProjectBar()->PopupFor(item("Grid1"));
  ASSERT_NE(grid_menu, nullptr);
  QStringList texts;
  for (QAction* a : grid_menu->actions()) texts << a->text();
  EXPECT_EQ(texts,
            (QStringList{"Open", "Preview Window", "Spawn Main View", "Delete File", "Export Data", "Rename File"}));
  QMenu* root_menu = Frame().ProjectBar()->PopupFor(item("Site"));
  ASSERT_NE(root_menu, nullptr);
  EXPECT_EQ(root_menu->actions().size(), 2);

  // Expanded items survive a rebuild by name; collapsed ones stay collapsed.
  item("Grid1")->setExpanded(true);
  item("Maps")->setExpanded(false);
  Frame().RebuildTree();
  EXPECT_TRUE(item("Grid1")->isExpanded());
  EXPECT_FALSE(item("Maps")->isExpanded());
}

TEST_F(MainFrameTest, OpenDeleteAndRenameFromTheTree) {
  fs::path spr = MakeProject();
  fs::path d = spr.parent_path();
  // Two separate families, a grid with a view and a grid with a preview: the first is for
  // renaming, the second for deleting.
  WriteGrid(d / "Grid1.srd", "Grid1");
  WriteFile(d / "View1.svw", Doc("TERVALONMAINVIEW", "View1", "Grid1"));
  WriteGrid(d / "Grid2.srd", "Grid2");
  WriteFile(d / "Prev2.spv", Doc("TERVALONPREVIEW", "Prev2", "Grid2"));
  Start({QString::fromStdString(spr.string())});

  Frame().OpenItem("Grid1");
  ASSERT_EQ(Frame().MdiArea()->subWindowList().size(), 1);
  ASSERT_NE(Frame().ActiveDocument(), nullptr);
  EXPECT_EQ(Frame().ActiveDocument()->Name(), "Grid1");
  // The marked cell shows that the grid itself was loaded and not just its name.
  EXPECT_EQ(Frame().ActiveDocument()->Grid().GetValue(1, 1).value, 1234);
  Frame().OpenItem("Grid1");  // already open: brought forward, not opened twice
  EXPECT_EQ(Frame().MdiArea()->subWindowList().size(), 1);
  EXPECT_TRUE(Frame().Action("Save")->isEnabled());

  // Rename an open grid: it closes, its file is copied with the new NAME, its view loses its parent.
  test::OnNextDialog([](QDialog* dlg) {
    auto* edit = dlg->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("Renamed");
    dlg->accept();
  });
  Frame().RenameItem("Grid1");
  // Qt removes closed windows by deferred deletion, which waits for an event loop. None runs
  // between these lines, so the pending deletions are carried out here before the window list is
  // checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Frame().MdiArea()->subWindowList().isEmpty());
  EXPECT_FALSE(fs::exists(d / "Grid1.srd"));
  EXPECT_TRUE(fs::exists(d / "Renamed.srd"));
  // View1 still names Grid1 as its parent, and no document has that name any more, so it drops out
  // of the tree. Renamed now comes after Grid2.
  EXPECT_EQ(TreeText(Frame()), "Site\n  Geophysics Data\n    Grid2\n      Prev2\n    Renamed\n");

  // Delete a grid with a derived preview: No keeps both, Yes removes both.
  prompter.Expect("Are you sure you want to delete Grid2", Answer::No);
  Frame().DeleteItem("Grid2");
  EXPECT_TRUE(fs::exists(d / "Grid2.srd"));
  prompter.Expect("Are you sure you want to delete Grid2", Answer::Yes);
  Frame().DeleteItem("Grid2");
  EXPECT_FALSE(fs::exists(d / "Grid2.srd"));
  // The preview goes with the grid it was derived from, without a second question.
  EXPECT_FALSE(fs::exists(d / "Prev2.spv"));
  EXPECT_EQ(TreeText(Frame()), "Site\n  Geophysics Data\n    Renamed\n");
}

TEST_F(MainFrameTest, CloseRuleAsksOnlyWhenChangedAndCancelKeepsTheProject) {
  fs::path spr = MakeProject();
  Start({QString::fromStdString(spr.string())});
  // A freshly opened project counts as unchanged, so no question is queued here.
  Frame().Action("Close Project")->trigger();  // unchanged: no question
  EXPECT_FALSE(Frame().Project().IsOpen());
  EXPECT_EQ(TreeText(Frame()), "");

  ASSERT_TRUE(Frame().OpenProject(spr));
  // Sets the changed state directly, without a real edit, to bring up the question.
  Frame().Project().SetModified();
  prompter.Expect("Project has changed, save now?", Answer::Cancel);
  // False tells the caller that the project is still open and that whatever needed it closed must
  // stop.
  EXPECT_FALSE(Frame().CloseProject());
  EXPECT_TRUE(Frame().Project().IsOpen());
  prompter.Expect("Project has changed, save now?", Answer::Cancel);
  EXPECT_FALSE(Frame().close());  // closing the window runs the same rule
  prompter.Expect("Project has changed, save now?", Answer::No);
  // Answering No closes the project without saving, and also leaves nothing open to ask about when
  // the test ends.
  EXPECT_TRUE(Frame().CloseProject());
}

TEST_F(MainFrameTest, SettingsAndRecentProjectsSurviveARestart) {
  Start();
  // Values in two different places, a display setting and one entry of the instrument array, to
  // check that nested options are stored too.
  app->Options().default_display.cell_size = 9;
  app->Options().instruments[6].baud_rate = 9600;
  app->AddRecentFile(Root() / "a.spr");
  app->AddRecentFile(Root() / "b.spr");
  app->SaveSettings();
  // Writes the settings to the file now, because a second store reads that file below.
  store->Sync();
  // The program and then its store are replaced, so the values checked afterwards can only have
  // come from the settings file.
  app.reset();
  store = std::make_unique<QtSettingsStore>(QString::fromStdString((Root() / "settings.ini").string()));
  Start();
  EXPECT_EQ(app->Options().default_display.cell_size, 9);
  EXPECT_EQ(app->Options().instruments[6].baud_rate, 9600);
  EXPECT_EQ(app->DataDirectory(), DataDir());
  ASSERT_EQ(app->RecentFiles().size(), 2);
  // The latest addition comes first: "a" was added before "b", so "b" heads the list.
  EXPECT_EQ(app->RecentFiles()[0].toStdString(), (Root() / "b.spr").string());
}

}  // namespace
}  // namespace tervalon::gui

namespace tervalon::gui {
namespace {

TEST(Help, EveryTopicHasAPageAndF1ShowsTheMainTopic) {
  for (const char* topic : {"tervmain", "fileover", "resdat", "mapfile", "view", "options", "dispset", "filters",
                            "import", "bscan", "channel"})
    EXPECT_TRUE(HasHelpTopic(topic)) << topic;
  // An unknown topic must be reported as such, or the loop above would prove nothing.
  EXPECT_FALSE(HasHelpTopic("nonsense"));
  ShowHelp("resdat");
  // ShowHelp returns no window, so it is searched for by title among the visible top-level
  // widgets.
  QWidget* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == "Tervalon Help" && w->isVisible()) window = w;
  ASSERT_NE(window, nullptr);
  // The help window is itself the text browser, which gives direct access to the page's text.
  auto* browser = qobject_cast<QTextBrowser*>(window);
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->toPlainText().contains("Creating a grid"));
  // Closed here because this test has no fixture to clear up after it.
  window->close();
}

}  // namespace
}  // namespace tervalon::gui
