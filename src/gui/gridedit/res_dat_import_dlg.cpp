/*
 * Asks where imported data is to start, as a grid number or a reading number, the ticked button
 * deciding which counts. accept() checks the same Position() the caller reads later, so an
 * accepted dialog gives a number of at least 1.
 */
#include "gui/gridedit/res_dat_import_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

CResDatImportDlg::CResDatImportDlg(QWidget* parent)
    : QDialog(parent),
      grid_(new QRadioButton("Grid", this)),
      reading_(new QRadioButton("Reading", this)),
      grid_number_(MakeNumberField("gridNumber", 0, std::numeric_limits<int>::max(), 1, this)),
      reading_number_(MakeNumberField("readingNumber", 0, std::numeric_limits<int>::max(), 1, this)) {
  setWindowTitle("Import File Position");
  grid_->setObjectName("grid");
  reading_->setObjectName("reading");
  grid_->setChecked(true);
  auto* rows = new QGridLayout;
  rows->addWidget(grid_, 0, 0);
  rows->addWidget(grid_number_, 0, 1);
  rows->addWidget(reading_, 1, 0);
  rows->addWidget(reading_number_, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addWidget(MakeDialogButtons(this, "resdat"));
  // Buttons with one parent exclude each other, so ticking "Reading" unticks "Grid" and this one
  // signal covers both. The first tick came before the connection, hence the direct call below.
  connect(grid_, &QRadioButton::toggled, this, &CResDatImportDlg::UpdateEnabling);
  UpdateEnabling();
}

void CResDatImportDlg::UpdateEnabling() {
  grid_number_->setEnabled(grid_->isChecked());
  reading_number_->setEnabled(!grid_->isChecked());
}

ImportPosition CResDatImportDlg::Position() const {
  if (grid_->isChecked()) return {ImportPositionKind::kGrid, grid_number_->value()};
  return {ImportPositionKind::kReading, reading_number_->value()};
}

void CResDatImportDlg::accept() {
  // The fields admit 0, which is refused here, but only in the ticked row: Grid 3 with Reading 0
  // passes.
  if (Position().number < 1) {
    Refuse(kInvalidStartMessage, grid_->isChecked() ? grid_number_ : reading_number_);
    return;
  }
  QDialog::accept();
}

}  // namespace tervalon::gui
