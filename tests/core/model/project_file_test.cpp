/*
 * Checks, against real files in a temporary folder, how a project is created, opened, saved and
 * closed, how its documents are listed, renamed and deleted, and how user text is made fit to
 * store. The fixture's hooks and recording prompter catch what the project reports, so a test
 * makes a call and then compares the return value, the messages, the document list and the bytes
 * on disk. Answers to questions are scripted before the call that asks them. Bodies that could
 * hang or use up memory run in a forked child through RunWithin and are judged by its exit code.
 * The last test damages a good project file and accepts two outcomes: open without a message, or
 * closed with one.
 */
#include "core/model/project_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <random>

#include "core/app/name_rules.h"

#include "core/model/doc_types.h"
#include "core/model/safe_file_writer.h"
#include "core/model/tag_file.h"
#include "core/model/user_text.h"
#include "core/platform/prompter.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Builds the text of a small document with CRLF line ends. An empty name leaves the NAME line out
// altogether, which makes a nameless document, while an empty parent still writes an empty PARENT
// line. `extra` goes in after the parent as it stands, so it must bring its own line ends.
std::string Doc(std::string_view root, std::string_view name, std::string_view parent, std::string_view extra = "") {
  std::string s = "<" + std::string(root) + ">\r\n<VERSION>1.3</VERSION>\r\n";
  if (!name.empty()) s += "<NAME>" + std::string(name) + "</NAME>\r\n";
  s += "<PARENT>" + std::string(parent) + "</PARENT>\r\n" + std::string(extra);
  return s + "</" + std::string(root) + ">\r\n";
}

// Gives each test its own folder, prompter and project, with hooks that record instead of acting.
// The counts and lists start empty for each test, but they also collect what MakeProject causes,
// such as the entry it adds to `recent`.
class ProjectTest : public ::testing::Test {
 protected:
  ProjectTest() : project(prompter) {
    ProjectHooks hooks;
    hooks.close_document = [this](const std::string& n) { closed.push_back(n); };
    hooks.refresh_tree = [this] { ++refreshes; };
    hooks.add_recent_file = [this](const fs::path& p) { recent.push_back(p); };
    project.SetHooks(hooks);
  }

  // A project "Site" in the temporary folder, written by the code under test.
  fs::path MakeProject() {
    // The project stays open after this returns, so a later OpenProject replaces an open,
    // unmodified project. EXPECT is used because a fatal gtest assertion returns void and cannot
    // stand in a function that returns a path.
    OptionsBlock app;
    EXPECT_TRUE(project.NewProject("Site", kProgramVersion, app, dir.path()));
    return dir.path() / "Site" / "Site.spr";
  }

  // A hand-written project file with `body` between the root lines.
  fs::path WriteProject(const std::string& body) {
    // The path is the same for each call, so a second call overwrites the first file. The root
    // lines are added here; a version or name is present only if `body` holds it.
    fs::create_directories(dir / "P");
    fs::path p = dir / "P" / "P.spr";
    WriteBytes(p, "<TERVALONPROJECT>\r\n" + body + "</TERVALONPROJECT>\r\n");
    return p;
  }

  // Members are built in the order they are declared, so `prompter` must stand before `project`,
  // whose constructor is given it.
  TempDir dir;
  RecordingPrompter prompter;
  ProjectFile project;
  std::vector<std::string> closed;
  std::vector<fs::path> recent;
  int refreshes = 0;
};

// Saves with one ProjectFile and reads with another, so values that agree at the end must have
// passed through the file. The options differ from their defaults in several places, so a setting
// that was not written would show.
TEST_F(ProjectTest, NewProjectWritesAFileThatReadsBackTheSame) {
  OptionsBlock app;
  app.data_dp = 2;
  app.invalid_colour = 5;
  app.default_display.cell_size = 3;
  app.default_display.palette = 4;  // only the cell size travels into a project
  app.default_instrument = 6;
  app.instruments[6].baud_rate = 9600;
  app.instruments[8].default_grid_width = 30;
  app.instruments[2].multiplexer_mode = 2;
  ASSERT_TRUE(project.NewProject("Site", {1, 3}, app, dir.path()));
  EXPECT_TRUE(project.IsOpen());
  EXPECT_EQ(project.Directory(), dir.path() / "Site");
  EXPECT_EQ(project.Options().default_display.cell_size, 3);
  // The palette set above was 4; the project has 1, since a new project takes its own default for
  // it.
  EXPECT_EQ(project.Options().default_display.palette, 1);
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0], dir.path() / "Site" / "Site.spr");

  // Holds an empty line, a tab before a line end and a final line end, which a reader that trims
  // or joins lines would lose.
  const std::string comment = "First line\r\n\r\nThird line with > and tabs\t\r\n";
  project.Metadata().Set("COMMENTS", comment);
  project.Metadata().Set("SURVEYOR", "A. Surveyor");
  project.Metadata().Set("AREA", "2 ha");
  project.SetModified();
  ASSERT_TRUE(project.SaveProject());
  EXPECT_FALSE(project.IsModified());
  const std::string bytes = ReadBytes(recent[0]);
  // rfind with start position 0 can match only at the very beginning, so this is a test for a
  // prefix: root, version, name and options must come in this order.
  EXPECT_EQ(bytes.rfind("<TERVALONPROJECT>\r\n<VERSION>1.3</VERSION>\r\n<PROJNAME>Site</PROJNAME>\r\n<OPTIONS>", 0),
            0u);
  // The comment is split at LF and each piece is written with a CRLF of its own. "First line\r"
  // therefore becomes "First line\r\r\n", and the empty piece after the last LF becomes the bare
  // "\r\n" before the end tag. The doubled CR is what lets the reader give back the original line
  // ends.
  EXPECT_NE(bytes.find("<COMMENTS>\r\nFirst line\r\r\n\r\r\nThird line with > and tabs\t\r\r\n\r\n</COMMENTS>"),
            std::string::npos);

  ProjectFile again(prompter);
  ASSERT_TRUE(again.OpenProject(recent[0]));
  EXPECT_EQ(again.Name(), "Site");
  EXPECT_EQ(again.Version(), (FileVersion{1, 3}));
  EXPECT_EQ(again.Metadata(), project.Metadata());
  EXPECT_EQ(again.Metadata().Get("COMMENTS"), comment);
  EXPECT_EQ(again.Options().data_dp, 2);
  EXPECT_EQ(again.Options().invalid_colour, 5);
  EXPECT_EQ(again.Options().default_instrument, 6);
  EXPECT_EQ(again.Options().default_display.cell_size, 3);
  for (int i = 0; i < kInstrumentCount; ++i)
    EXPECT_TRUE(again.Options().instruments[i].SameSettings(project.Options().instruments[i])) << i;
  EXPECT_EQ(EffectiveBaud(again.Options().instruments[6]), 9600);
  EXPECT_TRUE(prompter.Entries().empty());
}

// Saving keeps the version that was read. Raising it to the program's own version would make an
// old project unreadable to the older software it came from.
TEST_F(ProjectTest, OldVersionIsKeptWhenSaved) {
  auto p = WriteProject("<VERSION>0.9</VERSION>\r\n<PROJNAME>P</PROJNAME>\r\n");
  ASSERT_TRUE(project.OpenProject(p));
  ASSERT_TRUE(project.SaveProject());
  EXPECT_NE(ReadBytes(p).find("<VERSION>0.9</VERSION>"), std::string::npos);
}

// The order follows the file names, not the document names: a_map, b_grid, c_view gives Map1,
// Grid2, View1, where sorting by document name would put Grid2 first.
TEST_F(ProjectTest, DocumentListHoldsOnlyQualifyingFilesInNameOrder) {
  auto p = MakeProject();
  fs::path d = p.parent_path();
  WriteBytes(d / "b_grid.srd", Doc("TERVALONRESDATA", "Grid2", "",
                                   "<GRIDWIDTH>40</GRIDWIDTH>\r\n<GRIDHEIGHT>20</GRIDHEIGHT>\r\n"
                                   "<READPERHUNIT>2</READPERHUNIT>\r\n<GRIDDATA>\r\n1 0\r\n</GRIDDATA>\r\n"
                                   "<READPERVUNIT>9</READPERVUNIT>\r\n"));
  WriteBytes(d / "a_map.smp", Doc("TERVALONMAP", "Map1", ""));
  WriteBytes(d / "c_view.svw", Doc("TERVALONMAINVIEW", "View1", "Map1"));
  // From here on, each entry misses one condition: a root that does not fit the extension, no
  // name, an unknown extension, an extension in capitals, no content, a folder with a document's
  // extension, and a document in a subfolder, which is not searched.
  WriteBytes(d / "wrongroot.srd", Doc("TERVALONMAP", "Imposter", ""));
  WriteBytes(d / "noname.svw", Doc("TERVALONMAINVIEW", "", ""));
  WriteBytes(d / "notes.txt", "hello\r\n");
  WriteBytes(d / "upper.SRD", Doc("TERVALONRESDATA", "Upper", ""));
  WriteBytes(d / "empty.srd", "");
  fs::create_directory(d / "sub.srd");
  fs::create_directory(d / "folder");
  WriteBytes(d / "folder" / "inner.srd", Doc("TERVALONRESDATA", "Inner", ""));

  ASSERT_TRUE(project.OpenProject(p));
  const auto& docs = project.Documents();
  ASSERT_EQ(docs.size(), 3u);
  EXPECT_EQ(docs[0].name, "Map1");
  EXPECT_EQ(docs[0].type, kMap);
  EXPECT_EQ(docs[0].read_per_h_unit, 0);
  EXPECT_EQ(docs[1].name, "Grid2");
  EXPECT_EQ(docs[1].grid_width, 40);
  EXPECT_EQ(docs[1].grid_height, 20);
  EXPECT_EQ(docs[1].read_per_h_unit, 2);
  EXPECT_EQ(docs[1].read_per_v_unit, 1);  // the header ends at the first data line
  EXPECT_EQ(docs[2].name, "View1");
  EXPECT_EQ(docs[2].parent, "Map1");
  EXPECT_EQ(docs[2].path, d / "c_view.svw");
}

// A version needs a major and a minor number. "2.0" is well formed and refused as too new, while
// "2" and "1." are refused as unreadable, so the format is judged before the age.
TEST_F(ProjectTest, VersionRules) {
  struct Case {
    std::string version;
    std::string message;  // empty: accepted
  };
  for (const Case& c : {Case{"1.3", ""}, Case{"1.0", ""}, Case{"0.9", ""},
                        Case{"1.4", "This project requires a later version of the software"},
                        Case{"2.0", "This project requires a later version of the software"},
                        Case{"2", "Error reading project file"}, Case{"1.", "Error reading project file"}}) {
    // Without this, Last() would still give the message of the case before, and an accepted file,
    // which says nothing, would fail the comparison.
    prompter.Clear();
    auto p = WriteProject("<VERSION>" + c.version + "</VERSION>\r\n<PROJNAME>P</PROJNAME>\r\n");
    EXPECT_EQ(project.OpenProject(p), c.message.empty()) << c.version;
    EXPECT_EQ(prompter.Last(), c.message) << c.version;
    // The accepted cases come first, so a project is open when "1.4" is tried. A refused file must
    // close that project too, not leave it standing under a failed open.
    EXPECT_EQ(project.IsOpen(), c.message.empty());
  }
}

TEST_F(ProjectTest, MalformedFilesCloseTheProjectAndWriteNothing) {
  // Unknown tags are skipped inside OPTIONS and inside MACHINEDATA, so this body must load. The
  // COMPORT after the unknown tag shows that reading goes on with the same instrument, number 3.
  const std::string options_ok =
      "<OPTIONS>\r\n<UNKNOWNOPT>1</UNKNOWNOPT>\r\n<MACHINEDATA>\r\n<MACHINETYPE>3</MACHINETYPE>"
      "\r\n<WHATEVER>7</WHATEVER>\r\n<COMPORT>4</COMPORT>\r\n</MACHINEDATA>\r\n</OPTIONS>\r\n";
  struct Case {
    std::string body;
    std::string message;
  };
  // Strictness depends on the level: an unknown tag is an error at the top and in METADATA, though
  // not in OPTIONS. A start and end tag that differ, or loose text, is a read error. In
  // MACHINEDATA the type must come first, since it picks the record that later values go to; a
  // COMPORT before it has nowhere to go.
  const Case cases[] = {
      {options_ok, ""},
      {"<METADATA>\r\n<BOGUS>x</BOGUS>\r\n</METADATA>\r\n", "Unknown tag in project file"},
      {"<BOGUS>x</BOGUS>\r\n", "Unknown tag in project file"},
      {"<A>1</B>\r\n", "Error reading project file"},
      {"<OPTIONS>\r\n<DATADP>2</DATADP>\r\n</WRONG>\r\n", "Error reading project file"},
      {"<OPTIONS>\r\ntext\r\n</OPTIONS>\r\n", "Error reading project file"},
      {"<OPTIONS>\r\n<MACHINEDATA>\r\n<COMPORT>2</COMPORT>\r\n</MACHINEDATA>\r\n</OPTIONS>\r\n",
       "Invalid machine data"},
      {"<OPTIONS>\r\n<MACHINEDATA>\r\n<MACHINETYPE>1</MACHINETYPE>\r\n</OPTIONS>\r\n", "Error loading machine data"},
      {"<OPTIONS>\r\n<MACHINEDATA>\r\n<MACHINETYPE>1</MACHINETYPE>\r\nx\r\n", "Error loading machine data"},
  };
  for (const Case& c : cases) {
    prompter.Clear();
    auto p = WriteProject("<VERSION>1.3</VERSION>\r\n<PROJNAME>P</PROJNAME>\r\n" + c.body);
    // Taken before the open, so the comparison below shows that opening writes nothing back, for a
    // good file as well as for a refused one.
    const std::string before = ReadBytes(p);
    EXPECT_EQ(project.OpenProject(p), c.message.empty()) << c.body;
    EXPECT_EQ(prompter.Last(), c.message) << c.body;
    EXPECT_EQ(project.IsOpen(), c.message.empty());
    if (!c.message.empty()) {
      EXPECT_EQ(project.Name(), "");
    }
    EXPECT_EQ(ReadBytes(p), before);
  }
  // The value survives the refused files that follow the good case: a failed open clears the name
  // and closes the project, yet leaves this option as it was last read.
  EXPECT_EQ(project.Options().instruments[3].com_port, 4);  // from the one good case

  // A file without the root's end line, and one with another root.
  prompter.Clear();
  // The root's start line is checked as part of opening, so a wrong root gives the same message as
  // a missing file. A root that is never closed is found only while reading, and gives the read
  // error.
  fs::path cut = dir / "P" / "cut.spr";
  WriteBytes(cut, "<TERVALONPROJECT>\r\n<PROJNAME>P</PROJNAME>\r\n");
  EXPECT_FALSE(project.OpenProject(cut));
  EXPECT_EQ(prompter.Last(), "Error reading project file");
  WriteBytes(cut, "<TERVALONMAP>\r\n</TERVALONMAP>\r\n");
  EXPECT_FALSE(project.OpenProject(cut));
  EXPECT_EQ(prompter.Last(), "Error opening project file");
  EXPECT_FALSE(project.OpenProject(dir / "P" / "missing.spr"));
  EXPECT_EQ(prompter.Last(), "Error opening project file");
  EXPECT_FALSE(project.IsOpen());
}

// Type 12 selects no record, so its COMPORT 7 must land in none of them, and all ports keep their
// default of 1. Its block is still read to the end, or the block for instrument 0 after it would
// not be reached.
TEST_F(ProjectTest, MachineTypeOutsideTheTableIsIgnored) {
  auto p = WriteProject(
      "<VERSION>1.3</VERSION>\r\n<OPTIONS>\r\n<MACHINEDATA>\r\n<MACHINETYPE>12</MACHINETYPE>\r\n<COMPORT>7</COMPORT>"
      "\r\n</MACHINEDATA>\r\n<MACHINEDATA>\r\n<MACHINETYPE>0</MACHINETYPE>\r\n<BAUDRATE>0</BAUDRATE>\r\n"
      "</MACHINEDATA>\r\n</OPTIONS>\r\n");
  ASSERT_TRUE(project.OpenProject(p));
  for (const auto& r : project.Options().instruments) EXPECT_EQ(r.com_port, 1);
  // A baud rate of 0 in the file does not reach the caller as 0: the effective rate comes out as
  // 9600.
  EXPECT_EQ(EffectiveBaud(project.Options().instruments[0]), 9600);
}

// The return value means "go on", not "saved": it is true when nothing changed, after No and after
// a save that worked, and false after Cancel. A caller that is about to close must stop on false.
TEST_F(ProjectTest, AskSaveIfModified) {
  auto p = MakeProject();
  EXPECT_TRUE(project.AskSaveIfModified());
  EXPECT_TRUE(prompter.Entries().empty());  // unchanged: no question

  project.Metadata().Set("AREA", "changed");
  project.SetModified();
  prompter.Script(Answer::Cancel);
  EXPECT_FALSE(project.AskSaveIfModified());
  EXPECT_EQ(prompter.Last(), "Project has changed, save now?");
  EXPECT_EQ(prompter.Entries().back().kind, RecordingPrompter::Entry::Kind::YesNoCancel);
  // No lets the caller go on but does not clear the modified mark. That is why the next call asks
  // again and the scripted Yes leads to a save.
  prompter.Script(Answer::No);
  EXPECT_TRUE(project.AskSaveIfModified());
  EXPECT_EQ(ReadBytes(p).find("changed"), std::string::npos);
  prompter.Script(Answer::Yes);
  EXPECT_TRUE(project.AskSaveIfModified());
  EXPECT_NE(ReadBytes(p).find("<AREA>changed</AREA>"), std::string::npos);
  EXPECT_FALSE(project.IsModified());

  // Opening another project asks first; Cancel keeps the current one.
  project.SetModified();
  prompter.Script(Answer::Cancel);
  EXPECT_FALSE(project.OpenProject(p));
  EXPECT_TRUE(project.IsOpen());
  EXPECT_TRUE(project.IsModified());
}

// The folder cannot be made because a plain file holds its name. The failure must come before the
// recent-file hook, or the list would offer a project that does not exist.
TEST_F(ProjectTest, NewProjectFailsCleanlyWhenTheFolderCannotBeMade) {
  WriteBytes(dir / "Blocked", "a file where the project folder would go");
  OptionsBlock app;
  EXPECT_FALSE(project.NewProject("Blocked", kProgramVersion, app, dir.path()));
  EXPECT_EQ(prompter.Last(), "Cannot create project directory");
  EXPECT_FALSE(project.IsOpen());
  EXPECT_TRUE(recent.empty());
}

// The project is looked for in the folder of the given file. "OTHER.SPR" shows that the extension
// is matched whatever its case, unlike that of documents.
TEST_F(ProjectTest, EnsureProjectOfOpensTheFilesOwnProject) {
  auto p = MakeProject();
  fs::path other = dir / "Other";
  fs::create_directory(other);
  WriteBytes(other / "OTHER.SPR", "<TERVALONPROJECT>\r\n<PROJNAME>Other</PROJNAME>\r\n</TERVALONPROJECT>\r\n");
  WriteBytes(other / "g.srd", Doc("TERVALONRESDATA", "G", ""));
  fs::path lonely = dir / "Lonely";
  fs::create_directory(lonely);

  // The file itself need not exist; its folder alone decides. As the project of that folder is
  // already open, nothing is reopened and the tree is not refreshed.
  EXPECT_TRUE(project.EnsureProjectOf(p.parent_path() / "anything.srd"));
  EXPECT_EQ(project.Name(), "Site");
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(project.EnsureProjectOf(other / "g.srd"));
  EXPECT_EQ(project.Name(), "Other");
  EXPECT_EQ(refreshes, 1);
  ASSERT_NE(project.FindEntry("G"), nullptr);
  EXPECT_FALSE(project.EnsureProjectOf(lonely / "x.srd"));
  EXPECT_EQ(prompter.Last(), "Cannot find project for this file");
}

// The tree is Grid with the children Prev and View, and View2 below View. Keep has no parent and
// must outlive the deletion.
TEST_F(ProjectTest, ChildrenAndDeletionChildrenFirst) {
  auto p = MakeProject();
  fs::path d = p.parent_path();
  WriteBytes(d / "Grid.srd", Doc("TERVALONRESDATA", "Grid", ""));
  WriteBytes(d / "Prev.spv", Doc("TERVALONPREVIEW", "Prev", "Grid"));
  WriteBytes(d / "View.svw", Doc("TERVALONMAINVIEW", "View", "Grid"));
  WriteBytes(d / "View2.svw", Doc("TERVALONMAINVIEW", "View2", "View"));
  WriteBytes(d / "Keep.srd", Doc("TERVALONRESDATA", "Keep", ""));
  ASSERT_TRUE(project.OpenProject(p));

  std::vector<std::string> kids;
  // The loop has no step of its own: NextChild returns the entry at `pos` and moves `pos` on to
  // the next match, or to npos after the last. Type 0 matches children of any type.
  for (size_t pos = project.FirstChild("Grid", 0); pos != ProjectFile::npos;)
    kids.push_back(project.NextChild(pos, "Grid", 0)->name);
  EXPECT_EQ(kids, (std::vector<std::string>{"Prev", "View"}));
  size_t pos = project.FirstChild("Grid", kMainView);
  EXPECT_EQ(project.NextChild(pos, "Grid", kMainView)->name, "View");
  // Grid has one child of this type, so the call above has already moved `pos` to the end. View2
  // is a grandchild and does not count.
  EXPECT_EQ(pos, ProjectFile::npos);
  EXPECT_EQ(project.ParentOf("View2"), "View");
  EXPECT_EQ(project.ParentOf("Nobody"), "");

  EXPECT_TRUE(project.DeleteDocument("Grid"));
  // Documents are closed from the top down, each parent before its children, although the files go
  // in the opposite order. The test after this one checks that second order through a failure.
  EXPECT_EQ(closed, (std::vector<std::string>{"Grid", "Prev", "View", "View2"}));
  ASSERT_EQ(project.Documents().size(), 1u);
  EXPECT_EQ(project.Documents()[0].name, "Keep");
  EXPECT_FALSE(fs::exists(d / "Grid.srd"));
  EXPECT_FALSE(fs::exists(d / "View2.svw"));
  EXPECT_TRUE(fs::exists(d / "Keep.srd"));
  // A name that is not in the list counts as deleted already, so this is a success and not an
  // error.
  EXPECT_TRUE(project.DeleteDocument("NotThere"));
}

// Deleting Grid starts with its descendants. When View cannot be removed, the work must stop
// there, or View would stay behind with a parent that is gone.
TEST_F(ProjectTest, FailedDeletionOfADescendantKeepsItsAncestors) {
  auto p = MakeProject();
  fs::path d = p.parent_path();
  WriteBytes(d / "Grid.srd", Doc("TERVALONRESDATA", "Grid", ""));
  fs::create_directory(d / "View.svw");  // a folder: its "file" cannot be removed as a file
  // The content matters: std::filesystem::remove would delete an empty folder, and the failure
  // this test needs would not happen.
  WriteBytes(d / "View.svw" / "x", "");
  ASSERT_TRUE(project.OpenProject(p));
  // Opening does not list folders, so the entry is added by hand, and after the open, which builds
  // the list from the disk.
  project.AddEntry(kMainView, "View", d / "View.svw", "Grid", 0, 0, 0, 0);
  EXPECT_FALSE(project.DeleteDocument("Grid"));
  EXPECT_EQ(prompter.Last(), "Error deleting file");
  EXPECT_NE(project.FindEntry("Grid"), nullptr);
  EXPECT_TRUE(fs::exists(d / "Grid.srd"));
}

// The text has an odd mix of line ends: CR CR LF, a lone LF and a last line with none. A rename
// must change the name and carry the rest over byte for byte.
TEST_F(ProjectTest, RenameRewritesTheNameAndLeavesDerivedDocuments) {
  auto p = MakeProject();
  fs::path d = p.parent_path();
  const std::string grid =
      "<TERVALONRESDATA>\r\n<VERSION>1.3</VERSION>\r\n<NAME>Old</NAME>\r\n<PARENT></PARENT>\r\n"
      "<GRIDWIDTH>2</GRIDWIDTH>\r\nodd line \r\r\nlf only\n</TERVALONRESDATA>";
  WriteBytes(d / "Old.srd", grid);
  WriteBytes(d / "Child.svw", Doc("TERVALONMAINVIEW", "Child", "Old"));
  ASSERT_TRUE(project.OpenProject(p));

  EXPECT_TRUE(project.RenameFile("Old", "New_1"));
  EXPECT_FALSE(fs::exists(d / "Old.srd"));
  std::string expected = grid;
  // The 16 is the length of "<NAME>Old</NAME>": 6 for the start tag, 3 for the name and 7 for the
  // end tag.
  expected.replace(expected.find("<NAME>Old</NAME>"), 16, "<NAME>New_1</NAME>");
  EXPECT_EQ(ReadBytes(d / "New_1.srd"), expected);
  EXPECT_EQ(project.FindEntry("Old"), nullptr);
  ASSERT_NE(project.FindEntry("New_1"), nullptr);
  EXPECT_EQ(project.FindEntry("New_1")->grid_width, 2);
  // Child still names "Old" as its parent, so after the rename it is no longer a child of New_1.
  // Only the renamed document itself is closed.
  EXPECT_EQ(project.ParentOf("Child"), "Old");
  EXPECT_EQ(closed, std::vector<std::string>{"Old"});
  EXPECT_FALSE(project.RenameFile("Missing", "X"));
}

// Runs `body` in a child process with a deadline and 1 GB of address space; gives its exit code,
// or -1 when it hung, ran out of memory or died.
int RunWithin(unsigned seconds, const std::function<int()>& body) {
  // The child works on a copy of the parent's memory: what `body` changes in captured objects is
  // lost, while changes on disk remain. The result is an exit code, so `body` must return a value
  // from 0 to 255. A failed fork gives -2, to tell it from a hang.
  pid_t pid = fork();
  if (pid < 0) return -2;
  if (pid == 0) {
    // The alarm runs on real time, so it also ends a child that is blocked in an open and uses no
    // processor time. SIGALRM is not handled, so it kills the child.
    alarm(seconds);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's shadow memory needs far more address space
    struct rlimit lim {
      1ul << 30, 1ul << 30
    };
    setrlimit(RLIMIT_AS, &lim);
#endif
    // _exit skips destructors and exit handlers. A normal exit would run handlers and flush output
    // buffers copied from the parent, so output could appear twice.
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal has no exit code: the alarm, or the abort after an uncaught
  // bad_alloc, ends up here as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A link is judged by where it leads: one into a subfolder of the project counts, one that leaves
// the folder does not, whether it is written as an absolute or a relative path. Opening a FIFO for
// reading waits for a writer, so it has to be ruled out before any open.
TEST_F(ProjectTest, OnlyRegularFilesInsideTheFolderAreDocuments) {
  auto p = MakeProject();
  fs::path d = p.parent_path();
  fs::create_directory(dir / "outside");
  WriteBytes(dir / "outside" / "Out.srd", Doc("TERVALONRESDATA", "Outsider", ""));
  fs::create_directory(d / "kept");
  WriteBytes(d / "kept" / "Inner.srd", Doc("TERVALONRESDATA", "Inner", ""));
  WriteBytes(d / "Plain.srd", Doc("TERVALONRESDATA", "Plain", ""));
  ASSERT_EQ(::mkfifo((d / "Fifo.srd").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", d / "Zero.srd");
  fs::create_symlink(dir / "outside" / "Out.srd", d / "Out.srd");
  fs::create_symlink("../outside/Out.srd", d / "OutRel.srd");
  fs::create_symlink("kept/Inner.srd", d / "Inner.srd");  // a link to a file of this folder counts
  fs::create_symlink("Gone.srd", d / "Dangling.srd");
  fs::create_symlink("kept", d / "Folder.srd");

  // Before, the FIFO held the open for ever and /dev/zero was read without end.
  const int code = RunWithin(20, [&] {
    // A separate ProjectFile inside the child, so the fixture's open project plays no part. The
    // code 10 means the open was refused, 11 that the list was wrong.
    ProjectFile project(prompter);
    if (!project.OpenProject(p)) return 10;
    std::vector<std::string> names;
    for (const auto& doc : project.Documents()) names.push_back(doc.name);
    return names == std::vector<std::string>{"Inner", "Plain"} ? 0 : 11;
  });
  EXPECT_EQ(code, 0) << "-1: the open hung; 11: the wrong documents were listed";
}

// A leftover is known by its name alone: a leading dot, the target's file name, then
// ".tervalon-tmp-" and two numbers. "Grid.srd.tmp42_0" does not fit this form and must stay.
TEST_F(ProjectTest, OpeningRemovesStaleTemporaryFilesOnly) {
  auto p = MakeProject();
  fs::path d = p.parent_path();
  const std::string stale = ".Grid.srd.tervalon-tmp-99999999-4";
  WriteBytes(d / stale, "<TERVALONRESDATA>\r\n<NAME>Half</NAME>\r\n");
  WriteBytes(d / "Grid.srd", Doc("TERVALONRESDATA", "Grid", ""));
  WriteBytes(d / "Grid.srd.tmp42_0", "an old-style name is not ours to remove");
  ASSERT_TRUE(project.OpenProject(p));
  EXPECT_FALSE(fs::exists(d / stale));
  EXPECT_TRUE(fs::exists(d / "Grid.srd"));
  EXPECT_TRUE(fs::exists(d / "Grid.srd.tmp42_0"));
  EXPECT_TRUE(fs::exists(p));
  ASSERT_EQ(project.Documents().size(), 1u);
}

TEST_F(ProjectTest, ANewProjectMayBeCreatedIntoAFolderWithoutItsProjectFile) {
  // What a killed creation leaves: the folder, perhaps a temporary file, no project file.
  fs::create_directories(dir / "Site");
  WriteBytes(dir / "Site" / ".Site.spr.tervalon-tmp-99999999-0", "<TERVALONPROJECT>\r\n");
  // An empty string means the name may be used. The folder alone is no obstacle, since otherwise a
  // creation that was cut short would block its name for good.
  EXPECT_EQ(CheckNewProjectName(dir.path(), "Site"), "");
  auto p = MakeProject();
  EXPECT_TRUE(fs::exists(p));
  EXPECT_FALSE(fs::exists(dir / "Site" / ".Site.spr.tervalon-tmp-99999999-0"));

  // With the project file there, it is refused both by the name check and by NewProject itself.
  const std::string saved = ReadBytes(p);
  EXPECT_EQ(CheckNewProjectName(dir.path(), "Site"), "Error: A Project With That Name Already Exists");
  ProjectFile other(prompter);
  OptionsBlock app;
  // Differs from the options of the first project, so if the refused call had written the file
  // anyway, the bytes compared below would not match.
  app.data_dp = 5;
  EXPECT_FALSE(other.NewProject("Site", kProgramVersion, app, dir.path()));
  EXPECT_EQ(prompter.Last(), "Error: A Project With That Name Already Exists");
  EXPECT_FALSE(other.IsOpen());
  EXPECT_EQ(ReadBytes(p), saved);
  // A project file of another name (copied from Windows) counts too: a folder holds one project.
  fs::create_directories(dir / "Win");
  WriteBytes(dir / "Win" / "OLD.SPR", "<TERVALONPROJECT>\r\n</TERVALONPROJECT>\r\n");
  EXPECT_EQ(CheckNewProjectName(dir.path(), "Win"), "Error: A Project With That Name Already Exists");
  WriteBytes(dir / "Plain", "a file");
  EXPECT_EQ(CheckNewProjectName(dir.path(), "Plain"), "Error: A Project With That Name Already Exists");
}

// Here a project file is found but does not open. The message must be the one from the open, not
// "Cannot find project for this file", or the user would look for the wrong cause.
TEST_F(ProjectTest, EnsureProjectOfFailsWhenTheProjectDoesNotOpen) {
  fs::create_directories(dir / "Later");
  WriteBytes(dir / "Later" / "Later.spr", "<TERVALONPROJECT>\r\n<VERSION>1.4</VERSION>\r\n</TERVALONPROJECT>\r\n");
  WriteBytes(dir / "Later" / "g.srd", Doc("TERVALONRESDATA", "G", ""));
  EXPECT_FALSE(project.EnsureProjectOf(dir / "Later" / "g.srd"));
  EXPECT_EQ(prompter.Last(), "This project requires a later version of the software");
  EXPECT_FALSE(project.IsOpen());
}

// Answering Yes is not enough to go on: if the save fails, the result is false and the project
// stays open and modified, so the only copy of the changes is kept.
TEST_F(ProjectTest, AFailedSaveStopsTheClose) {
  auto p = MakeProject();
  project.Metadata().Set("AREA", "changed");
  project.SetModified();
  // The project file's place is taken by a folder, so the save cannot replace it.
  fs::remove(p);
  fs::create_directory(p);
  prompter.Script(Answer::Yes);
  EXPECT_FALSE(project.AskSaveIfModified());
  EXPECT_EQ(prompter.Last(), "Error Writing To Project File");
  EXPECT_TRUE(project.IsModified());
  // Opening another project asks first; the failed save keeps this one open.
  prompter.Script(Answer::Yes);
  EXPECT_FALSE(project.OpenProject(p));
  EXPECT_TRUE(project.IsOpen());
  EXPECT_EQ(project.Metadata().Get("AREA"), "changed");
}

// The names cover an empty one, paths that leave the folder, characters that cannot be stored, and
// names in use. "Taken" is not in the document list, so the disk has to be checked as well. The
// last name is 31 characters long, one of the refusals for length.
TEST_F(ProjectTest, RenameRefusesNamesThatAreNotStorableOrTaken) {
  auto p = MakeProject();
  fs::path d = p.parent_path();
  const std::string grid = Doc("TERVALONRESDATA", "Old", "");
  WriteBytes(d / "Old.srd", grid);
  WriteBytes(d / "Taken.srd", "a file that is not a document");
  WriteBytes(d / "Other.srd", Doc("TERVALONRESDATA", "Other", ""));
  ASSERT_TRUE(project.OpenProject(p));
  for (const char* name :
       {"", "../Escaped", "/tmp/Abs", "a/b", "bad name", "x<y", "Taken", "Other", "name_of_thirty_one_characters_x"}) {
    EXPECT_FALSE(project.RenameFile("Old", name)) << name;
  }
  // "../Escaped" would have landed here, one level above the project folder.
  EXPECT_FALSE(fs::exists(dir / "Escaped.srd"));
  EXPECT_EQ(ReadBytes(d / "Old.srd"), grid);
  EXPECT_EQ(ReadBytes(d / "Taken.srd"), "a file that is not a document");
  EXPECT_NE(project.FindEntry("Old"), nullptr);
  EXPECT_TRUE(closed.empty()) << "a refused rename closes nothing";

  // A rename that goes through leaves no temporary file, and the new file is made complete.
  EXPECT_TRUE(project.RenameFile("Old", "Fresh"));
  std::vector<std::string> names;
  // A directory iterator gives entries in no set order, so the names are sorted before they are
  // compared. The full listing would show a leftover temporary file as well as an old file that
  // was not removed.
  for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Fresh.srd", "Other.srd", "Site.spr", "Taken.srd"}));
}

// A rename writes a new file, which would normally get its mode from the process's defaults. The
// old mode has to be carried over, or a file private to its owner could become readable by others.
TEST_F(ProjectTest, RenameKeepsTheModeOfThePrivateFile) {
  auto p = MakeProject();
  fs::path d = p.parent_path();
  WriteBytes(d / "Old.srd", Doc("TERVALONRESDATA", "Old", ""));
  ASSERT_EQ(::chmod((d / "Old.srd").c_str(), 0600), 0);
  ASSERT_TRUE(project.OpenProject(p));
  ASSERT_TRUE(project.RenameFile("Old", "New"));
  struct stat st {};
  ASSERT_EQ(::stat((d / "New.srd").c_str(), &st), 0);
  // The mask drops the file type bits that stat returns together with the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A save killed between opening and closing: the old file stays whole, and its temporary file
// goes when the project is next opened.
TEST_F(ProjectTest, AKilledSaveKeepsTheOldFileAndItsLeftoverGoesOnOpen) {
  // The child is forked after the old file is written, so both processes see the same folder. It
  // ends by SIGKILL, which cannot be caught, so no destructor gets to finish or remove the
  // temporary file.
  auto p = MakeProject();
  fs::path d = p.parent_path();
  const std::string old_grid = Doc("TERVALONRESDATA", "Grid", "");
  WriteBytes(d / "Grid.srd", old_grid);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    TagFile f;
    if (!f.Open(d / "Grid.srd", "TERVALONRESDATA", 'w')) _exit(3);
    f.WriteHeader("Grid", "");
    for (int i = 0; i < 200000; ++i) f.WriteDataLine("1\t2\t3");  // more than one buffer reaches the disk
    ::raise(SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Makes sure the child died by a signal. Had the open failed, it would have exited with 3, and
  // the checks on the old file would prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadBytes(d / "Grid.srd"), old_grid);
  size_t leftovers = 0;
  for (const auto& e : fs::directory_iterator(d))
    leftovers += SafeFileWriter::IsTempFileName(e.path().filename().string()) ? 1 : 0;
  // One leftover must exist before the open; otherwise its absence afterwards would not show that
  // opening removed it.
  EXPECT_EQ(leftovers, 1u);
  ASSERT_TRUE(project.OpenProject(p));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Grid.srd", "Site.spr"}));
  ASSERT_NE(project.FindEntry("Grid"), nullptr);
}

// The copy must decide at each line start whether "<NAME>" follows, even when those six bytes
// arrive in two reads. The beginning of a match that turns out to be something else, like "<NAM"
// or the final "<NA", must still be written out.
TEST_F(ProjectTest, RenameCopiesEveryOtherByteAcrossLongLines) {
  auto p = MakeProject();
  fs::path d = p.parent_path();
  // Lines far longer than any buffer, "<NAME>" split across reads, a line that only starts like
  // it, and a last line without its line end.
  const std::string long_line(200000, 'q');
  const std::string grid = "<TERVALONRESDATA>\r\n<NAME>Old</NAME>\r\n<PARENT></PARENT>\r\n" + long_line +
                           "\r\n<NAM\r\n<NAMEX>1</NAMEX>\n\n<NAME>second</NAME>\r\n" + long_line + "<NAME>\r\n<NA";
  WriteBytes(d / "Old.srd", grid);
  ASSERT_TRUE(project.OpenProject(p));
  ASSERT_TRUE(project.RenameFile("Old", "New"));
  // The second line that begins with "<NAME>" is replaced as well, while "<NAMEX>" and the
  // "<NAME>" at the end of a long line stay, since the tag must stand complete at the start of a
  // line.
  const std::string expected = "<TERVALONRESDATA>\r\n<NAME>New</NAME>\r\n<PARENT></PARENT>\r\n" + long_line +
                               "\r\n<NAM\r\n<NAMEX>1</NAMEX>\n\n<NAME>New</NAME>\r\n" + long_line + "<NAME>\r\n<NA";
  EXPECT_EQ(ReadBytes(d / "New.srd"), expected);
  EXPECT_FALSE(fs::exists(d / "Old.srd"));
}

// The rename's streaming copy against the rule written out plainly: split at LF, replace each
// line that begins "<NAME>", join again. Random files cross the copy's read boundaries anywhere.
TEST_F(ProjectTest, RenameCopyMatchesThePlainRuleOnRandomFiles) {
  auto p = MakeProject();
  fs::path d = p.parent_path();
  ASSERT_TRUE(project.OpenProject(p));
  std::mt19937 rng(99);
  // The pieces are whole tags, parts of tags and line ends, so chance often puts together a
  // "<NAME>" from two pieces or places one just after a line end.
  const std::string pieces[] = {"<NAME>", "<NAM", "<", "\n", "\r\n", "\r", "x", "</NAME>", "NAME>", "\n<NAME>"};
  std::string current = "G0";
  for (int round = 1; round <= 30; ++round) {
    std::string body = "<TERVALONRESDATA>\r\n<NAME>" + current + "</NAME>\r\n";
    // Every third round makes a file of at least 150000 bytes that needs many reads; the others
    // stay near or below 2000 bytes. If the target is less than the two opening lines, these alone
    // form the file.
    const size_t target = round % 3 == 0 ? 150000 + rng() % 100000 : rng() % 2000;
    while (body.size() < target) body += pieces[rng() % std::size(pieces)];
    WriteBytes(d / (current + ".srd"), body);
    project.ClearProject();
    ASSERT_TRUE(project.OpenProject(p));
    const std::string next = "G" + std::to_string(round);
    ASSERT_TRUE(project.RenameFile(current, next)) << round;
    std::string expected;
    for (size_t start = 0; start < body.size();) {
      const size_t lf = body.find('\n', start);
      // The end lies one past the LF, so a line keeps its own line end. The last line may have
      // none and then runs to the end of the text.
      const size_t end = lf == std::string::npos ? body.size() : lf + 1;
      const std::string_view line(body.data() + start, end - start);
      // A replaced line always ends in CRLF, whatever it had before: "<NAME>x\n" becomes
      // "<NAME>G1</NAME>\r\n" in round 1, and a last line without a line end gains one.
      expected += line.rfind("<NAME>", 0) == 0 ? "<NAME>" + next + "</NAME>\r\n" : std::string(line);
      start = end;
    }
    ASSERT_EQ(ReadBytes(d / (next + ".srd")), expected) << round;
    current = next;
  }
}

TEST(UserText, EveryCutMovesOnWhateverTheBytes) {
  // Runs of UTF-8 continuation bytes have no character boundary to cut at; before, the comment
  // loop cut nothing and appended line breaks for ever.
  const std::string cont(1, '\x80');
  const std::string euro = "\xE2\x82\xAC";       // three bytes
  const std::string emoji = "\xF0\x9F\x98\x80";  // four bytes
  // The sizes lie around the 110 bytes a comment line may hold. In 109 letters plus the emoji, a
  // cut at 110 would fall after the emoji's first byte; in 108 letters plus the euro sign, after
  // its second. The runs of 0x80 offer no boundary at all.
  const std::string cases[] = {
      std::string(111, '\x80'),
      std::string(300, '\x80'),
      std::string(110, 'a') + std::string(50, '\x80'),
      std::string(109, 'a') + emoji + "tail",
      std::string(108, 'a') + euro + std::string(40, 'b'),
      std::string(110, 'w') + " " + std::string(50, 'z'),  // the space exactly at the cut
      " " + std::string(200, 'x'),
      std::string(37, ' ') + std::string(37, '\xFF') + std::string(120, '\xBF'),
  };
  for (const auto& text : cases) {
    // Run in a child because an endless cut loop would also use up memory; either way it comes
    // back as -1 and the next text is still tried.
    const int code = RunWithin(10, [&] {
      const std::string comment = StorableComment(text);
      const std::string value = StorableValue(text);
      if (value.empty() || value.size() > TagFile::kMaxValue) return 2;
      // Every stored line but the last carries a CR: at most 110 bytes of its own.
      size_t start = 0, total = 0;
      // Walks the lines between CRLF breaks and adds up their lengths. The input texts hold no
      // line ends, so every break found was put in by StorableComment, and the total must equal
      // the input's size.
      for (;;) {
        const size_t brk = comment.find("\r\n", start);
        const size_t len = (brk == std::string::npos ? comment.size() : brk) - start;
        if (len > TagFile::kMaxValue - 1) return 3;
        total += len;
        if (brk == std::string::npos) break;
        start = brk + 2;
      }
      return total == text.size() ? 0 : 4;  // nothing lost, nothing added but the breaks
    });
    EXPECT_EQ(code, 0) << "-1: the cut never finished; " << text.size() << " bytes";
  }
  // A character is never split when there is a boundary to cut at.
  const std::string wrapped = StorableComment(std::string(109, 'a') + emoji + "tail");
  // The cut moves back from 110 to 109, before the emoji, which then starts the next line whole. A
  // value cannot continue on another line, so there the emoji is dropped: 109 and 4 make 113
  // bytes, over the limit of 111.
  EXPECT_EQ(wrapped, std::string(109, 'a') + "\r\n" + emoji + "tail");
  EXPECT_EQ(StorableValue(std::string(109, 'a') + emoji), std::string(109, 'a'));
}

TEST(UserText, HostileCommentsSaveAndReadBack) {
  TempDir dir;
  RecordingPrompter prompter;
  ProjectFile project(prompter);
  OptionsBlock app;
  ASSERT_TRUE(project.NewProject("P", kProgramVersion, app, dir.path()));
  for (const std::string& text : {std::string(111, '\x80'), std::string(110, 'w') + " " + std::string(50, 'z')}) {
    // The child sets the comment on its own copy of `project`, so the second text starts from the
    // state before the first. The file on disk is shared and is simply overwritten.
    const int code = RunWithin(20, [&] {
      project.Metadata().Set("COMMENTS", text);
      if (!project.SaveProject()) return 2;  // stored in lines too long to write
      ProjectFile again(prompter);
      if (!again.OpenProject(project.Path())) return 3;
      // Compared with what the project holds and not with `text`, because the storable form has
      // line breaks added to it.
      if (again.Metadata().Get("COMMENTS") != project.Metadata().Get("COMMENTS")) return 4;
      return prompter.Entries().empty() ? 0 : 5;
    });
    EXPECT_EQ(code, 0) << "-1: the comment was never made storable; " << text.size() << " bytes";
  }
}

TEST(UserText, ValuesAndCommentsAreMadeStorable) {
  EXPECT_EQ(StorableValue("plain"), "plain");
  // The "<" turns into a similar-looking character of three bytes, since a real one could be read
  // as a tag. The literal is split because "b" is a hex digit and would otherwise be taken into
  // the escape before it.
  EXPECT_EQ(StorableValue("a<b"),
            "a\xE2\x80\xB9"
            "b");
  EXPECT_EQ(StorableValue("two\r\nlines\nhere"), "two lines here");
  EXPECT_EQ(StorableValue(std::string(200, 'x')).size(), TagFile::kMaxValue);
  // LF alone, CR alone and CRLF each count as one line end and become CRLF. Text that already has
  // this form passes unchanged.
  EXPECT_EQ(StorableComment("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(StorableComment("kept\r\n\r\nas is\r\n"), "kept\r\n\r\nas is\r\n");
  const std::string long_line = std::string(100, 'w') + " " + std::string(50, 'z');
  // The 151 bytes are too long for one line, so the break goes after the last space that fits. The
  // space stays at the end of the first line, and nothing is lost.
  EXPECT_EQ(StorableComment(long_line), std::string(100, 'w') + " \r\n" + std::string(50, 'z'));
  // Whatever it is given, the result can be written and read back unchanged through a project.
  TempDir dir;
  RecordingPrompter prompter;
  ProjectFile project(prompter);
  OptionsBlock app;
  ASSERT_TRUE(project.NewProject("P", kProgramVersion, app, dir.path()));
  // Contains a line that reads like the root's own end line, a run of 300 bytes without a space to
  // break at, and a lone CR.
  const std::string nasty = "<TAG>\r\n</TERVALONPROJECT>\n" + std::string(300, 'q') + "\rend";
  project.Metadata().Set("COMMENTS", nasty);
  project.Metadata().Set("WEATHER", "<b>wet</b>\r\n");
  ASSERT_TRUE(project.SaveProject());
  ProjectFile again(prompter);
  ASSERT_TRUE(again.OpenProject(project.Path()));
  EXPECT_EQ(again.Metadata(), project.Metadata());
  EXPECT_TRUE(prompter.Entries().empty());
}

}  // namespace
}  // namespace tervalon

namespace tervalon {
namespace {

// Truncations and random byte changes of a real project file: the reader either accepts the file
// or refuses it with one message and leaves the project closed; it never crashes or hangs.
TEST(ProjectFileFuzz, DamagedFilesNeverCrash) {
  test::TempDir dir;
  RecordingPrompter prompter;
  ProjectFile maker(prompter);
  OptionsBlock app;
  ASSERT_TRUE(maker.NewProject("P", kProgramVersion, app, dir.path()));
  maker.Metadata().Set("COMMENTS", "line one\r\nline two");
  ASSERT_TRUE(maker.SaveProject());
  // The undamaged bytes serve as the pattern for each round, so damage does not build up from one
  // round to the next.
  const std::string good = test::ReadBytes(maker.Path());
  const auto target = dir / "P" / "damaged.spr";
  // With a fixed seed, mt19937 gives the same numbers on every run, so a round that fails will
  // fail again.
  std::mt19937 rng(2024);
  for (int round = 0; round < 500; ++round) {
    std::string bytes = good;
    if (round < 150) {
      // The new size is from 0 to one less than the full size, so at least one byte is cut and the
      // file may even be empty.
      bytes.resize(rng() % bytes.size());
    } else {
      // Changes 1 to 8 bytes; round 150, for example, makes 7, as 150 % 8 is 6. The same place may
      // be hit twice. The seven characters are mostly ones that matter to the format, so tags and
      // line ends break more often than with random bytes.
      for (int k = 0; k < 1 + round % 8; ++k) bytes[rng() % bytes.size()] = "<>/\r\nX0"[rng() % 7];
    }
    test::WriteBytes(target, bytes);
    prompter.Clear();
    // A new object for each round, so no open or modified project is left over that could add a
    // question to the messages counted below.
    ProjectFile project(prompter);
    const bool ok = project.OpenProject(target);
    EXPECT_EQ(project.IsOpen(), ok);
    // Which files are accepted is left open; what counts is that a refusal is reported exactly
    // once and a success not at all.
    EXPECT_EQ(prompter.Entries().size(), ok ? 0u : 1u);
  }
}

}  // namespace
}  // namespace tervalon
