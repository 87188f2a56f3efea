// The "Ports" section of the user's settings file as the command line reads it (a file anyone may
// have edited by hand). Each of the eight ports ends with either its default from the devices
// found or a non-empty device the file names; nothing else.
#include <string>
#include <vector>

#include "core/platform/serial_ports.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervalon;
  const std::vector<std::string> found = {"/dev/ttyUSB0", "/dev/ttyS0"};
  const auto path = fuzz::WriteInput("Tervalon.ini", data, size);
  const ComPortDevices devices = LoadComPortDevicesFromIni(path, found);
  const ComPortDevices defaults = DefaultComPortDevices(found);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (size_t i = 0; i < devices.size(); ++i) {
    if (devices[i] == defaults[i]) continue;
    FUZZ_REQUIRE(!devices[i].empty() && devices[i].size() <= size);
    FUZZ_REQUIRE(text.find('=') != std::string_view::npos);
  }
  return 0;
}
