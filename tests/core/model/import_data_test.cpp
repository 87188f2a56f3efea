/*
 * Checks the import record from its in-memory store up to the command that prints a file of it.
 * The helpers write literal bytes into a temporary directory, open them as a tagged file, step
 * past the root and the section's open line, and only then hand the file to the reader under test.
 * HeaderAt and Sample supply one small known record that the round trips write, read back and
 * compare. Most tests run a table in which each row holds an input and its expected outcome. The
 * helpers reuse fixed file names, so a second call in the same directory overwrites the first
 * call's file.
 */
#include "core/model/import_data.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <clocale>
#include <random>
#include <sstream>

#include "core/model/read_error.h"
#include "core/model/tag_file.h"
#include "core/platform/prompter.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Ends every line with CR LF, the last one included, so results can be joined with + to build a
// larger file.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Reads the first section of `bytes` (after its root) with ReadImportSection.
bool ReadSection(const TempDir& dir, const std::string& bytes, ImportData& data, FileVersion v = kProgramVersion,
                 ReadError* error = nullptr) {
  // Open takes the root line and ReadTag the section's open line, because ReadImportSection
  // expects to start just inside its section. The section's name is not compared here. A file that
  // cannot be opened, or whose first tag opens no section, gives false as a failed read does, so
  // cases that expect failure also check the error's line and cause.
  WriteBytes(dir / "r.sim", bytes);
  TagFile f;
  std::string name, value;
  if (!f.Open(dir / "r.sim", "ROOT", 'r') || f.ReadTag(name, value) != TagKind::SectionOpen) return false;
  return data.ReadImportSection(f, v, error);
}

// The body must bring its own </IDHEADER>, since only the two opening lines are added here. The
// root is never closed, which does no harm because ReadHeaderSection is done once its own section
// closes.
bool ReadHeader(const TempDir& dir, const std::string& body, IDHeader& h) {
  WriteBytes(dir / "h.sim", "<ROOT>\r\n<IDHEADER>\r\n" + body);
  TagFile f;
  std::string name, value;
  if (!f.Open(dir / "h.sim", "ROOT", 'r') || f.ReadTag(name, value) != TagKind::SectionOpen) return false;
  return h.ReadHeaderSection(f);
}

// Uses EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and so cannot
// stand in a function that returns a string. The file is closed before it is read back so that the
// bytes on disk are complete.
std::string SectionBytes(const TempDir& dir, const ImportData& data) {
  TagFile f;
  EXPECT_TRUE(f.Open(dir / "w.sim", "ROOT", 'w'));
  EXPECT_TRUE(data.WriteImportSection(f));
  EXPECT_TRUE(f.Close());
  return ReadBytes(dir / "w.sim");
}

// Start and width are the only values that vary, which is enough to tell headers apart when a test
// compares them whole.
IDHeader HeaderAt(int32_t start, int32_t width = 3) {
  IDHeader h;
  h.width = width;
  h.height = 1;
  h.read_per_h_unit = 2;
  h.read_per_v_unit = 1;
  h.start_pos = start;
  h.sensors = 1;
  h.zigzag = 1;
  h.sensor_spacing = 50;
  return h;
}

// 1.00, invalid, 2.50 with one header at 0.
ImportData Sample() {
  // Nothing is reserved first, so the first SetReading also has to create the store. The values
  // are hundredths: 100 is shown as 1.00 and 250 as 2.50.
  ImportData d;
  d.SetInstrumentType(4);
  d.SetMultiplexerMode(2);
  d.SetReading(0, 100, kCellValid);
  d.SetReading(1, 0, kCellInvalid);
  d.SetReading(2, 250, kCellValid);
  d.AddHeader(HeaderAt(0));
  return d;
}

// A request of -1 means the default size of 4000. Reserving does not raise the reading count, yet
// Reading reaches every allocated slot: index 3999 gives an empty reading while the count is 0,
// and index 4000 gives null.
TEST(ImportData, AllocateReadings) {
  ImportData d;
  d.AddHeader(HeaderAt(0));
  ASSERT_TRUE(d.AllocateReadings(-1));
  EXPECT_EQ(d.Capacity(), 4000);
  EXPECT_EQ(d.Allocated(), 4000);
  EXPECT_EQ(d.ReadingCount(), 0);
  EXPECT_EQ(d.Reading(3999)->state, kCellEmpty);
  EXPECT_EQ(d.Reading(4000), nullptr);
  EXPECT_EQ(d.HeaderCount(), 1);  // nothing else is discarded
  // A reading is stored first to show that a second allocation discards it: slot 7 is empty again
  // although it also lies inside the new store of 10.
  d.SetReading(7, 5, kCellValid);
  ASSERT_TRUE(d.AllocateReadings(10));
  EXPECT_EQ(d.ReadingCount(), 0);
  EXPECT_EQ(d.Reading(7)->state, kCellEmpty);
  // Zero, negatives other than -1 and sizes above the maximum are refused, and a refusal leaves
  // the existing store of 10 as it was.
  for (int32_t bad : {0, -2, ImportData::kMaxReadings + 1}) {
    EXPECT_FALSE(d.AllocateReadings(bad)) << bad;
    EXPECT_EQ(d.Allocated(), 10) << bad;
  }
}

TEST(ImportData, SetReadingGrowsTheStore) {
  struct Case {
    int32_t reserved;  // 0: nothing reserved
    int32_t index;
    bool ok;
    int32_t capacity, count;
  };
  // An index fits only while it is below the capacity. For index 20000 the store grows from 4000
  // in steps of 4000 past 20000, which would still be one slot short, to 24000. The count becomes
  // the index plus one, here 20001. Index kMaxReadings is refused because it would need one
  // reading more than the maximum.
  const Case cases[] = {
      {4000, 5000, true, 8000, 5001},     // one step of 4000
      {4000, 3999, true, 4000, 4000},     // fits
      {4000, 4000, true, 8000, 4001},     // reaching the capacity grows it
      {4000, 20000, true, 24000, 20001},  // a jump grows in whole steps until it fits
      {0, 0, true, 4000, 1},
      {4000, -1, false, 4000, 0},  // negative indexes are ignored
      {4000, ImportData::kMaxReadings, false, 4000, 0},
  };
  for (const Case& c : cases) {
    ImportData d;
    // A row with 0 must skip the call, since AllocateReadings refuses 0; such a row tests a record
    // that has no store at all.
    if (c.reserved) d.AllocateReadings(c.reserved);
    EXPECT_EQ(d.SetReading(c.index, 42, kCellValid), c.ok) << c.index;
    EXPECT_EQ(d.Capacity(), c.capacity) << c.index;
    EXPECT_EQ(d.ReadingCount(), c.count) << c.index;
    if (c.ok) {
      EXPECT_EQ(d.Reading(c.index)->value, 42);
      EXPECT_EQ(d.Reading(c.index)->state, kCellValid);
    }
  }
  // The count follows the highest index set, not the number of calls: two readings at 10 and 3
  // give 11.
  ImportData d;
  d.SetReading(10, 1, kCellValid);
  d.SetReading(3, 2, kCellValid);  // a lower index keeps the count
  EXPECT_EQ(d.ReadingCount(), 11);
  EXPECT_EQ(d.Reading(-1), nullptr);
}

TEST(ImportData, HeadersPendingAndClear) {
  ImportData d;
  // The indexes 0 to 99 are accepted and index 100 is refused, so the return value is the only
  // sign that a header was dropped.
  for (int i = 0; i < 101; ++i) EXPECT_EQ(d.AddHeader(HeaderAt(i)), i < 100);
  EXPECT_EQ(d.HeaderCount(), 100);  // the 101st is dropped without a word
  EXPECT_EQ(d.Header(99)->start_pos, 99);
  EXPECT_EQ(d.Header(100), nullptr);
  EXPECT_EQ(d.Header(-1), nullptr);

  // Pending readings wait in a buffer of their own, where they can still be changed through the
  // pointer Pending returns, until FlushPending copies them into the store from a given index.
  // Here 10 becomes 7, the two readings land at 5 and 6, and the count rises to 7 with slots 0 to
  // 4 never set.
  d.SetPendingCapacity(2);
  EXPECT_TRUE(d.AppendPending(10, kCellValid));
  EXPECT_TRUE(d.AppendPending(0, kCellInvalid));
  EXPECT_FALSE(d.AppendPending(30, kCellValid));  // the buffer takes at most its capacity
  EXPECT_EQ(d.PendingCount(), 2);
  d.Pending(0)->value -= 3;  // as a drift correction would
  EXPECT_EQ(d.Pending(2), nullptr);
  EXPECT_TRUE(d.FlushPending(5));
  EXPECT_EQ(d.PendingCount(), 0);
  EXPECT_EQ(d.Reading(5)->value, 7);
  EXPECT_EQ(d.Reading(6)->state, kCellInvalid);
  EXPECT_EQ(d.ReadingCount(), 7);

  // One reading is left pending on purpose, so that ClearImport is seen to empty the buffer and
  // its capacity as well as the store and the headers.
  d.AppendPending(1, kCellValid);
  d.ClearImport();
  EXPECT_EQ(d.ReadingCount(), 0);
  EXPECT_EQ(d.Allocated(), 0);
  EXPECT_EQ(d.Capacity(), 0);
  EXPECT_EQ(d.HeaderCount(), 0);
  EXPECT_EQ(d.PendingCount(), 0);
  EXPECT_EQ(d.PendingCapacity(), 0);
}

TEST(ImportData, SectionBytesAndReadBack) {
  // The invalid reading is written as a lower-case x and must come back as invalid. In a grid
  // section the same letter marks an empty cell, so the two readers cannot share this rule.
  // Writing the record that was read back must give the same bytes again, which also covers fields
  // that are not compared one by one.
  TempDir dir;
  const std::string bytes = SectionBytes(dir, Sample());
  EXPECT_EQ(bytes, Lines({"<ROOT>",
                          "<IMPORTDATA>",
                          "<MACHINE>4</MACHINE>",
                          "<RMMPMODE>2</RMMPMODE>",
                          "<DATACOUNT>3</DATACOUNT>",
                          "<IDHEADER>",
                          "<HEIGHT>1</HEIGHT>",
                          "<WIDTH>3</WIDTH>",
                          "<STARTPOS>0</STARTPOS>",
                          "<READPERHUNIT>2</READPERHUNIT>",
                          "<READPERVUNIT>1</READPERVUNIT>",
                          "<SENSORS>1</SENSORS>",
                          "<ZIGZAG>1</ZIGZAG>",
                          "<SENSORSPACING>50</SENSORSPACING>",
                          "</IDHEADER>",
                          "100",
                          "x",
                          "250",
                          "</IMPORTDATA>",
                          "</ROOT>"}));
  ImportData back;
  ASSERT_TRUE(ReadSection(dir, bytes, back));
  EXPECT_EQ(back.ReadingCount(), 3);
  EXPECT_EQ(back.Reading(1)->state, kCellInvalid);
  EXPECT_EQ(back.Reading(2)->value, 250);
  EXPECT_EQ(back.InstrumentType(), 4);
  EXPECT_EQ(back.MultiplexerMode(), 2);
  ASSERT_EQ(back.HeaderCount(), 1);
  EXPECT_EQ(*back.Header(0), HeaderAt(0));
  EXPECT_EQ(SectionBytes(dir, back), bytes);
}

TEST(ImportData, ReadingsNotSetAreWrittenAsMissing) {
  TempDir dir;
  ImportData d;
  // Setting index 2 alone raises the count to 3, so the writer must put out lines for 0 and 1 too,
  // or -7 would be read back at index 0. The round trip loses the difference between a reading
  // never set and an invalid one.
  d.SetReading(2, -7, kCellValid);  // readings 0 and 1 were never set
  const std::string bytes = SectionBytes(dir, d);
  EXPECT_NE(bytes.find("\r\nx\r\nx\r\n-7\r\n"), std::string::npos);
  ImportData back;
  ASSERT_TRUE(ReadSection(dir, bytes, back));
  EXPECT_EQ(back.Reading(0)->state, kCellInvalid);  // "x" reads back as an invalid reading
  EXPECT_EQ(back.Reading(2)->value, -7);
}

// A header's place in the stream has to agree with its start: the reader compares the start with
// the number of readings seen so far. The writer therefore puts each header just before the
// reading it starts at and leaves out those it cannot place. Of the six added here, the starts 0,
// 2, 2 and 4 survive.
TEST(ImportData, HeadersArePlacedBeforeTheirReading) {
  TempDir dir;
  ImportData d;
  for (int j = 0; j < 4; ++j) d.SetReading(j, j, kCellValid);
  d.AddHeader(HeaderAt(0));
  d.AddHeader(HeaderAt(2));
  d.AddHeader(HeaderAt(2, 9));  // two blocks starting together
  d.AddHeader(HeaderAt(1));     // out of stream order: cannot be read back, left out
  d.AddHeader(HeaderAt(4));     // a block starting at the end (no readings yet)
  d.AddHeader(HeaderAt(9));     // past the end: left out
  const std::string bytes = SectionBytes(dir, d);
  ImportData back;
  ASSERT_TRUE(ReadSection(dir, bytes, back));
  ASSERT_EQ(back.HeaderCount(), 4);
  EXPECT_EQ(*back.Header(0), HeaderAt(0));
  EXPECT_EQ(*back.Header(1), HeaderAt(2));
  EXPECT_EQ(*back.Header(2), HeaderAt(2, 9));
  EXPECT_EQ(*back.Header(3), HeaderAt(4));
  // Header values stand inside tags, so a line holding just 2 can only be the reading with that
  // value. The search for the start finds the first of the two headers at 2.
  EXPECT_LT(bytes.find("<STARTPOS>2</STARTPOS>"), bytes.find("\r\n2\r\n"));
  EXPECT_GT(bytes.find("<STARTPOS>2</STARTPOS>"), bytes.find("\r\n1\r\n"));
}

TEST(ImportData, SectionReadCases) {
  TempDir dir;
  const std::string open = "<ROOT>\r\n<IMPORTDATA>\r\n";
  const std::string head = Lines({"<MACHINE>1</MACHINE>", "<RMMPMODE>0</RMMPMODE>", "<DATACOUNT>3</DATACOUNT>"});
  auto header = [](int start) {
    return Lines({"<IDHEADER>", "<STARTPOS>" + std::to_string(start) + "</STARTPOS>", "</IDHEADER>"});
  };
  const std::string close = "</IMPORTDATA>\r\n</ROOT>\r\n";
  struct Case {
    const char* what;
    std::string body;
    bool ok;
    int32_t count;
    ReadError error;  // lines count from the root's open line
  };
  // Two cases share this text, since the reader does not tell a malformed line from the end of the
  // file.
  const std::string end_inside = "a malformed or over-long line, or the file ends, inside the IMPORTDATA section";
  const Case cases[] = {
      {"plain", head + header(0) + Lines({"1", "X", "x5"}) + close, true, 3, {}},
      {"fewer lines than DATACOUNT", head + Lines({"1"}) + close, true, 1, {}},
      {"more lines than DATACOUNT", head + Lines({"1", "2", "3", "4"}) + close, true, 4, {}},
      {"no DATACOUNT, an unknown element", Lines({"<ODD>1</ODD>", "12", "junk"}) + close, true, 2, {}},
      {"a header in the middle", head + Lines({"1"}) + header(1) + Lines({"2"}) + close, true, 2, {}},
      {"a header at the end", head + Lines({"1"}) + header(1) + close, true, 1, {}},
      {"a header at the wrong start",
       head + Lines({"1"}) + header(0) + Lines({"2"}) + close,
       false,
       0,
       {9, "a block header that starts at reading 0 follows 1 readings"}},
      {"a header that fails",
       head + Lines({"<IDHEADER>", "<STARTPOS>0</STARTPOS>", "7", "</IDHEADER>"}) + close,
       false,
       0,
       {8, "a data line inside an IDHEADER section"}},
      {"a header closed wrongly",
       head + Lines({"<IDHEADER>", "<STARTPOS>0</STARTPOS>", "</OTHER>"}) + close,
       false,
       0,
       {8, "</OTHER> where </IDHEADER> was expected"}},
      {"an unknown nested section",
       head + Lines({"1", "<INNER>", "2", "</INNER>", "3"}) + close,
       false,
       0,
       {9, "</INNER> where </IMPORTDATA> was expected"}},
      {"a wrong close",
       head + Lines({"1", "</GRIDDATA>"}) + "</ROOT>\r\n",
       false,
       0,
       {7, "</GRIDDATA> where </IMPORTDATA> was expected"}},
      {"the document end",
       head + Lines({"1"}) + "</ROOT>\r\n",
       false,
       0,
       {7, "the file's end line comes before the IMPORTDATA section is closed"}},
      {"the end of the file", head + Lines({"1"}), false, 0, {7, end_inside}},
      {"a malformed line", head + Lines({"1", "<A>1</B>", "2"}) + close, false, 0, {7, end_inside}},
  };
  for (const Case& c : cases) {
    ImportData d;
    // A fresh error for each case matters because a successful read is expected to leave line and
    // cause at their defaults.
    ReadError error;
    EXPECT_EQ(ReadSection(dir, open + c.body, d, kProgramVersion, &error), c.ok) << c.what;
    EXPECT_EQ(error.line, c.error.line) << c.what;
    EXPECT_EQ(error.cause, c.error.cause) << c.what;
    EXPECT_EQ(d.ReadingCount(), c.count) << c.what;  // 0 after a failure: nothing partly read is kept
    if (!c.ok) {
      EXPECT_EQ(d.HeaderCount(), 0) << c.what;
      EXPECT_EQ(d.Allocated(), 0) << c.what;
    }
  }
  // Reads the first case again without an error pointer, which the reader accepts as null, and
  // looks at the values that the table does not cover.
  ImportData d;
  ASSERT_TRUE(ReadSection(dir, open + cases[0].body, d));
  EXPECT_EQ(d.Reading(0)->value, 1);
  EXPECT_EQ(d.Reading(1)->state, kCellInvalid);
  EXPECT_EQ(d.Reading(2)->state, kCellInvalid);  // any line beginning with x
}

TEST(ImportData, AHugeDataCountIsNotTakenOnTrust) {
  TempDir dir;
  ImportData d;
  // Two thousand million readings are announced and one is held. The read succeeds, but the store
  // may not exceed 1048576 slots, so the announced count must be capped before any memory is
  // reserved for it. The file also lacks its root close, which the section reader never reaches.
  ASSERT_TRUE(
      ReadSection(dir, "<ROOT>\r\n<IMPORTDATA>\r\n<DATACOUNT>2000000000</DATACOUNT>\r\n5\r\n</IMPORTDATA>\r\n", d));
  EXPECT_EQ(d.ReadingCount(), 1);
  EXPECT_LE(d.Allocated(), 1 << 20);
}

TEST(ImportData, MultiplexerModeOfOldFiles) {
  TempDir dir;
  struct Case {
    FileVersion version;
    int32_t written, read;
  };
  // For versions before 1.3, modes from 4 upward are raised by 2, so 4 becomes 6 and 18 becomes 20
  // while 3 stays. The version is compared by major number first: 0.9 is old despite its minor 9,
  // and 2.0 is new despite its minor 0. The largest 32-bit value stays as it is, since adding 2
  // would overflow.
  const Case cases[] = {
      {{1, 2}, 4, 6}, {{1, 3}, 4, 4}, {{1, 2}, 3, 3}, {{1, 2}, 18, 20},
      {{0, 9}, 5, 7}, {{0, 0}, 4, 6}, {{2, 0}, 4, 4}, {{1, 2}, 2147483647, 2147483647},
  };
  for (const Case& c : cases) {
    ImportData d;
    ASSERT_TRUE(ReadSection(dir,
                            "<ROOT>\r\n<IMPORTDATA>\r\n<RMMPMODE>" + std::to_string(c.written) +
                                "</RMMPMODE>\r\n</IMPORTDATA>\r\n</ROOT>\r\n",
                            d, c.version));
    EXPECT_EQ(d.MultiplexerMode(), c.read) << c.version.major << "." << c.version.minor << " " << c.written;
  }
}

TEST(ImportData, HeaderSectionFields) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string body;
    bool ok;
    int32_t per_h, per_v, sensors;
  };
  // The old scale elements are turned into readings per unit as 100 divided by the scale, in whole
  // numbers: 50 gives 2, 25 gives 4 and 300 gives 0. A scale of 0 or below must not reach that
  // division and leaves the field as an earlier element set it. A sensor count that is missing or
  // 0 becomes 1, even when the section fails.
  const Case cases[] = {
      {"no sensors", Lines({"<WIDTH>3</WIDTH>", "</IDHEADER>"}), true, 0, 0, 1},
      {"sensors 0", Lines({"<SENSORS>0</SENSORS>", "</IDHEADER>"}), true, 0, 0, 1},
      {"sensors 4", Lines({"<SENSORS>4</SENSORS>", "</IDHEADER>"}), true, 0, 0, 4},
      {"old scales", Lines({"<HSCALE>50</HSCALE>", "<VSCALE>25</VSCALE>", "</IDHEADER>"}), true, 2, 4, 1},
      {"scale above 100", Lines({"<HSCALE>300</HSCALE>", "</IDHEADER>"}), true, 0, 0, 1},
      {"scale 0 keeps the field",
       Lines({"<READPERHUNIT>8</READPERHUNIT>", "<HSCALE>0</HSCALE>", "<VSCALE>0</VSCALE>", "</IDHEADER>"}), true, 8, 0,
       1},
      {"negative scale keeps the field",
       Lines({"<READPERVUNIT>2</READPERVUNIT>", "<VSCALE>-50</VSCALE>", "</IDHEADER>"}), true, 0, 2, 1},
      {"a data line fails, fields kept", Lines({"<READPERHUNIT>8</READPERHUNIT>", "1", "</IDHEADER>"}), false, 8, 0, 1},
      {"a nested section fails", Lines({"<X>", "</X>", "</IDHEADER>"}), false, 0, 0, 1},
      {"a wrong close fails", Lines({"</IMPORTDATA>"}), false, 0, 0, 1},
  };
  for (const Case& c : cases) {
    IDHeader h;
    // A value that no case contains, so that one left over from before the read would show. Most
    // cases have no WIDTH element and pass only if the reader resets the field itself.
    h.width = 99;
    EXPECT_EQ(ReadHeader(dir, c.body, h), c.ok) << c.what;
    EXPECT_EQ(h.read_per_h_unit, c.per_h) << c.what;
    EXPECT_EQ(h.read_per_v_unit, c.per_v) << c.what;
    EXPECT_EQ(h.sensors, c.sensors) << c.what;
    EXPECT_NE(h.width, 99) << c.what;  // every field starts from 0
  }
}

TEST(ImportData, FileRoundTripAndVersion) {
  TempDir dir;
  ASSERT_TRUE(WriteImportFile(dir / "Imp.sim", Sample(), "Imp", ""));
  const std::string start =
      "<TERVALONIMPORT>\r\n<VERSION>1.3</VERSION>\r\n<NAME>Imp</NAME>\r\n<PARENT></PARENT>\r\n<IMPORTDATA>\r\n";
  // Compares only the lines up to the section's open; the section's own bytes are checked in
  // SectionBytesAndReadBack.
  EXPECT_EQ(ReadBytes(dir / "Imp.sim").substr(0, start.size()), start);
  RecordingPrompter p;
  ImportData back;
  ImportFileHeader h;
  ASSERT_TRUE(ReadImportFile(dir / "Imp.sim", back, p, &h));
  EXPECT_TRUE(p.Entries().empty());
  EXPECT_EQ(h.name, "Imp");
  EXPECT_EQ(h.version, "1.3");
  EXPECT_EQ(back.Readings(), Sample().Readings());
  EXPECT_EQ(back.Headers(), Sample().Headers());

  // The version before the section decides; without one the file counts as 0.0.
  const std::string section = Lines({"<IMPORTDATA>", "<RMMPMODE>4</RMMPMODE>", "</IMPORTDATA>", "</TERVALONIMPORT>"});
  struct Case {
    std::string head;
    int32_t mode;
  };
  // Mode 4 shows which version reached the section reader: it comes back as 6 for a version before
  // 1.3 and as 4 otherwise.
  for (const Case& c : {Case{"<VERSION>1.2</VERSION>\r\n", 6}, Case{"<VERSION>1.3</VERSION>\r\n", 4}, Case{"", 6}}) {
    WriteBytes(dir / "v.sim", "<TERVALONIMPORT>\r\n" + c.head + section);
    ImportData d;
    ASSERT_TRUE(ReadImportFile(dir / "v.sim", d, p)) << c.head;
    EXPECT_EQ(d.MultiplexerMode(), c.mode) << c.head;
  }
}

TEST(ImportData, ReadImportFileOutsideTheDocument) {
  TempDir dir;
  const std::string head = "<TERVALONIMPORT>\r\n<VERSION>1.3</VERSION>\r\n";
  const std::string good = Lines({"<IMPORTDATA>", "<DATACOUNT>1</DATACOUNT>", "5", "</IMPORTDATA>"});
  const std::string bad = Lines({"<IMPORTDATA>", "5", "</OTHER>"});
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    bool ok;
    std::string message;
    std::string detail;  // the file and the cause, in the message or from the error
  };
  const Case cases[] = {
      {"missing file", "", false, "Error reading Import Data", "i.sim: no such file"},
      {"another root", "<TERVALONMAP>\r\n" + good + "</TERVALONMAP>\r\n", false, "Error reading Import Data",
       "i.sim: line 1: the first line is not <TERVALONIMPORT>"},
      {"no import section", head + "</TERVALONIMPORT>\r\n", false, "",
       "i.sim: line 3: the file has no IMPORTDATA section"},
      {"only a failing section", head + bad + "</TERVALONIMPORT>\r\n", false, "",
       "i.sim: line 5: </OTHER> where </IMPORTDATA> was expected"},
      {"no end", head, false, "",
       "i.sim: line 3: a malformed or over-long line, or the file ends, before an IMPORTDATA section"},
      {"a failing section passed over", head + bad + good + "</TERVALONIMPORT>\r\n", true, "", "i.sim"},
  };
  for (const Case& c : cases) {
    if (c.bytes.empty()) {
      // Removes what an earlier case may have written under the same name; remove does not fail if
      // there is nothing there.
      std::filesystem::remove(dir / "i.sim");
    } else {
      WriteBytes(dir / "i.sim", c.bytes);
    }
    RecordingPrompter p;
    // The record starts with 3 readings and the good section holds 1, so the count at the end
    // tells whether it was replaced or left alone.
    ImportData d = Sample();
    ReadError error;
    EXPECT_EQ(ReadImportFile(dir / "i.sim", d, p, nullptr, &error), c.ok) << c.what;
    EXPECT_EQ(p.Last(), c.message) << c.what;
    EXPECT_EQ(ReadErrorDetail(dir / "i.sim", error), c.detail) << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(p.LastDetail(), c.detail) << c.what;
    }
    EXPECT_LE(p.Entries().size(), 1u) << c.what;
    EXPECT_EQ(d.ReadingCount(), c.ok ? 1 : 3) << c.what;  // a failed read leaves the record alone
  }
}

TEST(ImportData, WriteKeepsTheOldFileOnBadNames) {
  TempDir dir;
  ASSERT_TRUE(WriteImportFile(dir / "I.sim", Sample(), "I", ""));
  const std::string before = ReadBytes(dir / "I.sim");
  // The record passed here is empty, so the file's bytes would change if anything were written. A
  // < in the parent or a line break in the name would break the tagged lines, and the write must
  // be refused before the existing file is touched.
  EXPECT_FALSE(WriteImportFile(dir / "I.sim", ImportData(), "I", "a<b"));
  EXPECT_FALSE(WriteImportFile(dir / "I.sim", ImportData(), "I\nJ", ""));
  EXPECT_EQ(ReadBytes(dir / "I.sim"), before);
}

TEST(ImportData, ReadingsAsText) {
  struct Case {
    int32_t value, state;
    const char* text;
  };
  // Values are hundredths. For -5 the whole part is 0 and carries no sign, so the minus has to be
  // written separately to give -0.05. The smallest 32-bit value has no positive counterpart of the
  // same width, so it cannot simply be negated. A state other than valid or invalid gives an empty
  // text whatever the value, the unknown 9 included.
  const Case cases[] = {
      {100, kCellValid, "1.00"},
      {1234, kCellValid, "12.34"},
      {-5, kCellValid, "-0.05"},
      {-250, kCellValid, "-2.50"},
      {0, kCellValid, "0.00"},
      {7, kCellValid, "0.07"},
      {2147483647, kCellValid, "21474836.47"},
      {-2147483647 - 1, kCellValid, "-21474836.48"},
      {0, kCellInvalid, "X"},
      {55, kCellEmpty, ""},
      {55, 9, ""},
  };
  ImportData d;
  std::string expected;
  for (const Case& c : cases) {
    DataPoint p;
    p.value = c.value;
    p.state = c.state;
    EXPECT_EQ(ReadingText(&p), c.text) << c.value;
    // Setting at the current count appends, so the store ends up in table order. Empty readings
    // count too, and each still yields a line of its own in the text.
    d.SetReading(d.ReadingCount(), c.value, c.state);
    expected += std::string(c.text) + "\n";
  }
  EXPECT_EQ(ReadingText(nullptr), "");
  // setlocale returns null where this locale is not installed; the text is then still checked,
  // under the locale already in force.
  const char* old = std::setlocale(LC_ALL, "de_DE.UTF-8");  // a decimal comma must not leak in
  std::ostringstream out;
  WriteReadingsAsText(d, out);
  // The locale belongs to the whole process, so it is put back before later tests run.
  if (old) std::setlocale(LC_ALL, "C");
  EXPECT_EQ(out.str(), expected);
}

// Truncated and randomly damaged import files: every read ends, and a success is consistent.
TEST(ImportData, DamagedFilesNeverCrash) {
  TempDir dir;
  ImportData d = Sample();
  d.AddHeader(HeaderAt(2));
  ASSERT_TRUE(WriteImportFile(dir / "good.sim", d, "Imp", "P"));
  const std::string good = ReadBytes(dir / "good.sim");
  // Returns whether the read succeeded. After a success it checks limits that hold for any file:
  // no more readings than slots, at most 100 headers and at least one sensor in each.
  auto check = [&](const std::string& bytes) {
    WriteBytes(dir / "t.sim", bytes);
    RecordingPrompter p;
    ImportData back;
    if (!ReadImportFile(dir / "t.sim", back, p)) return false;
    EXPECT_LE(back.ReadingCount(), back.Allocated());
    EXPECT_LE(back.HeaderCount(), 100);
    for (const IDHeader& h : back.Headers()) EXPECT_GE(h.sensors, 1);
    return true;
  };
  // The close tag is 13 characters long, so this is the offset just after its >, before the CR LF.
  // A file cut there must already read, since neither the line end nor the root's close is needed,
  // and one cut a single byte earlier must fail.
  const size_t section_end = good.find("</IMPORTDATA>") + 13;
  for (size_t n = 0; n < good.size(); ++n) EXPECT_EQ(check(good.substr(0, n)), n >= section_end) << n;

  // A fixed seed gives the same sequence of random numbers on each run, so a failure can be
  // repeated.
  std::mt19937 rng(7177);
  const std::string alphabet = "<>/\r\nIMPORTDATAHEDRSTPOSxX0123456789- ";
  for (int round = 0; round < 1500; ++round) {
    std::string bytes = good;
    const int edits = 1 + static_cast<int>(rng() % 6);
    // Erasing can leave nothing, and the remainder by a size of 0 below would then be undefined.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = rng() % bytes.size();
      switch (rng() % 4) {
        // The first kind of edit uses characters the format itself uses, which makes lines that
        // are nearly right; the others erase up to 12 bytes, insert a copy of up to 40 bytes of
        // the file, or put in any byte value. Copies can repeat whole lines and tags.
        case 0:
          bytes[at] = alphabet[rng() % alphabet.size()];
          break;
        case 1:
          bytes.erase(at, 1 + rng() % 12);
          break;
        case 2:
          bytes.insert(at, bytes.substr(rng() % bytes.size(), 1 + rng() % 40));
          break;
        default:
          bytes[at] = static_cast<char>(rng() & 0xFF);
          break;
      }
    }
    // The result is ignored because some damage leaves a readable file; what counts is that the
    // read ends and the checks inside hold.
    check(bytes);
  }
}

// ---- the command line

using test::CliResult;

TEST(ImportCli, Show) {
  TempDir dir;
  ASSERT_TRUE(WriteImportFile(dir / "Imp.sim", Sample(), "Imp", "Proj"));
  // The quotes keep the path as one argument, since the command goes through a shell.
  const std::string file = "'" + (dir / "Imp.sim").string() + "'";
  const std::string summary =
      "Name: Imp\nParent: Proj\nVersion: 1.3\nInstrument: 4\nMultiplexer mode: 2 (Parallel 3)\n"
      "Readings: 3 (valid 2, invalid 1, not set 0)\nHeaders: 1\n"
      "  1: start 0, 3 x 1 readings, readings per unit 2 x 1, sensors 1, spacing 50, zig-zag\n";
  CliResult r = test::RunCliShell("import show " + file);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, summary);
  // With --text the summary stays the same and the readings follow it, one to a line, with the
  // invalid one as X.
  r = test::RunCliShell("import show --text " + file);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, summary + "Readings as text:\n1.00\nX\n2.50\n");
}

TEST(ImportCli, Failures) {
  TempDir dir;
  WriteBytes(dir / "bad.sim", "<TERVALONIMPORT>\r\n<IMPORTDATA>\r\n</TERVALONIMPORT>\r\n");
  struct Case {
    std::string args;
    int code;
    std::string err;  // the start of standard error
  };
  // Exit code 1 stands for a file that could not be read and 2 for a wrong command line.
  const Case cases[] = {
      {"import show '" + (dir / "none.sim").string() + "'", 1, "Error reading Import Data: none.sim: no such file\n"},
      {"import show '" + (dir / "bad.sim").string() + "'", 1,
       "Error reading Import Data: bad.sim: line 3: the file's end line comes before the IMPORTDATA section is "
       "closed\n"},
      {"import show", 2, "Usage:"},
      {"import show --txt x.sim", 2, "Usage:"},
      {"import show a.sim b.sim", 2, "Usage:"},
      {"import", 2, "Usage:"},
  };
  for (const Case& c : cases) {
    CliResult r = test::RunCliShell(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    // Only the start is compared, because the usage text goes on after its first word. The case
    // after the loop compares the whole output once, to show that nothing follows the error
    // message.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
  EXPECT_EQ(test::RunCliShell("import show '" + (dir / "none.sim").string() + "'").err,
            "Error reading Import Data: none.sim: no such file\n");
  // Help that was asked for goes to standard output with code 0, unlike the usage text of a wrong
  // command line, which goes to standard error.
  CliResult help = test::RunCliShell("import show --help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--text"), std::string::npos);
}

}  // namespace
}  // namespace tervalon
