#pragma once
// A serial line over POSIX termios, for instrument downloads (desktop and command line alike).
//
// Reads follow the time-out model the download protocols are written against:
//   - a read of n bytes waits for its first byte up to the total time-out (none: without limit),
//     then for each further byte up to the interval time-out, and returns what arrived;
//   - a read or write blocked in another thread is ended at once by SerialCancel::Cancel().
// So "Stop" in the progress dialog cancels the read the worker is blocked in.

#include <termios.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tervalon {

// A cancel request that another thread raises: a self-pipe that every wait of a SerialPort
// watching it polls beside the device. Once raised it stays raised until Reset().
class SerialCancel {
 public:
  SerialCancel();
  ~SerialCancel();
  SerialCancel(const SerialCancel&) = delete;
  SerialCancel& operator=(const SerialCancel&) = delete;

  // Thread-safe; wakes every wait at once.
  void Cancel();
  bool Cancelled() const { return cancelled_.load(); }
  // Lowers the request again (before a new download).
  void Reset();
  int Fd() const { return pipe_[0]; }

 private:
  int pipe_[2] = {-1, -1};
  std::atomic<bool> cancelled_{false};
};

// Line settings in the instrument table's codes.
struct SerialLineSettings {
  int32_t baud = 9600;
  int32_t data_bits = 8;  // 7 or 8
  int32_t parity = 0;     // 0 none, 1 odd, 2 even
  int32_t stop_bits = 0;  // 0 one stop bit, 2 two stop bits
  bool rts_cts = false;   // hardware (RTS/CTS) handshaking
};

// Time-outs in milliseconds; a negative total means none (wait for the first byte without limit).
struct SerialTimeouts {
  int interval_ms = 2000;       // longest gap between two bytes of one read
  int total_ms = -1;            // longest wait for a whole read; -1 none
  int write_per_byte_ms = 200;  // a write of n bytes may take n x this ...
  int write_constant_ms = 200;  // ... plus this
};

enum class SerialResult {
  kOk,         // the call succeeded (a read may still have returned fewer bytes: time-out)
  kError,      // the device failed (unplugged, I/O error); LastError() has the errno
  kCancelled,  // the watched SerialCancel was raised
};

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens `device` for reading and writing, not as the controlling terminal, exclusively
  // (TIOCEXCL and an flock): a device another program holds open gives false with InUse() set.
  // The line is put into raw mode (no echo, no translation of bytes).
  bool Open(const std::filesystem::path& device);
  bool IsOpen() const { return fd_ >= 0; }
  // True when the last Open failed because the device is held by another program.
  bool InUse() const { return in_use_; }
  void Close();

  // Baud rate, data bits, parity, stop bits and handshaking. False for a rate or size the
  // line cannot take (LastError then says why).
  bool Configure(const SerialLineSettings& settings);
  void SetTimeouts(const SerialTimeouts& timeouts) { timeouts_ = timeouts; }
  const SerialTimeouts& Timeouts() const { return timeouts_; }
  // Watches `cancel` in every wait (null: none). The SerialCancel must outlive its use here.
  void WatchCancel(const SerialCancel* cancel) { cancel_ = cancel; }

  // Discards bytes received and not yet read, and bytes not yet sent.
  bool Purge();
  // Writes n bytes within the write time-out; `written` says how many went.
  SerialResult Write(const void* bytes, size_t n, size_t& written);
  // Reads up to n bytes under the time-outs; `got` says how many arrived (fewer on a time-out).
  SerialResult Read(void* bytes, size_t n, size_t& got);

  // The errno of the last failure (0 when nothing failed yet).
  int LastError() const { return last_error_; }

 private:
  SerialResult WaitFor(short events, int timeout_ms);
  bool Fail(int error);

  int fd_ = -1;
  bool in_use_ = false;
  int last_error_ = 0;
  SerialTimeouts timeouts_;
  const SerialCancel* cancel_ = nullptr;
};

// A baud rate as a termios speed constant; false for a rate termios has no constant for.
bool BaudToSpeed(int32_t baud, speed_t& speed);

}  // namespace tervalon
