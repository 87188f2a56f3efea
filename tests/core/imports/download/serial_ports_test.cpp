// COM1 to COM8: the devices found, the stored choices and the desktop program's INI file.
#include "core/platform/serial_ports.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/platform/settings_store.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

// Makes an empty file together with the folders above it, so touching "ttyS0/device/x" also gives
// the port its device folder.
void Touch(const std::filesystem::path& p) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << "";
}

// Within a kind the order follows the number, not the order of creation. ttyS10 has no type file
// and is still listed, ttyS1 is dropped for its type of 0, and tty0 and ttyUSBx are not taken as
// serial ports.
TEST(SerialPortsTest, UsbAdaptersFirstThenUartsWithHardware) {
  test::TempDir dir;
  const auto dev = dir.path() / "dev", sys = dir.path() / "sys";
  for (const char* n : {"ttyS0", "ttyS1", "ttyS10", "ttyUSB1", "ttyUSB0", "ttyACM0", "tty0", "ttyUSBx"}) Touch(dev / n);
  for (const char* n : {"ttyS0", "ttyS1", "ttyS10"}) Touch(sys / n / "device" / "x");
  std::ofstream(sys / "ttyS0" / "type") << "4\n";
  std::ofstream(sys / "ttyS1" / "type") << "0\n";  // a placeholder without a UART
  const std::vector<std::string> found = ListSerialDevices(dev, sys);
  const std::vector<std::string> want = {(dev / "ttyUSB0").string(), (dev / "ttyUSB1").string(),
                                         (dev / "ttyACM0").string(), (dev / "ttyS0").string(),
                                         (dev / "ttyS10").string()};
  EXPECT_EQ(found, want);
  // Devices are dealt out to the ports in the order found; five devices leave the sixth port
  // empty.
  const ComPortDevices defaults = DefaultComPortDevices(found);
  EXPECT_EQ(defaults[0], want[0]);
  EXPECT_EQ(defaults[5], "");
}

TEST(SerialPortsTest, StoredChoicesWinOverTheDefaults) {
  MemorySettingsStore store;
  // Only COM2 gets a choice. The ports saved empty must take their defaults again on loading.
  ComPortDevices chosen;
  chosen[1] = "/dev/ttyS3";
  SaveComPortDevices(store, chosen);
  EXPECT_EQ(store.GetString("Ports", "COM2").value_or(""), "/dev/ttyS3");
  const ComPortDevices loaded = LoadComPortDevices(store, {"/dev/ttyUSB0", "/dev/ttyUSB1"});
  EXPECT_EQ(loaded[0], "/dev/ttyUSB0");
  EXPECT_EQ(loaded[1], "/dev/ttyS3");
  EXPECT_EQ(ComPortName(8), "COM8");
  // Case does not matter, and 0 means that the text is no port from COM1 to COM8.
  EXPECT_EQ(ParseComPortName("com3"), 3);
  EXPECT_EQ(ParseComPortName("COM9"), 0);
  EXPECT_EQ(ParseComPortName("/dev/pts/3"), 0);
}

// Only keys under [Ports] count, and quotes round a path are removed. A port without a key, or a
// file that does not exist, leaves the default.
TEST(SerialPortsTest, TheCommandLineReadsTheDesktopsPortsSection) {
  test::TempDir dir;
  const auto ini = dir.path() / "Tervalon.ini";
  std::ofstream(ini) << "[Settings]\nCOM1=/dev/wrong\n[Ports]\nCOM1=/dev/ttyUSB7\nCOM3=\"/dev/serial/by-id/a b\"\n";
  const ComPortDevices d = LoadComPortDevicesFromIni(ini, {"/dev/ttyS0", "/dev/ttyS1"});
  EXPECT_EQ(d[0], "/dev/ttyUSB7");
  EXPECT_EQ(d[1], "/dev/ttyS1");
  EXPECT_EQ(d[2], "/dev/serial/by-id/a b");
  EXPECT_EQ(LoadComPortDevicesFromIni(dir.path() / "none.ini", {"/dev/ttyS0"})[0], "/dev/ttyS0");
}

}  // namespace
}  // namespace tervalon
