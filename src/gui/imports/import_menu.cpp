/*
 * Builds the sub-menu by walking the importer table and giving each importer an action that runs
 * it, rebuilds the tree and selects the first document made. The actions are returned in menu
 * order, so the caller can handle them as one list.
 */
#include "gui/imports/import_menu.h"

#include <QAction>
#include <QMenu>

#include "core/imports/importer.h"
#include "gui/app/main_frame.h"
#include "gui/app/project_bar.h"
#include "gui/gpr/segy_import_cmd.h"
#include "gui/imports/import_runner.h"
#include "gui/model/doc_context.h"

namespace tervalon::gui {

QList<QAction*> AddImportMenu(QMenu* file, CMainFrame& frame) {
  QMenu* menu = file->addMenu("Import From File");
  menu->setObjectName("ImportFromFile");
  QList<QAction*> entries;
  for (const ImporterInfo* importer : ImporterTable()) {
    // SEG-Y profiles become B-scan documents, not grids: their entry is not one of the table's.
    if (importer->cli_name == "esri") {
      QAction* segy = MakeSegyImportAction(frame);
      menu->addAction(segy);
      entries << segy;
    }
    auto* action = new QAction(QString::fromUtf8(importer->menu_text.data(), importer->menu_text.size()), &frame);
    // The frame is captured by reference, which holds because it is also the connection's context
    // and the action's parent. The importer is captured as a pointer, so the table's records must
    // last as long as the menu.
    QObject::connect(action, &QAction::triggered, &frame, [&frame, importer] {
      DocContext& context = frame.Context();
      const std::vector<std::string> made =
          RunImport(&frame, *importer, frame.Project(), context.AppOptions(), context.Prompt());
      frame.RebuildTree();
      if (!made.empty()) frame.ProjectBar()->SelectByText(QString::fromStdString(made.front()));
    });
    menu->addAction(action);
    entries << action;
  }
  return entries;
}

}  // namespace tervalon::gui
