/*
 * Exercises a grid of named map cells from memory to file and on to the command line. The first
 * tests cover cell access and the composed flag, which successful changes to the map clear. The
 * next ones write and read the MAPGRID section through a TagFile, then whole map files through
 * WriteMapFile and ReadMapFile, comparing exact bytes, line numbers and causes. The two readers
 * differ on failure: ReadMapSection leaves the map without cells, whereas ReadMapFile leaves the
 * caller's map as it was. The last tests run the map command in a shell and check its exit codes
 * and output.
 */
#include "core/model/map_grid.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <random>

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

// Reads the first section of `bytes` (after its root) with ReadMapSection.
bool ReadSection(const TempDir& dir, const std::string& bytes, MapGrid& map, ReadError* error = nullptr) {
  WriteBytes(dir / "r.smp", bytes);
  TagFile f;
  std::string name, value;
  // ReadMapSection starts behind the section's open line, so this ReadTag has to consume it first.
  // If the root does not open or the first tag is of another kind, the result is false and both
  // map and error stay untouched.
  if (!f.Open(dir / "r.smp", "ROOT", 'r') || f.ReadTag(name, value) != TagKind::SectionOpen) return false;
  return map.ReadMapSection(f, error);
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string s;
  // The last line gets its CR LF too, so results can be joined directly to further lines.
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

TEST(MapGrid, AllocateAndCells) {
  MapGrid m;
  EXPECT_FALSE(m.HasCells());
  ASSERT_TRUE(m.Allocate(3, 2));
  EXPECT_EQ(m.Width(), 3);
  EXPECT_EQ(m.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(m.IsCellEmpty(x, y));
  EXPECT_TRUE(m.SetCellName(2, 1, "Grid6"));
  std::string name;
  ASSERT_TRUE(m.CellName(2, 1, name));
  EXPECT_EQ(name, "Grid6");
  EXPECT_EQ(m.Cells()[5], "Grid6");  // index x + width * y
  EXPECT_FALSE(m.IsCellEmpty(2, 1));
  EXPECT_TRUE(m.Contains("Grid6"));
  EXPECT_FALSE(m.Contains("Grid"));
  // Unplaced cells store this literal text, so Contains finds it like any other name; five of the
  // six cells still hold it here.
  EXPECT_TRUE(m.Contains("- Empty -"));

  struct Outside {
    int x, y;
  };
  // One step beyond each of the four edges. IsCellEmpty is false there as well, so a false result
  // alone does not prove that a cell exists and is placed.
  for (Outside o : {Outside{3, 0}, Outside{0, 2}, Outside{-1, 0}, Outside{0, -1}}) {
    name = "kept";
    EXPECT_FALSE(m.CellName(o.x, o.y, name));
    EXPECT_EQ(name, "kept");
    EXPECT_FALSE(m.SetCellName(o.x, o.y, "X"));
    EXPECT_FALSE(m.IsCellEmpty(o.x, o.y));
  }

  ASSERT_TRUE(m.Allocate(1, 1));  // discards the old cells
  EXPECT_FALSE(m.Contains("Grid6"));
  // A refused size is not a no-op: the first pass drops the 1 x 1 map allocated above, and width
  // and height go to 0 with the cells.
  for (auto [w, h] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-1, 2}, std::pair{2, -5}}) {
    EXPECT_FALSE(m.Allocate(w, h));
    EXPECT_FALSE(m.HasCells());
    EXPECT_EQ(m.Width(), 0);
    EXPECT_EQ(m.Height(), 0);
  }
}

TEST(MapGrid, ChangesReturnToUncomposed) {
  MapGrid m;
  m.Allocate(2, 2);
  // Sets the flag again before each change. Without that, a later check would pass merely because
  // an earlier change had already cleared it.
  auto composed = [&m] {
    m.SetComposed(true);
    return &m;
  };
  composed()->SetCellName(0, 0, "A");
  EXPECT_FALSE(m.IsComposed());
  composed()->Allocate(2, 2);
  EXPECT_FALSE(m.IsComposed());
  composed()->Clear();
  EXPECT_FALSE(m.IsComposed());
  MapGrid other;
  other.Allocate(1, 1);
  composed()->CopyFrom(other);
  EXPECT_FALSE(m.IsComposed());
  composed()->SetCellName(5, 5, "outside");  // no change, the cache stays
  EXPECT_TRUE(m.IsComposed());
}

TEST(MapGrid, CopyTakesCellsNotTheCache) {
  MapGrid a;
  a.Allocate(2, 1);
  a.SetCellName(1, 0, "G2");
  a.SetComposed(true);
  // The source's cached grid gets real cells, so a copy that took the cache along would show up in
  // HasCells below.
  a.ComposedGrid().Allocate(4, 4);
  a.SetCompositionTime(1234);
  MapGrid b(a);
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Cells(), a.Cells());
  EXPECT_FALSE(b.IsComposed());
  EXPECT_FALSE(b.ComposedGrid().HasCells());
  EXPECT_EQ(b.CompositionTime(), 0);
  MapGrid c;
  // Starts with cells, so the assignment has something to remove.
  c.Allocate(5, 5);
  c = MapGrid();  // copying an empty map leaves no cells
  EXPECT_FALSE(c.HasCells());
}

TEST(MapGrid, NewMapSectionBytesAndReadBack) {
  TempDir dir;
  MapGrid m;
  m.Allocate(3, 3);
  {
    TagFile f;
    ASSERT_TRUE(f.Open(dir / "w.smp", "ROOT", 'w'));
    EXPECT_TRUE(m.WriteMapSection(f));
    // The file has to be closed before its bytes are read back and compared.
    ASSERT_TRUE(f.Close());
  }
  std::string expected = "<ROOT>\r\n<MAPGRID>\r\n<MAPWIDTH>3</MAPWIDTH>\r\n<MAPHEIGHT>3</MAPHEIGHT>\r\n";
  // Cells are bare lines without tags, one for each cell, so 3 x 3 gives nine; the reader tells
  // them from the sizes by the missing tags.
  for (int i = 0; i < 9; ++i) expected += "- Empty -\r\n";
  expected += "</MAPGRID>\r\n</ROOT>\r\n";
  const std::string bytes = ReadBytes(dir / "w.smp");
  EXPECT_EQ(bytes, expected);
  MapGrid back;
  ASSERT_TRUE(ReadSection(dir, bytes, back));
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(back.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(back.IsCellEmpty(x, y));
}

TEST(MapGrid, SectionReadCases) {
  TempDir dir;
  const std::string open = "<ROOT>\r\n<MAPGRID>\r\n";
  const std::string sizes = Lines({"<MAPWIDTH>3</MAPWIDTH>", "<MAPHEIGHT>3</MAPHEIGHT>"});
  auto cells = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "G" + std::to_string(i) + "\r\n";
    return s;
  };
  const std::string close = "</MAPGRID>\r\n</ROOT>\r\n";
  struct Case {
    const char* what;
    std::string body;
    bool ok;
    ReadError error;  // lines count from the root's open line
  };
  // A repeated size is accepted when it agrees with the first, even between cells, and unknown
  // elements are skipped. The negative case supplies nine cells because -3 x -3 also multiplies to
  // 9: a check of the product alone would let it through. A zero size is reported at the close,
  // with the same cause as a missing one.
  const Case cases[] = {
      {"nine lines", sizes + cells(9) + close, true, {}},
      {"height first, unknown element, repeated size",
       Lines({"<MAPHEIGHT>3</MAPHEIGHT>", "<ODD>1</ODD>"}) + Lines({"<MAPWIDTH>3</MAPWIDTH>"}) + cells(4) +
           Lines({"<MAPWIDTH>3</MAPWIDTH>"}) + cells(5) + close,
       true,
       {}},
      {"eight lines", sizes + cells(8) + close, false, {13, "8 map cells where 3 x 3 need 9"}},
      {"ten lines", sizes + cells(10) + close, false, {14, "more map cells than 3 x 3"}},
      {"data before the sizes",
       cells(1) + sizes + cells(8) + close,
       false,
       {3, "a map cell before the map's width and height"}},
      {"data between the sizes",
       Lines({"<MAPWIDTH>3</MAPWIDTH>"}) + cells(1) + Lines({"<MAPHEIGHT>3</MAPHEIGHT>"}) + cells(8) + close,
       false,
       {4, "a map cell before the map's width and height"}},
      {"no height", Lines({"<MAPWIDTH>3</MAPWIDTH>"}) + close, false, {4, "the map has no width and height"}},
      {"zero size",
       Lines({"<MAPWIDTH>0</MAPWIDTH>", "<MAPHEIGHT>3</MAPHEIGHT>"}) + close,
       false,
       {5, "the map has no width and height"}},
      {"negative size",
       Lines({"<MAPWIDTH>-3</MAPWIDTH>", "<MAPHEIGHT>-3</MAPHEIGHT>"}) + cells(9) + close,
       false,
       {4, "map size -3 x -3 is not positive"}},
      {"size changed after the cells exist",
       sizes + cells(3) + Lines({"<MAPWIDTH>4</MAPWIDTH>"}) + cells(9) + close,
       false,
       {8, "MAPWIDTH 4 differs from the size already read"}},
      {"a wrong close",
       sizes + cells(9) + "</GRIDDATA>\r\n</ROOT>\r\n",
       false,
       {14, "</GRIDDATA> where </MAPGRID> was expected"}},
      {"a nested section",
       sizes + cells(4) + Lines({"<INNER>", "</INNER>"}) + cells(5) + close,
       false,
       {9, "<INNER> inside the MAPGRID section"}},
      {"the document end",
       sizes + cells(9) + "</ROOT>\r\n",
       false,
       {14, "the file's end line comes before the MAPGRID section is closed"}},
      {"the end of the file",
       sizes + cells(9),
       false,
       {14, "a malformed or over-long line, or the file ends, inside the MAPGRID section"}},
      {"a malformed line",
       sizes + cells(4) + "<X>1</Y>\r\n" + cells(5) + close,
       false,
       {9, "a malformed or over-long line, or the file ends, inside the MAPGRID section"}},
  };
  for (const Case& c : cases) {
    MapGrid m;
    // Gives the map old content, so a failure must visibly clear it and a success must replace it.
    m.Allocate(2, 2);
    m.SetCellName(0, 0, "before");
    ReadError error;
    EXPECT_EQ(ReadSection(dir, open + c.body, m, &error), c.ok) << c.what;
    // For the cases that succeed, this checks that the error keeps its default values.
    EXPECT_EQ(error.line, c.error.line) << c.what;
    EXPECT_EQ(error.cause, c.error.cause) << c.what;
    if (c.ok) {
      EXPECT_EQ(m.Width(), 3) << c.what;
      EXPECT_EQ(m.Cells().size(), 9u) << c.what;
      EXPECT_EQ(m.Cells()[0], "G0") << c.what;
    } else {
      EXPECT_FALSE(m.HasCells()) << c.what;  // nothing partly read is left behind
      EXPECT_EQ(m.Width(), 0) << c.what;
    }
  }
}

TEST(MapGrid, FileRoundTrip) {
  TempDir dir;
  MapGrid m;
  m.Allocate(2, 3);
  m.SetCellName(0, 0, "Grid1");
  m.SetCellName(1, 0, "");  // an empty name is not the empty text
  // Blanks at both ends of a name belong to it and must survive the round trip.
  m.SetCellName(1, 2, " spaced ");
  ASSERT_TRUE(WriteMapFile(dir / "Map1.smp", m, "Map1", "Survey"));
  const std::string bytes = ReadBytes(dir / "Map1.smp");
  const std::string start =
      "<TERVALONMAP>\r\n<VERSION>1.3</VERSION>\r\n<NAME>Map1</NAME>\r\n<PARENT>Survey</PARENT>\r\n<MAPGRID>\r\n";
  EXPECT_EQ(bytes.substr(0, start.size()), start);
  RecordingPrompter p;
  MapGrid back;
  MapFileHeader h;
  ASSERT_TRUE(ReadMapFile(dir / "Map1.smp", back, p, &h));
  EXPECT_TRUE(p.Entries().empty());
  EXPECT_EQ(back.Cells(), m.Cells());
  EXPECT_EQ(back.Width(), 2);
  EXPECT_EQ(back.Height(), 3);
  std::string name;
  back.CellName(1, 0, name);
  EXPECT_EQ(name, "");
  EXPECT_FALSE(back.IsCellEmpty(1, 0));
  EXPECT_EQ(h.name, "Map1");
  EXPECT_EQ(h.parent, "Survey");
  EXPECT_EQ(h.version, "1.3");
}

TEST(MapGrid, WriteRefusesWhatCannotReadBack) {
  TempDir dir;
  MapGrid m;
  m.Allocate(1, 1);
  ASSERT_TRUE(WriteMapFile(dir / "M.smp", m, "M", ""));
  const std::string before = ReadBytes(dir / "M.smp");
  // A name that looks like a tag, one that spans two lines and one that is too long. Each is
  // refused with the existing file left byte for byte as it was.
  for (const std::string& bad : {std::string("<Grid>"), std::string("two\nlines"), std::string(112, 'a')}) {
    m.SetCellName(0, 0, bad);
    EXPECT_FALSE(m.IsStorable());
    EXPECT_FALSE(WriteMapFile(dir / "M.smp", m, "M", ""));
    EXPECT_EQ(ReadBytes(dir / "M.smp"), before);
  }
  m.SetCellName(0, 0, "ok");
  // The cell is valid again, so the refusal comes from the map name in the header: header texts
  // are checked as well as cells.
  EXPECT_FALSE(WriteMapFile(dir / "M.smp", m, "M<", ""));
  EXPECT_EQ(ReadBytes(dir / "M.smp"), before);
}

TEST(MapGrid, ReadMapFileOutsideTheDocument) {
  TempDir dir;
  const std::string head = "<TERVALONMAP>\r\n<VERSION>1.3</VERSION>\r\n<NAME>M</NAME>\r\n<PARENT></PARENT>\r\n";
  const std::string good =
      Lines({"<MAPGRID>", "<MAPWIDTH>1</MAPWIDTH>", "<MAPHEIGHT>1</MAPHEIGHT>", "G", "</MAPGRID>"});
  const std::string bad = Lines({"<MAPGRID>", "<MAPWIDTH>1</MAPWIDTH>", "<MAPHEIGHT>1</MAPHEIGHT>", "</MAPGRID>"});
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file at all
    bool ok;
    // Filled for a missing file or a wrong root, which ReadMapFile reports through the prompter.
    // Failures further inside the document leave it empty and reach the caller through the error
    // alone.
    std::string message;
    std::string detail;  // the file and the cause, in the message or from the error
  };
  // A failing section does not end the search: a later good one still makes the read succeed and
  // leaves no cause behind. When none follows, the section's own failure is reported, not the
  // absence of a section.
  const Case cases[] = {
      {"missing file", "", false, "Error reading Map Data", "m.smp: no such file"},
      {"another root", "<TERVALONIMPORT>\r\n" + good + "</TERVALONIMPORT>\r\n", false, "Error reading Map Data",
       "m.smp: line 1: the first line is not <TERVALONMAP>"},
      {"no map section", head + "</TERVALONMAP>\r\n", false, "", "m.smp: line 5: the file has no MAPGRID section"},
      {"only a failing section", head + bad + "</TERVALONMAP>\r\n", false, "",
       "m.smp: line 8: 0 map cells where 1 x 1 need 1"},
      {"no end", head + Lines({"<OTHER>", "</OTHER>"}), false, "",
       "m.smp: line 7: a malformed or over-long line, or the file ends, before a MAPGRID section"},
      {"a failing section passed over", head + bad + Lines({"<OTHER>", "1", "</OTHER>"}) + good + "</TERVALONMAP>\r\n",
       true, "", "m.smp"},
  };
  for (const Case& c : cases) {
    if (c.bytes.empty()) {
      // Deletes rather than writes an empty file, which would be a different failure. Removing a
      // file that does not exist returns false without throwing.
      std::filesystem::remove(dir / "m.smp");
    } else {
      WriteBytes(dir / "m.smp", c.bytes);
    }
    RecordingPrompter p;
    MapGrid m;
    // 4 x 4 differs from the 1 x 1 in the files, so the width tells a kept map from a read one.
    m.Allocate(4, 4);
    ReadError error;
    EXPECT_EQ(ReadMapFile(dir / "m.smp", m, p, nullptr, &error), c.ok) << c.what;
    EXPECT_EQ(p.Last(), c.message) << c.what;
    EXPECT_EQ(ReadErrorDetail(dir / "m.smp", error), c.detail) << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(p.LastDetail(), c.detail) << c.what;
    }
    EXPECT_LE(p.Entries().size(), 1u) << c.what;
    EXPECT_EQ(m.Width(), c.ok ? 1 : 4) << c.what;  // a failed read leaves the map alone
  }
}

// Truncated and randomly damaged map files: every read ends, and a success is a whole map.
TEST(MapGrid, DamagedFilesNeverCrash) {
  TempDir dir;
  MapGrid m;
  m.Allocate(3, 2);
  m.SetCellName(1, 1, "Grid_12");
  ASSERT_TRUE(WriteMapFile(dir / "good.smp", m, "Map", "P"));
  const std::string good = ReadBytes(dir / "good.smp");
  // Returns whether the read succeeded; on success it also checks that the number of cells matches
  // the size. The factors are widened before multiplying so that the product cannot overflow an
  // int.
  auto check = [&](const std::string& bytes) {
    WriteBytes(dir / "t.smp", bytes);
    RecordingPrompter p;
    MapGrid back;
    if (!ReadMapFile(dir / "t.smp", back, p)) return false;
    EXPECT_GT(back.Width(), 0);
    EXPECT_GT(back.Height(), 0);
    EXPECT_EQ(back.Cells().size(), static_cast<size_t>(back.Width()) * static_cast<size_t>(back.Height()));
    return true;
  };
  // A cut file reads exactly when its whole MAPGRID section survived.
  const size_t section_end = good.find("</MAPGRID>") + 10;
  // section_end lies just behind the closing tag's ten characters, so a cut before that line's CR
  // LF still reads, as does a file without its root's close.
  for (size_t n = 0; n < good.size(); ++n) EXPECT_EQ(check(good.substr(0, n)), n >= section_end) << n;

  // With a fixed seed, mt19937 gives the same sequence on each run, so a failing round can be
  // reproduced.
  std::mt19937 rng(20240611);
  // Characters taken from the format's own tags, sizes and line ends, so that damaged files often
  // stay close to valid ones and get past the first checks.
  const std::string alphabet = "<>/\r\nMAPGRIDWTHE0123456789-x ";
  for (int round = 0; round < 1500; ++round) {
    std::string bytes = good;
    const int edits = 1 + static_cast<int>(rng() % 6);
    // An erase can leave nothing, and the modulo by the size below would then divide by zero.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = rng() % bytes.size();
      switch (rng() % 4) {
        case 0:
          bytes[at] = alphabet[rng() % alphabet.size()];
          break;
        case 1:
          bytes.erase(at, 1 + rng() % 12);
          break;
        case 2:
          // Repeats up to 40 bytes of the file elsewhere in it, which can double tags, sizes or
          // cells.
          bytes.insert(at, bytes.substr(rng() % bytes.size(), 1 + rng() % 40));
          break;
        default:
          bytes[at] = static_cast<char>(rng() & 0xFF);
          break;
      }
    }
    // The result is ignored because damage may leave a readable map, for instance with one letter
    // of a name changed; the checks inside still apply.
    check(bytes);
  }
  // 32767 x 32767 is 1073676289 cells, which still fits an int, so looking for overflow would not
  // be enough to refuse it.
  EXPECT_FALSE(
      check("<TERVALONMAP>\r\n<MAPGRID>\r\n<MAPWIDTH>32767</MAPWIDTH>\r\n<MAPHEIGHT>32767</MAPHEIGHT>\r\nA\r\n"
            "</MAPGRID>\r\n</TERVALONMAP>\r\n"));  // a huge size promised by a tiny file
}

// ---- the command line

using test::CliResult;

TEST(MapCli, Show) {
  TempDir dir;
  MapGrid m;
  m.Allocate(2, 2);
  m.SetCellName(0, 0, "Grid1");
  m.SetCellName(1, 1, "G2");
  ASSERT_TRUE(WriteMapFile(dir / "Map1.smp", m, "Map1", "Proj"));
  // The single quotes keep the shell from splitting a path that contains blanks.
  CliResult r = test::RunCliShell("map show '" + (dir / "Map1.smp").string() + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Cells print row by row, padded here to the nine characters of the empty text; with a blank on
  // either side that makes eleven dashes in the rules.
  EXPECT_EQ(r.out,
            "Name: Map1\nParent: Proj\nVersion: 1.3\nSize: 2 x 2 cells (width x height)\nPlaced cells: 2\n"
            "+-----------+-----------+\n"
            "| Grid1     | - Empty - |\n"
            "+-----------+-----------+\n"
            "| - Empty - | G2        |\n"
            "+-----------+-----------+\n");
}

TEST(MapCli, Failures) {
  TempDir dir;
  WriteBytes(dir / "bad.smp", "<TERVALONMAP>\r\n<MAPGRID>\r\n</MAPGRID>\r\n</TERVALONMAP>\r\n");
  struct Case {
    std::string args;
    // 1 means the file could not be read, 2 that the command line itself was wrong.
    int code;
    std::string err_start;
  };
  const Case cases[] = {
      {"map show '" + (dir / "none.smp").string() + "'", 1, "Error reading Map Data: none.smp: no such file\n"},
      {"map show '" + (dir / "bad.smp").string() + "'", 1,
       "Error reading Map Data: bad.smp: line 3: the map has no width and height\n"},
      {"map show", 2, "Usage:"},
      {"map list x", 2, "tervalon-cli map: unknown subcommand 'list'\n"},
      {"map show a b", 2, "Usage:"},
  };
  for (const Case& c : cases) {
    CliResult r = test::RunCliShell(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    // Compares only the start, since the usage text goes on after the part given here.
    EXPECT_EQ(r.err.substr(0, c.err_start.size()), c.err_start) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
  // The table checks only a prefix, so this compares the whole output: the failure is printed
  // once, with nothing after it.
  EXPECT_EQ(test::RunCliShell("map show '" + (dir / "none.smp").string() + "'").err,
            "Error reading Map Data: none.smp: no such file\n");
  CliResult help = test::RunCliShell("map --help");
  // Help that was asked for is a success and goes to standard output, unlike the usage text after
  // a wrong call.
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("tervalon-cli map show <file.smp>"), std::string::npos);
}

}  // namespace
}  // namespace tervalon
