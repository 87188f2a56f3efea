// VRML export: the file's nodes in order, the walk from the "View From" corner, heights clipped
// and scaled (all at 0 when the range is empty), the dialog's initial values, and a file that a
// real VRML 2.0 reader (tovrmlx3d) converts without complaint.
#include "core/exports/vrml_export.h"

#include <gtest/gtest.h>

#include "core/display/view_doc_model.h"
#include "core/exports/export_document.h"
#include "display/view_test_project.h"
#include "exports/export_test_support.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::TempDir;

// low and high are in hundredths, like the readings. The folder lasts just for this call, so the
// text is returned and not the path.
std::string Export(DataGrid& g, const VrmlOptions& o, int32_t low, int32_t high) {
  TempDir dir;
  EXPECT_TRUE(WriteVrmlExport(g, o, low, high, dir.path() / "a.wrl"));
  return ReadBytes(dir.path() / "a.wrl");
}

// The text between "height [\n" and "]\n".
std::string Heights(const std::string& file) {
  // The opening marker is 11 characters long and the closing one 6. Requiring the closing marker
  // to end the file also catches trailing text, and "<malformed>" then shows up in the failed
  // comparison.
  const size_t start = file.find("\t\theight [\n");
  const size_t end = file.rfind("]\n}\n}\n");
  if (start == std::string::npos || end == std::string::npos || end + 6 != file.size()) return "<malformed>";
  return file.substr(start + 11, end - start - 11);
}

// Three columns by two rows: 1.00, 2.00 and an invalid cell above 4.00, 5.00 and a cell never set.
// Neither of the last column's cells is a reading, and both are expected as -2 in the heights.
DataGrid TwoByTwo() {
  DataGrid g;
  EXPECT_TRUE(g.Allocate(3, 2, 1, 1));
  g.SetValue(0, 0, 100, kCellValid);
  g.SetValue(1, 0, 200, kCellValid);
  g.SetValue(2, 0, 0, kCellInvalid);
  g.SetValue(0, 1, 400, kCellValid);
  g.SetValue(1, 1, 500, kCellValid);
  return g;
}

TEST(VrmlExport, NodesInOrder) {
  DataGrid g = TwoByTwo();
  // Spacings are reciprocals of the readings per metre: 2 gives 0.50 along x and 4 gives 0.25
  // along z. Ground colour 0 comes out as 1 0 0 and sky colour 5 as 1 0 1.
  VrmlOptions o = DefaultVrmlOptions(2, 4);
  o.max_elevation = 3;
  o.ground_colour = 0;
  o.sky_colour = 5;
  const std::string file = Export(g, o, 0, 500);
  EXPECT_EQ(file.rfind("#VRML V2.0 utf8\n\n", 0), 0u);
  const std::vector<std::string> in_order = {
      "WorldInfo {", "Background {\n\tskyColor [1 0 1, 0,0,0]\n\tskyAngle [3.14]\n}\n\n",
      "Viewpoint {\n\tdescription \"Entry Point\"\n\tposition 0 6.0 0\n\torientation 0 1 0 3.925\n}\n\n",
      "NavigationInfo {\n\ttype [\"FLY\" \"ANY\"]\n\tspeed 5.0\n}\n\n",
      "Shape {\n\tappearance Appearance {\n\t\tmaterial Material {\n\t\t\tdiffuseColor 1 0 0\n\t\t}\n\t}\n"
      "\tgeometry ElevationGrid {\n\t\txDimension 3\n\t\tzDimension 2\n\t\txSpacing 0.50\n\t\tzSpacing 0.25\n"
      "\t\theight [\n"};
  size_t at = 0;
  for (const std::string& part : in_order) {
    // Each search starts where the last match ended, so a node out of order is not found. Text
    // between the parts is allowed.
    const size_t found = file.find(part, at);
    ASSERT_NE(found, std::string::npos) << part;
    at = found + part.size();
  }
  // Scale 3 m over 5.00: a reading of 1.00 stands 0.60 high.
  EXPECT_EQ(Heights(file), "0.60, 1.20, -2, \n2.40, 3.00, -2, \n");
}

TEST(VrmlExport, ViewFromTurnsTheWalkAndExchangesTheDimensions) {
  struct Case {
    int from;
    const char* dims;
    const char* heights;
  };
  // From the top left and bottom right the walk follows the rows, forwards or backwards, and x
  // keeps 3 points. From the top right and bottom left it follows the columns, so the two
  // dimensions and spacings change places. From the bottom corners the lines break after a
  // different count than xDimension, which is harmless because VRML reads the heights as one list
  // and treats a line break as a space.
  for (const Case& k : {Case{kStartTopLeft, "xDimension 3\n\t\tzDimension 2\n\t\txSpacing 1.00\n\t\tzSpacing 0.50",
                             "1.00, 2.00, -2, \n4.00, 5.00, -2, \n"},
                        Case{kStartBottomRight, "xDimension 3\n\t\tzDimension 2\n\t\txSpacing 1.00\n\t\tzSpacing 0.50",
                             "-2, 5.00, \n4.00, -2, \n2.00, 1.00, \n"},
                        Case{kStartTopRight, "xDimension 2\n\t\tzDimension 3\n\t\txSpacing 0.50\n\t\tzSpacing 1.00",
                             "-2, -2, \n2.00, 5.00, \n1.00, 4.00, \n"},
                        Case{kStartBottomLeft, "xDimension 2\n\t\tzDimension 3\n\t\txSpacing 0.50\n\t\tzSpacing 1.00",
                             "4.00, 1.00, 5.00, \n2.00, -2, -2, \n"}}) {
    DataGrid g = TwoByTwo();
    VrmlOptions o = DefaultVrmlOptions(1, 2);
    // An elevation of 5 over a range of 5.00 makes the scale 1, so the heights equal the readings
    // and show the walk directly.
    o.max_elevation = 5;
    o.view_from = k.from;
    const std::string file = Export(g, o, 0, 500);
    EXPECT_NE(file.find(k.dims), std::string::npos) << k.from;
    EXPECT_EQ(Heights(file), k.heights) << k.from;
  }
}

TEST(VrmlExport, HeightsClippedToTheBoundsAndFlatWhenTheyAreEqual) {
  // The height is the clipped reading times elevation / range, not measured from low: 1.00 x 2 /
  // 2.00 = 1.0. The low bound therefore does not sit at height 0, and the high bound can stand
  // above the elevation, as 3.0 does below.
  EXPECT_DOUBLE_EQ(VrmlHeight(50, 100, 300, 2), 1.0) << "below low gives low";
  EXPECT_DOUBLE_EQ(VrmlHeight(900, 100, 300, 2), 3.0) << "above high gives high";
  EXPECT_DOUBLE_EQ(VrmlHeight(200, 100, 300, 2), 2.0);
  EXPECT_DOUBLE_EQ(VrmlHeight(-200, -300, 100, 4), -2.0);
  // Equal bounds would make the scale a division by zero.
  EXPECT_DOUBLE_EQ(VrmlHeight(700, 700, 700, 5), 0.0) << "no range: flat";
  DataGrid g;
  ASSERT_TRUE(g.Allocate(2, 1));
  g.SetValue(0, 0, 700, kCellValid);
  g.SetValue(1, 0, 700, kCellValid);
  VrmlOptions o = DefaultVrmlOptions(1, 1);
  o.max_elevation = 5;
  EXPECT_EQ(Heights(Export(g, o, 700, 700)), "0.00, 0.00, \n");
}

TEST(VrmlExport, InitialOptionsAndTheirChecks) {
  // Zero readings per metre become 1, as the spacing is the reciprocal of that number.
  VrmlOptions o = DefaultVrmlOptions(0, 0);
  EXPECT_EQ(o.x_per_metre, 1);
  EXPECT_EQ(o.y_per_metre, 1);
  EXPECT_EQ(o.max_elevation, 0);
  EXPECT_EQ(o.ground_colour, 2);
  EXPECT_EQ(o.sky_colour, 4);
  EXPECT_FALSE(o.use_clipping);
  EXPECT_FALSE(o.view_on_save);
  EXPECT_EQ(o.view_from, kStartTopLeft);
  o = DefaultVrmlOptions(8, 25);
  EXPECT_EQ(o.max_elevation, 2);
  EXPECT_EQ(CheckVrmlOptions(o), "");
  // The unary plus turns each lambda into a plain function pointer. The braced list needs one
  // common type, and every lambda has its own.
  for (auto spoil : {+[](VrmlOptions& v) { v.x_per_metre = 0; }, +[](VrmlOptions& v) { v.max_elevation = -1; },
                     +[](VrmlOptions& v) { v.sky_colour = 6; }, +[](VrmlOptions& v) { v.view_from = 4; }}) {
    // A fresh copy for each round, so that a refusal is due to this one spoilt field and not to an
    // earlier one.
    VrmlOptions bad = o;
    spoil(bad);
    EXPECT_NE(CheckVrmlOptions(bad), "");
  }
}

TEST(VrmlExport, NumbersIgnoreTheUsersLocale) {
  test::ScopedLocale german("de_DE.UTF-8");
  if (!german.HasDecimalComma()) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  DataGrid g = TwoByTwo();
  VrmlOptions o = DefaultVrmlOptions(1, 2);
  o.max_elevation = 3;
  const std::string file = Export(g, o, 0, 500);
  EXPECT_NE(file.find("zSpacing 0.50\n"), std::string::npos);
  // Same scale as in NodesInOrder, 3 m over 5.00, hence the same text; a decimal comma would also
  // clash with the commas between heights.
  EXPECT_EQ(Heights(file), "0.60, 1.20, -2, \n2.40, 3.00, -2, \n");
}

// Through the procedure: the initial values of an open view, its display bounds with clipping,
// the data's own range without clipping or without an open view, and View On Save.
TEST(VrmlExport, FromAMainViewThroughTheProcedure) {
  TempDir dir;
  test::ViewTestProject p{dir.path()};
  p.AddGrid("G", test::GridOf(1, 3, 2, 4, 2));
  DataGrid open = test::ViewTestProject::MakeGrid(test::GridOf(1, 3, 2, 4, 2));
  // The adjusted values differ from the surveyed 4 and 2, so the options shown reveal whether they
  // came from the open view or from the file.
  open.read_per_h_unit_adj = 20;
  open.read_per_v_unit_adj = 10;
  // A main view document listed in the project: its file holds a copy of the grid.
  const auto view_path = p.project.DocumentPath("V", kMainView);
  {
    MainViewFile v;
    v.name = "V";
    v.grid.CopyFrom(open);
    ASSERT_TRUE(v.Write(view_path, "G"));
    p.project.AddFileToProject(view_path);
  }
  RecordingPrompter prompter;
  test::ScriptedChoices choices;
  choices.path = dir.path() / "v.wrl";
  // The callback below captures this by reference, so changing it between exports changes the next
  // answer.
  bool clip = true;
  // Stands in for the dialog: it edits the offered options and accepts them by returning true. The
  // values offered are kept in shown_vrml, which is why 2 is expected there although 1 is set
  // here.
  choices.vrml = [&](VrmlOptions& o) {
    o.use_clipping = clip;
    o.view_on_save = true;
    o.max_elevation = 1;
    return true;
  };
  const auto finder = [&](const DocList&, ExportSource& s) {
    // The last two arguments are the display bounds, 100.00 and 100.02, far narrower than the
    // data, so clipping shows clearly.
    UseOpenGrid(s, open, DataOrder{}, true, 10000, 10002);
    return true;
  };
  ASSERT_EQ(ExportDocument(p.project, "V", ExportKind::kVrml, choices, prompter, finder).outcome,
            ExportOutcome::kExported);
  ASSERT_TRUE(choices.shown_vrml);
  EXPECT_EQ(choices.shown_vrml->x_per_metre, 20) << "the view's adjusted readings per unit";
  EXPECT_EQ(choices.shown_vrml->y_per_metre, 10);
  EXPECT_EQ(choices.shown_vrml->max_elevation, 2);
  EXPECT_EQ(choices.request.filters[0].first, "VRML Files (*.wrl)");
  EXPECT_EQ(choices.viewed, std::vector<std::filesystem::path>{choices.path});
  // Readings 100.00 .. 101.02 clipped to 100.00 .. 100.02 and scaled by 1 m / 0.02.
  EXPECT_EQ(Heights(ReadBytes(choices.path)), "5000.00, 5000.50, 5001.00, \n5001.00, 5001.00, 5001.00, \n");

  clip = false;  // the data's own range, 100.00 .. 101.02
  ASSERT_EQ(ExportDocument(p.project, "V", ExportKind::kVrml, choices, prompter, finder).outcome,
            ExportOutcome::kExported);
  // The range is now 1.02, so the first reading stands at 100.00 / 1.02 = 98.04.
  EXPECT_EQ(Heights(ReadBytes(choices.path)).substr(0, 8), "98.04, 9");

  clip = true;  // no open view: no display bounds to clip to, the data's own range again
  // No finder is passed, so the view is read from its file. Clipping is still requested, but the
  // result must match the unclipped one.
  ASSERT_EQ(ExportDocument(p.project, "V", ExportKind::kVrml, choices, prompter).outcome, ExportOutcome::kExported);
  ASSERT_TRUE(choices.shown_vrml);
  EXPECT_EQ(choices.shown_vrml->x_per_metre, 4) << "the surveyed readings per unit of the file";
  EXPECT_EQ(Heights(ReadBytes(choices.path)).substr(0, 8), "98.04, 9");
}

// Debian's view3dscene converter reads VRML 2.0 and warns on anything it cannot parse.
TEST(VrmlExport, ConvertsInARealVrmlReader) {
  if (test::RunTool("tovrmlx3d --version") != 0) GTEST_SKIP() << "tovrmlx3d is not installed";
  TempDir dir;
  DataGrid g = test::ViewTestProject::MakeGrid(test::GridOf(1, 7, 5, 2, 1));
  // An invalid and an empty cell are included so that the reader also meets the -2 entries.
  g.SetValue(3, 2, 0, kCellInvalid);
  g.SetValue(4, 4, 0, kCellEmpty);
  for (int from = 0; from < 4; ++from) {
    VrmlOptions o = DefaultVrmlOptions(2, 1);
    o.max_elevation = 4;
    o.view_from = from;
    const auto path = dir.path() / ("a" + std::to_string(from) + ".wrl");
    // The bounds are the full range of this 7 x 5 grid: the last cell is 10000 + 4 x 100 + 6 =
    // 10406.
    ASSERT_TRUE(WriteVrmlExport(g, o, 10000, 10406, path));
    std::string log;
    // The converted scene goes to the .out file. A zero exit status is not enough, so the log is
    // searched for complaints as well.
    EXPECT_EQ(test::RunTool("tovrmlx3d '" + path.string() + "' > '" + path.string() + ".out'", &log), 0) << log;
    EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    const std::string converted = ReadBytes(path.string() + ".out");
    EXPECT_NE(converted.find("ElevationGrid"), std::string::npos);
    // Corners 0 and 3 walk along the rows, so x has the grid's width of 7. Corners 1 and 2 walk
    // along the columns and give 5.
    EXPECT_NE(converted.find(from == 0 || from == 3 ? "xDimension 7" : "xDimension 5"), std::string::npos)
        << converted.substr(0, 2000);
  }
}

}  // namespace
}  // namespace tervalon
