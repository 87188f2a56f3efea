/*
 * Keeps a form object and a dialog full of widgets in step. The form decides what a choice
 * changes, what is enabled and what is acceptable; the widgets show its values and collect new
 * ones. A change of instrument, quantity, multiplexer mode or split copies the fields into the
 * form, applies the choice there and shows the whole form again, with showing_ keeping that from
 * setting off the handlers anew. OK copies the fields once more, and only a form that passes its
 * check becomes the result.
 */
#include "gui/imports/meter_import_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <initializer_list>

#include "core/model/project_file.h"
#include "core/platform/serial_ports.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/app/dialogs/name_edit.h"

namespace tervalon::gui {

namespace {

// Widest entry of a number field: the quantities and start positions, metres and readings per
// metre are all read as whole numbers on OK.
constexpr int kNumberFieldDigits = 9;

QString ToQ(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QLineEdit* MakeIntField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setMaxLength(kNumberFieldDigits);
  // The upper bound is the largest number of nine digits, which still fits an int. An empty text
  // counts for the validator as unfinished, not as wrong, so a field can be left empty and the
  // form has to cope with that. The validator is the field's child and is deleted with it.
  field->setValidator(new QIntValidator(0, 999999999, field));
  field->setAlignment(Qt::AlignRight);
  return field;
}

// Sets a field's text only when it differs, so the cursor of a field being typed in stays put.
void SetText(QLineEdit* field, const std::string& text) {
  const QString q = QString::fromStdString(text);
  if (field->text() != q) field->setText(q);
}

// The instrument table's CR LF line ends as the text box shows them.
QString InstructionsText(const std::string& text) {
  QString q = QString::fromStdString(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return q;
}

}  // namespace

// The project is kept by reference for the check on OK, so it must outlive the dialog. The form
// starts from the project's instruments and its default one.
CMeterImportDlg::CMeterImportDlg(const ProjectFile& project, QWidget* parent)
    : QDialog(parent),
      project_(project),
      form_(project.Options().instruments, project.Options().default_instrument),
      name_(new CNameEdit(this)),
      hardware_(new QComboBox(this)),
      com_port_(new QComboBox(this)),
      baud_rate_(new QComboBox(this)),
      grids_(new QRadioButton("&Grids", this)),
      readings_(new QRadioButton("&Readings", this)),
      all_(new QRadioButton("&All", this)),
      grid_quantity_(MakeIntField("gridQuantity", this)),
      grid_start_(MakeIntField("gridStart", this)),
      reading_quantity_(MakeIntField("readingQuantity", this)),
      reading_start_(MakeIntField("readingStart", this)),
      metres_along_(MakeIntField("metresAlong", this)),
      read_per_metre_(MakeIntField("readPerMetre", this)),
      metres_across_(MakeIntField("metresAcross", this)),
      lines_per_metre_(MakeIntField("linesPerMetre", this)),
      zero_drift_(new QCheckBox("Zero Point Drift", this)),
      multiplexer_(new QComboBox(this)),
      split_(new QCheckBox("&Split Into Grids Now", this)),
      prefix_(new CNameEdit(this)),
      instructions_(new QPlainTextEdit(this)) {
  setWindowTitle("Meter Import");
  name_->setObjectName("name");
  hardware_->setObjectName("hardware");
  // The order matters: an entry's position is passed to and from the form as the instrument's
  // index.
  for (std::string_view hardware : kHardwareNames) hardware_->addItem(ToQ(hardware));
  com_port_->setObjectName("comPort");
  // Ports are counted from 1 and list entries from 0, so com_port_index 0 is port 1.
  for (int port = 1; port <= kComPortCount; ++port) com_port_->addItem(QString::fromStdString(ComPortName(port)));
  baud_rate_->setObjectName("baudRate");
  grids_->setObjectName("grids");
  readings_->setObjectName("readings");
  all_->setObjectName("all");
  zero_drift_->setObjectName("zeroDrift");
  multiplexer_->setObjectName("multiplexer");
  // As with the hardware, the position in this list is what the form stores as its mode.
  for (const std::string& mode : MultiplexerModeTexts()) multiplexer_->addItem(QString::fromStdString(mode));
  split_->setObjectName("split");
  prefix_->setObjectName("prefix");
  instructions_->setObjectName("instructions");
  instructions_->setReadOnly(true);
  instructions_->setFocusPolicy(Qt::NoFocus);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(BuildLayout());
  buttons_ = MakeDialogButtons(this, "import");
  EnableOkWhileNamed(buttons_, name_);
  layout->addWidget(buttons_);

  // Tab goes through each quantity choice's own numbers before the next choice.
  QWidget* previous = name_;
  for (QWidget* next : std::initializer_list<QWidget*>{hardware_, com_port_, baud_rate_, grids_, grid_quantity_,
                                                       grid_start_, readings_, reading_quantity_, reading_start_, all_,
                                                       metres_along_, read_per_metre_, metres_across_, lines_per_metre_,
                                                       zero_drift_, multiplexer_, split_, prefix_, buttons_}) {
    // Each call links just one pair, so previous moves along: name to hardware, hardware to port,
    // and so on. A new field needs its place in this list, or Tab will reach it out of turn.
    setTabOrder(previous, next);
    previous = next;
  }

  // The hardware, port and multiplexer lists are filled by now, so the form's indexes find their
  // entries. Connecting comes afterwards, so the first display sets off no handler. The result
  // starts as the form's opening answers and is replaced on OK.
  ShowForm();
  Connect();
  result_ = form_.Result();
}

// Places the widgets that the constructor has already made. The layout returned has no parent yet;
// adding it to the dialog's own layout hands it over together with the layouts nested in it.
QLayout* CMeterImportDlg::BuildLayout() {
  auto* top = new QFormLayout;
  top->addRow(MakeLabel("&Import Name", name_, this), name_);
  top->addRow(MakeLabel("&Hardware", hardware_, this), hardware_);
  auto* line = new QHBoxLayout;
  line->addWidget(com_port_);
  line->addSpacing(12);
  line->addWidget(MakeLabel("Baud Rate", baud_rate_, this));
  line->addWidget(baud_rate_);
  line->addStretch();
  top->addRow(MakeLabel("&Comms Port", com_port_, this), line);

  auto* quantity = new QGroupBox("Import Quantity", this);
  auto* q = new QGridLayout(quantity);
  q->addWidget(new QLabel("Quantity", quantity), 0, 1);
  q->addWidget(new QLabel("Start Position", quantity), 0, 2);
  // Adding a widget to the box's layout makes the box its parent. The three radio buttons have to
  // end up in the same box, because Qt makes them exclude each other only among siblings.
  q->addWidget(grids_, 1, 0);
  q->addWidget(grid_quantity_, 1, 1);
  q->addWidget(grid_start_, 1, 2);
  q->addWidget(readings_, 2, 0);
  q->addWidget(reading_quantity_, 2, 1);
  q->addWidget(reading_start_, 2, 2);
  q->addWidget(all_, 3, 0);

  auto* grid = new QGroupBox("Grid Settings", this);
  auto* g = new QGridLayout(grid);
  // One row per direction, along the line and then across the lines. In the lower row the second
  // field counts lines per metre, which the form keeps as across_read_per_metre.
  g->addWidget(new QLabel("Metres", grid), 0, 1);
  g->addWidget(new QLabel("Readings Per Metre", grid), 0, 2);
  g->addWidget(MakeLabel("Along Line", metres_along_, grid), 1, 0);
  g->addWidget(metres_along_, 1, 1);
  g->addWidget(read_per_metre_, 1, 2);
  g->addWidget(MakeLabel("Lines In Grid", metres_across_, grid), 2, 0);
  g->addWidget(metres_across_, 2, 1);
  g->addWidget(lines_per_metre_, 2, 2);
  g->addWidget(zero_drift_, 3, 0, 1, 3);

  auto* middle = new QHBoxLayout;
  middle->addWidget(quantity);
  middle->addWidget(grid);

  auto* bottom = new QFormLayout;
  bottom->addRow(MakeLabel("Multiplexer Mode", multiplexer_, this), multiplexer_);
  auto* split_row = new QHBoxLayout;
  split_row->addWidget(split_);
  split_row->addSpacing(12);
  split_row->addWidget(MakeLabel("Grid &Prefix", prefix_, this));
  split_row->addWidget(prefix_, 1);
  bottom->addRow(split_row);
  bottom->addRow(new QLabel("Instructions For This Hardware", this));
  bottom->addRow(instructions_);

  auto* all = new QVBoxLayout;
  all->addLayout(top);
  all->addLayout(middle);
  all->addLayout(bottom);
  return all;
}

// Connects just the controls whose change can alter other fields. The names, numbers, port, baud
// rate and drift box are not followed as they change; ReadFields picks them up when one of these
// handlers runs or on OK.
void CMeterImportDlg::Connect() {
  connect(hardware_, &QComboBox::currentIndexChanged, this, &CMeterImportDlg::InstrumentChosen);
  for (QRadioButton* choice : {grids_, readings_, all_}) {
    connect(choice, &QRadioButton::toggled, this, [this](bool on) {
      // Changing the choice toggles two buttons, one off and one on. Acting on the one turned on
      // handles the change once, when the new button is already checked.
      if (on) QuantityChosen();
    });
  }
  connect(multiplexer_, &QComboBox::currentIndexChanged, this, &CMeterImportDlg::MultiplexerChosen);
  connect(split_, &QCheckBox::toggled, this, &CMeterImportDlg::SplitTicked);
}

// Brings the form up to date before a choice is applied, so that what was typed survives the
// ShowForm that follows. Instrument, quantity, multiplexer mode and split are not read here: they
// go in through the form's own methods, which may change other values with them.
void CMeterImportDlg::ReadFields() {
  form_.name = name_->Name();
  form_.com_port_index = com_port_->currentIndex();
  // With no rate selected, as when the list is empty, the form gets 0.
  form_.baud = baud_rate_->currentIndex() >= 0 ? baud_rate_->currentText().toInt() : 0;
  form_.grid_quantity = grid_quantity_->text().toStdString();
  form_.grid_start = grid_start_->text().toStdString();
  form_.reading_quantity = reading_quantity_->text().toStdString();
  form_.reading_start = reading_start_->text().toStdString();
  form_.along_metres = metres_along_->text().toStdString();
  form_.along_read_per_metre = read_per_metre_->text().toStdString();
  form_.across_metres = metres_across_->text().toStdString();
  form_.across_read_per_metre = lines_per_metre_->text().toStdString();
  form_.zero_point_drift = zero_drift_->isChecked();
  form_.prefix = prefix_->Name();
}

// Lists the rates of the form's current instrument and selects the one equal to form_.baud, so a
// baud of 9600 selects the entry "9600". If none matches, the first entry stays selected, as Qt
// selects the first item added to an empty box, and the next ReadFields takes that rate into the
// form.
void CMeterImportDlg::ShowBaudRates() {
  baud_rate_->clear();
  for (const std::string& rate : BaudRateTexts(form_.Record())) {
    baud_rate_->addItem(QString::fromStdString(rate));
    if (rate == std::to_string(form_.baud)) baud_rate_->setCurrentIndex(baud_rate_->count() - 1);
  }
}

// Writes the whole form to the widgets, values first. Setting a value emits the same signals as a
// user's change, so showing_ is held for the duration and the handlers return at once. Without it
// a half-shown form would be read back and overwrite the form's values.
void CMeterImportDlg::ShowForm() {
  showing_ = true;
  const QSignalBlocker block_hardware(hardware_);
  const QSignalBlocker block_multiplexer(multiplexer_);
  hardware_->setCurrentIndex(form_.instrument);
  com_port_->setCurrentIndex(form_.com_port_index);
  ShowBaudRates();
  // Passing false does not clear the checked button of an exclusive set. It is the one true among
  // the three calls that does so, by turning the others off.
  grids_->setChecked(form_.quantity == DownloadMode::Grids);
  readings_->setChecked(form_.quantity == DownloadMode::Readings);
  all_->setChecked(form_.quantity == DownloadMode::All);
  SetText(grid_quantity_, form_.grid_quantity);
  SetText(grid_start_, form_.grid_start);
  SetText(reading_quantity_, form_.reading_quantity);
  SetText(reading_start_, form_.reading_start);
  SetText(metres_along_, form_.along_metres);
  SetText(read_per_metre_, form_.along_read_per_metre);
  SetText(metres_across_, form_.across_metres);
  SetText(lines_per_metre_, form_.across_read_per_metre);
  zero_drift_->setChecked(form_.zero_point_drift);
  multiplexer_->setCurrentIndex(form_.multiplexer_mode);
  split_->setChecked(form_.split);
  SetText(prefix_, form_.prefix);
  instructions_->setPlainText(InstructionsText(form_.instructions));

  // Enabling affects no values: a disabled field keeps its text, and ReadFields still reads it.
  const MeterImportEnables e = form_.Enables();
  grids_->setEnabled(e.grids_choice);
  readings_->setEnabled(e.readings_choice);
  all_->setEnabled(e.all_choice);
  grid_quantity_->setEnabled(e.grid_numbers);
  grid_start_->setEnabled(e.grid_numbers);
  reading_quantity_->setEnabled(e.reading_numbers);
  reading_start_->setEnabled(e.reading_numbers);
  metres_along_->setEnabled(e.along_metres);
  metres_across_->setEnabled(e.across_metres);
  read_per_metre_->setEnabled(e.along_read_per_metre);
  lines_per_metre_->setEnabled(e.across_read_per_metre);
  zero_drift_->setEnabled(e.zero_point_drift);
  multiplexer_->setEnabled(e.multiplexer_mode);
  split_->setEnabled(e.split);
  prefix_->setEnabled(e.prefix);
  showing_ = false;
}

void CMeterImportDlg::InstrumentChosen(int index) {
  if (showing_ || index < 0) return;
  // The fields must be read before the instrument is applied. The other way round, the old texts
  // would overwrite whatever the new instrument had just set in the form. The quantity,
  // multiplexer and split handlers keep the same order.
  ReadFields();
  form_.ChooseInstrument(index);
  ShowForm();
}

void CMeterImportDlg::QuantityChosen() {
  if (showing_) return;
  ReadFields();
  // The buttons themselves are asked, and All is what remains when neither of the others is
  // checked.
  form_.ChooseQuantity(grids_->isChecked()      ? DownloadMode::Grids
                       : readings_->isChecked() ? DownloadMode::Readings
                                                : DownloadMode::All);
  ShowForm();
}

void CMeterImportDlg::MultiplexerChosen(int index) {
  // A negative index means that the box has no current entry, so there is no mode to apply.
  if (showing_ || index < 0) return;
  ReadFields();
  form_.ChooseMultiplexerMode(index);
  ShowForm();
}

void CMeterImportDlg::SplitTicked(bool ticked) {
  if (showing_) return;
  ReadFields();
  // The new state comes from the signal, as ReadFields leaves the split box out.
  form_.SetSplit(ticked);
  ShowForm();
}

// Finds the widget for the field that a failed check names, for Refuse to use. None names no field
// and gives null. A field added to the enumeration needs a case here, or it is treated like None.
QWidget* CMeterImportDlg::FieldWidget(MeterImportField field) const {
  switch (field) {
    case MeterImportField::Name:
      return name_;
    case MeterImportField::GridQuantity:
      return grid_quantity_;
    case MeterImportField::ReadingQuantity:
      return reading_quantity_;
    case MeterImportField::AlongMetres:
      return metres_along_;
    case MeterImportField::AlongReadPerMetre:
      return read_per_metre_;
    case MeterImportField::AcrossMetres:
      return metres_across_;
    case MeterImportField::AcrossReadPerMetre:
      return lines_per_metre_;
    case MeterImportField::Prefix:
      return prefix_;
    case MeterImportField::MultiplexerMode:
      return multiplexer_;
    case MeterImportField::None:
      break;
  }
  return nullptr;
}

// Stands in front of QDialog's accept, so OK closes the dialog only after the check has passed.
// Returning early leaves it open with everything typed still in place. The result is taken before
// closing, from the form just checked, because the caller reads Result() once exec() has returned.
void CMeterImportDlg::accept() {
  ReadFields();
  const MeterImportCheck check = form_.Check(project_);
  if (!check.Ok()) {
    Refuse(check.message, FieldWidget(check.field));
    return;
  }
  result_ = form_.Result();
  QDialog::accept();
}

}  // namespace tervalon::gui
