/*
 * Builds a window of read-only text fields from ready-made strings, one labelled row each, and
 * finds a field again by the label it was named after.
 */
#include "gui/display/display_info_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace tervalon::gui {

namespace {

QLineEdit* ReadOnly(const std::string& text, const QString& name, QWidget* parent) {
  auto* e = new QLineEdit(QString::fromStdString(text), parent);
  e->setReadOnly(true);
  e->setObjectName(name);
  e->setMinimumWidth(90);
  return e;
}

}  // namespace

CDisplayInfoDlg::CDisplayInfoDlg(const InformationTexts& t, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Display Information"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  // The label text doubles as the object name of the field, and the second box of a row gets "#2"
  // after it; Field depends on exactly this spelling.
  auto add = [&](const QString& label, const std::string& first, const std::string* second) {
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(ReadOnly(first, label, this), row, 1);
    if (second) grid->addWidget(ReadOnly(*second, label + QStringLiteral("#2"), this), row, 2);
    ++row;
  };
  add(QStringLiteral("Grid Size:"), t.grid_width, &t.grid_height);
  add(QStringLiteral("Size In Metres:"), t.metres_width, &t.metres_height);
  add(QStringLiteral("Valid:"), t.valid, nullptr);
  add(QStringLiteral("Invalid:"), t.invalid, nullptr);
  add(QStringLiteral("No Data:"), t.no_data, nullptr);
  add(QStringLiteral("Average:"), t.average, nullptr);
  add(QStringLiteral("Low:"), t.low, nullptr);
  add(QStringLiteral("High:"), t.high, nullptr);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // After eight calls of add, row is 8, so the button takes the row under the last field and spans
  // all three columns.
  grid->addWidget(buttons, row, 0, 1, 3);
}

// Gives null when no line edit bears the name, for instance for a second field of "Average:".
QLineEdit* CDisplayInfoDlg::Field(const QString& label, bool second) const {
  return findChild<QLineEdit*>(second ? label + QStringLiteral("#2") : label);
}

}  // namespace tervalon::gui
