/*
 * Collects the name, size and reading density of a new data grid. The number fields start from the
 * project's grid defaults, and a change in one of them recomputes the read-only size in readings.
 * On OK the name is checked first, then the four numbers together, and the first refusal keeps the
 * dialog open.
 */
#include "gui/app/dialogs/new_res_data_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/app/dialog_rules.h"
#include "core/model/project_file.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/app/dialogs/name_edit.h"

namespace tervalon::gui {

CNewResDataDlg::CNewResDataDlg(const ProjectFile& project, QWidget* parent)
    : QDialog(parent), project_(project), name_(new CNameEdit(this)) {
  setWindowTitle("New Geophysics Data");
  const InstrumentRecord& defaults = project.Options().GridDefaults();
  width_ = MakeNumberField("gridWidth", 0, kMaxFieldMetres, defaults.default_grid_width, this);
  height_ = MakeNumberField("gridHeight", 0, kMaxFieldMetres, defaults.default_grid_height, this);
  read_x_ = MakeNumberField("readX", 0, kMaxFieldReadings, defaults.read_per_h_unit, this);
  read_y_ = MakeNumberField("readY", 0, kMaxFieldReadings, defaults.read_per_v_unit, this);
  actual_x_ = new QLineEdit(this);
  actual_y_ = new QLineEdit(this);
  // These two only display results: they can't be edited, and without a focus policy Tab passes
  // over them.
  for (QLineEdit* e : {actual_x_, actual_y_}) {
    e->setObjectName(e == actual_x_ ? "actualX" : "actualY");
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
  }

  auto* grid = new QGridLayout;
  grid->addWidget(MakeLabel("&Name", name_, this), 0, 0);
  grid->addWidget(name_, 0, 1, 1, 4);
  grid->addWidget(MakeLabel("Grid &Width", width_, this), 1, 0);
  grid->addWidget(width_, 1, 1, 1, 2);
  grid->addWidget(new QLabel("Metres", this), 1, 3);
  grid->addWidget(MakeLabel("Grid &Height", height_, this), 2, 0);
  grid->addWidget(height_, 2, 1, 1, 2);
  grid->addWidget(new QLabel("Metres", this), 2, 3);
  // One row holds both densities, so this label's shortcut leads to the X field; X and Y also have
  // shortcuts of their own.
  grid->addWidget(MakeLabel("&Readings Per Metre", read_x_, this), 3, 0);
  grid->addWidget(MakeLabel("&X", read_x_, this), 3, 1);
  grid->addWidget(read_x_, 3, 2);
  grid->addWidget(MakeLabel("&Y", read_y_, this), 3, 3);
  grid->addWidget(read_y_, 3, 4);
  grid->addWidget(new QLabel("Actual Size", this), 4, 0);
  grid->addWidget(new QLabel("X", this), 4, 1);
  grid->addWidget(actual_x_, 4, 2);
  grid->addWidget(new QLabel("Y", this), 4, 3);
  grid->addWidget(actual_y_, 4, 4);

  buttons_ = MakeDialogButtons(this, "resdat");
  EnableOkWhileNamed(buttons_, name_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons_);

  // Connected after the fields have their starting values, so nothing has filled the actual size
  // yet; the direct call below does that.
  for (QSpinBox* field : {width_, height_, read_x_, read_y_})
    connect(field, &QSpinBox::valueChanged, this, &CNewResDataDlg::UpdateActualSize);
  UpdateActualSize();
}

std::string CNewResDataDlg::Name() const {
  return name_->Name();
}
int CNewResDataDlg::GridWidth() const {
  return width_->value();
}
int CNewResDataDlg::GridHeight() const {
  return height_->value();
}
int CNewResDataDlg::ReadPerMetreX() const {
  return read_x_->value();
}
int CNewResDataDlg::ReadPerMetreY() const {
  return read_y_->value();
}

// Metres times readings per metre, for each axis: 20 metres at 4 readings per metre shows 80. The
// first factor is widened to 64 bits so that the product is not computed in int.
void CNewResDataDlg::UpdateActualSize() {
  actual_x_->setText(QString::number(qint64{width_->value()} * read_x_->value()));
  actual_y_->setText(QString::number(qint64{height_->value()} * read_y_->value()));
}

void CNewResDataDlg::accept() {
  if (!AcceptDocumentName(project_, name_)) return;
  const FieldCheck check = CheckNewGrid(GridWidth(), GridHeight(), ReadPerMetreX(), ReadPerMetreY());
  if (!check.Ok()) {
    // The check names the field at fault, and this table ties it to its widget. A field the check
    // can report needs an entry here.
    RefuseCheck(check, {{DialogField::GridWidth, width_},
                        {DialogField::GridHeight, height_},
                        {DialogField::ReadX, read_x_},
                        {DialogField::ReadY, read_y_}});
    return;
  }
  QDialog::accept();
}

}  // namespace tervalon::gui
