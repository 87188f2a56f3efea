/*
 * Builds a grid of editable combo boxes, one for each instrument port, and turns their text back
 * into a device list. The defaults worked out from the found devices are kept from construction
 * on, so that saving can tell a chosen device from a default one.
 */
#include "gui/app/dialogs/serial_ports_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/platform/settings_store.h"

namespace tervalon::gui {

namespace {
constexpr int kPortsPerRow = 2;
}  // namespace

CSerialPortsPage::CSerialPortsPage(const SettingsStore& store, std::vector<std::string> found, QWidget* parent)
    : QGroupBox("Serial Ports", parent), defaults_(DefaultComPortDevices(found)) {
  setObjectName("serialPorts");
  const ComPortDevices shown = LoadComPortDevices(store, found);
  QStringList choices;
  for (const std::string& device : found) choices << QString::fromStdString(device);
  auto* grid = new QGridLayout(this);
  for (int port = 1; port <= kComPortCount; ++port) {
    auto* field = new QComboBox(this);
    field->setObjectName(QString::fromStdString(ComPortName(port)));
    field->setEditable(true);
    // A typed path stays in the field as its text and is not added to the list.
    field->setInsertPolicy(QComboBox::NoInsert);
    field->addItems(choices);
    field->setCurrentText(QString::fromStdString(shown[static_cast<size_t>(port - 1)]));
    field->lineEdit()->setPlaceholderText("no device");
    field->setMinimumContentsLength(14);
    fields_[static_cast<size_t>(port - 1)] = field;
    auto* label = new QLabel(QString::fromStdString(ComPortName(port)), this);
    label->setBuddy(field);
    const int row = (port - 1) / kPortsPerRow;
    // Each port takes two grid columns, label then field: port 4 gives row 1 and column 2, so its
    // field lands in column 3.
    const int column = ((port - 1) % kPortsPerRow) * 2;
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
}

ComPortDevices CSerialPortsPage::Devices() const {
  ComPortDevices devices;
  for (size_t i = 0; i < fields_.size(); ++i) devices[i] = fields_[i]->currentText().trimmed().toStdString();
  return devices;
}

void CSerialPortsPage::Save(SettingsStore& store) const {
  ComPortDevices devices = Devices();
  // The comparison is with the defaults taken at construction, whatever devices have come or gone
  // since.
  for (size_t i = 0; i < devices.size(); ++i)
    if (devices[i] == defaults_[i]) devices[i].clear();
  SaveComPortDevices(store, devices);
}

}  // namespace tervalon::gui
