#pragma once
// "Serial Ports": which device of this computer each of the instrument ports COM1 to COM8 is.
// Each port offers the serial devices found and takes any path typed; a port left at (or emptied
// back to) the device it takes by default keeps following the devices present.

#include <QGroupBox>
#include <array>
#include <string>
#include <vector>

#include "core/platform/serial_ports.h"

class QComboBox;

namespace tervalon {
class SettingsStore;
}

namespace tervalon::gui {

class CSerialPortsPage : public QGroupBox {
  Q_OBJECT
 public:
  // Shows the mapping stored in `store` over the devices `found` (ListSerialDevices()).
  CSerialPortsPage(const SettingsStore& store, std::vector<std::string> found, QWidget* parent = nullptr);

  // The devices as shown now, COM1 first ("" for a port with none).
  ComPortDevices Devices() const;
  // Stores the choices: a port showing its default device stores none, so it keeps its default.
  void Save(SettingsStore& store) const;

  QComboBox* PortField(int com_port) const { return fields_[static_cast<size_t>(com_port - 1)]; }

 private:
  ComPortDevices defaults_;
  std::array<QComboBox*, kComPortCount> fields_{};
};

}  // namespace tervalon::gui
