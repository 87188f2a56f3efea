/*
 * Turns a numbered series of made-up readings into an instrument's bytes and plays them over a
 * pseudo-terminal. BuildDump and ExpectedReadings work from the same reading number k through Raw
 * and InvalidAt, so a change to the values or marks of one must be made in the other. Open has to
 * succeed before Run or Start; Run then builds the dump, holds the type's dialogue and passes all
 * output through SendBytes, which counts the bytes and closes the line at the unplug limit. stop_
 * ends the loops that wait on the download.
 */
#include "fake_instrument_lib.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

namespace tervalon::fake {

namespace {

// Raw readings of the dump, one pattern for every type: small positive and negative numbers.
int32_t Raw(long long k) {
  // 37 and 401 share no factor, so each value from -200 to 200 comes up once before the pattern
  // repeats at k = 401. k = 0 gives -200 and k = 1 gives -163.
  return static_cast<int32_t>((k * 37) % 401) - 200;
}
bool InvalidAt(long long k) {
  return k % 13 == 12;
}
int64_t FloorDiv(int64_t a, int64_t b) {
  // Rounds down, for b above 0: FloorDiv(-5, 2) is -((5 + 1) / 2) = -3, where plain division gives
  // -2.
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

void Text(std::vector<uint8_t>& out, std::string_view s) {
  out.insert(out.end(), s.begin(), s.end());
}
void Le16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Le32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Word(std::vector<uint8_t>& out, int w) {
  out.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
  out.push_back(static_cast<uint8_t>(w & 0xFF));
}
// "-12.50" for -1250.
std::string Decimal(int64_t hundredths) {
  // The sign is kept apart from the digits, as -50 / 100 is 0 and would lose it; -50 gives
  // "-0.50".
  const int64_t a = hundredths < 0 ? -hundredths : hundredths;
  std::string frac = std::to_string(a % 100);
  if (frac.size() < 2) frac = "0" + frac;
  return (hundredths < 0 ? "-" : "") + std::to_string(a / 100) + "." + frac;
}

constexpr int kEpeSide = 128;

}  // namespace

int DumpGridWidth(const FakeDumpOptions& o) {
  if (o.type == 5) return kEpeSide;
  if (o.type == 3) return o.grid_width;
  return o.grid_width * o.read_per_h;
}

int DumpGridHeight(const FakeDumpOptions& o) {
  if (o.type == 5) return kEpeSide;
  if (o.type == 3) return o.grid_height;
  if (o.type == 4) return o.grid_width * o.read_per_v;
  return o.grid_height * o.read_per_v;
}

std::vector<DataPoint> ExpectedReadings(const FakeDumpOptions& o) {
  const long long cells = static_cast<long long>(DumpGridWidth(o)) * DumpGridHeight(o);
  const long long total = o.type == 5 ? cells : cells * o.grids;
  std::vector<DataPoint> out;
  for (long long k = 0; k < total; ++k) {
    const int64_t r = Raw(k);
    DataPoint p{0, kCellValid, 0};
    int64_t v = 0;
    switch (o.type) {
      case 0: {
        const int sum = static_cast<int>(k % 5);
        static constexpr int64_t kTimes[] = {500, 50, 5};
        // sum has to match the two digits TextDump sends for the same k. At k = 1 the raw -163
        // becomes -8150; at k = 3 the raw -89 is halved and rounded down to -45.
        v = sum <= 2 ? r * kTimes[sum] : FloorDiv(r, sum == 3 ? 2 : 20);
        break;
      }
      case 2:
      case 6:
        v = r * std::array<int64_t, 3>{5, 50, 500}[static_cast<size_t>(k % 3)];
        break;
      case 7:
        v = r * 7 + 3;
        break;
      case 1:
        if (k % 17 == 16 && !InvalidAt(k)) p.state = kCellEmpty;
        // Adding 5 before the floor rounds the tenths sent by TrDump to the nearest whole: k = 7
        // sends 597, and 602 / 10 gives 60.
        v = FloorDiv(r * 10 + k % 10 + 5, 10);
        break;
      case 3:  // resistances: a data frame's parts begin with a digit
        v = (r < 0 ? -r : r) * 100;
        break;
      case 4:
        v = r;
        break;
      default:
        v = (k % 500 + 1) * 100;
        break;
    }
    if (o.type != 3 && InvalidAt(k)) p.state = kCellInvalid;
    p.value = p.state == kCellValid ? static_cast<int32_t>(v) : 0;
    out.push_back(p);
  }
  return out;
}

namespace {

void TextDump(const FakeDumpOptions& o, std::vector<uint8_t>& out) {
  const long long cells = static_cast<long long>(DumpGridWidth(o)) * DumpGridHeight(o);
  // k runs on from grid to grid, as in ExpectedReadings; restarting it would break the match from
  // the second grid on.
  long long k = 0;
  for (int g = 0; g < o.grids; ++g) {
    for (long long i = 0; i < cells; ++i, ++k) {
      const int64_t r = Raw(k);
      if (o.type == 7) {
        Text(out, "  " + (InvalidAt(k) ? std::string("2047.50") : Decimal(r * 7 + 3)) + " nT\r\n0\r\n");
      } else if (o.type == 0) {
        // Splits sum over two digits, the first at most 2: sum 1 is sent as "10" and sum 4 as
        // "22".
        const int sum = static_cast<int>(k % 5), c0 = std::min(sum, 2);
        Text(out, (InvalidAt(k) ? std::string("4095") : std::to_string(r)) + "\r\n" + std::to_string(c0) +
                      std::to_string(sum - c0) + "\r\n");
      } else {
        Text(out, (InvalidAt(k) ? std::string("4096") : std::to_string(r)) + "\r\n" + std::to_string(k % 3) + "\r\n");
      }
    }
    if (o.zero_drift && (o.type == 2 || o.type == 6)) Text(out, std::to_string(o.drift) + "\r\n1\r\n");
  }
}

void TrDump(const FakeDumpOptions& o, std::vector<uint8_t>& out) {
  const int w = DumpGridWidth(o), h = DumpGridHeight(o);
  long long k = 0;
  for (int g = 0; g < o.grids; ++g) {
    Text(out, "RESI");
    out.insert(out.end(), 6, 0);
    Le16(out, w);
    Le16(out, h);
    Le16(out, o.read_per_h > 0 ? 10 / o.read_per_h : 10);
    // Brings the header to 4 + 6 + 2 + 2 + 2 + 112 = 128 bytes, so a 2 by 2 grid takes 128 + 16 =
    // 144.
    out.insert(out.end(), 112, 0);
    for (long long i = 0; i < static_cast<long long>(w) * h; ++i, ++k) {
      uint32_t v = static_cast<uint32_t>(Raw(k) * 10 + static_cast<int32_t>(k % 10));
      if (k % 17 == 16) v = 0x80000001u;
      // Must follow the test above, so that invalid wins where both hit, first at k = 220;
      // ExpectedReadings decides the same way.
      if (InvalidAt(k)) v = 0x80000000u;
      Le32(out, v);
    }
  }
}

void ArcGeoDump(const FakeDumpOptions& o, std::vector<uint8_t>& out) {
  const int w = DumpGridWidth(o), h = DumpGridHeight(o);
  long long k = 0;
  auto frame = [&out](const std::string& s) {
    out.push_back(0x01);
    Text(out, s);
    out.push_back(0x04);
    Text(out, "\r\n");
  };
  for (int g = 0; g < o.grids; ++g) {
    frame("GRID " + std::to_string(w) + " " + std::to_string(h));
    frame("LOGGER ARC-GEO");
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x, ++k)
        frame(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(std::abs(Raw(k))));
    frame("END");
  }
}

void GradDump(const FakeDumpOptions& o, std::vector<uint8_t>& out) {
  const long long cells = static_cast<long long>(DumpGridWidth(o)) * DumpGridHeight(o);
  long long k = 0;
  for (int g = 0; g < o.grids; ++g) {
    for (int w : {0x7FBC, 0, 1, o.grid_width, 1, 1, o.read_per_v, o.read_per_h, 10, 0, 0x7FBD, 0}) Word(out, w);
    // Raw readings stay within -200 to 200, so none can equal a marker word from 0x7FBC to 0x7FC1.
    for (long long i = 0; i < cells; ++i, ++k) Word(out, InvalidAt(k) ? 0x7FBE : Raw(k));
    for (int w : {0, 0x7FBF, 0, 0, 0, 0, 0x7FC0}) Word(out, w);
  }
  Word(out, 0x7FC1);
}

void EpeDump(std::vector<uint8_t>& out) {
  Text(out, "EPE01 RESISTY");
  for (long long k = 0; k < kEpeSide * kEpeSide; ++k) {
    const int v = static_cast<int>(k % 500 + 1);
    // Two base-128 digits, low one first: 300 goes out as 44 and 2. Both stay below 0x80, which
    // leaves that byte free to mark an invalid reading.
    out.push_back(InvalidAt(k) ? 0x80 : static_cast<uint8_t>(v % 128));
    out.push_back(InvalidAt(k) ? 0x80 : static_cast<uint8_t>(v / 128));
  }
  Text(out, "EPE01 RESISTY");
}

}  // namespace

std::vector<uint8_t> BuildDump(const FakeDumpOptions& o) {
  std::vector<uint8_t> out;
  switch (o.type) {
    case 1:
      TrDump(o, out);
      break;
    case 3:
      ArcGeoDump(o, out);
      break;
    case 4:
      GradDump(o, out);
      break;
    case 5:
      EpeDump(out);
      break;
    default:
      TextDump(o, out);
      break;
  }
  if (o.garble && !out.empty()) {
    std::mt19937 random(o.seed);
    // Changes at most eight bytes, since places may repeat. The same seed and options give the
    // same damage, so a failing download can be tried again.
    for (int i = 0; i < 8; ++i) out[random() % out.size()] = static_cast<uint8_t>(random());
  }
  return out;
}

// ---------------------------------------------------------------- the player

FakeInstrument::FakeInstrument(FakeDumpOptions options) : o_(options) {}

FakeInstrument::~FakeInstrument() {
  // stop_ must be set before Join, or a player still waiting for the download would hold up the
  // destructor. The descriptors are closed last, when the thread no longer uses them.
  stop_ = true;
  Join();
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

bool FakeInstrument::Open() {
  char name[256] = {};
  if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    error_ = std::string("openpty: ") + std::strerror(errno);
    return false;
  }
  termios tio{};
  ::tcgetattr(slave_, &tio);
  // Without raw mode the terminal could echo bytes, turn "\r" into "\n" and hold input back until
  // a line ends.
  cfmakeraw(&tio);
  ::tcsetattr(slave_, TCSANOW, &tio);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  slave_path_ = name;
  return true;
}

void FakeInstrument::Start() {
  // Run's result is dropped here. Join must come before a second Start, as assigning to a thread
  // that is still joinable ends the program.
  thread_ = std::thread([this] { Run(); });
}

void FakeInstrument::Join() {
  if (thread_.joinable()) thread_.join();
}

// Waits until the download has read everything sent (or `ms` passed; -1 no limit). Bytes
// written reach the slave's queue a moment later, so the queue must stay empty for a while.
void FakeInstrument::WaitDrained(int ms) {
  int empty = 0;
  for (int waited = 0; (ms < 0 || waited < ms) && !stop_ && empty < 4; waited += 10) {
    ::usleep(10000);
    int queued = 0;
    if (::ioctl(slave_, FIONREAD, &queued) != 0) return;
    empty = queued == 0 ? empty + 1 : 0;
  }
}

bool FakeInstrument::Unplug() {
  WaitDrained(3000);
  ::close(master_);
  ::close(slave_);
  // -1 tells PlayGrad and Run that the line is gone and keeps the destructor from closing the
  // descriptors again. A planned unplug counts as success, hence true.
  master_ = slave_ = -1;
  return true;
}

bool FakeInstrument::SendBytes(const uint8_t* p, size_t n) {
  size_t done = 0;
  while (done < n && !stop_) {
    if (o_.unplug_after >= 0 && sent_ >= o_.unplug_after) return Unplug();
    size_t chunk = n - done;
    // Cuts the write so that the line closes at the exact byte: with unplug_after 100 and 90 sent,
    // at most 10 go out.
    if (o_.unplug_after >= 0) chunk = std::min<size_t>(chunk, static_cast<size_t>(o_.unplug_after - sent_));
    pollfd fd{master_, POLLOUT, 0};
    if (::poll(&fd, 1, 50) <= 0) continue;
    const ssize_t k = ::write(master_, p + done, chunk);
    if (k < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (k > 0) {
      done += static_cast<size_t>(k);
      sent_ += k;
    }
  }
  if (o_.unplug_after >= 0 && sent_ >= o_.unplug_after) return Unplug();
  return !stop_;
}

bool FakeInstrument::SendDump(const std::vector<uint8_t>& dump) {
  return SendBytes(dump.data(), dump.size());
}

// Reads from the line until `text` has come (other bytes before it are passed over).
bool FakeInstrument::Expect(std::string_view text) {
  size_t matched = 0;
  while (matched < text.size() && !stop_) {
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, 50) <= 0) continue;
    char c = 0;
    if (::read(master_, &c, 1) != 1) return false;
    // A wrong byte may itself begin the text: for "y\r" the input "yy\r" still matches, because
    // the second y counts as a first one.
    matched = c == text[matched] ? matched + 1 : (c == text[0] ? 1 : 0);
  }
  return !stop_;
}

bool FakeInstrument::PlayTr(const std::vector<uint8_t>& dump) {
  std::vector<uint8_t> answer;
  if (!Expect("\r")) return false;
  const uint8_t prompt[] = {'\n', '?', ' '};
  if (!SendBytes(prompt, 3) || !Expect("y\r")) return false;
  const uint8_t hash[] = {'#', ' '};
  if (!SendBytes(hash, 2) || !Expect("u\r")) return false;
  if (o_.tr_no_data) {
    const uint8_t nd[] = {'N', 'D'};
    return SendBytes(nd, 2);
  }
  Text(answer, "DF");
  // The count is in two-byte units: one 2 by 2 grid of 144 bytes gives 72.
  Le32(answer, o_.tr_zero_count ? 0u : static_cast<uint32_t>(dump.size() / 2));
  answer.insert(answer.end(), dump.begin(), dump.end());
  return SendDump(answer);
}

bool FakeInstrument::PlayGrad(const std::vector<uint8_t>& dump) {
  // Each "S" is answered with one word. GradDump writes whole words, so the length is even and no
  // byte is left over.
  for (size_t i = 0; i + 1 < dump.size(); i += 2) {
    if (!Expect("S")) return false;
    if (i == 0 && o_.first_reply_delay_ms > 0) ::usleep(static_cast<useconds_t>(o_.first_reply_delay_ms) * 1000);
    if (!SendBytes(&dump[i], 2)) return false;
    if (master_ < 0) return true;  // unplugged
  }
  return true;
}

bool FakeInstrument::Run() {
  if (master_ < 0) return false;
  const std::vector<uint8_t> dump = BuildDump(o_);
  bool ok = o_.type == 1 ? PlayTr(dump) : o_.type == 4 ? PlayGrad(dump) : SendDump(dump);
  // After an unplug there is no slave left to ask, and Unplug has already waited. Running out of
  // time here does not change the result.
  if (ok && master_ >= 0) WaitDrained(o_.drain_wait_ms);
  return ok;
}

}  // namespace tervalon::fake
