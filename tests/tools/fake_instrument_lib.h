#pragma once
// Fake field instruments for trying and testing downloads: the dump of each instrument type built
// from its data layout, the readings a download of it should store, and a player that sends the
// dump over a pseudo-terminal (answering the TR Systems opening exchange and the Grad601's "S"
// requests), optionally garbled or unplugged half way.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/model/data_point.h"

namespace tervalon::fake {

struct FakeDumpOptions {
  int type = 0;                  // instrument type 0 to 7
  int grids = 1;                 // grids in the dump (the EPE meter always sends one 128 x 128 grid)
  int grid_width = 2;            // metres along a line (Grad601: the square grid's side)
  int grid_height = 2;           // metres across the lines
  int read_per_h = 1;            // readings per metre along a line
  int read_per_v = 1;            // lines per metre
  bool zero_drift = false;       // FM18/FM36 and FM256: a drift reading after each grid
  int32_t drift = 0;             // its raw value (0: no correction)
  long long unplug_after = -1;   // close the line after this many bytes of the dump (-1 never)
  bool garble = false;           // change a few bytes of the dump at random places
  unsigned seed = 1;             // for --garble
  bool tr_no_data = false;       // TR Systems answers "ND"
  bool tr_zero_count = false;    // TR Systems answers "DF" with a count of 0
  int first_reply_delay_ms = 0;  // Grad601: a pause before the first word is sent
  int drain_wait_ms = 5000;      // how long Run waits for the download to read the dump (-1 no limit)
};

// Readings along a line and lines of one grid as the instrument sends them.
int DumpGridWidth(const FakeDumpOptions& o);
int DumpGridHeight(const FakeDumpOptions& o);

// The bytes the instrument sends after its opening exchange (TR Systems: the grid records that
// follow "DF" and the count; Grad601: all words, two bytes each, most significant first).
std::vector<uint8_t> BuildDump(const FakeDumpOptions& o);
// What a download of the whole dump stores, in order (drift readings are not stored).
std::vector<DataPoint> ExpectedReadings(const FakeDumpOptions& o);

// Plays a dump over a pseudo-terminal. The slave end is left open here too, in raw mode, so the
// bytes sent before the download opens the line wait for it.
class FakeInstrument {
 public:
  explicit FakeInstrument(FakeDumpOptions options);
  ~FakeInstrument();
  FakeInstrument(const FakeInstrument&) = delete;
  FakeInstrument& operator=(const FakeInstrument&) = delete;

  // Opens the pseudo-terminal; false (and Error() says why) when that fails.
  bool Open();
  const std::string& SlavePath() const { return slave_path_; }
  const std::string& Error() const { return error_; }

  // Plays on this thread until the dump is sent and read (or unplugged); false on a failure.
  bool Run();
  // Plays on a thread of its own; Join waits for it. The destructor stops and joins it.
  void Start();
  void Join();
  // Bytes of the dump sent so far.
  long long Sent() const { return sent_.load(); }

 private:
  bool SendDump(const std::vector<uint8_t>& dump);
  bool SendBytes(const uint8_t* p, size_t n);
  bool Expect(std::string_view text);
  bool PlayTr(const std::vector<uint8_t>& dump);
  bool PlayGrad(const std::vector<uint8_t>& dump);
  bool Unplug();
  void WaitDrained(int ms);

  FakeDumpOptions o_;
  int master_ = -1;
  int slave_ = -1;
  std::string slave_path_;
  std::string error_;
  std::atomic<long long> sent_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace tervalon::fake
