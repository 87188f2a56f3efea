// The main frame's commands that run a dialog: new project, options, project options, metadata.
#include "core/model/project_file.h"
#include "core/platform/serial_ports.h"
#include "gui/app/dialogs/metadata_sheet.h"
#include "gui/app/dialogs/new_project_dlg.h"
#include "gui/app/dialogs/options_dlg.h"
#include "gui/app/dialogs/serial_ports_page.h"
#include "gui/app/main_frame.h"
#include "gui/app/project_bar.h"
#include "gui/app/tervalon_app.h"

namespace tervalon::gui {

void CMainFrame::NewProject() {
  CNewProjectDlg dlg(app_.DataDirectory(), this);
  if (dlg.exec() != QDialog::Accepted) return;
  if (project_.IsOpen() && !CloseProject()) return;
  project_.NewProject(dlg.Name(), kProgramVersion, app_.Options(), app_.DataDirectory());
  project_bar_->ExpandRootOnRebuild();
  RebuildTree();
  if (project_.IsOpen()) project_bar_->show();
}

}  // namespace tervalon::gui

namespace tervalon::gui {

namespace {
// The computer's serial ports are shown with either options; they are stored on OK.
CSerialPortsPage* AddSerialPorts(COptionsDlg& dlg, const SettingsStore& store) {
  auto* page = new CSerialPortsPage(store, ListSerialDevices(), &dlg);
  dlg.AddGroup(page);
  return page;
}
}  // namespace

void CMainFrame::OnOptions() {
  COptionsDlg dlg(app_.Options(), COptionsDlg::Mode::Application, this);
  CSerialPortsPage* ports = AddSerialPorts(dlg, *app_.Settings());
  if (dlg.exec() != QDialog::Accepted) return;
  ports->Save(*app_.Settings());
  app_.Options() = dlg.Options();
  app_.SaveSettings();
}

void CMainFrame::OnProjectOptions() {
  if (!project_.IsOpen()) return;
  COptionsDlg dlg(project_.Options(), COptionsDlg::Mode::Project, this);
  CSerialPortsPage* ports = AddSerialPorts(dlg, *app_.Settings());
  if (dlg.exec() != QDialog::Accepted) return;
  ports->Save(*app_.Settings());
  const std::filesystem::path dir = project_.Options().directory;
  project_.Options() = dlg.Options();
  project_.Options().directory = dir;  // a project's folder is where its file is
  project_.SetModified();
}

void CMainFrame::OnProjectMetadata() {
  if (!project_.IsOpen()) return;
  CMetadataSheet sheet(project_.Metadata(), this);
  if (sheet.exec() != QDialog::Accepted) return;
  project_.Metadata() = sheet.Metadata();
  project_.SetModified();
}

}  // namespace tervalon::gui
