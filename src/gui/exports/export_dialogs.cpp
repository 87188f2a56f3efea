/*
 * Builds the option dialogs for the XYZ and VRML exports and reads their fields back as option
 * structs. Each constructor creates the fields, and Options collects their values on request. The
 * XYZ dialog also checks its options before it lets itself close; the VRML dialog relies on the
 * limits of its fields.
 */
#include "gui/exports/export_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

namespace {

// The id given here is what the group's checkedId returns later, so passing the option constants
// lets Options store the checked id directly.
QRadioButton* AddRadio(QButtonGroup* group, QBoxLayout* layout, const QString& text, int id, const char* name) {
  auto* b = new QRadioButton(text);
  b->setObjectName(name);
  group->addButton(b, id);
  layout->addWidget(b);
  return b;
}

// Entries keep the order of names, so a list index and a position in that table are the same
// number, both for current and when Options reads it back. Each text is passed with its length
// because a string_view need not end in a zero byte.
QComboBox* MakeList(const char* name, auto&& names, int current, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (std::string_view n : names) box->addItem(QString::fromUtf8(n.data(), static_cast<int>(n.size())));
  box->setCurrentIndex(current);
  return box;
}

}  // namespace

CXyzExportDlg::CXyzExportDlg(QWidget* parent)
    : QDialog(parent), origin_(new QButtonGroup(this)), dummy_(new QButtonGroup(this)), other_(new QLineEdit(this)) {
  setWindowTitle("XYZ Export Options");
  auto* origin_box = new QGroupBox("0,0 Origin", this);
  auto* origin_layout = new QVBoxLayout(origin_box);
  AddRadio(origin_, origin_layout, "Top-Left", kXyzTopLeft, "topLeft")->setChecked(true);
  AddRadio(origin_, origin_layout, "Bottom-Left", kXyzBottomLeft, "bottomLeft");

  auto* dummy_box = new QGroupBox("Dummy Value", this);
  auto* dummy_layout = new QVBoxLayout(dummy_box);
  AddRadio(dummy_, dummy_layout, "X", kXyzDummyX, "dummyX")->setChecked(true);
  AddRadio(dummy_, dummy_layout, "Zero", kXyzDummyZero, "dummyZero");
  AddRadio(dummy_, dummy_layout, "2047.5 (Geoplot)", kXyzDummyGeoplot, "dummyGeoplot");
  AddRadio(dummy_, dummy_layout, "Other Dummy Value", kXyzDummyOther, "dummyOther");
  other_->setObjectName("otherDummy");
  other_->setMaxLength(static_cast<int>(kXyzDummyMaxLength));
  dummy_layout->addWidget(other_);
  // A change of choice emits this once for the button left and once for the one chosen. The slot
  // ignores the arguments and asks the group for the checked id.
  connect(dummy_, &QButtonGroup::idToggled, this, &CXyzExportDlg::UpdateOther);
  // The default button was checked before the connection existed, so the field's first state has
  // to be set by hand.
  UpdateOther();

  auto* groups = new QHBoxLayout;
  groups->addWidget(origin_box);
  groups->addWidget(dummy_box);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(MakeDialogButtons(this));
}

void CXyzExportDlg::UpdateOther() {
  other_->setEnabled(dummy_->checkedId() == kXyzDummyOther);
}

XyzOptions CXyzExportDlg::Options() const {
  XyzOptions o;
  o.origin = origin_->checkedId();
  o.dummy = dummy_->checkedId();
  // Text left in the disabled field from an earlier choice is not passed on.
  if (o.dummy == kXyzDummyOther) o.other = other_->text().toStdString();
  return o;
}

// Returning without calling the base class keeps the dialog open, so the user can correct the
// value. An empty answer from the check means the options are fine.
void CXyzExportDlg::accept() {
  if (const std::string_view refusal = CheckXyzOptions(Options()); !refusal.empty()) {
    Refuse(refusal, other_);
    return;
  }
  QDialog::accept();
}

// The fields start from the options passed in. Readings per metre begin at 1, which keeps zero out
// of the result, while the maximum elevation may be 0.
CVrmlExportDlg::CVrmlExportDlg(const VrmlOptions& initial, QWidget* parent)
    : QDialog(parent),
      x_readings_(MakeNumberField("xReadings", 1, 32767, initial.x_per_metre, this)),
      y_readings_(MakeNumberField("yReadings", 1, 32767, initial.y_per_metre, this)),
      elevation_(MakeNumberField("maxElevation", 0, 1000000, initial.max_elevation, this)),
      ground_(MakeList("groundColour", kVrmlColourNames, initial.ground_colour, this)),
      sky_(MakeList("skyColour", kVrmlColourNames, initial.sky_colour, this)),
      clipping_(new QCheckBox("Use Clipping", this)),
      view_on_save_(new QCheckBox("View On Save", this)),
      view_from_(MakeList("viewFrom", kVrmlViewFromNames, initial.view_from, this)) {
  setWindowTitle("VRML Export");
  clipping_->setObjectName("useClipping");
  clipping_->setChecked(initial.use_clipping);
  view_on_save_->setObjectName("viewOnSave");
  view_on_save_->setChecked(initial.view_on_save);
  elevation_->setSuffix(" m");
  auto* form = new QFormLayout;
  form->addRow(MakeLabel("X Readings / Metre", x_readings_, this), x_readings_);
  form->addRow(MakeLabel("Y Readings / Metre", y_readings_, this), y_readings_);
  form->addRow(MakeLabel("Maximum Elevation", elevation_, this), elevation_);
  form->addRow(MakeLabel("Ground Colour", ground_, this), ground_);
  form->addRow(MakeLabel("Sky Colour", sky_, this), sky_);
  form->addRow(MakeLabel("View From", view_from_, this), view_from_);
  form->addRow(clipping_);
  form->addRow(view_on_save_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(MakeDialogButtons(this));
}

VrmlOptions CVrmlExportDlg::Options() const {
  VrmlOptions o;
  o.x_per_metre = x_readings_->value();
  o.y_per_metre = y_readings_->value();
  o.max_elevation = elevation_->value();
  // The colour and view choices are returned as positions in their name tables, the form in which
  // the constructor takes them, so a result can serve as the next dialog's initial options.
  o.ground_colour = ground_->currentIndex();
  o.sky_colour = sky_->currentIndex();
  o.use_clipping = clipping_->isChecked();
  o.view_on_save = view_on_save_->isChecked();
  o.view_from = view_from_->currentIndex();
  return o;
}

}  // namespace tervalon::gui
