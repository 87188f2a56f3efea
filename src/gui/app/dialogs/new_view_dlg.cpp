/*
 * Collects the name and dimensions of a new view: how many grids it spans, how large one grid is
 * and how densely it is read. The view starts as a single grid, while grid size and density come
 * from the project's defaults. On OK the name is checked first, then the six numbers together, and
 * the first refusal keeps the dialog open with the values as entered.
 */
#include "gui/app/dialogs/new_view_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/app/dialog_rules.h"
#include "core/model/project_file.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/app/dialogs/name_edit.h"

namespace tervalon::gui {

CNewViewDlg::CNewViewDlg(const ProjectFile& project, QWidget* parent)
    : QDialog(parent), project_(project), name_(new CNameEdit(this)) {
  setWindowTitle("New View");
  const InstrumentRecord& defaults = project.Options().GridDefaults();
  // The lower limit of 0 is only what the field lets in; whether a value is acceptable is decided
  // by CheckNewView in accept().
  view_width_ = MakeNumberField("viewWidth", 0, kMaxFieldGrids, 1, this);
  view_height_ = MakeNumberField("viewHeight", 0, kMaxFieldGrids, 1, this);
  grid_width_ = MakeNumberField("gridWidth", 0, kMaxFieldMetres, defaults.default_grid_width, this);
  grid_height_ = MakeNumberField("gridHeight", 0, kMaxFieldMetres, defaults.default_grid_height, this);
  read_x_ = MakeNumberField("readX", 0, kMaxFieldReadings, defaults.read_per_h_unit, this);
  read_y_ = MakeNumberField("readY", 0, kMaxFieldReadings, defaults.read_per_v_unit, this);

  auto* grid = new QGridLayout;
  grid->addWidget(MakeLabel("&Name", name_, this), 0, 0);
  grid->addWidget(name_, 0, 1, 1, 4);
  grid->addWidget(MakeLabel("View &Width", view_width_, this), 1, 0);
  grid->addWidget(view_width_, 1, 1, 1, 2);
  grid->addWidget(new QLabel("Grids", this), 1, 3);
  grid->addWidget(MakeLabel("View &Height", view_height_, this), 2, 0);
  grid->addWidget(view_height_, 2, 1, 1, 2);
  grid->addWidget(new QLabel("Grids", this), 2, 3);
  // One label serves the width and height of a grid, and its shortcut leads to the width; the
  // height is the next field after "by".
  grid->addWidget(MakeLabel("&Grid Size (Metres)", grid_width_, this), 3, 0);
  grid->addWidget(grid_width_, 3, 2);
  grid->addWidget(new QLabel("by", this), 3, 3);
  grid->addWidget(grid_height_, 3, 4);
  grid->addWidget(MakeLabel("&Readings Per Metre", read_x_, this), 4, 0);
  grid->addWidget(MakeLabel("&X", read_x_, this), 4, 1);
  grid->addWidget(read_x_, 4, 2);
  grid->addWidget(MakeLabel("&Y", read_y_, this), 4, 3);
  grid->addWidget(read_y_, 4, 4);

  buttons_ = MakeDialogButtons(this, "view");
  EnableOkWhileNamed(buttons_, name_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons_);
}

std::string CNewViewDlg::Name() const {
  return name_->Name();
}
int CNewViewDlg::ViewWidth() const {
  return view_width_->value();
}
int CNewViewDlg::ViewHeight() const {
  return view_height_->value();
}
int CNewViewDlg::GridWidth() const {
  return grid_width_->value();
}
int CNewViewDlg::GridHeight() const {
  return grid_height_->value();
}
int CNewViewDlg::ReadPerMetreX() const {
  return read_x_->value();
}
int CNewViewDlg::ReadPerMetreY() const {
  return read_y_->value();
}

// The numbers are judged only once the name has passed, so a dialog with both wrong reports the
// name first.
void CNewViewDlg::accept() {
  if (!AcceptDocumentName(project_, name_)) return;
  const FieldCheck check =
      CheckNewView(ViewWidth(), ViewHeight(), GridWidth(), GridHeight(), ReadPerMetreX(), ReadPerMetreY());
  if (!check.Ok()) {
    // Ties each field the check can name to its widget. The view and grid sizes have similar names
    // but different units, grids and metres, so keep the pairs matched when adding or moving one.
    RefuseCheck(check, {{DialogField::ViewWidth, view_width_},
                        {DialogField::ViewHeight, view_height_},
                        {DialogField::GridWidth, grid_width_},
                        {DialogField::GridHeight, grid_height_},
                        {DialogField::ReadX, read_x_},
                        {DialogField::ReadY, read_y_}});
    return;
  }
  QDialog::accept();
}

}  // namespace tervalon::gui
