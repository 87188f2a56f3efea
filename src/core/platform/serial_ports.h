#pragma once
// Which device each of the instrument ports "COM1" to "COM8" is. The mapping lives in the settings
// store, section "Ports", keys "COM1" to "COM8" holding device paths; a port without a stored
// device takes the serial devices present in order (USB adapters /dev/ttyUSB* and /dev/ttyACM*
// first, then the built-in /dev/ttyS* that have hardware behind them).

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tervalon {

class SettingsStore;

inline constexpr int kComPortCount = 8;
inline constexpr std::string_view kPortsSection = "Ports";

using ComPortDevices = std::array<std::string, kComPortCount>;  // index 0 is COM1; "" none

// "COM1" to "COM8" for 1 to 8.
std::string ComPortName(int com_port);
// 1 to 8 for "COM1" to "COM8" (any case); 0 for anything else.
int ParseComPortName(std::string_view text);

// The serial devices present, in the default order: /dev/ttyUSB*, /dev/ttyACM* (by number),
// then /dev/ttyS* that the kernel reports hardware for. `dev` and `sys_class_tty` are for tests.
std::vector<std::string> ListSerialDevices(const std::filesystem::path& dev = "/dev",
                                           const std::filesystem::path& sys_class_tty = "/sys/class/tty");
// COM1 onward take the found devices in order; the rest stay empty.
ComPortDevices DefaultComPortDevices(const std::vector<std::string>& found);
// The stored mapping; a port without a stored (non-empty) device takes its default.
ComPortDevices LoadComPortDevices(const SettingsStore& store, const std::vector<std::string>& found);
// Stores all eight (an empty device removes the choice: the port takes its default again).
void SaveComPortDevices(SettingsStore& store, const ComPortDevices& devices);

// The user's settings file as the desktop program keeps it (an INI file "Tervalon/Tervalon.ini"
// under $XDG_CONFIG_HOME, else ~/.config); empty when neither is known.
std::filesystem::path UserSettingsIniPath();
// The "Ports" section of such a file, for the command line (which has no settings store of its
// own). Ports the file does not name (or a missing file) take their defaults.
ComPortDevices LoadComPortDevicesFromIni(const std::filesystem::path& ini, const std::vector<std::string>& found);

}  // namespace tervalon
