// "View Grid Settings" and "Image Properties" driven through their fields: what they show on
// opening, what they enable, every refusal word for word (the dialog stays open and the working
// settings unchanged), and what OK stores.
#include "gui/display/view_grid_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "core/model/data_grid.h"
#include "core/model/display_settings.h"
#include "core/platform/prompter.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {
namespace {

// Drives both settings dialogs without running them modally: each test builds a dialog on its own
// settings object, types into the fields, clicks OK and then compares the dialog's result with
// that object. The dialogs write to the object passed in, so a test that needs the old values
// copies them first. Messages go to the fixture's recording prompter, which serves as the
// application's prompter for the length of a test and is how refusals are read back.
class ViewGridDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { SetAppPrompter(&prompter); }
  // The application's prompter is a pointer to a fixture member, so it must be cleared before the
  // fixture is destroyed.
  void TearDown() override { SetAppPrompter(nullptr); }
  std::vector<std::string> Messages() const { return prompter.Texts(); }
  // Needs a dialog that has a button box with that standard button, as neither lookup is checked
  // for null. A disabled button ignores the click.
  static void Press(QDialog& d, QDialogButtonBox::StandardButton which) {
    d.findChild<QDialogButtonBox*>()->button(which)->click();
  }
  // Sends real key events, so a field must be enabled to take the text. Clearing it first makes
  // the text replace the old value; an empty text leaves the field blank.
  static void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    field->del();
    QTest::keyClicks(field, text);
  }
  // Types eight coordinates TL E, TL N, TR E, TR N, BL E, BL N, BR E, BR N.
  static void TypeCorners(CViewGridDlg& d, const std::vector<QString>& texts) {
    for (int k = 0; k < 8; ++k) Type(d.CornerField(k), texts[static_cast<size_t>(k)]);
  }
  RecordingPrompter prompter;
};

// Each corner is given as valid flag, northing, easting, while the dialog's fields run easting
// first: the 1020.5 of the top right corner appears in field 2 and its 2000 in field 3.
DisplaySettings WithCorners() {
  DisplaySettings s;
  s.physical_grid_active = 1;
  s.top_left = {1, 2000, 1000};
  s.top_right = {1, 2000, 1020.5};
  s.bottom_left = {1, 1980, 1000};
  s.bottom_right = {0, 1980, 1020.5};  // not valid: shown empty
  return s;
}

TEST_F(ViewGridDlgTest, OpeningShowsTheSettingsAndEnablesByTheCheckBoxes) {
  DisplaySettings s = WithCorners();
  s.grid_x_width = 0;  // a size of 0: both sizes start as the default square
  s.grid_y_width = 7;
  s.grid_x_offset = 3;
  // The last two arguments are the default square. Because the X size is 0, the stored Y size of 7
  // is dropped too, and the size fields show 20 and 40.
  CViewGridDlg d(s, 20, 40);
  EXPECT_EQ(d.windowTitle(), "View Grid Settings");
  EXPECT_FALSE(d.GridEnabled()->isChecked());
  EXPECT_EQ(d.GridField(0)->text(), "3");
  EXPECT_EQ(d.GridField(2)->text(), "20");
  EXPECT_EQ(d.GridField(3)->text(), "40");
  EXPECT_FALSE(d.GridField(0)->isEnabled());
  EXPECT_TRUE(d.PhysicalEnabled()->isChecked());
  EXPECT_EQ(d.CornerField(0)->text(), "1000");
  EXPECT_EQ(d.CornerField(2)->text(), "1020.5");
  EXPECT_EQ(d.CornerField(6)->text(), "");
  EXPECT_TRUE(d.CornerField(0)->isEnabled());
  d.GridEnabled()->click();
  EXPECT_TRUE(d.GridField(0)->isEnabled());
  d.PhysicalEnabled()->click();
  EXPECT_FALSE(d.CornerField(0)->isEnabled());
}

TEST_F(ViewGridDlgTest, RefusalsKeepTheDialogOpenAndTheSettings) {
  // An empty list leaves that half of the dialog untouched. In the last case the top edge is 100 m
  // and the bottom one 1102.1 - 1000 = 102.1 m; a difference of 2.1 m is refused, whereas the OK
  // test below has 1.9 m accepted.
  const struct {
    const char* what;
    std::vector<QString> grid;     // offset X, offset Y, size X, size Y
    std::vector<QString> corners;  // eight, TL E first
    const char* message;
  } cases[] = {
      {"negative offset", {"-1", "0", "20", "20"}, {}, "Invalid grid settings"},
      {"zero size", {"0", "0", "0", "20"}, {}, "Invalid grid settings"},
      {"a zero coordinate",
       {},
       {"1000", "2000", "1020", "2000", "1000", "1980", "1020", "0"},
       "All physical grid coordinates must be non-zero"},
      {"text that is no number",
       {},
       {"1000", "2000", "1020", "2000", "1000", "1980", "1020", "north"},
       "All physical grid coordinates must be non-zero"},
      {"zero-length edge",
       {},
       {"1000", "2000", "1000", "2000", "1000", "1980", "1020", "1980"},
       "Error: Zero length for grid edge"},
      {"edges of 100 and 102.1 m",
       {},
       {"1000", "2100", "1100", "2100", "1000", "2000", "1102.1", "2000"},
       "Error: Physical grid baseline lengths do not match"},
  };
  for (const auto& c : cases) {
    DisplaySettings s = WithCorners();
    const DisplaySettings before = s;
    CViewGridDlg d(s, 20, 20);
    if (!c.grid.empty()) {
      // The offset and size fields are disabled until the box is checked and would not take the
      // typed keys.
      d.GridEnabled()->setChecked(true);
      for (int k = 0; k < 4; ++k) Type(d.GridField(k), c.grid[static_cast<size_t>(k)]);
    }
    if (!c.corners.empty()) TypeCorners(d, c.corners);
    prompter.Clear();
    // A dialog that was never shown is not visible, so the check after OK would fail without this.
    d.show();
    Press(d, QDialogButtonBox::Ok);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_TRUE(d.isVisible()) << c.what;
    // 0 is also the result of a cancelled dialog, so only together with the visibility check does
    // it show that the dialog is still open.
    EXPECT_EQ(d.result(), 0) << c.what;
    EXPECT_TRUE(s.SameFields(before)) << c.what;
  }
}

TEST_F(ViewGridDlgTest, OkStoresTheGridAndCorners) {
  DisplaySettings s = WithCorners();
  CViewGridDlg d(s, 20, 20);
  d.GridEnabled()->setChecked(true);
  Type(d.GridField(0), "25");  // an offset of 25 in squares of 20 is stored as 5
  Type(d.GridField(1), "0");
  Type(d.GridField(2), "20");
  Type(d.GridField(3), "10");
  // Edges of 100 m and 101.9 m are accepted.
  TypeCorners(d, {"1000", "2100", "1100", "2100", "1000", "2000", "1101.9", "2000"});
  Press(d, QDialogButtonBox::Ok);
  EXPECT_TRUE(prompter.Entries().empty());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(s.grid_active, 1);
  EXPECT_EQ(s.grid_x_offset, 5);
  EXPECT_EQ(s.grid_x_width, 20);
  EXPECT_EQ(s.grid_y_width, 10);
  EXPECT_EQ(s.physical_grid_active, 1);
  // This corner started as not valid; typing its coordinates makes it valid.
  EXPECT_EQ(s.bottom_right.valid, 1);
  EXPECT_DOUBLE_EQ(s.bottom_right.easting, 1101.9);
  EXPECT_DOUBLE_EQ(s.top_right.northing, 2100);
}

TEST_F(ViewGridDlgTest, DisablingThePhysicalGridErasesTheCoordinates) {
  DisplaySettings s = WithCorners();
  CViewGridDlg d(s, 20, 20);
  d.PhysicalEnabled()->setChecked(false);
  Press(d, QDialogButtonBox::Ok);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(s.physical_grid_active, 0);
  // Three of the corners start valid with non-zero coordinates, so the zeros here come from OK
  // clearing the numbers as well as the flags.
  for (const PhysicalCorner* c : {&s.top_left, &s.top_right, &s.bottom_left, &s.bottom_right}) {
    EXPECT_EQ(c->valid, 0);
    EXPECT_EQ(c->easting, 0.0);
    EXPECT_EQ(c->northing, 0.0);
  }
}

TEST_F(ViewGridDlgTest, ImagePropertiesRefusesAndStores) {
  DataGrid g;
  ASSERT_TRUE(g.Allocate(4, 4, 2, 1));
  DisplaySettings s;
  s.north_degrees = 15;
  // Both ends of the angle's range are tried, 360 and -1, and text that is no number gets the same
  // message. The last two rows have a good angle, so the refusal comes from the readings.
  const struct {
    const char* north;
    const char* current_x;
    const char* message;
  } refused[] = {{"360", "2", "Invalid north angle"},
                 {"-1", "2", "Invalid north angle"},
                 {"east", "2", "Invalid north angle"},
                 {"90", "3", "Invalid number of readings per metre"},
                 {"90", "64", "Invalid number of readings per metre"}};
  for (const auto& c : refused) {
    // Every case opens a new dialog on the same settings and grid, so the 15 and 2 it shows also
    // confirm that the refusal before it stored nothing.
    CViewPropDlg d(s, g);
    EXPECT_EQ(d.North()->text(), "15");
    EXPECT_EQ(d.ScaleField(0)->text(), "2");
    EXPECT_TRUE(d.ScaleField(0)->isReadOnly());
    Type(d.North(), c.north);
    Type(d.ScaleField(2), c.current_x);
    prompter.Clear();
    d.show();
    Press(d, QDialogButtonBox::Ok);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.north << " " << c.current_x;
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(s.north_degrees, 15);
    EXPECT_EQ(g.read_per_h_unit_adj, 2);
  }
  // The same settings and grid are used after five refusals, so the values found below come from
  // this OK alone.
  CViewPropDlg d(s, g);
  Type(d.North(), "90");
  Type(d.ScaleField(2), "4");
  // Fields 2 and 3 are the adjusted readings across and down; field 0 shows the across value and
  // is read-only.
  Type(d.ScaleField(3), "2");
  prompter.Clear();
  Press(d, QDialogButtonBox::Ok);
  EXPECT_TRUE(prompter.Entries().empty());
  EXPECT_EQ(s.north_degrees, 90);
  EXPECT_EQ(g.read_per_h_unit_adj, 4);
  EXPECT_EQ(g.read_per_v_unit_adj, 2);
  EXPECT_EQ(g.read_per_h_unit, 2);  // the surveyed values stay
}

}  // namespace
}  // namespace tervalon::gui
