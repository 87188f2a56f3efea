/*
 * Runs two modal dialogs that edit a view's geometry: the first its display grid and physical
 * corners, the second its north angle and readings per metre. Each constructor fills text fields
 * from the current values, and each accept() parses them, checks them and writes back only once
 * every check has passed. A refused entry therefore leaves the settings and the data grid as they
 * were. Both work on references, so the objects passed in must outlive the dialog.
 */
#include "gui/display/view_grid_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <optional>

#include "core/app/dialog_rules.h"
#include "core/display/view_grid_rules.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"
#include "core/model/numbers.h"
#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

namespace {

// The object name lets a field be found by name from outside; the parent widget owns it.
QLineEdit* Field(const QString& name, const QString& text, QWidget* parent) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  return e;
}

QString Number(long long v) {
  return QString::number(v);
}

// A whole number as typed; nothing for text that is no whole number.
std::optional<int> TypedInt(const QLineEdit* e) {
  // Surrounding blanks are cut before the strict parse, so " 12 " is read as "12".
  return ParseIntStrict(e->text().trimmed().toStdString());
}

// A coordinate as typed: text that is no number counts as 0 (and so is refused as a zero).
double TypedReal(const QLineEdit* e) {
  return ParseRealStrict(e->text().trimmed().toStdString()).value_or(0.0);
}

}  // namespace

// ---------------------------------------------------------------- View Grid Settings

CViewGridDlg::CViewGridDlg(DisplaySettings& working, int default_x_cells, int default_y_cells, QWidget* parent)
    : QDialog(parent), working_(working) {
  setWindowTitle(QStringLiteral("View Grid Settings"));
  const DisplaySettings& s = working_;
  // If either size is 0, both are replaced by the defaults: a stored 0 by 20 with defaults of 10
  // by 10 shows 10 by 10, not 10 by 20. This only fills the fields; the working settings change in
  // accept().
  int x_size = s.grid_x_width, y_size = s.grid_y_width;
  if (x_size == 0 || y_size == 0) {
    x_size = default_x_cells;
    y_size = default_y_cells;
  }
  grid_enabled_ = new QCheckBox(QStringLiteral("View Grid Enabled"), this);
  grid_enabled_->setChecked(s.grid_active != 0);
  grid_ = {Field("offsetX", Number(s.grid_x_offset), this), Field("offsetY", Number(s.grid_y_offset), this),
           Field("sizeX", Number(x_size), this), Field("sizeY", Number(y_size), this)};

  // Lays out one X/Y pair in a titled box. The fields were created as children of the dialog, and
  // adding them to the box's layout makes them children of the box.
  auto pair_box = [this](const QString& title, QLineEdit* x, QLineEdit* y) {
    auto* box = new QGroupBox(title, this);
    auto* g = new QGridLayout(box);
    g->addWidget(MakeLabel(QStringLiteral("X:"), x, box), 0, 0);
    g->addWidget(x, 0, 1);
    g->addWidget(MakeLabel(QStringLiteral("Y:"), y, box), 0, 2);
    g->addWidget(y, 0, 3);
    return box;
  };
  QGroupBox* offset = pair_box(QStringLiteral("Grid Offset"), grid_[0], grid_[1]);
  QGroupBox* size = pair_box(QStringLiteral("Grid Size"), grid_[2], grid_[3]);

  physical_enabled_ = new QCheckBox(QStringLiteral("Physical Grid Enabled"), this);
  physical_enabled_->setChecked(s.physical_grid_active != 0);
  // This order of corners must match the one in accept() and the order CornerField documents,
  // since the fields are told apart by index alone: easting at 2k, northing at 2k + 1.
  const PhysicalCorner* corner[] = {&s.top_left, &s.top_right, &s.bottom_left, &s.bottom_right};
  const char* names[] = {"TL", "TR", "BL", "BR"};
  auto* coords = new QGroupBox(QStringLiteral("Physical Grid Coordinates"), this);
  auto* cg = new QGridLayout(coords);
  for (int k = 0; k < 4; ++k) {
    const PhysicalCorner& c = *corner[k];
    // A corner without valid coordinates is shown as blank fields rather than as whatever numbers
    // it holds.
    const QString e = c.valid ? QString::fromStdString(FormatCoordinateField(c.easting)) : QString();
    const QString n = c.valid ? QString::fromStdString(FormatCoordinateField(c.northing)) : QString();
    corners_[static_cast<size_t>(2 * k)] = Field(QString(names[k]) + "E", e, this);
    corners_[static_cast<size_t>(2 * k + 1)] = Field(QString(names[k]) + "N", n, this);
    // Two corners to a row, four columns each. For BR, k = 3 gives row 1 and column 4, so its
    // labels and fields fill columns 4 to 7 and use corners_[6] and corners_[7].
    const int row = k / 2, col = (k % 2) * 4;
    cg->addWidget(MakeLabel(QString(names[k]) + " E:", corners_[static_cast<size_t>(2 * k)], coords), row, col);
    cg->addWidget(corners_[static_cast<size_t>(2 * k)], row, col + 1);
    cg->addWidget(MakeLabel(QString(names[k]) + " N:", corners_[static_cast<size_t>(2 * k + 1)], coords), row, col + 2);
    cg->addWidget(corners_[static_cast<size_t>(2 * k + 1)], row, col + 3);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_enabled_);
  auto* row = new QHBoxLayout;
  row->addWidget(offset);
  row->addWidget(size);
  layout->addLayout(row);
  layout->addWidget(physical_enabled_);
  layout->addWidget(coords);
  layout->addWidget(MakeDialogButtons(this, QStringLiteral("dispset")));

  connect(grid_enabled_, &QCheckBox::toggled, this, &CViewGridDlg::UpdateEnabling);
  connect(physical_enabled_, &QCheckBox::toggled, this, &CViewGridDlg::UpdateEnabling);
  // The boxes were ticked before the signals were connected, so the first enabling has to be done
  // by hand.
  UpdateEnabling();
  grid_enabled_->setFocus(Qt::OtherFocusReason);
}

void CViewGridDlg::UpdateEnabling() {
  for (QLineEdit* e : grid_) e->setEnabled(grid_enabled_->isChecked());
  for (QLineEdit* e : corners_) e->setEnabled(physical_enabled_->isChecked());
}

// Reads and checks both grids into local inputs before touching the working settings, so an error
// in the physical grid does not leave the display grid half applied.
void CViewGridDlg::accept() {
  DisplayGridInput grid;
  grid.active = grid_enabled_->isChecked();
  if (grid.active) {
    std::array<int, 4> v{};
    for (size_t k = 0; k < 4; ++k) {
      const std::optional<int> typed = TypedInt(grid_[k]);
      // Blank or non-numeric text is refused at the field where it stands, before the values are
      // checked together.
      if (!typed) return Refuse(kInvalidGridSettingsMessage, grid_[k]);
      v[k] = *typed;
    }
    grid.x_offset = v[0];
    grid.y_offset = v[1];
    grid.x_size = v[2];
    grid.y_size = v[3];
  } else {
    // A hidden grid keeps its squares for the next time it is shown.
    grid.x_offset = working_.grid_x_offset;
    grid.y_offset = working_.grid_y_offset;
    grid.x_size = working_.grid_x_width;
    grid.y_size = working_.grid_y_width;
  }
  // Runs for a hidden grid too, on the stored values. A refusal here concerns the four values as a
  // set, so it points to the first field.
  if (const std::string_view m = CheckDisplayGrid(grid); !m.empty()) return Refuse(m, grid_[0]);

  PhysicalGridInput physical;
  physical.active = physical_enabled_->isChecked();
  PhysicalCorner* corner[] = {&physical.top_left, &physical.top_right, &physical.bottom_left, &physical.bottom_right};
  // The corners are read even when the physical grid is off; a blank field then goes in as 0, and
  // physical.active tells the check and the apply step which case it is.
  for (size_t k = 0; k < 4; ++k) {
    corner[k]->easting = TypedReal(corners_[2 * k]);
    corner[k]->northing = TypedReal(corners_[2 * k + 1]);
  }
  if (const std::string_view m = CheckPhysicalGridInput(physical); !m.empty()) return Refuse(m, corners_[0]);

  if (grid.active) {
    ApplyDisplayGrid(grid, working_);
  } else {
    // Only the flag is cleared, so the stored offsets and sizes survive.
    working_.grid_active = 0;
  }
  ApplyPhysicalGrid(physical, working_);
  QDialog::accept();
}

// ---------------------------------------------------------------- Image Properties

CViewPropDlg::CViewPropDlg(DisplaySettings& working, DataGrid& grid, QWidget* parent)
    : QDialog(parent), working_(working), grid_(grid) {
  setWindowTitle(QStringLiteral("Image Properties"));
  north_ = Field("north", Number(working_.north_degrees), this);
  scale_ = {Field("originalX", Number(grid_.read_per_h_unit), this),
            Field("originalY", Number(grid_.read_per_v_unit), this),
            Field("currentX", Number(grid_.read_per_h_unit_adj), this),
            Field("currentY", Number(grid_.read_per_v_unit_adj), this)};
  // The original scale is shown for comparison only; accept() writes back just the two current
  // values.
  scale_[0]->setReadOnly(true);
  scale_[1]->setReadOnly(true);

  auto* top = new QGridLayout;
  top->addWidget(MakeLabel(QStringLiteral("North"), north_, this), 0, 0);
  top->addWidget(north_, 0, 1);
  auto* box = new QGroupBox(QStringLiteral("Scale (Readings Per Metre)"), this);
  auto* g = new QGridLayout(box);
  g->addWidget(new QLabel(QStringLiteral("Original"), box), 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Current"), box), 0, 2);
  g->addWidget(new QLabel(QStringLiteral("X"), box), 1, 0);
  g->addWidget(new QLabel(QStringLiteral("Y"), box), 2, 0);
  g->addWidget(scale_[0], 1, 1);
  g->addWidget(scale_[1], 2, 1);
  g->addWidget(scale_[2], 1, 2);
  g->addWidget(scale_[3], 2, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(box);
  layout->addWidget(MakeDialogButtons(this, QStringLiteral("dispset")));
}

void CViewPropDlg::accept() {
  const std::optional<int> north = TypedInt(north_);
  // Text that is no whole number is passed on as -1, so one check covers both bad text and a bad
  // angle. CheckNorthAngle must refuse -1, because north is dereferenced further down.
  if (const std::string_view m = CheckNorthAngle(north.value_or(-1)); !m.empty()) return Refuse(m, north_);
  std::array<int, 4> rpm{};
  for (size_t k = 0; k < 4; ++k) {
    const std::optional<int> v = TypedInt(scale_[k]);
    if (!v || !IsReadingsPerMetre(*v)) return Refuse(kInvalidReadingsPerMetreMessage, scale_[k]);
    rpm[k] = *v;
  }
  // Reached only when all fields have passed. The casts narrow to 16 bits, so the checks have to
  // keep values within that range. rpm[2] and rpm[3] are the current X and Y.
  working_.north_degrees = static_cast<int16_t>(*north);
  grid_.read_per_h_unit_adj = static_cast<int16_t>(rpm[2]);
  grid_.read_per_v_unit_adj = static_cast<int16_t>(rpm[3]);
  QDialog::accept();
}

}  // namespace tervalon::gui
