/*
 * Imports SEG-Y files into a newly made project and checks both what the call returns and what it
 * leaves behind. Most inputs are bytes from SegyBuilder written to a temporary folder; the others
 * are sample files with their expected values in text. A successful import must write an .sbs file
 * that reads back with the same samples and must add one project entry for it. A refused or failed
 * import must leave the number of entries as it was, which is why tests count the entries before
 * the call and again after it.
 */
#include "core/gpr/segy_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/gpr/bscan_file.h"
#include "core/model/doc_types.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gpr/segy_builder.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::SegyBuilder;
using test::TempDir;
using test::WriteBytes;

// Holds one .sgy file per sample format and, under the same stem, a .txt file with one expected
// sample value per line.
const std::filesystem::path kSegyData = std::filesystem::path(TERVALON_TEST_DATA) / "segy";

class SegyImport : public ::testing::Test {
 protected:
  SegyImport() : project(prompter) {
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
    // GoogleTest does not allow that in a constructor.
    EXPECT_TRUE(project.NewProject("Survey", kProgramVersion, OptionsBlock(), dir.path()));
  }
  size_t Entries() const { return project.Documents().size(); }

  // Members are destroyed in reverse order, so the folder and the prompter, both declared before
  // the project that is built with them, outlive it.
  TempDir dir;
  RecordingPrompter prompter;
  ProjectFile project;
};

TEST_F(SegyImport, Line07ImportsOnceAndIsListedAsABScan) {
  const auto segy = dir / "line07.sgy";
  WriteBytes(segy, SegyBuilder::Int16(3, 8).Build());
  const SegyImportOutcome first = ImportSegyFile(project, segy);
  ASSERT_EQ(first.result, SegyImportResult::Created) << first.cause;
  EXPECT_EQ(first.name, "line07");
  const DocList* entry = project.FindEntry("line07");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kBScan);
  EXPECT_TRUE(entry->parent.empty());
  EXPECT_EQ(entry->path, project.Directory() / "line07.sbs");
  BScanFile doc;
  ASSERT_EQ(doc.Read(entry->path), BScanReadResult::Ok);
  EXPECT_EQ(doc.name, "line07");
  EXPECT_EQ(doc.bscan.ascan_count, 3);
  // The builder gives sample j of trace i the value i * 10 + j, so the last sample of the third
  // trace is 2 * 10 + 7 = 27.
  EXPECT_EQ(doc.bscan.traces[2].samples[7], 27);
  EXPECT_TRUE(doc.display.SameStoredFields(GPRBScanDisplay()));  // a new record: every field 0

  // Importing the same file again meets the name line07 taken by the first import; it is refused,
  // not overwritten or renamed.
  const size_t before = Entries();
  EXPECT_EQ(ImportSegyFile(project, segy).result, SegyImportResult::NameTaken);
  EXPECT_EQ(Entries(), before);
  EXPECT_TRUE(prompter.Entries().empty());
}

TEST_F(SegyImport, EachSegyioFileKeepsEverySampleThroughTheSbsFile) {
  for (const char* stem :
       {"format1_ibm_float", "format2_int32", "format3_int16", "format5_ieee_float", "format8_int8"}) {
    SCOPED_TRACE(stem);
    const SegyImportOutcome o = ImportSegyFile(project, kSegyData / (std::string(stem) + ".sgy"));
    ASSERT_EQ(o.result, SegyImportResult::Created) << o.cause;
    BScanFile doc;
    ASSERT_EQ(doc.Read(o.path), BScanReadResult::Ok);
    std::ifstream expected(kSegyData / (std::string(stem) + ".txt"));
    ASSERT_EQ(doc.bscan.traces.size(), 7u);
    for (const GPRAScan& t : doc.bscan.traces) {
      ASSERT_EQ(t.samples.size(), 48u);
      for (double v : t.samples) {
        // The expected values run on from trace to trace, so one line is taken per sample and the
        // stream is never rewound.
        std::string line;
        ASSERT_TRUE(std::getline(expected, line));
        // Compared without tolerance: the sample has to survive both the decoding and the trip
        // through the .sbs file exactly.
        ASSERT_EQ(v, std::stod(line));
      }
    }
  }
}

TEST_F(SegyImport, RefusalsChangeNothing) {
  SegyBuilder feet = SegyBuilder::Int16(2, 4);
  feet.measurement = 2;
  WriteBytes(dir / "feet.sgy", feet.Build());
  WriteBytes(dir / "empty.sgy", SegyBuilder::Int16(0, 4).Build());
  std::string cut = SegyBuilder::Int16(2, 4).Build();
  // The whole file is 3600 + 2 * (240 + 4 * 2) = 4096 bytes; with 4095 the second trace lacks half
  // of its last sample.
  cut.pop_back();
  WriteBytes(dir / "cut.sgy", cut);
  WriteBytes(dir / "+-.sgy", SegyBuilder::Int16(1, 4).Build());
  // The project itself is named Survey, and no document of that name has been added, yet the
  // import has to treat the name as taken.
  WriteBytes(dir / "Survey.sgy", SegyBuilder::Int16(1, 4).Build());
  struct Case {
    const char* file;
    SegyImportResult result;
    const char* text;
  } cases[] = {
      {"feet.sgy", SegyImportResult::NotSegy,
       "Not a SEG-Y file this program reads: feet.sgy: measurement system 2 (feet), not 1 (metres)"},
      {"empty.sgy", SegyImportResult::NoTraces, "empty.sgy: the file holds no traces; nothing was created"},
      {"cut.sgy", SegyImportResult::NotSegy,
       "Not a SEG-Y file this program reads: cut.sgy: trace 2 is cut short by the end of the file"},
      {"+-.sgy", SegyImportResult::NameInvalid,
       "+-.sgy: no letter, digit or underscore in the file name to name the document by"},
      {"Survey.sgy", SegyImportResult::NameTaken, "Error: A File By That Name Already Exists: Survey"},
      {"missing.sgy", SegyImportResult::NotSegy, "Not a SEG-Y file this program reads: missing.sgy: no such file"},
  };
  // Counted once before the loop, so the check after it covers all the refusals together.
  const size_t before = Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const SegyImportOutcome o = ImportSegyFile(project, dir / c.file);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(SegyImportText(o, dir / c.file), c.text);
  }
  EXPECT_EQ(Entries(), before);
  // The entry count alone would miss a document file written and then not listed, so the folder is
  // searched as well.
  for (const auto& e : std::filesystem::directory_iterator(project.Directory()))
    EXPECT_NE(e.path().extension(), ".sbs") << e.path();
  EXPECT_TRUE(prompter.Entries().empty());  // the import shows nothing on a refusal
}

TEST_F(SegyImport, NamesAreFilteredToTheDocumentNameCharacters) {
  EXPECT_EQ(SegyDocumentName("/x/line07.sgy"), "line07");
  // Characters that are not allowed are dropped, not replaced: the blank and the hyphen vanish and
  // the letters close up. The next name is cut after 30 characters, and one with nothing left
  // comes back empty, which the import reports as NameInvalid.
  EXPECT_EQ(SegyDocumentName("/x/Line 7-b.sgy"), "Line7b");
  EXPECT_EQ(SegyDocumentName("/x/a_very_long_radar_profile_name_of_2026.sgy"), "a_very_long_radar_profile_name");
  EXPECT_EQ(SegyDocumentName("/x/+-.sgy"), "");
  WriteBytes(dir / "Line 7-b.sgy", SegyBuilder::Int16(1, 4).Build());
  const SegyImportOutcome o = ImportSegyFile(project, dir / "Line 7-b.sgy");
  ASSERT_EQ(o.result, SegyImportResult::Created);
  EXPECT_EQ(o.path.filename(), "Line7b.sbs");
  // A name given by the caller replaces the one derived from the file. It is not filtered: "bad
  // name" is refused for its blank, where a file of that name would be imported as "badname".
  EXPECT_EQ(ImportSegyFile(project, dir / "Line 7-b.sgy", "Other").name, "Other");
  EXPECT_EQ(ImportSegyFile(project, dir / "Line 7-b.sgy", "bad name").result, SegyImportResult::NameInvalid);
}

TEST_F(SegyImport, FailedWriteAddsNoEntry) {
  WriteBytes(dir / "p1.sgy", SegyBuilder::Int16(1, 4).Build());
  // A folder standing at the target path makes the write fail without any change of permissions.
  std::filesystem::create_directory(project.Directory() / "p1.sbs");  // where the file would go
  const size_t before = Entries();
  const SegyImportOutcome o = ImportSegyFile(project, dir / "p1.sgy");
  EXPECT_EQ(o.result, SegyImportResult::WriteFailed);
  EXPECT_FALSE(o.cause.empty());
  // A failed write must add no entry, or the project would list a document that has no file.
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(project.FindEntry("p1"), nullptr);
}

}  // namespace
}  // namespace tervalon
