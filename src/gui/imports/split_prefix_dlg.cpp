/*
 * Asks for one grid prefix and returns it through Prefix(). An empty prefix is stopped twice, by
 * the OK button's enabling and again in accept().
 */
#include "gui/imports/split_prefix_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/imports/import_split.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/app/dialogs/name_edit.h"

namespace tervalon::gui {

CSplitPrefixDlg::CSplitPrefixDlg(QWidget* parent) : QDialog(parent), prefix_(new CNameEdit(this)) {
  setWindowTitle("Split Import File Into Grids");
  prefix_->setObjectName("prefix");
  auto* form = new QFormLayout;
  form->addRow(MakeLabel("Grid &Prefix", prefix_, this), prefix_);
  QDialogButtonBox* buttons = MakeDialogButtons(this, "import");
  EnableOkWhileNamed(buttons, prefix_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

std::string CSplitPrefixDlg::Prefix() const {
  return prefix_->Name();
}

// Tests the name itself rather than relying on the button's state, since accept() is a public slot
// that other code can call directly.
void CSplitPrefixDlg::accept() {
  if (prefix_->Name().empty()) {
    Refuse(kGridPrefixMessage, prefix_);
    return;
  }
  QDialog::accept();
}

}  // namespace tervalon::gui
