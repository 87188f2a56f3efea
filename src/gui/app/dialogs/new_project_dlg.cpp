/*
 * Asks for a project name and lets OK through only if that name passes the check against the data
 * directory.
 */
#include "gui/app/dialogs/new_project_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "core/app/name_rules.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/app/dialogs/name_edit.h"

namespace tervalon::gui {

CNewProjectDlg::CNewProjectDlg(std::filesystem::path data_directory, QWidget* parent)
    : QDialog(parent), data_directory_(std::move(data_directory)), name_(new CNameEdit(this)) {
  setWindowTitle("New Project");
  auto* form = new QFormLayout;
  form->addRow("&Project Name:", name_);
  buttons_ = MakeDialogButtons(this, "fileover");
  EnableOkWhileNamed(buttons_, name_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons_);
}

std::string CNewProjectDlg::Name() const {
  return name_->Name();
}

// An empty refusal means the name is acceptable. Otherwise its text is shown against the name
// field and the dialog stays open, so the caller sees acceptance only for a name that passed.
void CNewProjectDlg::accept() {
  const std::string_view refusal = CheckNewProjectName(data_directory_, name_->Name());
  if (!refusal.empty()) {
    Refuse(refusal, name_);
    return;
  }
  QDialog::accept();
}

}  // namespace tervalon::gui
