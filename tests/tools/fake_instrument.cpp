// tervalon-fake-instrument: plays a field instrument's dump on a pseudo-terminal, so that a
// download can be tried without the instrument. Prints the device to download from, then waits
// for the download and sends the dump.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "fake_instrument_lib.h"

namespace {

constexpr const char* kHelp =
    "Usage: tervalon-fake-instrument [options]\n"
    "  Opens a pseudo-terminal, prints its device path and plays an instrument's dump on it.\n"
    "  --type T                  instrument type 0 to 7 (default 0):\n"
    "                            0 RM15/MPX15/RM85, 1 TR Systems, 2 FM18/FM36, 3 ARC-GEO,\n"
    "                            4 Grad601, 5 EPE resistivity meter, 6 FM256, 7 FAB1/FGM650/RM85\n"
    "  --grids N                 grids in the dump (default 1)\n"
    "  --grid-size W,H           metres along and across the lines (default 2,2)\n"
    "  --readings-per-metre h,v  readings per metre along a line and lines per metre (default 1,1)\n"
    "  --zpd [D]                 FM18/FM36 and FM256: a drift reading D (default 0) after each grid\n"
    "  --unplug-after N          close the line after N bytes of the dump\n"
    "  --garble [SEED]           change a few bytes of the dump\n"
    "  --no-data                 TR Systems: answer that there is no data\n";

// The whole text must be a number: "12x", "+3" and an empty text fail, because from_chars has to
// stop exactly at the end. After a failure v may already have changed, as "12x" leaves 12 in it,
// so callers test the result first.
bool ParseInt(std::string_view s, long long& v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

// a and b are written only once both halves have passed, so a failure leaves them as they were.
// "2,3" gives 2 and 3; "2,3,4" fails because "3,4" is not one number.
bool ParsePair(std::string_view s, int& a, int& b) {
  const size_t comma = s.find(',');
  long long x = 0, y = 0;
  if (comma == std::string_view::npos || !ParseInt(s.substr(0, comma), x) || !ParseInt(s.substr(comma + 1), y))
    return false;
  if (x < 1 || y < 1 || x > 1000 || y > 1000) return false;
  a = static_cast<int>(x);
  b = static_cast<int>(y);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  tervalon::fake::FakeDumpOptions o;
  o.drain_wait_ms = -1;  // the user starts the download when ready
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // A text that begins with '-' is taken as the next option, so "--grids -1" has no value,
    // matches no branch and ends as a bad option.
    const bool has_value = i + 1 < argc && argv[i + 1][0] != '-';
    long long v = 0;
    bool ok = true;
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (a == "--type" && has_value) {
      // An out-of-range value is stored too, but the !ok test below returns before o is used.
      ok = ParseInt(argv[++i], v) && v >= 0 && v <= 7;
      o.type = static_cast<int>(v);
    } else if (a == "--grids" && has_value) {
      ok = ParseInt(argv[++i], v) && v >= 1 && v <= 1000;
      o.grids = static_cast<int>(v);
    } else if (a == "--grid-size" && has_value) {
      ok = ParsePair(argv[++i], o.grid_width, o.grid_height);
    } else if (a == "--readings-per-metre" && has_value) {
      ok = ParsePair(argv[++i], o.read_per_h, o.read_per_v);
    } else if (a == "--zpd") {
      o.zero_drift = true;
      // Tries the next argument itself instead of has_value, since a drift may be negative: "--zpd
      // -3" sets -3. When it is no number, as in "--zpd --garble", i stays put and the next round
      // reads it as an option.
      if (i + 1 < argc && ParseInt(argv[i + 1], v)) o.drift = static_cast<int32_t>(v), ++i;
    } else if (a == "--unplug-after" && has_value) {
      ok = ParseInt(argv[++i], v) && v >= 0;
      o.unplug_after = v;
    } else if (a == "--garble") {
      o.garble = true;
      if (has_value && ParseInt(argv[i + 1], v)) o.seed = static_cast<unsigned>(v), ++i;
    } else if (a == "--no-data") {
      o.tr_no_data = true;
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << "tervalon-fake-instrument: bad option " << a << "\n" << kHelp;
      return 2;
    }
  }
  tervalon::fake::FakeInstrument instrument(o);
  if (!instrument.Open()) {
    std::cerr << "tervalon-fake-instrument: " << instrument.Error() << "\n";
    return 1;
  }
  // std::endl flushes, so a script reading through a pipe has the path before Run blocks. The byte
  // count goes to stderr to leave the path alone on stdout.
  std::cout << instrument.SlavePath() << std::endl;
  const bool played = instrument.Run();
  std::cerr << "tervalon-fake-instrument: " << instrument.Sent() << " bytes sent\n";
  return played ? 0 : 1;
}
