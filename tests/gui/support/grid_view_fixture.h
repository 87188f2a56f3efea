#pragma once
// A running program with a project "Site" holding one grid "S" and a main view made from it, for
// tests that work a view window.

#include <functional>

#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/project_file.h"
#include "gui/app/child_frame.h"
#include "gui/app/doc_template.h"
#include "gui/display/main_view_doc.h"
#include "gui/display/view_view.h"
#include "support/gui_fixture.h"

namespace tervalon::gui::test {

class GridViewTest : public GuiTest {
 protected:
  // The grid is `w` x `h` cells at `rx` x `ry` readings per metre, cell (x, y) holding value(x, y);
  // its view is at magnification `cell` with display grid squares of 20 x 20 (not shown), no
  // information block, unmodified, in a window of `window` pixels.
  void MakeGridView(int w, int h, int rx, int ry, int cell, const std::function<int32_t(int x, int y)>& value,
                    QSize window) {
    ProjectFile maker(prompter);
    OptionsBlock options;
    options.default_display.cell_size = cell;
    ASSERT_TRUE(maker.NewProject("Site", kProgramVersion, options, DataDir()));
    GeoDataFile f;
    f.name = "S";
    f.grid.Allocate(w, h, rx, ry);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f.grid.SetValue(x, y, value(x, y), kCellValid);
    ASSERT_TRUE(f.Write(maker.Path().parent_path() / "S.srd", ""));
    Start({QString::fromStdString(maker.Path().string())});
    OnNextDialog([](QDialog* dlg) { dlg->accept(); });  // "New File"
    app->TemplateOf(kMainView)->NewDocument(Frame(), "S");
    ASSERT_EQ(app->TemplateOf(kMainView)->Documents().size(), 1u);
    doc = static_cast<CMainViewDoc*>(app->TemplateOf(kMainView)->Documents().back().get());
    view = qobject_cast<CMainViewView*>(doc->Frame()->View());
    ASSERT_NE(view, nullptr);
    doc->Settings().grid_x_width = 20;
    doc->Settings().grid_y_width = 20;
    doc->Settings().grid_active = 0;
    doc->Settings().info_on_screen = 0;
    doc->SetModifiedFlag(false);
    emit doc->ContentChanged();
    doc->Frame()->resize(window);
    QCoreApplication::processEvents();
  }

  CMainViewDoc* doc = nullptr;
  CMainViewView* view = nullptr;
};

}  // namespace tervalon::gui::test
