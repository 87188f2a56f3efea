// Text export and the export procedure: readings in the instrument's order, an import's readings
// as a list, where the data is found, which questions are asked, and a file that cannot be
// written reported as such, with nothing left behind.
#include "core/exports/text_export.h"

#include <gtest/gtest.h>

#include "core/exports/export_document.h"
#include "core/model/import_data.h"
#include "display/view_test_project.h"
#include "exports/export_test_support.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::ScriptedChoices;
using test::TempDir;

DataOrder ZigZag() {
  DataOrder o;
  o.set = 1;
  o.bi_directional = 1;
  return o;
}

// 3 x 2, walked zig-zag from the top left: (0,0) (1,0) (2,0) (2,1) (1,1) (0,1).
DataGrid ZigZagGrid() {
  // MakeGrid's values run 100.00 + row + column / 100, so (2,1) reads 101.02. One cell is then
  // made invalid and another empty, to tell the two kinds apart in the output.
  DataGrid g = test::ViewTestProject::MakeGrid(test::GridOf(1, 3, 2));
  g.SetValue(1, 0, 0, kCellInvalid);
  g.SetValue(1, 1, 0, kCellEmpty);
  return g;
}

TEST(TextExport, ZigZagInTheInstrumentsOrderInvalidAsXEmptyOmitted) {
  TempDir dir;
  DataGrid g = ZigZagGrid();
  ASSERT_TRUE(WriteTextExport(g, ZigZag(), dir.path() / "a.txt"));
  // Six cells give five lines: the invalid (1,0) keeps its place as X, while the empty (1,1)
  // between 101.02 and 101.00 vanishes.
  EXPECT_EQ(ReadBytes(dir.path() / "a.txt"), "100.00\nX\n100.02\n101.02\n101.00\n");
}

TEST(TextExport, NumbersIgnoreTheUsersLocale) {
  test::ScopedLocale german("de_DE.UTF-8");
  // Without a decimal comma in force the test could pass without proving anything, so it is
  // skipped.
  if (!german.HasDecimalComma()) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  TempDir dir;
  DataGrid g;
  ASSERT_TRUE(g.Allocate(2, 1));
  // -5 is in hundredths. Its whole part is zero, so the minus sign has to survive on its own:
  // -0.05, not 0.05.
  g.SetValue(0, 0, -5, kCellValid);
  g.SetValue(1, 0, 150, kCellValid);
  DataOrder o;
  o.set = 1;
  ASSERT_TRUE(WriteTextExport(g, o, dir.path() / "a.txt"));
  EXPECT_EQ(ReadBytes(dir.path() / "a.txt"), "-0.05\n1.50\n");
}

TEST(TextExport, ImportReadingsOneALine) {
  TempDir dir;
  ImportData data;
  // The first argument is the place in the list, and the readings come out in that order. The
  // invalid one is written as X whatever its stored value.
  ASSERT_TRUE(data.SetReading(0, 1234, kCellValid));
  ASSERT_TRUE(data.SetReading(1, 0, kCellInvalid));
  ASSERT_TRUE(data.SetReading(2, -7, kCellValid));
  ASSERT_TRUE(WriteImportText(data, dir.path() / "i.txt"));
  EXPECT_EQ(ReadBytes(dir.path() / "i.txt"), "12.34\nX\n-0.07\n");
}

// Holds a project with one grid "G", plus scripted answers and recorded messages, so that a test
// sets the answers, runs Export and then looks at what was asked, said and written. The grid has
// the same invalid and empty cells as ZigZagGrid and a stored zig-zag order.
class ExportDocumentTest : public ::testing::Test {
 protected:
  ExportDocumentTest() {
    DataOrder zz = ZigZag();
    p.AddGrid("G", test::WithEdit(test::WithOrder(test::GridOf(1, 3, 2), zz), [](DataGrid& g) {
                g.SetValue(1, 0, 0, kCellInvalid);
                g.SetValue(1, 1, 0, kCellEmpty);
              }));
  }
  // With the default, empty finder no open document is offered, and the data comes from the
  // project's file.
  ExportResult Export(std::string_view name, ExportKind kind, const OpenSourceFinder& open = {}) {
    return ExportDocument(p.project, name, kind, choices, prompter, open);
  }
  // Declared before p because p is built from its path. Members are destroyed in reverse, so the
  // folder also outlives the project.
  TempDir dir;
  test::ViewTestProject p{dir.path()};
  RecordingPrompter prompter;
  ScriptedChoices choices;
};

TEST_F(ExportDocumentTest, TextFromTheFileAsksTheOrderThenTheFileAndConfirms) {
  choices.order = ZigZag();
  choices.path = dir.path() / "out.txt";
  const ExportResult r = Export("G", ExportKind::kText);
  EXPECT_EQ(r.outcome, ExportOutcome::kExported);
  // The order is asked although "G" already has one stored; the selector merely starts from it.
  EXPECT_EQ(choices.asked, (std::vector<std::string>{"order", "path"}));
  EXPECT_EQ(choices.shown_order, ZigZag()) << "the selector shows the file's order";
  EXPECT_EQ(choices.request.caption, "Save As");
  ASSERT_EQ(choices.request.filters.size(), 2u);
  EXPECT_EQ(choices.request.filters[0], (std::pair<std::string, std::string>{"Text Files (*.txt)", "*.txt"}));
  EXPECT_EQ(choices.request.filters[1], (std::pair<std::string, std::string>{"All Files (*.*)", "*.*"}));
  EXPECT_EQ(choices.request.extension, "txt");
  // The proposal is built from the project folder and the document's name, not from the path the
  // script answers with.
  EXPECT_EQ(choices.request.proposed, p.Dir() / "G.txt");
  EXPECT_EQ(ReadBytes(choices.path), "100.00\nX\n100.02\n101.02\n101.00\n");
  EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Data Exported To " + choices.path.string()});
}

TEST_F(ExportDocumentTest, CancelledQuestionsAndUnknownNamesDoNothing) {
  choices.path = dir.path() / "out.txt";
  // The path is already set here, so a file would appear if a cancelled selector did not end the
  // export.
  EXPECT_EQ(Export("G", ExportKind::kText).outcome, ExportOutcome::kStopped);  // selector cancelled
  choices.order = ZigZag();
  // An empty path stands for a cancelled save dialog. The order is now given, so the export gets
  // as far as that dialog.
  choices.path.clear();
  EXPECT_EQ(Export("G", ExportKind::kText).outcome, ExportOutcome::kStopped);  // save dialog cancelled
  EXPECT_EQ(Export("Nothing", ExportKind::kText).outcome, ExportOutcome::kStopped);
  EXPECT_EQ(Export("G", ExportKind::kVrml).outcome, ExportOutcome::kStopped) << "VRML is for main views";
  EXPECT_TRUE(prompter.Entries().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.txt"));
}

TEST_F(ExportDocumentTest, AnOpenDocumentsGridIsUsedRatherThanItsFile) {
  DataGrid open;
  ASSERT_TRUE(open.Allocate(1, 1));
  // 42.00 occurs nowhere in the stored grid, whose readings start at 100.00, so the output shows
  // which source was used.
  open.SetValue(0, 0, 4200, kCellValid);
  DataOrder o;
  o.set = 1;
  choices.order = o;
  choices.path = dir.path() / "out.txt";
  // Returning true tells the export that the source has been filled in. The grid and order are
  // locals of this test and must live until Export returns.
  const auto finder = [&](const DocList& entry, ExportSource& s) {
    EXPECT_EQ(entry.name, "G");
    UseOpenGrid(s, open, o, false);
    return true;
  };
  EXPECT_EQ(Export("G", ExportKind::kText, finder).outcome, ExportOutcome::kExported);
  EXPECT_EQ(ReadBytes(choices.path), "42.00\n");
}

// A file that cannot be created is reported with its cause, never as exported, and nothing is
// left behind; an earlier file of that name stays as it was.
TEST_F(ExportDocumentTest, AFileThatCannotBeWrittenIsReportedNotConfirmed) {
  choices.order = ZigZag();
  // A directory occupying the target's name makes the second path fail even though its parent
  // exists. The first path fails because its parent is missing.
  std::filesystem::create_directories(dir.path() / "taken.txt");
  for (const std::filesystem::path& target : {dir.path() / "no such folder" / "out.txt", dir.path() / "taken.txt"}) {
    SCOPED_TRACE(target.string());
    prompter.Clear();
    choices.path = target;
    const ExportResult r = Export("G", ExportKind::kText);
    EXPECT_EQ(r.outcome, ExportOutcome::kFailed);
    ASSERT_EQ(prompter.Entries().size(), 1u);
    EXPECT_EQ(prompter.Last(), "Error writing the export file");
    // rfind with position 0 can match at the very start alone, so this tests that the detail
    // begins with the path and ": ".
    EXPECT_EQ(prompter.LastDetail().rfind(target.string() + ": ", 0), 0u) << prompter.LastDetail();
    // The 2 is the length of ": "; anything longer means a cause was appended.
    EXPECT_GT(prompter.LastDetail().size(), target.string().size() + 2) << "the cause follows the file";
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no such folder"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken.txt"));
  // A failed write must not leave its temporary file in the folder either.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".tervalon-tmp-"), std::string::npos) << e.path();
}

TEST_F(ExportDocumentTest, ImportsAreWrittenWithoutOptionsAndUnreadableOnesReported) {
  ImportData data;
  ASSERT_TRUE(data.SetReading(0, 150, kCellValid));
  ASSERT_TRUE(data.SetReading(1, 0, kCellInvalid));
  // The import is written as a real project file and then registered, so the export finds it by
  // name and reads it from disk.
  const auto path = p.project.DocumentPath("Imp", kImport);
  ASSERT_TRUE(WriteImportFile(path, data, "Imp", ""));
  p.project.AddFileToProject(path);
  choices.path = dir.path() / "imp.txt";
  EXPECT_EQ(Export("Imp", ExportKind::kText).outcome, ExportOutcome::kExported);
  // An import is a plain list without a walk, so the order is not asked.
  EXPECT_EQ(choices.asked, std::vector<std::string>{"path"});
  EXPECT_EQ(ReadBytes(choices.path), "1.50\nX\n");
  EXPECT_EQ(Export("Imp", ExportKind::kXyz).outcome, ExportOutcome::kStopped) << "XYZ is not for imports";

  // Cutting the file in half leaves it present but unreadable, so the failure arises in reading,
  // not in looking up the name.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  prompter.Clear();
  // A fresh path, because imp.txt exists from the first export and would spoil the check that
  // nothing was written.
  choices.path = dir.path() / "imp2.txt";
  EXPECT_EQ(Export("Imp", ExportKind::kText).outcome, ExportOutcome::kFailed);
  ASSERT_FALSE(prompter.Entries().empty());
  EXPECT_EQ(prompter.Entries().front().text, "Error reading import data");
  EXPECT_FALSE(std::filesystem::exists(choices.path));
}

}  // namespace
}  // namespace tervalon
