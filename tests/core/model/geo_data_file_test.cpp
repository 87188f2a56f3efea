// The GRIDDATA and DATAORDER sections, the ".srd" file, and extracting a section from any file.
#include "core/model/geo_data_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <random>
#include <string>

#include "core/model/read_error.h"
#include "core/model/tag_file.h"
#include "core/platform/prompter.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Ends each line with CR LF, the last one included: Crlf({"1", "x"}) gives "1\r\nx\r\n". Pieces
// built with it can therefore be joined with + and still form whole lines.
std::string Crlf(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// Lines of a file holding a GRIDDATA section body (after its open line) inside root R.
std::string SectionFile(const std::string& body) {
  // The body has to bring its own </GRIDDATA>. Nothing here adds one, so a case can leave the
  // close out or put a wrong one in its place.
  return "<R>\r\n<GRIDDATA>\r\n" + body + "</R>\r\n";
}

// Takes a section the way a file reader does: Open checks the root R, ReadTag uses up the
// section's open line, and ReadGridSection goes on from the line after it. A false result can come
// from any of the three steps, so callers that expect a failure also look at what became of the
// grid.
bool ReadSection(const std::filesystem::path& p, DataGrid& g) {
  TagFile f;
  if (!f.Open(p, "R", 'r')) return false;
  std::string name, value;
  if (f.ReadTag(name, value) != TagKind::SectionOpen) return false;
  return g.ReadGridSection(f);
}

// The six size elements in the order the writer puts them. The adjusted horizontal value (4)
// differs from the plain one (2), so a mix-up of the two shows in the comparison.
const char* kSizes2x2 =
    "<GRIDWIDTH>2</GRIDWIDTH>\r\n<GRIDHEIGHT>2</GRIDHEIGHT>\r\n<READPERHUNIT>2</READPERHUNIT>\r\n"
    "<READPERVUNIT>1</READPERVUNIT>\r\n<READPERHUNITADJ>4</READPERHUNITADJ>\r\n<READPERVUNITADJ>1</"
    "READPERVUNITADJ>\r\n";

// The expected lines show the cell order and the two marks. Column runs fastest: (0,0) is 150,
// (1,0) was not set and gives "x", (0,1) is a dummy and gives "X", (1,1) is -20.
TEST(GridSection, WritesOneLinePerCellAndReadsBack) {
  TempDir dir;
  DataGrid g;
  ASSERT_TRUE(g.Allocate(2, 2, 2, 1));
  g.read_per_h_unit_adj = 4;
  g.SetValue(0, 0, 150, kCellValid);
  g.SetValue(0, 1, 0, kCellInvalid);
  g.SetValue(1, 1, -20, kCellValid);
  {
    // The file is closed before its bytes are compared, since the root's end line </R> has to be
    // in it by then.
    TagFile f;
    ASSERT_TRUE(f.Open(dir / "g.txt", "R", 'w'));
    ASSERT_TRUE(g.WriteGridSection(f));
    ASSERT_TRUE(f.Close());
  }
  EXPECT_EQ(ReadBytes(dir / "g.txt"),
            "<R>\r\n<GRIDDATA>\r\n" + std::string(kSizes2x2) + Crlf({"150", "x", "X", "-20", "</GRIDDATA>", "</R>"}));
  DataGrid back;
  ASSERT_TRUE(ReadSection(dir / "g.txt", back));
  EXPECT_EQ(back.Width(), 2);
  EXPECT_EQ(back.Height(), 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back.Cells()[i].value, g.Cells()[i].value);
    EXPECT_EQ(back.Cells()[i].state, g.Cells()[i].state);
  }
  // Exactly four cells' worth of memory: the finished grid keeps no spare room from being filled
  // line by line.
  EXPECT_EQ(back.CellMemory(), 4 * sizeof(DataPoint));
  EXPECT_EQ(back.read_per_h_unit, 2);
  EXPECT_EQ(back.read_per_v_unit, 1);
  EXPECT_EQ(back.read_per_h_unit_adj, 4);
  EXPECT_EQ(back.read_per_v_unit_adj, 1);

  // A grid without cells has no section to write. The call returns false, and the file shows that
  // not even an open line was left between the root lines.
  DataGrid none;
  TagFile f;
  ASSERT_TRUE(f.Open(dir / "n.txt", "R", 'w'));
  EXPECT_FALSE(none.WriteGridSection(f));
  f.Close();
  EXPECT_EQ(ReadBytes(dir / "n.txt"), "<R>\r\n</R>\r\n");
}

// Five data lines for a 5 x 1 grid, so each odd form must count as one cell. If the blank line
// were skipped, the section would be one reading short and fail.
TEST(GridSection, DataLineForms) {
  TempDir dir;
  WriteBytes(dir / "g.txt", SectionFile("<GRIDWIDTH>5</GRIDWIDTH>\r\n<GRIDHEIGHT>1</GRIDHEIGHT>\r\n" +
                                        Crlf({"Xyz", "xylophone", " 12abc", "", "99999999999", "</GRIDDATA>"})));
  DataGrid g;
  ASSERT_TRUE(ReadSection(dir / "g.txt", g));
  // The first letter alone decides the mark: capital X is a dummy and small x an empty cell,
  // whatever follows it.
  EXPECT_EQ(g.GetValue(0, 0).state, kCellInvalid);
  EXPECT_EQ(g.GetValue(1, 0).state, kCellEmpty);
  // Leading blanks are skipped and the number ends at the first character that is no digit, so "
  // 12abc" reads as 12. By the same rule a blank line is a valid 0.
  EXPECT_EQ(g.GetValue(2, 0), (CellValue{kCellValid, 12}));
  EXPECT_EQ(g.GetValue(3, 0), (CellValue{kCellValid, 0}));
  // A number too large for 32 bits is held at the largest value, 2147483647, and does not wrap
  // round.
  EXPECT_EQ(g.GetValue(4, 0), (CellValue{kCellValid, 2147483647}));
}

// `what` also becomes the test's name, so it must differ between cases even after its punctuation
// is replaced. `body` is what follows the <GRIDDATA> line.
struct BadSection {
  const char* what;
  std::string body;
};

class GridSectionFails : public ::testing::TestWithParam<BadSection> {};

// The grid starts as 3 x 3 with readings per unit 7 and 6, so it has something to lose. A failed
// read must drop the cells, yet keep 7 and 6 even where the body had already given READPERHUNIT as
// 2: the file's values may be taken over only once the whole section is good.
TEST_P(GridSectionFails, LeavesNoCellsAndTheReadingsPerUnit) {
  TempDir dir;
  WriteBytes(dir / "g.txt", SectionFile(GetParam().body));
  DataGrid g;
  ASSERT_TRUE(g.Allocate(3, 3, 7, 6));
  EXPECT_FALSE(ReadSection(dir / "g.txt", g));
  EXPECT_FALSE(g.HasCells());
  EXPECT_EQ(g.Width(), 0);
  EXPECT_EQ(g.Height(), 0);
  EXPECT_EQ(g.read_per_h_unit, 7);
  EXPECT_EQ(g.read_per_v_unit_adj, 6);
}

// Exactly the four readings a 2 x 2 grid needs. A body that adds a fault after them has the right
// count, so the fault itself must cause the refusal.
const std::string k4 = Crlf({"1", "2", "3", "4"});
// The counts are chosen so that a weaker check would pass. A size of -2 x -2 has the product 4 and
// comes with four readings, so each side must be checked by itself. The line of 300 digits stands
// in the fourth reading's place, so its length is the fault and not the number of lines.
INSTANTIATE_TEST_SUITE_P(
    Faults, GridSectionFails,
    ::testing::Values(
        BadSection{"too many lines", kSizes2x2 + k4 + Crlf({"5", "</GRIDDATA>"})},
        BadSection{"too few lines", kSizes2x2 + Crlf({"1", "2", "3", "</GRIDDATA>"})},
        BadSection{"data before the sizes",
                   Crlf({"1", "<GRIDWIDTH>1</GRIDWIDTH>", "<GRIDHEIGHT>1</GRIDHEIGHT>", "</GRIDDATA>"})},
        BadSection{"data after only the width", Crlf({"<GRIDWIDTH>1</GRIDWIDTH>", "1", "</GRIDDATA>"})},
        BadSection{"wrong close", kSizes2x2 + k4 + Crlf({"</DATAORDER>"})},
        BadSection{"nested section", kSizes2x2 + Crlf({"<X>", "1", "2", "3", "4", "</X>", "</GRIDDATA>"})},
        BadSection{"document end", kSizes2x2 + k4},
        BadSection{"malformed line", kSizes2x2 + k4 + Crlf({"<A>1</B>", "</GRIDDATA>"})},
        BadSection{"no sizes", Crlf({"</GRIDDATA>"})},
        BadSection{"zero width", Crlf({"<GRIDWIDTH>0</GRIDWIDTH>", "<GRIDHEIGHT>2</GRIDHEIGHT>", "</GRIDDATA>"})},
        BadSection{"negative width", Crlf({"<GRIDWIDTH>-2</GRIDWIDTH>", "<GRIDHEIGHT>-2</GRIDHEIGHT>", "1", "2", "3",
                                           "4", "</GRIDDATA>"})},
        BadSection{"size changed after the cells exist",
                   kSizes2x2 + Crlf({"1", "<GRIDWIDTH>50</GRIDWIDTH>", "2", "3", "4", "</GRIDDATA>"})},
        BadSection{"over-long data line",
                   kSizes2x2 + Crlf({"1", "2", "3"}) + std::string(300, '7') + "\r\n</GRIDDATA>\r\n"}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in a parameter's name, so "over-long
      // data line" becomes "over_long_data_line".
      std::string n;
      // The cast is needed because isalnum is undefined for a negative char.
      for (char c : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

// 32767 x 32767 is 1,073,676,289 cells, over 1 GB even at one byte each, while the file holds two
// readings. Cells must be made as lines arrive, not from the claimed size.
TEST(GridSection, HugeClaimedSizeCostsOnlyWhatTheFileHolds) {
  TempDir dir;
  WriteBytes(
      dir / "g.txt",
      SectionFile(Crlf({"<GRIDWIDTH>32767</GRIDWIDTH>", "<GRIDHEIGHT>32767</GRIDHEIGHT>", "1", "2", "</GRIDDATA>"})));
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  DataGrid g;
  EXPECT_FALSE(ReadSection(dir / "g.txt", g));
  getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is the peak of the process and does not fall again, so memory taken and freed within
  // the read still counts. Linux gives it in kilobytes, which makes the limit 200 MB.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 200 * 1024) << "kilobytes";
}

TEST(OrderSection, WriteAndRead) {
  TempDir dir;
  DataOrder o;
  {
    TagFile f;
    ASSERT_TRUE(f.Open(dir / "o.txt", "R", 'w'));
    // The refused write and the good one go to the same file, so the byte comparison below also
    // proves that the first call left nothing behind.
    EXPECT_FALSE(o.WriteOrderSection(f)) << "not set: nothing written";
    // The values for direction, orientation, sensors and spacing differ from the defaults 0, 1, 1
    // and 0, so a field that is not written or not read back shows up.
    o.set = 1;
    o.start_point = 2;
    o.bi_directional = 1;
    o.horizontal = 0;
    o.sensors = 4;
    o.sensor_spacing = 50;
    ASSERT_TRUE(o.WriteOrderSection(f));
    ASSERT_TRUE(f.Close());
  }
  // No element stands for `set`. The reader has to work it out from the section having elements.
  EXPECT_EQ(ReadBytes(dir / "o.txt"),
            Crlf({"<R>", "<DATAORDER>", "<STARTPOINT>2</STARTPOINT>", "<DBACK>1</DBACK>", "<HORVERT>0</HORVERT>",
                  "<SENSORS>4</SENSORS>", "<SENSORSPACING>50</SENSORSPACING>", "</DATAORDER>", "</R>"}));
  RecordingPrompter prompter;
  DataOrder back;
  ASSERT_TRUE(ExtractOrderData(dir / "o.txt", back, prompter));
  EXPECT_EQ(back, o);
}

// `set` and `sensors` are the values expected after the read. Each failing case holds SENSORS 3
// and still expects 0 and 1, the state of a new DataOrder: what was read counts only when the
// section closes properly.
TEST(OrderSection, ReadingRules) {
  struct Case {
    std::string body;
    bool ok;
    int32_t set;
    int16_t sensors;
  };
  // An empty section is no error but leaves `set` at 0. In the nested case neither the outer 3 nor
  // the inner 5 may stay behind. The last case has no close of its own, so the reader meets </R>
  // instead.
  const Case cases[] = {
      {Crlf({"<SENSORS>3</SENSORS>", "<OTHER>1</OTHER>", "</DATAORDER>"}), true, 1, 3},
      {Crlf({"<OTHER>1</OTHER>", "</DATAORDER>"}), true, 1, 1},  // any element marks it set
      {Crlf({"</DATAORDER>"}), true, 0, 1},
      {Crlf({"<SENSORS>3</SENSORS>", "text", "</DATAORDER>"}), false, 0, 1},
      {Crlf({"<SENSORS>3</SENSORS>", "</GRIDDATA>"}), false, 0, 1},
      {Crlf({"<SENSORS>3</SENSORS>", "<X>", "<SENSORS>5</SENSORS>", "</X>", "</DATAORDER>"}), false, 0, 1},
      {Crlf({"<SENSORS>3</SENSORS>"}), false, 0, 1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteBytes(dir / "o.txt", "<R>\r\n<DATAORDER>\r\n" + c.body + "</R>\r\n");
    TagFile f;
    ASSERT_TRUE(f.Open(dir / "o.txt", "R", 'r'));
    std::string n, v;
    // ReadOrderSection starts after the open line, so that line is read here first.
    ASSERT_EQ(f.ReadTag(n, v), TagKind::SectionOpen);
    DataOrder o;
    EXPECT_EQ(o.ReadOrderSection(f), c.ok) << c.body;
    EXPECT_EQ(o.set, c.set) << c.body;
    EXPECT_EQ(o.sensors, c.sensors) << c.body;
  }
}

// A 3 x 2 grid with two readings, one dummy and three cells left empty. It must stay in step with
// kSampleBytes.
GeoDataFile Sample() {
  GeoDataFile d;
  d.name = "Grid_1";
  d.order.set = 1;
  d.order.start_point = 3;
  // EXPECT and not ASSERT, because a GoogleTest ASSERT returns from the function without a value
  // and does not compile in one that returns something.
  EXPECT_TRUE(d.grid.Allocate(3, 2, 2, 1));
  d.grid.SetValue(0, 0, 1234, kCellValid);
  d.grid.SetValue(1, 0, -5, kCellValid);
  d.grid.SetValue(2, 1, 0, kCellInvalid);
  return d;
}

// The exact bytes of Sample() written with the parent "Import_1". The parent is an argument of
// Write and not taken from Sample(). The dummy at (2,1) is the last of the six data lines: row 1 x
// 3 columns + 2 = index 5.
const std::string kSampleBytes = Crlf({"<TERVALONRESDATA>",
                                       "<VERSION>1.3</VERSION>",
                                       "<NAME>Grid_1</NAME>",
                                       "<PARENT>Import_1</PARENT>",
                                       "<DATAORDER>",
                                       "<STARTPOINT>3</STARTPOINT>",
                                       "<DBACK>0</DBACK>",
                                       "<HORVERT>1</HORVERT>",
                                       "<SENSORS>1</SENSORS>",
                                       "<SENSORSPACING>0</SENSORSPACING>",
                                       "</DATAORDER>",
                                       "<GRIDDATA>",
                                       "<GRIDWIDTH>3</GRIDWIDTH>",
                                       "<GRIDHEIGHT>2</GRIDHEIGHT>",
                                       "<READPERHUNIT>2</READPERHUNIT>",
                                       "<READPERVUNIT>1</READPERVUNIT>",
                                       "<READPERHUNITADJ>2</READPERHUNITADJ>",
                                       "<READPERVUNITADJ>1</READPERVUNITADJ>",
                                       "1234",
                                       "-5",
                                       "x",
                                       "x",
                                       "x",
                                       "X",
                                       "</GRIDDATA>",
                                       "</TERVALONRESDATA>"});

TEST(GeoDataFile, WritesTheWholeFileAndReadsItBack) {
  TempDir dir;
  const GeoDataFile d = Sample();
  ASSERT_TRUE(d.Write(dir / "g.srd", "Import_1"));
  EXPECT_EQ(ReadBytes(dir / "g.srd"), kSampleBytes);
  GeoDataFile back;
  ASSERT_EQ(back.Read(dir / "g.srd"), GeoDataReadResult::Ok);
  EXPECT_EQ(back.name, "Grid_1");
  EXPECT_EQ(back.parent, "Import_1");
  EXPECT_EQ(back.version, (FileVersion{1, 3}));
  EXPECT_EQ(back.order, d.order);
  // Checked with ASSERT because the loop below indexes six cells and must not run on a smaller
  // grid.
  ASSERT_EQ(back.grid.Width(), 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back.grid.Cells()[i], d.grid.Cells()[i]) << i;

  // With no order set and no cells both sections are left out, which is no error. PARENT is
  // written even when it is empty.
  GeoDataFile plain;
  plain.name = "Empty";
  ASSERT_TRUE(plain.Write(dir / "e.srd", ""));
  EXPECT_EQ(ReadBytes(dir / "e.srd"), Crlf({"<TERVALONRESDATA>", "<VERSION>1.3</VERSION>", "<NAME>Empty</NAME>",
                                            "<PARENT></PARENT>", "</TERVALONRESDATA>"}));
}

// A "<" in the name or a line break in the parent would damage the tagged lines. Either must be
// refused with the existing file still whole.
TEST(GeoDataFile, UnstorableNameLeavesTheOldFile) {
  TempDir dir;
  WriteBytes(dir / "g.srd", "old");
  GeoDataFile d = Sample();
  d.name = "a<b";
  EXPECT_FALSE(d.Write(dir / "g.srd", ""));
  // A good name again, so the second refusal can come from the parent alone.
  d.name = "ok";
  EXPECT_FALSE(d.Write(dir / "g.srd", "line\r\nbreak"));
  EXPECT_EQ(ReadBytes(dir / "g.srd"), "old");
}

TEST(GeoDataFile, ReaderTolerance) {
  struct Case {
    const char* what;
    std::string bytes;
    GeoDataReadResult result;
    std::string detail;  // what a message shows after the file's message; empty on success
  };
  const std::string head = Crlf({"<TERVALONRESDATA>", "<NAME>N</NAME>"});
  const std::string grid =
      Crlf({"<GRIDDATA>", "<GRIDWIDTH>1</GRIDWIDTH>", "<GRIDHEIGHT>1</GRIDHEIGHT>", "7", "</GRIDDATA>"});
  const std::string order = Crlf({"<DATAORDER>", "<SENSORS>2</SENSORS>", "</DATAORDER>"});
  const std::string end = Crlf({"</TERVALONRESDATA>"});
  const Case cases[] = {
      {"sections in any order, stray closes and elements", head + grid + Crlf({"</FOO>", "<X>1</X>"}) + order + end,
       GeoDataReadResult::Ok, ""},
      {"no sections", head + end, GeoDataReadResult::Ok, ""},
      {"unknown section", head + Crlf({"<DISPSETTINGS>", "</DISPSETTINGS>"}) + end, GeoDataReadResult::ReadFailed,
       "f.srd: line 3: <DISPSETTINGS> is no section of a geophysics data file"},
      {"data line at the top", head + Crlf({"12"}) + end, GeoDataReadResult::ReadFailed,
       "f.srd: line 3: a data line outside the file's sections"},
      {"malformed line", head + Crlf({"<A>1</B>"}) + end, GeoDataReadResult::ReadFailed,
       "f.srd: line 3: a malformed or over-long line, or the file ends before </TERVALONRESDATA>"},
      {"failing section", head + Crlf({"<GRIDDATA>", "1", "</GRIDDATA>"}) + end, GeoDataReadResult::ReadFailed,
       "f.srd: line 4: the GRIDDATA section is damaged"},
      {"failing order", head + Crlf({"<DATAORDER>", "x", "</DATAORDER>"}) + end, GeoDataReadResult::ReadFailed,
       "f.srd: line 4: the DATAORDER section is damaged"},
      {"no end line", head + grid, GeoDataReadResult::ReadFailed,
       "f.srd: line 8: a malformed or over-long line, or the file ends before </TERVALONRESDATA>"},
      {"other root", Crlf({"<TERVALONMAP>", "</TERVALONMAP>"}), GeoDataReadResult::OpenFailed,
       "f.srd: line 1: the first line is not <TERVALONRESDATA>"},
      {"not tagged", "hello\r\n", GeoDataReadResult::OpenFailed,
       "f.srd: line 1: the first line is not <TERVALONRESDATA>"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteBytes(dir / "f.srd", c.bytes);
    // Starts from a filled object, so the checks can tell a read that changed nothing from one
    // that emptied the object.
    GeoDataFile d = Sample();
    ReadError error;
    EXPECT_EQ(d.Read(dir / "f.srd", &error), c.result) << c.what;
    if (c.result == GeoDataReadResult::Ok) {
      EXPECT_EQ(d.name, "N");
      EXPECT_TRUE(error.Empty()) << c.what;
    } else {
      EXPECT_EQ(d.name, "Grid_1") << c.what << ": a failed read changes nothing";
      EXPECT_EQ(d.grid.Width(), 3) << c.what;
      EXPECT_EQ(ReadErrorDetail(dir / "f.srd", error), c.detail) << c.what;
    }
  }
  GeoDataFile d;
  ReadError error;
  EXPECT_EQ(d.Read(dir / "missing.srd", &error), GeoDataReadResult::OpenFailed);
  EXPECT_EQ(ReadErrorDetail(dir / "missing.srd", error), "missing.srd: no such file");
  // A directory exists but cannot be read as a file, so it gets its own cause. The same ReadError
  // is used again, so the cause of the missing file must be replaced.
  EXPECT_EQ(d.Read(dir.path(), &error), GeoDataReadResult::OpenFailed);
  EXPECT_EQ(error.cause, "not a regular file");
}

// The header is read by the shared reader: VERSION, NAME and PARENT in any order and place at
// the top level; a file without VERSION is of this program's version.
TEST(GeoDataFile, HeaderElementsAnywhereAtTheTop) {
  TempDir dir;
  // VERSION and NAME stand after the grid, so the reader may not stop looking for header elements
  // at the first section.
  WriteBytes(dir / "g.srd", Crlf({"<TERVALONRESDATA>", "<PARENT>Imp</PARENT>", "<GRIDDATA>", "<GRIDWIDTH>1</GRIDWIDTH>",
                                  "<GRIDHEIGHT>1</GRIDHEIGHT>", "7", "</GRIDDATA>", "<VERSION>0.9</VERSION>",
                                  "<NAME>Late</NAME>", "</TERVALONRESDATA>"}));
  GeoDataFile d;
  ASSERT_EQ(d.Read(dir / "g.srd"), GeoDataReadResult::Ok);
  EXPECT_EQ(d.name, "Late");
  EXPECT_EQ(d.parent, "Imp");
  EXPECT_EQ(d.version, (FileVersion{0, 9}));
  WriteBytes(dir / "n.srd", Crlf({"<TERVALONRESDATA>", "<NAME>N</NAME>", "</TERVALONRESDATA>"}));
  // Read into the same object as before: version 0.9 and parent "Imp" must not survive a good read
  // of a file that lacks them.
  ASSERT_EQ(d.Read(dir / "n.srd"), GeoDataReadResult::Ok);
  EXPECT_EQ(d.version, kProgramVersion);
  EXPECT_EQ(d.parent, "");
}

TEST(Extract, GridAndOrderFromAnyFile) {
  TempDir dir;
  // A view-like file: a failing GRIDDATA is passed over, the next one is taken.
  WriteBytes(dir / "v.svw",
             Crlf({"<TERVALONMAINVIEW>", "<DISPSETTINGS>", "<CELLSIZE>4</CELLSIZE>", "</DISPSETTINGS>", "<GRIDDATA>",
                   "<GRIDWIDTH>2</GRIDWIDTH>", "<GRIDHEIGHT>1</GRIDHEIGHT>", "1", "</GRIDDATA>", "<GRIDDATA>",
                   "<GRIDWIDTH>1</GRIDWIDTH>", "<GRIDHEIGHT>1</GRIDHEIGHT>", "55", "</GRIDDATA>", "<DATAORDER>",
                   "<STARTPOINT>1</STARTPOINT>", "</DATAORDER>", "</TERVALONMAINVIEW>"}));
  RecordingPrompter prompter;
  DataGrid g;
  // The first grid claims 2 x 1 cells but holds one reading, so the search goes on to the 1 x 1
  // grid with 55. The DISPSETTINGS section, which GeoDataFile::Read refuses, is passed over here.
  ASSERT_TRUE(ExtractGridData(dir / "v.svw", g, prompter));
  EXPECT_EQ(g.Width(), 1);
  EXPECT_EQ(g.GetValue(0, 0), (CellValue{kCellValid, 55}));
  DataOrder o;
  ASSERT_TRUE(ExtractOrderData(dir / "v.svw", o, prompter));
  EXPECT_EQ(o.start_point, 1);
  EXPECT_EQ(o.set, 1);
  // Sections passed over on the way, the damaged grid included, give the user no message as long
  // as a good one is found.
  EXPECT_TRUE(prompter.Entries().empty());

  // Not found: false, no message, nothing changed.
  WriteBytes(dir / "m.smp", Crlf({"<TERVALONMAP>", "</TERVALONMAP>"}));
  EXPECT_FALSE(ExtractGridData(dir / "m.smp", g, prompter));
  EXPECT_FALSE(ExtractOrderData(dir / "m.smp", o, prompter));
  EXPECT_TRUE(prompter.Entries().empty());
  EXPECT_EQ(g.Width(), 1);
  EXPECT_EQ(o.start_point, 1);

  // Not openable: the operation's message.
  EXPECT_FALSE(ExtractGridData(dir / "none.srd", g, prompter));
  EXPECT_EQ(prompter.Last(), "Error reading Grid Data");
  EXPECT_FALSE(ExtractOrderData(dir / "none.srd", o, prompter));
  EXPECT_EQ(prompter.Last(), "Error reading Order Data");
  EXPECT_EQ(g.Width(), 1);
}

// Every cut of a good file fails unless it keeps the root's end line; nothing ever crashes.
TEST(GeoDataFile, TruncatedFilesFail) {
  TempDir dir;
  // Runs up to and including the full size, so the uncut file is tried as well.
  for (size_t len = 0; len <= kSampleBytes.size(); ++len) {
    WriteBytes(dir / "t.srd", kSampleBytes.substr(0, len));
    GeoDataFile d;
    const GeoDataReadResult r = d.Read(dir / "t.srd");
    // Three lengths pass: size - 2 ends right after the ">", size - 1 leaves a lone CR, and size
    // is the whole file.
    const bool keeps_end = len >= kSampleBytes.size() - 2;  // the last line may lose its CR LF
    EXPECT_EQ(r == GeoDataReadResult::Ok, keeps_end) << len;
    if (r == GeoDataReadResult::Ok) {
      EXPECT_EQ(d.grid.Cells().size(), 6u);
    }
  }
}

// Random damage: every read either fails or gives a grid whose cells match its size.
TEST(GeoDataFile, RandomDamageNeverBreaksTheReader) {
  TempDir dir;
  // A fixed seed, so a failing trial can be run again with the same damage.
  std::mt19937 rng(4242);
  // Whole lines that upset the structure when they land in the wrong place: extra opens and
  // closes, changed sizes, an early root end, a long line and bare line ends.
  const std::string pieces[] = {"<GRIDDATA>\r\n",
                                "</GRIDDATA>\r\n",
                                "<GRIDWIDTH>3</GRIDWIDTH>\r\n",
                                "<GRIDHEIGHT>-1</GRIDHEIGHT>\r\n",
                                "<DATAORDER>\r\n",
                                "</DATAORDER>\r\n",
                                "X\r\n",
                                "7\r\n",
                                "<\r\n",
                                "\r\n",
                                "</TERVALONRESDATA>\r\n",
                                std::string(250, 'x') + "\r\n",
                                "<GRIDWIDTH>32767</GRIDWIDTH>\r\n",
                                "\n",
                                "\r"};
  // Gives 0 to n - 1. n must be at least 1, since n - 1 would wrap round for 0.
  auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  int ok = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::string bytes = kSampleBytes;
    const int edits = 1 + static_cast<int>(pick(6));
    for (int e = 0; e < edits; ++e) {
      // The + 1 lets an edit fall at the very end, and keeps the range valid when an earlier edit
      // has left no bytes.
      const size_t at = pick(bytes.size() + 1);
      switch (pick(4)) {
        case 0:
          // `at` may equal the size, where there is no byte to replace. The other edits accept
          // that position.
          if (!bytes.empty() && at < bytes.size()) bytes[at] = static_cast<char>(pick(256));
          break;
        case 1:
          bytes.insert(at, pieces[pick(std::size(pieces))]);
          break;
        case 2:
          // Takes out 0 to 19 bytes. std::string stops at the end by itself when fewer are left.
          bytes.erase(at, pick(20));
          break;
        default:
          // Cuts the tail off. `at` is at most the size, so this does not add bytes.
          bytes.resize(at);
          break;
      }
    }
    WriteBytes(dir / "r.srd", bytes);
    GeoDataFile d;
    if (d.Read(dir / "r.srd") == GeoDataReadResult::Ok) {
      ++ok;
      ASSERT_EQ(d.grid.Cells().size(), static_cast<size_t>(d.grid.Width()) * static_cast<size_t>(d.grid.Height()));
      // A read can succeed with no grid at all, when the damage took the section away. Then width
      // and cells must both be gone.
      ASSERT_EQ(d.grid.HasCells(), d.grid.Width() > 0);
    }
    DataGrid g;
    RecordingPrompter prompter;
    // Runs whatever Read said: extraction passes over bad sections and may find a good grid in a
    // file that Read refuses.
    if (ExtractGridData(dir / "r.srd", g, prompter)) {
      ASSERT_EQ(g.Cells().size(), static_cast<size_t>(g.Width()) * static_cast<size_t>(g.Height()));
    }
  }
  // Without this the test would also pass if every read failed and the checks on a successful read
  // were not reached.
  EXPECT_GT(ok, 0) << "some damage is harmless";
  // Pure noise.
  for (int trial = 0; trial < 500; ++trial) {
    std::string bytes(pick(400), '\0');
    for (char& c : bytes) c = static_cast<char>(pick(256));
    // Every second trial gets the right root line, so the noise reaches the code that reads the
    // lines after it and is not turned away at the first line.
    if (trial % 2) bytes = "<TERVALONRESDATA>\r\n" + bytes;
    WriteBytes(dir / "n.srd", bytes);
    GeoDataFile d;
    // The result is not compared. The trial passes if the call returns.
    d.Read(dir / "n.srd");
  }
}

}  // namespace
}  // namespace tervalon
