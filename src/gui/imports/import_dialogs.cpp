#include "gui/imports/import_dialogs.h"

#include "gui/imports/easy_xyz_dlg.h"
#include "gui/imports/epe_import_dlg.h"
#include "gui/imports/frobisher_dlg.h"
#include "gui/imports/traverse_import_dlg.h"

namespace tervalon::gui {

namespace {

struct ImportDialogRow {
  std::string_view cli_name;
  ImportDialogFn run;
};

// One row per format that asks before reading, by the importer's command-line name.
constexpr ImportDialogRow kImportDialogs[] = {
    {"epe", &RunEpeImportDialog},
    {"xyz", &RunEasyXyzDialog},
    {"frobisher", &RunFrobisherDialogs},
    {"traverse", &RunTraverseImportDialog},
};

}  // namespace

ImportDialogFn ImportDialogFor(std::string_view cli_name) {
  for (const ImportDialogRow& row : kImportDialogs)
    if (row.cli_name == cli_name) return row.run;
  return nullptr;
}

}  // namespace tervalon::gui
