// "Apply Filter History From..." on the demonstration survey: the other main views are listed with
// their histories; applying one gives the view that history with one undo step per filter and the
// readings the recipe gives in the core; a history with a line that cannot be repeated, or a
// filter the view refuses, shows the message and changes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

#include "core/demo/demo_survey.h"
#include "core/display/main_view_model.h"
#include "core/filters/filter_progress.h"
#include "core/filters/recipe.h"
#include "core/model/project_file.h"
#include "gui/app/main_frame.h"
#include "gui/display/main_view_doc.h"
#include "gui/filters/apply_history.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

using test::GuiTest;
using test::OnNext;

class ApplyHistoryTest : public GuiTest {
 protected:
  void SetUp() override {
    RecordingPrompter quiet;
    std::string error;
    ASSERT_TRUE(WriteDemoSurvey(DataDir(), "Demo", quiet, error)) << error;
  }
  std::filesystem::path Demo() const { return DataDir() / "Demo"; }
  // Gives the saved MagMapView these history lines (the filters run for real where they can).
  void SourceWith(const std::vector<std::string>& lines) {
    RecordingPrompter quiet;
    ProjectFile project(quiet);
    MainViewModel source;
    ASSERT_EQ(source.Open(project, Demo() / "MagMapView.svw"), MainViewReadResult::Ok);
    Recipe recipe;
    RecipeError error;
    std::string message;
    if (!ParseRecipe(lines, recipe, error) || !ApplyRecipe(source, recipe, {-3000, 3000}, message)) {
      // Lines no filter could have written here: the history alone.
      ASSERT_EQ(source.Open(project, Demo() / "MagMapView.svw"), MainViewReadResult::Ok);
      for (const std::string& l : lines) source.History().AddLine(l, false);
    }
    ASSERT_EQ(source.History().Lines(), lines);
    ASSERT_TRUE(source.Save(Demo() / "MagMapView.svw"));
  }
  void OpenTarget() {
    Start({QString::fromStdString((Demo() / "Demo.spr").string())});
    Frame().OpenItem("ResMapView");
    doc = qobject_cast<CMainViewDoc*>(Frame().ActiveDocument());
    ASSERT_NE(doc, nullptr);
    before.CopyFrom(doc->Grid());
  }
  // Triggers the command, choosing MagMapView, and gives what the dialog showed.
  QString Apply() {
    QString shown;
    OnNext<CApplyHistoryDlg>([&shown](CApplyHistoryDlg* d) {
      const auto found = d->Views()->findItems("MagMapView", Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1);
      d->Views()->setCurrentItem(found.front());
      shown = d->RecipeText()->toPlainText();
      d->accept();
    });
    QAction* a = Frame().Action("Apply Filter History From...");
    EXPECT_NE(a, nullptr);
    if (!a) return shown;
    Frame().UpdateCommands();
    EXPECT_TRUE(a->isEnabled());
    a->trigger();
    return shown;
  }
  bool Unchanged() const {
    return doc->History().Empty() && !doc->Undo().CanUndo() && !doc->IsModified() &&
           std::equal(before.Cells().begin(), before.Cells().end(), doc->Grid().Cells().begin(),
                      [](const DataPoint& a, const DataPoint& b) { return a.value == b.value && a.state == b.state; });
  }

  CMainViewDoc* doc = nullptr;
  DataGrid before;
};

const std::vector<std::string> kRecipe = {"Despike:  Threshold=3.0  Action=Light", "Remove Geology:  Sample Radius=2",
                                          "Destripe: Horizontal Affecting: Everything  Method: Zero Mean Line"};

TEST_F(ApplyHistoryTest, TheChosenViewsHistoryIsAppliedOneUndoStepPerFilter) {
  SourceWith(kRecipe);
  OpenTarget();
  const QString shown = Apply();
  EXPECT_EQ(shown.toStdString(), kRecipe[0] + "\n" + kRecipe[1] + "\n" + kRecipe[2] + "\n");
  EXPECT_EQ(doc->History().Lines(), kRecipe);
  EXPECT_TRUE(doc->IsModified());

  // The readings the recipe gives on the saved view in the core.
  RecordingPrompter quiet;
  ProjectFile project(quiet);
  MainViewModel expected;
  ASSERT_EQ(expected.Open(project, Demo() / "ResMapView.svw"), MainViewReadResult::Ok);
  Recipe recipe;
  RecipeError error;
  std::string message;
  ASSERT_TRUE(ParseRecipe(kRecipe, recipe, error));
  ASSERT_TRUE(ApplyRecipe(expected, recipe, {-3000, 3000}, message)) << message;
  EXPECT_TRUE(
      std::equal(expected.Grid().Cells().begin(), expected.Grid().Cells().end(), doc->Grid().Cells().begin(),
                 [](const DataPoint& a, const DataPoint& b) { return a.value == b.value && a.state == b.state; }));

  for (size_t undone = 1; undone <= kRecipe.size(); ++undone) {
    ASSERT_TRUE(Frame().Action("Undo")->isEnabled());
    Frame().Action("Undo")->trigger();
    EXPECT_EQ(doc->History().Size(), kRecipe.size() - undone);
  }
  EXPECT_FALSE(Frame().Action("Undo")->isEnabled());
  EXPECT_TRUE(
      std::equal(before.Cells().begin(), before.Cells().end(), doc->Grid().Cells().begin(),
                 [](const DataPoint& a, const DataPoint& b) { return a.value == b.value && a.state == b.state; }));
}

TEST_F(ApplyHistoryTest, ALineThatCannotBeRepeatedIsShownAndNothingChanges) {
  SourceWith({kRecipe[0], "Manual Destriping", kRecipe[1]});
  OpenTarget();
  prompter.Expect(
      "Filter history line 2 cannot be replayed: \"Manual Destriping\": manual destripe clicks: the line does not "
      "record which cells were clicked or how often, so the clicks cannot be repeated");
  Apply();
  EXPECT_TRUE(Unchanged());
}

TEST_F(ApplyHistoryTest, AFilterTheViewRefusesHalfWayChangesNothing) {
  SourceWith({kRecipe[0], "Interpolate", "Interpolate", "Interpolate"});
  OpenTarget();
  prompter.Expect("filter history line 4 \"Interpolate\": Cannot Interpolate Further");
  Apply();
  EXPECT_TRUE(Unchanged());
}

TEST_F(ApplyHistoryTest, TheListHoldsTheOtherMainViewsOnly) {
  Start({QString::fromStdString((Demo() / "Demo.spr").string())});
  Frame().OpenItem("ResMapView");
  auto* d = qobject_cast<CMainViewDoc*>(Frame().ActiveDocument());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(RecipeSources(d->Project(), "ResMapView"), std::vector<std::string>{"MagMapView"});
}

}  // namespace
}  // namespace tervalon::gui
