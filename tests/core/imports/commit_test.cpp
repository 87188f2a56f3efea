/*
 * Checks that CommitImport turns an ImportOutput into document files and project entries, and that
 * a failed commit leaves neither behind. The tests share a fixture holding a fresh project, the
 * list of made names and the failure report; most fill an ImportOutput by hand, commit it and read
 * the result back from disk. The last tests start from a file written by gdal_translate instead: a
 * known raster goes through that tool, an importer and CommitImport, and the stored cells are
 * compared with the raster. Those tests are skipped where the tool is not installed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/imports/esri_grid.h"
#include "core/imports/surfer_grid.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/import_data.h"
#include "import_test_project.h"
#include "support/file_size_limit.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ImportProject;
using test::ReadBytes;
using test::WriteBytes;

// Builds a grid whose cells tell their own position: cell (2, 1) holds 201. The values are
// distinct as long as the height is at most 100. The allocation is checked with EXPECT_TRUE
// because the fatal ASSERT forms cannot be used in a function that returns a value.
ImportedGrid MakeGrid(const std::string& name, int width, int height, int per_x, int per_y) {
  ImportedGrid g;
  g.name = name;
  EXPECT_TRUE(g.grid.Allocate(width, height, per_x, per_y, false));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Every fifth cell along a row is invalid and holds 0, for example (4, 0) and (3, 1), so
      // larger grids carry both states through the file. A 2 x 2 grid has no such cell, as x + y
      // reaches only 2.
      const bool invalid = (x + y) % 5 == 4;
      g.grid.SetValue(x, y, invalid ? 0 : x * 100 + y, invalid ? kCellInvalid : kCellValid);
    }
  return g;
}

// The extension is compared with its dot, so callers pass ".srd" and not "srd".
size_t CountFiles(const fs::path& folder, std::string_view extension) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == extension) ++n;
  return n;
}

class CommitTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can use p without
  // checking it again.
  void SetUp() override { ASSERT_TRUE(p.ok); }
  ImportProject p;
  std::vector<std::string> made;
  ImportFailure failure;
};

TEST_F(CommitTest, GridIsWrittenEnteredAndListedWithItsSizes) {
  ImportOutput out;
  // Four different numbers for width, height and the two densities, so that any two of them
  // swapped on the way to the entry or the file would show.
  out.grids.push_back(MakeGrid("North", 41, 3, 2, 4));
  out.grids[0].order.set = 1;
  out.grids[0].order.start_point = kStartBottomLeft;
  out.grids[0].order.horizontal = 0;
  ASSERT_TRUE(CommitImport(p.project, out, made, failure)) << failure.message << ": " << failure.detail;
  EXPECT_EQ(made, std::vector<std::string>{"North"});

  const DocList* entry = p.project.FindEntry("North");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kGeoData);
  EXPECT_EQ(entry->path, p.project.DocumentPath("North", kGeoData));
  EXPECT_EQ(entry->parent, "");
  EXPECT_EQ(entry->grid_width, 41);
  EXPECT_EQ(entry->grid_height, 3);
  EXPECT_EQ(entry->read_per_h_unit, 2);
  EXPECT_EQ(entry->read_per_v_unit, 4);
  EXPECT_FALSE(p.project.IsModified());  // saved

  GeoDataFile file;
  ASSERT_EQ(file.Read(entry->path), GeoDataReadResult::Ok);
  EXPECT_EQ(file.name, "North");
  EXPECT_EQ(file.order, out.grids[0].order);
  ASSERT_EQ(file.grid.Width(), 41);
  EXPECT_TRUE(std::equal(file.grid.Cells().begin(), file.grid.Cells().end(), out.grids[0].grid.Cells().begin()));

  // Opened again, the project lists the grid from its file with the same four numbers.
  RecordingPrompter prompter;
  // A second ProjectFile has none of the first one's memory, so what it lists must have come from
  // disk.
  ProjectFile again(prompter);
  ASSERT_TRUE(again.OpenProject(p.project.Path()));
  const DocList* listed = again.FindEntry("North");
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->grid_width, entry->grid_width);
  EXPECT_EQ(listed->grid_height, entry->grid_height);
  EXPECT_EQ(listed->read_per_h_unit, entry->read_per_h_unit);
  EXPECT_EQ(listed->read_per_v_unit, entry->read_per_v_unit);
}

TEST_F(CommitTest, ImportIsWrittenAsAnImportDocument) {
  ImportOutput out;
  out.import.emplace();
  out.import->name = "Mag";
  ASSERT_TRUE(out.import->data.AllocateReadings(3));
  out.import->data.SetReading(0, 100, kCellValid);
  // An invalid reading between two valid ones shows that the state is stored with each reading and
  // that the order is kept.
  out.import->data.SetReading(1, 0, kCellInvalid);
  out.import->data.SetReading(2, 250, kCellValid);
  IDHeader h;
  h.width = 3;
  h.height = 1;
  out.import->data.AddHeader(h);
  ASSERT_TRUE(CommitImport(p.project, out, made, failure)) << failure.message << ": " << failure.detail;
  const DocList* entry = p.project.FindEntry("Mag");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kImport);
  // An import's entry takes its grid size from the project's defaults and not from the 3 x 1
  // header added above. Its readings per unit are 0.
  const InstrumentRecord& d = p.project.Options().GridDefaults();
  EXPECT_EQ(entry->grid_width, d.default_grid_width);
  EXPECT_EQ(entry->grid_height, d.default_grid_height);
  EXPECT_EQ(entry->read_per_h_unit, 0);
  EXPECT_EQ(entry->read_per_v_unit, 0);
  ImportData back;
  ASSERT_TRUE(ReadImportFile(entry->path, back, p.prompter));
  ASSERT_EQ(back.ReadingCount(), 3);
  EXPECT_EQ(back.Reading(1)->state, kCellInvalid);
  EXPECT_EQ(back.Reading(2)->value, 250);
}

// A file already in the folder under the name (one the project did not list) is neither replaced
// nor removed, and what the call wrote before is taken back.
TEST_F(CommitTest, StrayFileStopsTheCommitAndIsKept) {
  const fs::path stray = p.project.DocumentPath("Second", kGeoData);
  WriteBytes(stray, "not ours\n");
  ImportOutput out;
  // "First" stands ahead of "Second" so that there is already a written grid to take back when the
  // commit meets the stray file.
  out.grids.push_back(MakeGrid("First", 2, 2, 1, 1));
  out.grids.push_back(MakeGrid("Second", 2, 2, 1, 1));
  EXPECT_FALSE(CommitImport(p.project, out, made, failure));
  EXPECT_EQ(failure.message, "Failed to create new data grid");
  EXPECT_NE(failure.detail.find(stray.string()), std::string::npos) << failure.detail;
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(p.project.FindEntry("First"), nullptr);
  EXPECT_EQ(p.project.FindEntry("Second"), nullptr);
  EXPECT_FALSE(fs::exists(p.project.DocumentPath("First", kGeoData)));
  EXPECT_EQ(ReadBytes(stray), "not ours\n");
}

TEST_F(CommitTest, TakenNameAndEmptyOutputMakeNothing) {
  // The entry is added with no file behind it, so the refusal has to come from the project's list.
  // The check after the commit also shows that no file was made for it.
  p.project.AddEntry(kGeoData, "Taken", p.project.DocumentPath("Taken", kGeoData), "", 2, 2, 1, 1);
  ImportOutput out;
  out.grids.push_back(MakeGrid("Taken", 2, 2, 1, 1));
  EXPECT_FALSE(CommitImport(p.project, out, made, failure));
  EXPECT_EQ(failure.message, "Failed to create new data grid");
  EXPECT_FALSE(fs::exists(p.project.DocumentPath("Taken", kGeoData)));

  ImportOutput empty;
  EXPECT_FALSE(CommitImport(p.project, empty, made, failure));
  EXPECT_FALSE(failure.message.empty());

  ImportOutput bad_name;
  // Joined to the project's folder, this name would lead to the folder above it, so that is where
  // the test looks for a file.
  bad_name.grids.push_back(MakeGrid("../Escape", 2, 2, 1, 1));
  EXPECT_FALSE(CommitImport(p.project, bad_name, made, failure));
  EXPECT_FALSE(fs::exists(p.dir / "Escape.srd"));
}

// A full disk while the second grid is written: the first grid's file and entry go again.
TEST_F(CommitTest, FailedWriteTakesBackWhatWasWritten) {
  const fs::path folder = p.project.Directory();
  // The limit is 65536 bytes. "Small" fits, while the 90000 lines of "Large" cannot, since each
  // takes at least one byte. The steps return a number instead of using EXPECT: 1 to 4 name the
  // check that failed and 0 means that all of them held.
  const int code = test::RunWithFileSizeLimit(64 * 1024, [&] {
    ImportOutput out;
    out.grids.push_back(MakeGrid("Small", 2, 2, 1, 1));
    out.grids.push_back(MakeGrid("Large", 300, 300, 1, 1));  // 90000 data lines
    std::vector<std::string> m;
    ImportFailure f;
    if (CommitImport(p.project, out, m, f)) return 1;
    if (f.message != "Failed to create new data grid") return 2;
    if (p.project.FindEntry("Small") || p.project.FindEntry("Large")) return 3;
    if (CountFiles(folder, ".srd") != 0) return 4;
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(CountFiles(folder, ".srd"), 0u);
}

// ---------------------------------------------------------------- against a real writer

// A known raster: 5 columns by 3 rows, every value different, one no-data cell, so that a
// transposed, flipped or shifted import cannot pass.
constexpr int kColumns = 5;
constexpr int kRows = 3;
// Row by row from the top, so cell (x, y) is element y * kColumns + x: (1, 1) is element 6,
// "1200". The values stay as text so that the expected readings can be made by ConvertReading from
// the same digits.
const std::vector<std::string> kRaster = {
    "12.5",  "-3.25", "100", "7.75", "-9999",  // top row
    "0.5",   "1200",  "-40", "3",    "15.05",  //
    "-0.75", "8",     "9.5", "250",  "-1200",  // bottom row
};

// The header spells out 5, 3 and -9999 as text, so it has to be changed together with kColumns,
// kRows and the no-data entry in kRaster.
std::string SourceGrid() {
  std::string text = "ncols 5\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n";
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) text += kRaster[y * kColumns + x] + (x + 1 < kColumns ? " " : "\n");
  }
  return text;
}

bool HaveGdal() {
  return fs::exists("/usr/bin/gdal_translate");
}

bool Translate(const fs::path& from, const fs::path& to, const std::string& format) {
  const std::string cmd =
      "/usr/bin/gdal_translate -q -of " + format + " '" + from.string() + "' '" + to.string() + "' >/dev/null 2>&1";
  // Both the exit status and the file are checked, as the tool's own messages are thrown away.
  return std::system(cmd.c_str()) == 0 && fs::exists(to);
}

class RealWriterTest : public CommitTest {
 protected:
  // Reads `file` with `read`, commits it and reads the written document back.
  void ImportAndCompare(ImportReadFn read, const fs::path& file) {
    // The ASSERT checks here leave this function but not the test that called it, so callers make
    // this call their last step.
    ImportOutput out;
    ASSERT_TRUE(read(file, {}, p.Context(), out, failure)) << failure.message << ": " << failure.detail;
    ASSERT_TRUE(CommitImport(p.project, out, made, failure)) << failure.message << ": " << failure.detail;
    ASSERT_EQ(made.size(), 1u);
    GeoDataFile doc;
    ASSERT_EQ(doc.Read(p.project.FindEntry(made[0])->path), GeoDataReadResult::Ok);
    // The size is settled before the loops, which read the grid by position.
    ASSERT_EQ(doc.grid.Width(), kColumns);
    ASSERT_EQ(doc.grid.Height(), kRows);
    EXPECT_EQ(doc.grid.read_per_h_unit, 1);
    EXPECT_EQ(doc.grid.read_per_v_unit, 1);
    const ImportRange range = ImportRangeOf(p.project);
    DummyRule rule;
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kColumns; ++x) {
        const std::string& text = kRaster[y * kColumns + x];
        // The no-data cell is expected as invalid with value 0 without going through
        // ConvertReading, because the written file may mark it with another number. Every other
        // text is converted with a default rule, which has to agree with what the reader does when
        // given no options: "12.5" becomes 1250.
        const DataPoint want = text == "-9999" ? DataPoint{0, kCellInvalid, 0} : ConvertReading(text, &rule, range);
        EXPECT_EQ(doc.grid.GetValue(x, y), (CellValue{want.state, want.value})) << x << ", " << y;
      }
    }
  }
};

TEST_F(RealWriterTest, GdalEsriGridImportsCellForCell) {
  if (!HaveGdal()) GTEST_SKIP() << "gdal_translate is not installed";
  const fs::path source = p.dir / "source.asc";
  WriteBytes(source, SourceGrid());
  const fs::path written = p.dir / "gdal_esri.asc";
  ASSERT_TRUE(Translate(source, written, "AAIGrid"));
  ImportAndCompare(&ReadEsriGrid, written);
}

// Surfer ASCII grids list their rows from the lowest y upwards, while kRaster begins with the top
// row. The reader has to turn the rows over: cell (0, 0) must come out as 12.5 and not as -0.75.
TEST_F(RealWriterTest, GdalSurferGridImportsCellForCellTheRightWayUp) {
  if (!HaveGdal()) GTEST_SKIP() << "gdal_translate is not installed";
  const fs::path source = p.dir / "source.asc";
  WriteBytes(source, SourceGrid());
  const fs::path written = p.dir / "gdal_surfer.grd";
  ASSERT_TRUE(Translate(source, written, "GSAG"));
  // The highest value, 1200, leaves the z scale at 1 (GDAL writes the blanking value for no-data).
  ImportAndCompare(&ReadSurferGrid, written);
}

}  // namespace
}  // namespace tervalon
