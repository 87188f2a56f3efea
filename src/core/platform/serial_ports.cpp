/*
 * Works out which device path stands behind each COM name. ListSerialDevices scans and sorts the
 * devices present, DefaultComPortDevices hands them out from COM1 on, and the two Load functions
 * lay stored choices over those defaults, one from a SettingsStore and one from an INI file. Port
 * n lives at index n - 1 throughout. Nothing is cached: the list of found devices is passed in, so
 * callers scan first and load afterwards.
 */
#include "core/platform/serial_ports.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "core/platform/settings_store.h"

namespace tervalon {

std::string ComPortName(int com_port) {
  return "COM" + std::to_string(com_port);
}

int ParseComPortName(std::string_view text) {
  if (text.size() != 4) return 0;
  for (size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != "COM"[i]) return 0;
  // The digits are contiguous, so a character other than a digit lands outside 1 to 8 and fails
  // the range test: "com3" gives 3, "COM9" and "COMx" give 0.
  const int n = text[3] - '0';
  return n >= 1 && n <= kComPortCount ? n : 0;
}

namespace {

// The number after `prefix` in a device name, or -1 when the name is not prefix + digits.
long DeviceNumber(const std::string& name, std::string_view prefix) {
  // At most six digits are taken, so n stays within 999999 and cannot overflow. A bare prefix such
  // as "ttyS" is turned down here, as the loop would otherwise return 0 for it.
  if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 6) return -1;
  long n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

}  // namespace

std::vector<std::string> ListSerialDevices(const std::filesystem::path& dev,
                                           const std::filesystem::path& sys_class_tty) {
  struct Found {
    int group;
    long number;
    std::string path;
  };
  static constexpr std::string_view kPrefixes[] = {"ttyUSB", "ttyACM", "ttyS"};
  std::vector<Found> found;
  std::error_code ec;
  // With the error code, a directory that cannot be opened yields an empty loop and so an empty
  // list, not an exception.
  for (const auto& entry : std::filesystem::directory_iterator(dev, ec)) {
    const std::string name = entry.path().filename().string();
    for (int g = 0; g < 3; ++g) {
      const long n = DeviceNumber(name, kPrefixes[g]);
      if (n < 0) continue;
      // The kernel makes ttyS0 to ttyS31 whether or not a UART is there; a port without hardware
      // has no device, or reports type 0 (unknown).
      if (g == 2) {
        std::error_code e;
        if (!std::filesystem::exists(sys_class_tty / name / "device", e)) break;
        std::ifstream type(sys_class_tty / name / "type");
        int uart = 0;
        // Drops the port only when a type was read and is 0. A type file that is missing or holds
        // no number leaves the port in the list.
        if (type && type >> uart && uart == 0) break;
      }
      found.push_back({g, n, entry.path().string()});
      break;
    }
  }
  // Compares the numbers as numbers, so ttyUSB2 comes before ttyUSB10, which a sort by name would
  // reverse.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.group != b.group ? a.group < b.group : a.number < b.number;
  });
  std::vector<std::string> out;
  for (Found& f : found) out.push_back(std::move(f.path));
  return out;
}

ComPortDevices DefaultComPortDevices(const std::vector<std::string>& found) {
  ComPortDevices devices;
  // Stops at the shorter of the two: two devices fill COM1 and COM2, and a ninth device gets no
  // port.
  for (size_t i = 0; i < devices.size() && i < found.size(); ++i) devices[i] = found[i];
  return devices;
}

ComPortDevices LoadComPortDevices(const SettingsStore& store, const std::vector<std::string>& found) {
  ComPortDevices devices = DefaultComPortDevices(found);
  for (int port = 1; port <= kComPortCount; ++port) {
    const auto stored = store.GetString(kPortsSection, ComPortName(port));
    // A stored path replaces only its own port, whether or not the device is present. With A and B
    // found and C stored for COM1, COM2 is still B.
    if (stored && !stored->empty()) devices[static_cast<size_t>(port - 1)] = *stored;
  }
  return devices;
}

void SaveComPortDevices(SettingsStore& store, const ComPortDevices& devices) {
  for (int port = 1; port <= kComPortCount; ++port)
    store.SetString(kPortsSection, ComPortName(port), devices[static_cast<size_t>(port - 1)]);
}

std::filesystem::path UserSettingsIniPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A variable that is set but empty counts as not set.
  if (xdg && *xdg) return std::filesystem::path(xdg) / "Tervalon" / "Tervalon.ini";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config" / "Tervalon" / "Tervalon.ini";
  return {};
}

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A value as the INI writer keeps it: plain, or in double quotes with backslash escapes.
std::string IniValue(std::string_view v) {
  v = Trim(v);
  // The size test keeps a single quote character from passing as both the opening and the closing
  // quote.
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::string(v);
  std::string out;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    // The backslash is dropped and the next character taken as it stands, so "a\"b" gives a"b. The
    // bound keeps the step off the closing quote; a backslash directly before that quote is kept.
    if (v[i] == '\\' && i + 2 < v.size()) ++i;
    out += v[i];
  }
  return out;
}

}  // namespace

ComPortDevices LoadComPortDevicesFromIni(const std::filesystem::path& ini, const std::vector<std::string>& found) {
  ComPortDevices devices = DefaultComPortDevices(found);
  std::ifstream in(ini);
  std::string line;
  bool in_ports = false;
  int lines = 0;
  // The limit bounds the work on a huge file. A file that cannot be opened fails the first
  // getline, which leaves the defaults.
  while (lines++ < 100000 && std::getline(in, line)) {
    const std::string_view text = Trim(line);
    if (text.starts_with("[")) {
      // Each header switches the section on or off, so keys of the same name in other sections are
      // passed over. The comparison is exact, including case.
      in_ports = text == "[" + std::string(kPortsSection) + "]";
      continue;
    }
    const size_t eq = text.find('=');
    if (!in_ports || eq == std::string_view::npos) continue;
    const int port = ParseComPortName(Trim(text.substr(0, eq)));
    // The value is copied out here, since text is only a view into line and the next getline
    // overwrites that. When a port is named twice, the later non-empty value wins.
    const std::string value = IniValue(text.substr(eq + 1));
    if (port > 0 && !value.empty()) devices[static_cast<size_t>(port - 1)] = value;
  }
  return devices;
}

}  // namespace tervalon
