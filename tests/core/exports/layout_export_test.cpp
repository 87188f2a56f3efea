// The map layout table: boxes as wide as the longest name, names padded, separators of at most 30
// dashes, and "Export Map As Text File" from an open map or the map's file.
#include "core/exports/map_layout_export.h"

#include <gtest/gtest.h>

#include "core/exports/export_document.h"
#include "core/model/map_grid.h"
#include "display/view_test_project.h"
#include "exports/export_test_support.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::TempDir;

TEST(MapLayoutExport, BoxesAsWideAsTheLongestName) {
  const MapGrid map = test::MakeMap(2, 2, {{0, 0, "Mag01"}, {1, 0, "Mag2"}, {1, 1, "Res_10"}});
  EXPECT_EQ(MapLayoutText(map),
            "+-----------+-----------+\n"
            "| Mag01     | Mag2      |\n"
            "+-----------+-----------+\n"
            "| - Empty - | Res_10    |\n"
            "+-----------+-----------+\n");
}

TEST(MapLayoutExport, SeparatorsStopAtThirtyDashes) {
  const std::string long_name(40, 'a');
  const MapGrid map = test::MakeMap(1, 1, {{0, 0, long_name}});
  EXPECT_EQ(MapLayoutText(map),
            "+" + std::string(30, '-') + "+\n| " + long_name + " |\n+" + std::string(30, '-') + "+\n");
}

TEST(MapLayoutExport, FromTheOpenMapOrTheFile) {
  TempDir dir;
  test::ViewTestProject p{dir.path()};
  p.AddMap("M", test::MakeMap(1, 1, {{0, 0, "G1"}}));
  RecordingPrompter prompter;
  test::ScriptedChoices choices;
  choices.path = dir.path() / "m.txt";
  ASSERT_EQ(ExportMapText(p.project, "M", choices, prompter).outcome, ExportOutcome::kExported);
  EXPECT_EQ(ReadBytes(choices.path), "+----+\n| G1 |\n+----+\n");
  ASSERT_EQ(choices.request.filters.size(), 1u);
  EXPECT_EQ(choices.request.filters[0], (std::pair<std::string, std::string>{"Text Files (*.txt)", "*.txt"}));
  EXPECT_EQ(choices.request.proposed, p.Dir() / "M.txt");
  EXPECT_EQ(prompter.Texts(), std::vector<std::string>{choices.path.string()});

  const MapGrid open = test::MakeMap(2, 1, {{0, 0, "New"}});
  ASSERT_EQ(ExportMapText(p.project, "M", choices, prompter, [&](std::string_view) { return &open; }).outcome,
            ExportOutcome::kExported);
  EXPECT_EQ(ReadBytes(choices.path).substr(0, 29), "+-----------+-----------+\n| N");

  // A map whose file is gone and that is not open: nothing is written.
  std::filesystem::remove(choices.path);
  std::filesystem::remove(p.project.FindEntry("M")->path);
  EXPECT_NE(ExportMapText(p.project, "M", choices, prompter).outcome, ExportOutcome::kExported);
  EXPECT_FALSE(std::filesystem::exists(choices.path));
}

}  // namespace
}  // namespace tervalon
