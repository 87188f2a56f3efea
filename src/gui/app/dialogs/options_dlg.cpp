/*
 * Edits an options block, either the application's or a project's, including one settings record
 * per instrument. The work is done on edit_, and result_ takes it over only at the end of
 * accept(), so a cancelled dialog changes nothing. One group of widgets serves all instruments:
 * ShowInstrument() loads a record into it and sets shown_, and ReadInstrumentFields() stores it
 * back. Before another instrument is shown or OK succeeds, the shown values must pass
 * CheckShownInstrument(). The magnification field and slider follow each other, with the slider
 * holding the value that is saved.
 */
#include "gui/app/dialogs/options_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app/dialog_rules.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

namespace {

constexpr int kMinMagnification = 1;
constexpr int kMaxMagnification = 20;
// The field accepts more than the slider, so a number such as 25 can be typed; the slider then
// stands at 20.
constexpr int kMaxMagnificationField = 99;
constexpr int kComPorts = 8;
constexpr int kMaxRangeField = 9999999;  // beyond the accepted range, so an out-of-range entry is refused in words
// Upper bound on the rates read from a record; a zero entry ends the list sooner.
constexpr int kBaudRateSlots = 20;

QString ToQ(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

COptionsDlg::COptionsDlg(const OptionsBlock& options, Mode mode, QWidget* parent)
    : QDialog(parent), mode_(mode), edit_(options), result_(options) {
  setWindowTitle("Options...");

  directory_ = new QLineEdit(QString::fromStdString(options.directory.string()), this);
  directory_->setObjectName("directory");
  // The directory can be changed only for the application; accept() skips it in project mode.
  directory_->setEnabled(mode == Mode::Application);
  magnification_ = MakeNumberField("magnification", 0, kMaxMagnificationField, options.default_display.cell_size, this);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("magnificationSlider");
  slider_->setRange(kMinMagnification, kMaxMagnification);
  slider_->setValue(std::clamp<int>(options.default_display.cell_size, kMinMagnification, kMaxMagnification));
  invalid_colour_ = new QComboBox(this);
  invalid_colour_->setObjectName("invalidColour");
  for (std::string_view name : kInvalidColourNames) invalid_colour_->addItem(ToQ(name));
  // The colour is stored as its position in the name list. An index outside the list falls back to
  // the first name.
  invalid_colour_->setCurrentIndex(
      options.invalid_colour >= 0 && options.invalid_colour < invalid_colour_->count() ? options.invalid_colour : 0);
  invalid_trans_ = new QCheckBox("Invalid &Transparent on PNG", this);
  invalid_trans_->setObjectName("invalidTrans");
  invalid_trans_->setChecked(options.invalid_trans != 0);
  confirm_sheet_edits_ = new QCheckBox("&Ask before changing several cells of a data grid", this);
  confirm_sheet_edits_->setObjectName("confirmSheetEdits");
  confirm_sheet_edits_->setChecked(options.confirm_sheet_edits != 0);
  confirm_sheet_edits_->setVisible(mode == Mode::Application);  // a setting of the user, not of a project

  auto* decimals_box = new QGroupBox("Decimal Places For Data", this);
  auto* decimals_row = new QHBoxLayout(decimals_box);
  const char* decimal_texts[] = {"&Zero", "O&ne", "T&wo"};
  const char* decimal_names[] = {"decimalsZero", "decimalsOne", "decimalsTwo"};
  for (size_t i = 0; i < decimals_.size(); ++i) {
    decimals_[i] = new QRadioButton(decimal_texts[i], decimals_box);
    decimals_[i]->setObjectName(decimal_names[i]);
    decimals_row->addWidget(decimals_[i]);
  }
  // The button's position is the number of decimal places. A stored value outside 0 to 2 selects
  // zero places.
  decimals_[options.data_dp >= 0 && options.data_dp <= 2 ? static_cast<size_t>(options.data_dp) : 0]->setChecked(true);

  // The hardware list leaves out manual entry; the settings list has every instrument.
  hardware_ = new QComboBox(this);
  hardware_->setObjectName("hardware");
  // The blank first entry stands for no default hardware and shifts the instruments by one:
  // instrument 2 is entry 3, and -1 shows as the blank.
  hardware_->addItem(QString());
  for (int i = 0; i < kManualEntry; ++i)
    hardware_->addItem(QString::fromStdString(options.instruments[i].display_name));
  hardware_->setCurrentIndex(options.default_instrument >= 0 && options.default_instrument < kManualEntry
                                 ? options.default_instrument + 1
                                 : 0);
  settings_for_ = new QComboBox(this);
  settings_for_->setObjectName("settingsFor");
  // Nothing is left out or put in front here, so the list index is the index into the instruments
  // array, which SettingsForChanged() relies on.
  for (const InstrumentRecord& r : options.instruments) settings_for_->addItem(QString::fromStdString(r.display_name));

  auto* top = new QFormLayout;
  top->addRow("Default &Data Directory:", directory_);
  auto* magnification_row = new QHBoxLayout;
  magnification_row->addWidget(magnification_);
  magnification_row->addWidget(slider_, 1);
  top->addRow(MakeLabel("Default &Magnification:", magnification_, this), magnification_row);
  top->addRow("Default &Invalid Colour:", invalid_colour_);
  top->addRow(invalid_trans_);
  top->addRow(confirm_sheet_edits_);
  auto* lists = new QFormLayout;
  lists->addRow("Default Import &Hardware:", hardware_);
  lists->addRow("Default &Settings For:", settings_for_);

  auto* group = new QGroupBox("Import Hardware Settings", this);
  // The zeros in this group are placeholders until ShowInstrument() loads the first record.
  grid_width_ = MakeNumberField("gridWidth", 0, kMaxFieldMetres, 0, group);
  grid_height_ = MakeNumberField("gridHeight", 0, kMaxFieldMetres, 0, group);
  read_x_ = MakeNumberField("readX", 0, kMaxFieldReadings, 0, group);
  read_y_ = MakeNumberField("readY", 0, kMaxFieldReadings, 0, group);
  zero_drift_ = new QCheckBox(group);
  zero_drift_->setObjectName("zeroDrift");
  com_port_ = new QComboBox(group);
  com_port_->setObjectName("comPort");
  for (int port = 1; port <= kComPorts; ++port) com_port_->addItem(QString("COM%1").arg(port));
  baud_rate_ = new QComboBox(group);
  baud_rate_->setObjectName("baudRate");
  range_low_ = MakeNumberField("rangeLow", -kMaxRangeField, kMaxRangeField, 0, group);
  range_high_ = MakeNumberField("rangeHigh", -kMaxRangeField, kMaxRangeField, 0, group);
  auto* g = new QGridLayout(group);
  g->addWidget(MakeLabel("Default &Grid Size:", grid_width_, group), 0, 0);
  g->addWidget(grid_width_, 0, 1);
  g->addWidget(new QLabel("X", group), 0, 2, Qt::AlignCenter);
  g->addWidget(grid_height_, 0, 3);
  g->addWidget(new QLabel("Metres", group), 0, 4);
  g->addWidget(MakeLabel("&Readings Per Metre:", read_x_, group), 1, 0);
  g->addWidget(read_x_, 1, 1);
  g->addWidget(read_y_, 1, 3);
  g->addWidget(MakeLabel("Zero &Point Drift:", zero_drift_, group), 2, 0);
  g->addWidget(zero_drift_, 2, 1);
  g->addWidget(MakeLabel("&Com Port:", com_port_, group), 3, 0);
  g->addWidget(com_port_, 3, 1, 1, 3);
  g->addWidget(MakeLabel("&Baud Rate:", baud_rate_, group), 4, 0);
  g->addWidget(baud_rate_, 4, 1, 1, 3);
  g->addWidget(MakeLabel("Import &Valid Range:", range_low_, group), 5, 0);
  g->addWidget(range_low_, 5, 1);
  g->addWidget(new QLabel("To", group), 5, 2, Qt::AlignCenter);
  g->addWidget(range_high_, 5, 3);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(decimals_box);
  layout->addLayout(lists);
  layout->addWidget(group);
  // The buttons must stay the last item of this layout, because AddGroup() inserts just before it.
  layout->addWidget(MakeDialogButtons(this, "options"));

  const int first =
      options.default_instrument >= 0 && options.default_instrument < kInstrumentCount ? options.default_instrument : 0;
  // Done before the signals are connected, so SettingsForChanged() does not run while no
  // instrument has been loaded and shown_ is not yet set.
  settings_for_->setCurrentIndex(first);
  ShowInstrument(first);

  connect(magnification_, &QSpinBox::valueChanged, this, &COptionsDlg::MagnificationTyped);
  // Leaving the field replaces what was typed with the slider's value, so 25 turns into 20 and 0
  // into 1.
  connect(magnification_, &QSpinBox::editingFinished, this, [this] { magnification_->setValue(slider_->value()); });
  connect(slider_, &QSlider::valueChanged, magnification_, &QSpinBox::setValue);
  connect(settings_for_, &QComboBox::currentIndexChanged, this, &COptionsDlg::SettingsForChanged);
}

// Adds a caller's group above the buttons and makes the dialog its parent, hence its owner. With
// the constructor's five items, it goes in at index 4 and the buttons move to 5. The cast relies
// on the constructor having installed a QVBoxLayout.
void COptionsDlg::AddGroup(QWidget* group) {
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  group->setParent(this);
  layout->insertWidget(layout->count() - 1, group);
}

// The slider follows the typed number, limited to 1 to 20. Its signals are blocked because it
// would otherwise write the limited value back into the field while the user is still typing.
void COptionsDlg::MagnificationTyped(int value) {
  QSignalBlocker block(slider_);
  slider_->setValue(std::clamp(value, kMinMagnification, kMaxMagnification));
}

// Loads a record of edit_ into the shared widgets and makes it the shown one. What the widgets
// held before is overwritten, so the caller must have stored it first.
void COptionsDlg::ShowInstrument(int index) {
  shown_ = index;
  const InstrumentRecord& r = edit_.instruments[static_cast<size_t>(index)];
  grid_width_->setValue(r.default_grid_width);
  grid_height_->setValue(r.default_grid_height);
  read_x_->setValue(r.read_per_h_unit);
  read_y_->setValue(r.read_per_v_unit);
  range_low_->setValue(r.imp_range_low);
  range_high_->setValue(r.imp_range_high);
  // Ports are stored from 1 and listed from 0: port 3 is entry 2. A port outside 1 to 8 shows as
  // COM1.
  com_port_->setCurrentIndex(r.com_port >= 1 && r.com_port <= kComPorts ? r.com_port - 1 : 0);

  // The rates differ by instrument, so the list is rebuilt each time. If none equals the effective
  // rate, the first one added stays selected.
  baud_rate_->clear();
  const int32_t selected = EffectiveBaud(r);
  for (int i = 0; i < kBaudRateSlots && r.baud_rates[static_cast<size_t>(i)] != 0; ++i) {
    const int32_t rate = r.baud_rates[static_cast<size_t>(i)];
    baud_rate_->addItem(QString::number(rate), rate);
    if (rate == selected) baud_rate_->setCurrentIndex(baud_rate_->count() - 1);
  }

  // An instrument without drift support shows the box unticked and disabled, whatever its record
  // holds.
  zero_drift_->setEnabled(r.drift_supported != 0);
  zero_drift_->setChecked(r.drift_supported != 0 && r.zero_point_drift != 0);
  // Set afresh for each instrument, so a width unlocked by CheckShownInstrument() does not stay
  // unlocked for the next one.
  grid_width_->setEnabled(r.grids_fixed == 0);
  // Manual entry uses no port, so both serial lists are disabled for it.
  const bool serial = index != kManualEntry;
  com_port_->setEnabled(serial);
  baud_rate_->setEnabled(serial);
}

// Copies the widgets into r, which must be the shown instrument's record or a copy of it, since
// shown_ decides whether the serial settings are taken.
void COptionsDlg::ReadInstrumentFields(InstrumentRecord& r) const {
  r.default_grid_width = grid_width_->value();
  r.default_grid_height = grid_height_->value();
  r.read_per_h_unit = read_x_->value();
  r.read_per_v_unit = read_y_->value();
  r.imp_range_low = range_low_->value();
  r.imp_range_high = range_high_->value();
  // Settings the dialog does not offer for this instrument stay as they were.
  if (r.drift_supported) r.zero_point_drift = zero_drift_->isChecked() ? 1 : 0;
  if (shown_ != kManualEntry) {
    r.com_port = com_port_->currentIndex() + 1;
    // With no rates listed the current index is -1, and the record keeps its rate.
    if (baud_rate_->currentIndex() >= 0) r.baud_rate = baud_rate_->currentData().toInt();
  }
}

// Tests the widgets' values on a copy, so refused ones never reach edit_. On failure the field at
// fault is reported and the caller must stop.
bool COptionsDlg::CheckShownInstrument() {
  InstrumentRecord r = edit_.instruments[static_cast<size_t>(shown_)];
  ReadInstrumentFields(r);
  const FieldCheck check = CheckInstrumentSettings(r);
  if (check.Ok()) return true;
  if (check.field == DialogField::GridWidth) grid_width_->setEnabled(true);  // a refused fixed width must be mendable
  RefuseCheck(check, {{DialogField::RangeLow, range_low_},
                      {DialogField::RangeHigh, range_high_},
                      {DialogField::GridWidth, grid_width_},
                      {DialogField::GridHeight, grid_height_},
                      {DialogField::ReadX, read_x_},
                      {DialogField::ReadY, read_y_}});
  return false;
}

// Moving to another instrument keeps the shown one's settings, once they pass the checks OK
// applies; otherwise the list stays where it was, so no record is left holding refused values.
void COptionsDlg::SettingsForChanged(int index) {
  // An index of -1 means no entry is selected, and the shown instrument needs no reload.
  if (index < 0 || index == shown_) return;
  if (!CheckShownInstrument()) {
    QSignalBlocker block(settings_for_);
    settings_for_->setCurrentIndex(shown_);
    return;
  }
  // Store first, then show: ShowInstrument() changes both shown_ and the widgets, after which the
  // old values are gone.
  ReadInstrumentFields(edit_.instruments[static_cast<size_t>(shown_)]);
  ShowInstrument(index);
}

// Each check comes before result_ is touched. A return partway may leave edit_ updated, but the
// dialog stays open and Cancel still discards it.
void COptionsDlg::accept() {
  if (!CheckShownInstrument()) return;
  ReadInstrumentFields(edit_.instruments[static_cast<size_t>(shown_)]);

  // A project's directory is its own folder and is not edited here.
  if (mode_ == Mode::Application) {
    const std::filesystem::path entered = directory_->text().trimmed().toStdString();
    const std::optional<std::filesystem::path> directory = ChooseDataDirectory(AppPrompter(), edit_.directory, entered);
    // No directory was settled on, so the dialog stays open.
    if (!directory) return;
    edit_.directory = *directory;
  }

  // Taken from the slider, not the field, so it is within 1 to 20 even if the field still shows a
  // larger number.
  edit_.default_display.cell_size = static_cast<int16_t>(slider_->value());
  edit_.data_dp = 0;
  for (size_t i = 0; i < decimals_.size(); ++i)
    if (decimals_[i]->isChecked()) edit_.data_dp = static_cast<int32_t>(i);
  edit_.invalid_colour = invalid_colour_->currentIndex();
  edit_.invalid_trans = invalid_trans_->isChecked() ? 1 : 0;
  // In project mode this box is hidden, so it still carries the setting the dialog was opened
  // with.
  edit_.confirm_sheet_edits = confirm_sheet_edits_->isChecked() ? 1 : 0;
  const std::string hardware = hardware_->currentText().toStdString();
  // The blank entry is stored as -1, which the constructor shows as blank again; other entries are
  // looked up by their displayed name.
  edit_.default_instrument = hardware.empty() ? -1 : FindInstrument(edit_, hardware);
  result_ = edit_;
  QDialog::accept();
}

}  // namespace tervalon::gui
