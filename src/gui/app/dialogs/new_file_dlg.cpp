/*
 * Asks for one document name, for a new file or a rename; the mode changes only the title and
 * whether the starting name is selected.
 */
#include "gui/app/dialogs/new_file_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "gui/app/dialogs/dialog_parts.h"
#include "gui/app/dialogs/name_edit.h"

namespace tervalon::gui {

CNewFileDlg::CNewFileDlg(const ProjectFile& project, const QString& name, Mode mode, QWidget* parent)
    : QDialog(parent), project_(project), name_(new CNameEdit(this)) {
  setWindowTitle(mode == Mode::Rename ? "Rename File" : "New File");
  auto* form = new QFormLayout;
  form->addRow("&Filename:", name_);
  name_->SetInitialText(name);
  if (mode == Mode::Rename) name_->selectAll();
  buttons_ = MakeDialogButtons(this);
  EnableOkWhileNamed(buttons_, name_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons_);
}

std::string CNewFileDlg::Name() const {
  return name_->Name();
}

// A refused name leaves the dialog open for another try. project_ is a reference, so the project
// must outlive the dialog.
void CNewFileDlg::accept() {
  if (AcceptDocumentName(project_, name_)) QDialog::accept();
}

}  // namespace tervalon::gui
