#include "core/model/display_settings.h"

#include <gtest/gtest.h>

#include "core/model/tag_file.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Reads the first DISPSETTINGS section of a hand-written file with the given VERSION.
bool ReadFrom(const std::string& version, const std::string& elements, DisplaySettings& ds, int gx = 160, int gy = 20) {
  TempDir dir;
  WriteBytes(dir / "v.svw",
             "<TERVALONMAINVIEW>\r\n<DISPSETTINGS>\r\n" + elements + "</DISPSETTINGS>\r\n</TERVALONMAINVIEW>\r\n");
  TagFile f;
  if (!f.Open(dir / "v.svw", "TERVALONMAINVIEW", 'r')) return false;
  std::string n, v;
  if (f.ReadTag(n, v) != TagKind::SectionOpen) return false;
  FileVersion ver;
  ParseVersion(version, ver, false);
  return ds.ReadSettingsSection(f, ver, gx, gy);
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

  ds.bands[3] = 77;
  ds.top_left = {1, 6000000.5, 400000.25};
  ds.palette = 5;
  DisplaySettings copy(ds);
  EXPECT_EQ(copy.palette, 5);
  EXPECT_EQ(copy.top_left, ds.top_left);
  EXPECT_EQ(copy.bands[3], 0);  // the band table is never copied
  DisplaySettings assigned;
  assigned.bands[3] = 9;
  assigned = ds;
  EXPECT_EQ(assigned.bands[3], 9);
  EXPECT_TRUE(assigned.SameFields(ds));
}

TEST(DisplaySettings, RoundTripKeepsEveryField) {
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
  ds.top_left = {1, 5712345.125, 451234.5};
  ds.top_right = {1, 5712345.0, 451334.75};
  ds.bottom_left = {0, -1.5, 2.25};
  ds.bottom_right = {1, 0.000001, 1e7};

  TempDir dir;
  for (const DisplaySettings& original : {DisplaySettings(), ds}) {
    TagFile w;
    ASSERT_TRUE(w.Open(dir / "v.svw", "TERVALONMAINVIEW", 'w'));
    ASSERT_TRUE(original.WriteSettingsSection(w));
    ASSERT_TRUE(w.Close());
    TagFile r;
    ASSERT_TRUE(r.Open(dir / "v.svw", "TERVALONMAINVIEW", 'r'));
    std::string n, v;
    ASSERT_EQ(r.ReadTag(n, v), TagKind::SectionOpen);
    DisplaySettings back;
    back.grid_x_width = 99;  // zero widths are replaced; a written 0 must read as the default size
    ASSERT_TRUE(back.ReadSettingsSection(r, kProgramVersion, 7, 8));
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
  for (const Case& c :
       {Case{"0.3", 3, 1, 2}, Case{"0.3", 5, 2, 1}, Case{"0.3", 2, 2, 1}, Case{"0.3", 0, 0, 1}, Case{"0.4", 2, 1, 1},
        Case{"0.4", 4, 3, 1}, Case{"1.0", 4, 3, 1}, Case{"1.0", 1, 1, 1}, Case{"1.1", 4, 4, 1}, Case{"1.3", 2, 2, 1}}) {
    DisplaySettings ds;
    ASSERT_TRUE(ReadFrom(c.version, "<OUTPUT>" + std::to_string(c.output) + "</OUTPUT>\r\n", ds));
    EXPECT_EQ(ds.palette, c.palette) << c.version << " " << c.output;
    EXPECT_EQ(ds.process, c.process) << c.version << " " << c.output;
  }
  DisplaySettings ds;
  ASSERT_TRUE(ReadFrom("0.3", "<OUTPUT>3</OUTPUT>\r\n<PROCESS>3</PROCESS>\r\n", ds));
  EXPECT_EQ(ds.process, 3);  // a later PROCESS wins
}

TEST(DisplaySettings, LegacyTagsAndZeroGridWidths) {
  DisplaySettings ds;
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
  ASSERT_TRUE(ReadFrom("0.5", "<SCALE>7</SCALE>\r\n<NONLINEARSEV>2</NONLINEARSEV>\r\n", later));
  EXPECT_EQ(later.legacy_scale, 0);
  EXPECT_EQ(later.nonlinear_severity, 2);
}

TEST(DisplaySettings, MalformedSectionsFail) {
  for (const std::string& body : {std::string("<CELLSIZE>3</CELLSIZE>\r\ntext\r\n"), std::string("<A>1</B>\r\n")}) {
    DisplaySettings ds;
    EXPECT_FALSE(ReadFrom("1.3", body, ds)) << body;
  }
  TempDir dir;
  WriteBytes(dir / "v.svw", "<V>\r\n<DISPSETTINGS>\r\n<OTHER>\r\n<CELLSIZE>3</CELLSIZE>\r\n</OTHER>\r\n</V>\r\n");
  TagFile f;
  ASSERT_TRUE(f.Open(dir / "v.svw", "V", 'r'));
  std::string n, v;
  f.ReadTag(n, v);
  DisplaySettings ds;
  EXPECT_FALSE(ds.ReadSettingsSection(f, kProgramVersion, 1, 1));  // the nested close ends it wrongly
}

}  // namespace
}  // namespace tervalon
