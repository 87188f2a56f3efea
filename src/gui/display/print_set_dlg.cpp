/*
 * Edits a copy of the print settings taken from the options block: a scale choice with three
 * number boxes, an information switch and distance ticks. Toggling a scale leads to
 * UpdateEnabling, which leaves just the chosen scale's box open for typing. On OK, accept gathers
 * all controls into a fresh PrintSettings, has core check it and replaces the copy if it passes.
 * The options block itself is not written here; the caller picks up Settings().
 */
#include "gui/display/print_set_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/model/options_block.h"
#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

namespace {

QLineEdit* NumberBox(const QString& name, int value, QWidget* parent) {
  auto* e = new QLineEdit(QString::number(value), parent);
  e->setObjectName(name);
  // Room for seven digits in the current font, plus 12 pixels for the frame.
  e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
  return e;
}

int Typed(const QLineEdit* e) {
  return DialogNumber(e->text().toStdString());
}

}  // namespace

// settings_ holds the opening values until OK replaces them, so after Cancel Settings() still
// returns what the options gave.
CPrintSetDlg::CPrintSetDlg(const OptionsBlock& options, QPrinter* printer, QWidget* parent)
    : QDialog(parent), printer_(printer), settings_(PrintSettingsOf(options)) {
  setWindowTitle(QStringLiteral("Print Settings"));
  const PrintSettings& s = settings_;

  auto* scale_box = new QGroupBox(QStringLiteral("Scale"), this);
  auto* grid = new QGridLayout(scale_box);
  auto* group = new QButtonGroup(this);
  // Both arrays run in PrintScale order. Entry 0 is a placeholder: "MAX" has no number box, and
  // numbers_[0] stays null.
  const int values[] = {0, s.mm, s.twentieths, s.per_inch};
  const char* names[] = {"", "scaleMM", "scaleInch", "scaleDPI"};
  for (int k = 0; k < 4; ++k) {
    // The length is passed along because a string view need not end in a null character.
    auto* choice =
        new QRadioButton(QString::fromUtf8(kPrintScaleNames[static_cast<size_t>(k)].data(),
                                           static_cast<int>(kPrintScaleNames[static_cast<size_t>(k)].size())),
                         scale_box);
    group->addButton(choice, k);
    choices_[static_cast<size_t>(k)] = choice;
    grid->addWidget(choice, k, 0);
    if (k > 0) {
      numbers_[static_cast<size_t>(k)] = NumberBox(names[k], values[k], scale_box);
      grid->addWidget(numbers_[static_cast<size_t>(k)], k, 1);
    }
  }
  // Checked before the group's signal is connected, which is why UpdateEnabling is called by hand
  // further down.
  ScaleChoice(s.scale)->setChecked(true);

  print_info_ = new QCheckBox(QStringLiteral("Print Info"), this);
  print_info_->setChecked(s.print_info);
  ticks_ = new QCheckBox(QStringLiteral("Distance Ticks Every"), this);
  ticks_->setChecked(s.distance_ticks);
  tick_value_ = NumberBox("tickValue", s.tick_value, this);
  auto* tick_row = new QHBoxLayout;
  tick_row->addWidget(ticks_);
  tick_row->addWidget(tick_value_);
  tick_row->addWidget(new QLabel(QStringLiteral("metres"), this));
  tick_row->addStretch(1);

  QDialogButtonBox* buttons = MakeDialogButtons(this, QStringLiteral("print"));
  system_ = buttons->addButton(QStringLiteral("System Settings"), QDialogButtonBox::ActionRole);
  system_->setEnabled(printer_ != nullptr);
  connect(system_, &QPushButton::clicked, this, &CPrintSetDlg::OnSystemSettings);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scale_box);
  layout->addWidget(print_info_);
  layout->addLayout(tick_row);
  layout->addWidget(buttons);

  // A switch reports the button going off as well as the one coming on; acting on the latter is
  // enough.
  connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) UpdateEnabling();
  });
  UpdateEnabling();
  ScaleChoice(s.scale)->setFocus(Qt::OtherFocusReason);
}

// Turns the index of the checked button into the scale, so the buttons must stay in enum order.
PrintScale CPrintSetDlg::Chosen() const {
  for (int k = 0; k < 4; ++k)
    if (choices_[static_cast<size_t>(k)]->isChecked()) return static_cast<PrintScale>(k);
  return PrintScale::kMax;
}

// Starts at 1 because there is no box at index 0; choosing "MAX" therefore disables all three.
void CPrintSetDlg::UpdateEnabling() {
  const PrintScale chosen = Chosen();
  for (int k = 1; k < 4; ++k) numbers_[static_cast<size_t>(k)]->setEnabled(static_cast<PrintScale>(k) == chosen);
}

// Works on the shared printer directly, so a page set-up confirmed there stays in force even if
// this dialog is cancelled.
void CPrintSetDlg::OnSystemSettings() {
  if (!printer_) return;
  QPageSetupDialog dlg(printer_, this);
  dlg.exec();
}

// Reads the disabled boxes too, so the numbers of the scales not chosen are kept with the rest.
void CPrintSetDlg::accept() {
  PrintSettings typed;
  typed.scale = Chosen();
  typed.mm = Typed(numbers_[1]);
  typed.twentieths = Typed(numbers_[2]);
  typed.per_inch = Typed(numbers_[3]);
  typed.print_info = print_info_->isChecked();
  typed.distance_ticks = ticks_->isChecked();
  typed.tick_value = Typed(tick_value_);
  const FieldCheck check = CheckPrintSettings(typed);
  if (!check.Ok()) {
    // Pairs each field the check can name with its box. Returning here leaves the dialog open and
    // settings_ unchanged.
    return RefuseCheck(check, {{DialogField::TickValue, tick_value_},
                               {DialogField::ScaleMm, numbers_[1]},
                               {DialogField::ScaleInch, numbers_[2]},
                               {DialogField::ScaleDpi, numbers_[3]}});
  }
  settings_ = typed;
  QDialog::accept();
}

}  // namespace tervalon::gui
