// A document file that cannot be read shows its type's message with the file and the cause as
// the detail, and opens nothing.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <filesystem>

#include "core/model/project_file.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;

class OpenDetailTest : public GuiTest {};

TEST_F(OpenDetailTest, DamagedDocumentsNameTheirFileAndWhy) {
  ProjectFile maker(prompter);
  OptionsBlock options;
  ASSERT_TRUE(maker.NewProject("Site", kProgramVersion, options, DataDir()));
  const fs::path dir = maker.Path().parent_path();
  const fs::path hostile = fs::path(TERVALON_TEST_DATA) / "hostile" / "gui";
  const struct {
    const char* file;
    const char* message;
    const char* detail;  // what the detail holds: the file, and the line where there is one
  } cases[] = {
      {"cut_grid.srd", "Error reading Geophysics data File", "cut_grid.srd: line "},
      {"other_section.smp", "Error reading Map File", "other_section.smp: line 5: "},
      {"map_root.svw", "Error Opening Geophysics Data File", "map_root.svw"},
  };
  for (const auto& c : cases) fs::copy_file(hostile / c.file, dir / c.file);
  Start({QString::fromStdString(maker.Path().string())});
  for (const auto& c : cases) {
    prompter.ExpectDetail(c.message, c.detail);
    EXPECT_EQ(app->OpenByExtension(dir / c.file), nullptr) << c.file;
  }
  EXPECT_TRUE(Frame().MdiArea()->subWindowList().isEmpty());
  EXPECT_TRUE(app->OpenDocuments().empty());
}

}  // namespace
}  // namespace tervalon::gui
