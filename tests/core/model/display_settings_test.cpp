/*
 * Checks how a view's display settings behave in memory, how they are read from and written to a
 * DISPSETTINGS section, and which corner coordinates are accepted. The read tests put a small
 * document in a temporary directory, open it with its root name, step past the section's opening
 * tag with ReadTag and only then call ReadSettingsSection. The write tests open a file, call
 * WriteSettingsSection and close the file before looking at its bytes. Old files are covered by
 * handing the reader an older version, which changes how some elements are understood. The last
 * tests tie the limit on coordinates to the longest value a tag file holds and fix the order of
 * the physical grid messages.
 */
#include "core/model/display_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/model/read_error.h"
#include "core/model/tag_file.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Reads the first DISPSETTINGS section of a hand-written file with the given VERSION.
bool ReadFrom(const std::string& version, const std::string& elements, DisplaySettings& ds, int gx = 160, int gy = 20,
              ReadError* error = nullptr) {
  // A false result can come from opening the file, from the first tag or from the section read,
  // but only the section read is given the error pointer.
  TempDir dir;
  WriteBytes(dir / "v.svw",
             "<TERVALONMAINVIEW>\r\n<DISPSETTINGS>\r\n" + elements + "</DISPSETTINGS>\r\n</TERVALONMAINVIEW>\r\n");
  TagFile f;
  if (!f.Open(dir / "v.svw", "TERVALONMAINVIEW", 'r')) return false;
  std::string n, v;
  // ReadSettingsSection starts with the section's contents, so the opening tag has to be consumed
  // first.
  if (f.ReadTag(n, v) != TagKind::SectionOpen) return false;
  FileVersion ver;
  // The document written above has no VERSION element, so the version acts on the read only
  // through this argument.
  ParseVersion(version, ver, false);
  // gx and gy are the grid widths that stand in for a stored width of 0.
  return ds.ReadSettingsSection(f, ver, gx, gy, error);
}

TEST(DisplaySettings, DefaultsAndCopyRule) {
  DisplaySettings ds;
  EXPECT_EQ(ds.palette, 1);
  EXPECT_EQ(ds.process, 1);
  EXPECT_EQ(ds.cell_size, 10);
  EXPECT_EQ(ds.display_percentage, 95);
  EXPECT_EQ(ds.relief_v_angle, 40);
  EXPECT_EQ(ds.nonlinear_severity, 4);
  EXPECT_EQ(ds.in_use, 1);
  EXPECT_EQ(ds.auto_recalc, 1);

  // A value other than the default 0 is needed here, or the copy's 0 below would prove nothing.
  ds.bands[3] = 77;
  ds.top_left = {1, 6000000.5, 400000.25};
  ds.palette = 5;
  DisplaySettings copy(ds);
  EXPECT_EQ(copy.palette, 5);
  EXPECT_EQ(copy.top_left, ds.top_left);
  EXPECT_EQ(copy.bands[3], 0);  // the band table is never copied
  DisplaySettings assigned;
  // With 77 in the source and 9 in the target, the 9 expected afterwards shows that assignment
  // neither copies the table nor clears it.
  assigned.bands[3] = 9;
  assigned = ds;
  EXPECT_EQ(assigned.bands[3], 9);
  // The band tables differ at this point, 9 against 77, so SameFields has to leave them out of its
  // comparison.
  EXPECT_TRUE(assigned.SameFields(ds));
}

// A record with every stored field away from its default.
DisplaySettings EveryFieldSet() {
  // in_use is left at its default of 1: no element stores it, and with 0 WriteSettingsSection
  // would write nothing. A new stored field should be given a value here as well as in the
  // expected bytes of WrittenBytesAreTheStoredForm.
  DisplaySettings ds;
  ds.cell_size = 4;
  ds.auto_recalc = 0;
  ds.info_on_screen = 1;
  ds.display_percentage = 80;
  ds.reverse_display = 1;
  ds.high_value = 123456;
  ds.low_value = -2345;
  ds.palette = 6;
  ds.process = 3;
  ds.grid_active = 1;
  ds.grid_x_offset = 3;
  ds.grid_y_offset = 5;
  ds.grid_x_width = 20;
  ds.grid_y_width = 40;
  ds.north_degrees = 270;
  ds.invalid_colour = 2;
  ds.relief_h_angle = 135;
  ds.relief_v_angle = 30;
  ds.faux_relief = 1;
  ds.nonlinear_severity = 9;
  ds.nonlinear_equation = 2;
  ds.centre_on_zero = 1;
  ds.physical_grid_active = 1;
  // The members of a corner are in the order valid, northing, easting. The four corners hold
  // different numbers, so a corner written in the place of another shows up in the byte
  // comparison.
  ds.top_left = {1, 5712345.125, 451234.5};
  ds.top_right = {1, 5712345.0, 451334.75};
  ds.bottom_left = {0, -1.5, 2.25};
  // 0.000001 is the smallest step that six decimals can hold, and 1e7 must come out in plain
  // digits as 10000000.000000, without an exponent.
  ds.bottom_right = {1, 0.000001, 1e7};
  return ds;
}

TEST(DisplaySettings, RoundTripKeepsEveryField) {
  const DisplaySettings ds = EveryFieldSet();

  TempDir dir;
  // The untouched record tests that defaults survive the trip, and the filled one that a field
  // which is dropped on writing or reading does not fall back to its default unnoticed.
  for (const DisplaySettings& original : {DisplaySettings(), ds}) {
    TagFile w;
    ASSERT_TRUE(w.Open(dir / "v.svw", "TERVALONMAINVIEW", 'w'));
    ASSERT_TRUE(original.WriteSettingsSection(w));
    // The file must be closed before it is opened for reading, because opening and closing supply
    // the root tags around the section.
    ASSERT_TRUE(w.Close());
    TagFile r;
    ASSERT_TRUE(r.Open(dir / "v.svw", "TERVALONMAINVIEW", 'r'));
    std::string n, v;
    ASSERT_EQ(r.ReadTag(n, v), TagKind::SectionOpen);
    DisplaySettings back;
    back.grid_x_width = 99;  // zero widths are replaced; a written 0 must read as the default size
    ASSERT_TRUE(back.ReadSettingsSection(r, kProgramVersion, 7, 8));
    // A width that was stored as 0 comes back as the 7 or 8 passed to the read, while the filled
    // record's 20 and 40 must come back unchanged, hence the two conditions.
    DisplaySettings expected(original);
    if (expected.grid_x_width == 0) expected.grid_x_width = 7;
    if (expected.grid_y_width == 0) expected.grid_y_width = 8;
    EXPECT_TRUE(back.SameFields(expected));
    EXPECT_EQ(back.grid_x_offset, original.grid_x_offset);
  }
}

TEST(DisplaySettings, NotInUseWritesNothing) {
  TempDir dir;
  DisplaySettings ds;
  ds.in_use = 0;
  TagFile w;
  ASSERT_TRUE(w.Open(dir / "v.svw", "R", 'w'));
  // False here means that there was nothing to write. The file is still usable, and closing it
  // gives a complete document with an empty root.
  EXPECT_FALSE(ds.WriteSettingsSection(w));
  ASSERT_TRUE(w.Close());
  EXPECT_EQ(ReadBytes(dir / "v.svw"), "<R>\r\n</R>\r\n");
}

TEST(DisplaySettings, OldPaletteNumbersAreConverted) {
  struct Case {
    std::string version;
    int output;
    int palette;
    int process;
  };
  // In these cases version 0.3 has a numbering of its own, where OUTPUT 3 becomes palette 1 and
  // also sets process 2. For 0.4 and 1.0, OUTPUT 2 becomes 1 and 4 becomes 3, while 1 stays 1.
  // From 1.1 the number is taken as stored, so 4 stays 4.
  for (const Case& c :
       {Case{"0.3", 3, 1, 2}, Case{"0.3", 5, 2, 1}, Case{"0.3", 2, 2, 1}, Case{"0.3", 0, 0, 1}, Case{"0.4", 2, 1, 1},
        Case{"0.4", 4, 3, 1}, Case{"1.0", 4, 3, 1}, Case{"1.0", 1, 1, 1}, Case{"1.1", 4, 4, 1}, Case{"1.3", 2, 2, 1}}) {
    DisplaySettings ds;
    // OUTPUT is the only element given, so an expected process of 1 is the same as the default.
    ASSERT_TRUE(ReadFrom(c.version, "<OUTPUT>" + std::to_string(c.output) + "</OUTPUT>\r\n", ds));
    EXPECT_EQ(ds.palette, c.palette) << c.version << " " << c.output;
    EXPECT_EQ(ds.process, c.process) << c.version << " " << c.output;
  }
  DisplaySettings ds;
  // OUTPUT 3 alone would give process 2, as in the first case above, so the 3 can only come from
  // the PROCESS element that follows it.
  ASSERT_TRUE(ReadFrom("0.3", "<OUTPUT>3</OUTPUT>\r\n<PROCESS>3</PROCESS>\r\n", ds));
  EXPECT_EQ(ds.process, 3);  // a later PROCESS wins
}

TEST(DisplaySettings, LegacyTagsAndZeroGridWidths) {
  DisplaySettings ds;
  // NONLSEV is the older name of NONLINEARSEV and sets the same field. The unknown FUTURE element
  // must not make the read fail, and both zero widths are to be replaced by the 160 and 20 passed
  // in.
  ASSERT_TRUE(ReadFrom("0.4",
                       "<SCALE>7</SCALE>\r\n<NONLSEV>8</NONLSEV>\r\n<GRIDXWIDTH>0</GRIDXWIDTH>\r\n"
                       "<GRIDYWIDTH>0</GRIDYWIDTH>\r\n<NONLEQ>3</NONLEQ>\r\n<FUTURE>1</FUTURE>\r\n",
                       ds, 160, 20));
  EXPECT_EQ(ds.legacy_scale, 7);
  EXPECT_EQ(ds.nonlinear_severity, 8);
  EXPECT_EQ(ds.nonlinear_equation, 3);
  EXPECT_EQ(ds.grid_x_width, 160);
  EXPECT_EQ(ds.grid_y_width, 20);
  DisplaySettings later;
  // The SCALE that version 0.4 accepted is passed over from version 0.5: the read succeeds and
  // legacy_scale keeps its 0.
  ASSERT_TRUE(ReadFrom("0.5", "<SCALE>7</SCALE>\r\n<NONLINEARSEV>2</NONLINEARSEV>\r\n", later));
  EXPECT_EQ(later.legacy_scale, 0);
  EXPECT_EQ(later.nonlinear_severity, 2);
}

TEST(DisplaySettings, MalformedSectionsFail) {
  // The first body has a good element followed by a bare data line, the second an element whose
  // closing name differs from its opening one. Either is enough to fail the whole section.
  for (const std::string& body : {std::string("<CELLSIZE>3</CELLSIZE>\r\ntext\r\n"), std::string("<A>1</B>\r\n")}) {
    DisplaySettings ds;
    EXPECT_FALSE(ReadFrom("1.3", body, ds)) << body;
  }
  TempDir dir;
  WriteBytes(dir / "v.svw", "<V>\r\n<DISPSETTINGS>\r\n<OTHER>\r\n<CELLSIZE>3</CELLSIZE>\r\n</OTHER>\r\n</V>\r\n");
  TagFile f;
  ASSERT_TRUE(f.Open(dir / "v.svw", "V", 'r'));
  std::string n, v;
  // Steps past the DISPSETTINGS opening tag, so that the nested OTHER section is the first thing
  // the read meets.
  f.ReadTag(n, v);
  DisplaySettings ds;
  EXPECT_FALSE(ds.ReadSettingsSection(f, kProgramVersion, 1, 1));  // the nested close ends it wrongly
}

// Every tag, its form and its place: the section a view file has always held, byte for byte.
TEST(DisplaySettings, WrittenBytesAreTheStoredForm) {
  DisplaySettings ds = EveryFieldSet();
  // "%hd" prints 16 bits, and 65537 is 65536 + 1, so only the 1 is left.
  ds.faux_relief = 65537;  // written with "%hd", as 1
  ds.legacy_scale = 7;     // read from old files only, never written
  TempDir dir;
  TagFile w;
  ASSERT_TRUE(w.Open(dir / "v.svw", "V", 'w'));
  ASSERT_TRUE(ds.WriteSettingsSection(w));
  ASSERT_TRUE(w.Close());
  // The order of the elements is part of the form. A corner whose valid flag is 0, like the bottom
  // left one, still has its northing and easting written.
  EXPECT_EQ(
      ReadBytes(dir / "v.svw"),
      "<V>\r\n<DISPSETTINGS>\r\n<CELLSIZE>4</CELLSIZE>\r\n<AUTORECALC>0</AUTORECALC>\r\n"
      "<INFOONSCREEN>1</INFOONSCREEN>\r\n<DISPPERC>80</DISPPERC>\r\n<REVDISP>1</REVDISP>\r\n"
      "<HIGHVAL>123456</HIGHVAL>\r\n<LOWVAL>-2345</LOWVAL>\r\n<OUTPUT>6</OUTPUT>\r\n<PROCESS>3</PROCESS>\r\n"
      "<GRIDACTIVE>1</GRIDACTIVE>\r\n<GRIDXOFFSET>3</GRIDXOFFSET>\r\n<GRIDYOFFSET>5</GRIDYOFFSET>\r\n"
      "<GRIDXWIDTH>20</GRIDXWIDTH>\r\n<GRIDYWIDTH>40</GRIDYWIDTH>\r\n<NORTHDEG>270</NORTHDEG>\r\n"
      "<INVALIDCOLOUR>2</INVALIDCOLOUR>\r\n<RELIEFHANGLE>135</RELIEFHANGLE>\r\n<RELIEFVANGLE>30</RELIEFVANGLE>\r\n"
      "<FAUXRELIEF>1</FAUXRELIEF>\r\n<NONLINEARSEV>9</NONLINEARSEV>\r\n<NONLEQ>2</NONLEQ>\r\n"
      "<CENTREONZERO>1</CENTREONZERO>\r\n<PHYSICALGRID_ACTIVE>1</PHYSICALGRID_ACTIVE>\r\n"
      "<PHYSICALGRID_TOPLEFT_VALID>1</PHYSICALGRID_TOPLEFT_VALID>\r\n"
      "<PHYSICALGRID_TOPLEFT_NORTHING>5712345.125000</PHYSICALGRID_TOPLEFT_NORTHING>\r\n"
      "<PHYSICALGRID_TOPLEFT_EASTING>451234.500000</PHYSICALGRID_TOPLEFT_EASTING>\r\n"
      "<PHYSICALGRID_TOPRIGHT_VALID>1</PHYSICALGRID_TOPRIGHT_VALID>\r\n"
      "<PHYSICALGRID_TOPRIGHT_NORTHING>5712345.000000</PHYSICALGRID_TOPRIGHT_NORTHING>\r\n"
      "<PHYSICALGRID_TOPRIGHT_EASTING>451334.750000</PHYSICALGRID_TOPRIGHT_EASTING>\r\n"
      "<PHYSICALGRID_BOTTOMLEFT_VALID>0</PHYSICALGRID_BOTTOMLEFT_VALID>\r\n"
      "<PHYSICALGRID_BOTTOMLEFT_NORTHING>-1.500000</PHYSICALGRID_BOTTOMLEFT_NORTHING>\r\n"
      "<PHYSICALGRID_BOTTOMLEFT_EASTING>2.250000</PHYSICALGRID_BOTTOMLEFT_EASTING>\r\n"
      "<PHYSICALGRID_BOTTOMRIGHT_VALID>1</PHYSICALGRID_BOTTOMRIGHT_VALID>\r\n"
      "<PHYSICALGRID_BOTTOMRIGHT_NORTHING>0.000001</PHYSICALGRID_BOTTOMRIGHT_NORTHING>\r\n"
      "<PHYSICALGRID_BOTTOMRIGHT_EASTING>10000000.000000</PHYSICALGRID_BOTTOMRIGHT_EASTING>\r\n"
      "</DISPSETTINGS>\r\n</V>\r\n");
}

// A stored file read and written again gives the same bytes (tags in another order come back in
// the written order, so the file here is in that order).
TEST(DisplaySettings, ReadThenWriteGivesTheSameBytes) {
  // The widths are deliberately not 0, since a zero would be replaced on reading and the bytes
  // would differ. The fourteen digits of -99999999.999999 are within what a double keeps, so the
  // text returns unchanged.
  const std::string section =
      "<DISPSETTINGS>\r\n<CELLSIZE>3</CELLSIZE>\r\n<AUTORECALC>1</AUTORECALC>\r\n<INFOONSCREEN>0</INFOONSCREEN>\r\n"
      "<DISPPERC>95</DISPPERC>\r\n<REVDISP>0</REVDISP>\r\n<HIGHVAL>200</HIGHVAL>\r\n<LOWVAL>-200</LOWVAL>\r\n"
      "<OUTPUT>2</OUTPUT>\r\n<PROCESS>2</PROCESS>\r\n<GRIDACTIVE>1</GRIDACTIVE>\r\n<GRIDXOFFSET>0</GRIDXOFFSET>\r\n"
      "<GRIDYOFFSET>0</GRIDYOFFSET>\r\n<GRIDXWIDTH>40</GRIDXWIDTH>\r\n<GRIDYWIDTH>20</GRIDYWIDTH>\r\n"
      "<NORTHDEG>0</NORTHDEG>\r\n<INVALIDCOLOUR>0</INVALIDCOLOUR>\r\n<RELIEFHANGLE>45</RELIEFHANGLE>\r\n"
      "<RELIEFVANGLE>40</RELIEFVANGLE>\r\n<FAUXRELIEF>0</FAUXRELIEF>\r\n<NONLINEARSEV>4</NONLINEARSEV>\r\n"
      "<NONLEQ>0</NONLEQ>\r\n<CENTREONZERO>1</CENTREONZERO>\r\n<PHYSICALGRID_ACTIVE>0</PHYSICALGRID_ACTIVE>\r\n"
      "<PHYSICALGRID_TOPLEFT_VALID>0</PHYSICALGRID_TOPLEFT_VALID>\r\n"
      "<PHYSICALGRID_TOPLEFT_NORTHING>0.000000</PHYSICALGRID_TOPLEFT_NORTHING>\r\n"
      "<PHYSICALGRID_TOPLEFT_EASTING>0.000000</PHYSICALGRID_TOPLEFT_EASTING>\r\n"
      "<PHYSICALGRID_TOPRIGHT_VALID>0</PHYSICALGRID_TOPRIGHT_VALID>\r\n"
      "<PHYSICALGRID_TOPRIGHT_NORTHING>-99999999.999999</PHYSICALGRID_TOPRIGHT_NORTHING>\r\n"
      "<PHYSICALGRID_TOPRIGHT_EASTING>0.000000</PHYSICALGRID_TOPRIGHT_EASTING>\r\n"
      "<PHYSICALGRID_BOTTOMLEFT_VALID>0</PHYSICALGRID_BOTTOMLEFT_VALID>\r\n"
      "<PHYSICALGRID_BOTTOMLEFT_NORTHING>0.000000</PHYSICALGRID_BOTTOMLEFT_NORTHING>\r\n"
      "<PHYSICALGRID_BOTTOMLEFT_EASTING>0.000000</PHYSICALGRID_BOTTOMLEFT_EASTING>\r\n"
      "<PHYSICALGRID_BOTTOMRIGHT_VALID>0</PHYSICALGRID_BOTTOMRIGHT_VALID>\r\n"
      "<PHYSICALGRID_BOTTOMRIGHT_NORTHING>0.000000</PHYSICALGRID_BOTTOMRIGHT_NORTHING>\r\n"
      "<PHYSICALGRID_BOTTOMRIGHT_EASTING>1.000000</PHYSICALGRID_BOTTOMRIGHT_EASTING>\r\n</DISPSETTINGS>\r\n";
  TempDir dir;
  WriteBytes(dir / "in.svw", "<V>\r\n" + section + "</V>\r\n");
  TagFile r;
  ASSERT_TRUE(r.Open(dir / "in.svw", "V", 'r'));
  std::string n, v;
  ASSERT_EQ(r.ReadTag(n, v), TagKind::SectionOpen);
  DisplaySettings ds;
  // The current version matters here: under 0.4, for example, the stored OUTPUT 2 would be
  // converted to 1 and written back as such.
  ASSERT_TRUE(ds.ReadSettingsSection(r, kProgramVersion, 1, 1));
  TagFile w;
  ASSERT_TRUE(w.Open(dir / "out.svw", "V", 'w'));
  ASSERT_TRUE(ds.WriteSettingsSection(w));
  ASSERT_TRUE(w.Close());
  EXPECT_EQ(ReadBytes(dir / "out.svw"), "<V>\r\n" + section + "</V>\r\n");
}

TEST(DisplaySettings, FailuresSayWhereAndWhy) {
  struct Case {
    std::string body;
    size_t line;  // of the whole file: root, section open, then the body's lines
    std::string cause;
  };
  const Case cases[] = {
      {"<CELLSIZE>3</CELLSIZE>\r\ntext\r\n", 4, "a data line inside the DISPSETTINGS section"},
      {"<A>1</B>\r\n", 3, "a malformed or over-long line, or the file ends, inside the DISPSETTINGS section"},
      {"<OTHER>\r\n</OTHER>\r\n", 4, "</OTHER> where </DISPSETTINGS> was expected"},
  };
  for (const Case& c : cases) {
    DisplaySettings ds;
    ReadError e;
    EXPECT_FALSE(ReadFrom("1.3", c.body, ds, 1, 1, &e)) << c.body;
    EXPECT_EQ(e.line, c.line) << c.body;
    EXPECT_EQ(e.cause, c.cause) << c.body;
  }
}

// Six decimals and every integer digit: from 1e103 in size the text no longer fits a value, and
// a view that took such a coordinate could never be saved again.
TEST(DisplaySettings, CornerCoordinatesThatCannotBeStoredFailTheRead) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The 111 characters are 1 for the sign, 103 digits, 1 for the decimal point and 6 decimals. The
  // limit goes by size, so 1e103 is refused with either sign.
  const Case cases[] = {
      {"451234.5", true}, {"-9.99e102", true},  // 103 digits, a sign and six decimals: exactly 111 characters
      {"9.99e102", true}, {"1e103", false},    {"-1e103", false},
      {"1e104", false},   {"1e300", false},    {"1e999", false},  // converts to the largest double
      {"inf", false},     {"-inf", false},     {"nan", false},
  };
  // These are the first and the last coordinate elements in written order, one a northing and the
  // other an easting.
  for (const char* tag : {"PHYSICALGRID_TOPLEFT_NORTHING", "PHYSICALGRID_BOTTOMRIGHT_EASTING"}) {
    for (const Case& c : cases) {
      const std::string element = std::string("<") + tag + ">" + c.text + "</" + tag + ">\r\n";
      DisplaySettings ds;
      ReadError e;
      EXPECT_EQ(ReadFrom("1.3", "<CELLSIZE>3</CELLSIZE>\r\n" + element, ds, 1, 1, &e), c.ok) << tag << " " << c.text;
      if (c.ok) {
        // What was read can be written again.
        TempDir dir;
        TagFile w;
        ASSERT_TRUE(w.Open(dir / "v.svw", "V", 'w'));
        EXPECT_TRUE(ds.WriteSettingsSection(w)) << c.text;
        EXPECT_TRUE(w.Close()) << c.text;
      } else {
        EXPECT_EQ(e.line, 4u);
        // The cause quotes the text as it stands in the file, so 1e999 is reported as 1e999 and
        // not as the number it was converted to.
        EXPECT_EQ(e.cause, std::string(tag) + " " + c.text + " is not a coordinate a view can store");
      }
    }
  }
}

TEST(DisplaySettings, StorableCoordinatesAreExactlyThoseWhoseTextFits) {
  // nextafter gives the largest double below 1e103, so the limit is tested on both sides with no
  // value in between.
  for (double v : {0.0, 1.0, -1.0, 6e6, 9.999e102, -9.999e102, std::nextafter(1e103, 0.0)}) {
    EXPECT_TRUE(IsStorableCoordinate(v)) << v;
    // Ties the accepted range to the tag file's own limit: if kMaxValue or the number of decimals
    // changes, this shows whether the coordinate limit still fits.
    EXPECT_LE(FormatReal(v).size(), TagFile::kMaxValue) << v;
  }
  // NaN compares false with every number, so a check that merely refused sizes of 1e103 and above
  // would let it through.
  for (double v : {1e103, -1e103, 1e104, std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()})
    EXPECT_FALSE(IsStorableCoordinate(v)) << v;
}

// The checks of the physical grid dialog (and of any other place that sets corners), in order.
TEST(PhysicalGridCheck, MessagesInOrder) {
  // Takes the easting first, so that the cases below read as x and y, and swaps the two into the
  // northing, easting order of PhysicalCorner.
  auto corner = [](double e, double n) { return PhysicalCorner{1, n, e}; };
  struct Case {
    PhysicalCorner tl, tr, bl, br;
    std::string_view message;
  };
  const PhysicalCorner tl = corner(1000, 2000), tr = corner(1020, 2000), bl = corner(1000, 1980),
                       br = corner(1020, 1980);
  // The first check that fails gives the message, and an empty message means that the grid is
  // accepted. Zero coordinates come before too large ones. A doubled top left corner gives a top
  // edge of 0 against a bottom edge of 20, which is also a mismatch, yet the zero edge is what is
  // reported. In the last case the left edge is 102.1 and the right one 100, so both pairs of
  // opposite edges are compared, not just top and bottom.
  const Case cases[] = {
      {tl, tr, bl, br, ""},  // an upright 20 m square
      {corner(0, 2000), tr, bl, br, kPhysicalGridZeroMessage},
      {tl, tr, bl, corner(1020, 0), kPhysicalGridZeroMessage},
      {corner(0, 1e104), tr, bl, br, kPhysicalGridZeroMessage},  // zero is reported first
      {corner(1e104, 2000), tr, bl, br, kPhysicalGridTooLargeMessage},
      {tl, tr, bl, corner(1020, -1e103), kPhysicalGridTooLargeMessage},
      {tl, corner(1e200, 1e200), bl, br, kPhysicalGridTooLargeMessage},
      {tl, tr, bl, corner(std::numeric_limits<double>::quiet_NaN(), 1980), kPhysicalGridTooLargeMessage},
      {tl, tl, bl, br, kPhysicalGridZeroEdgeMessage},
      {tl, tr, br, br, kPhysicalGridZeroEdgeMessage},
      // Opposite edges of 100 m and 101.9 m are accepted; 100 m and 102.1 m are refused.
      {corner(1000, 2000), corner(1100, 2000), corner(1000, 1900), corner(1101.9, 1900), ""},
      {corner(1000, 2000), corner(1100, 2000), corner(1000, 1900), corner(1102.1, 1900), kPhysicalGridBaselineMessage},
      {corner(1000, 2000), corner(1100, 2000), corner(1000, 1897.9), corner(1100, 1900), kPhysicalGridBaselineMessage},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckPhysicalGrid(c.tl, c.tr, c.bl, c.br), c.message)
        << c.tl.easting << "," << c.tl.northing << " " << c.br.easting << "," << c.br.northing;
}

}  // namespace
}  // namespace tervalon
