/*
 * Drives a serial line through a non-blocking descriptor: opening claims the device and makes it
 * raw, Configure then sets speed and framing, and transfers alternate between trying the system
 * call and waiting in poll. Cancelling ends a wait through a pipe polled beside the device. A
 * time-out counts as kOk with a short byte count, so callers must compare that count with what
 * they asked for. After kError, last_error_ holds an errno value.
 */
#include "core/platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace tervalon {

// ---------------------------------------------------------------- SerialCancel

SerialCancel::SerialCancel() {
  // Both ends are non-blocking, so Cancel cannot stall on a full pipe and the draining loop in
  // Reset ends once the pipe is empty.
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
}

SerialCancel::~SerialCancel() {
  for (int fd : pipe_)
    if (fd >= 0) ::close(fd);
}

void SerialCancel::Cancel() {
  // The flag is set before the byte is written, so a poll woken by the pipe already finds it set.
  cancelled_.store(true);
  if (pipe_[1] >= 0) {
    const char byte = 1;
    // A full pipe already wakes every poll; a failed write changes nothing.
    [[maybe_unused]] ssize_t n = ::write(pipe_[1], &byte, 1);
  }
}

// The pipe must be emptied as well as the flag cleared: a leftover byte would make later waits
// return kCancelled at once.
void SerialCancel::Reset() {
  char buffer[64];
  if (pipe_[0] >= 0)
    while (::read(pipe_[0], buffer, sizeof buffer) > 0) {
    }
  cancelled_.store(false);
}

// ---------------------------------------------------------------- SerialPort

bool BaudToSpeed(int32_t baud, speed_t& speed) {
  struct Rate {
    int32_t baud;
    speed_t speed;
  };
  static constexpr Rate kRates[] = {{50, B50},         {75, B75},         {110, B110},      {134, B134},
                                    {150, B150},       {200, B200},       {300, B300},      {600, B600},
                                    {1200, B1200},     {1800, B1800},     {2400, B2400},    {4800, B4800},
                                    {9600, B9600},     {19200, B19200},   {38400, B38400},  {57600, B57600},
                                    {115200, B115200}, {230400, B230400}, {460800, B460800}};
  // Only exact rates match: 14400 gives false and leaves `speed` untouched.
  for (const Rate& r : kRates) {
    if (r.baud == baud) {
      speed = r.speed;
      return true;
    }
  }
  return false;
}

SerialPort::~SerialPort() {
  Close();
}

bool SerialPort::Fail(int error) {
  last_error_ = error;
  return false;
}

bool SerialPort::Open(const std::filesystem::path& device) {
  Close();
  in_use_ = false;
  if (device.empty()) return Fail(ENOENT);
  // O_NOCTTY keeps the device from becoming the process's controlling terminal; O_NONBLOCK keeps
  // the open from waiting for a carrier.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    in_use_ = errno == EBUSY;
    return Fail(errno);
  }
  // Not shared: another Tervalon (flock) or any other program's later open (TIOCEXCL) is refused.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may overwrite errno, so the reason is saved first.
    const int error = errno;
    ::close(fd);
    in_use_ = error == EWOULDBLOCK;
    return Fail(error);
  }
  termios tio{};
  // Fails for a path that is not a terminal, before any setting has been changed.
  if (::tcgetattr(fd, &tio) != 0) {
    const int error = errno;
    ::close(fd);
    return Fail(error);
  }
  ::ioctl(fd, TIOCEXCL);
  cfmakeraw(&tio);
  // CLOCAL ignores the modem status lines, so no carrier is needed; CREAD switches the receiver
  // on.
  tio.c_cflag |= CLOCAL | CREAD;
  // With VMIN 1 a non-blocking read without data fails with EAGAIN, so a read of 0 bytes can
  // only mean that the line hung up.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    const int error = errno;
    ::close(fd);
    return Fail(error);
  }
  fd_ = fd;
  return true;
}

void SerialPort::Close() {
  // Makes a repeated Close do nothing, which Open and the destructor rely on.
  if (fd_ < 0) return;
  ::ioctl(fd_, TIOCNXCL);
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

bool SerialPort::Configure(const SerialLineSettings& settings) {
  if (fd_ < 0) return Fail(EBADF);
  speed_t speed{};
  if (!BaudToSpeed(settings.baud, speed)) return Fail(EINVAL);
  if (settings.data_bits != 7 && settings.data_bits != 8) return Fail(EINVAL);
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0) return Fail(errno);
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  // The device keeps its earlier framing, so the old bits are cleared before new ones are added.
  // Going from even parity to none would otherwise leave PARENB set.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  tio.c_cflag |= settings.data_bits == 7 ? CS7 : CS8;
  // 1 is odd parity and 2 is even; other values leave parity off.
  if (settings.parity == 1) tio.c_cflag |= PARENB | PARODD;
  if (settings.parity == 2) tio.c_cflag |= PARENB;
  if (settings.stop_bits == 2) tio.c_cflag |= CSTOPB;
  if (settings.rts_cts) tio.c_cflag |= CRTSCTS;
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return Fail(errno);
  return true;
}

bool SerialPort::Purge() {
  if (fd_ < 0) return Fail(EBADF);
  if (::tcflush(fd_, TCIOFLUSH) != 0) return Fail(errno);
  return true;
}

// Waits until the device is ready for `events` or the time runs out (kOk with nothing ready is
// told apart by the caller trying the transfer again); -1 waits without limit.
SerialResult SerialPort::WaitFor(short events, int timeout_ms) {
  // poll skips an entry whose descriptor is negative, so a missing pipe needs no separate array.
  pollfd fds[2] = {{fd_, events, 0}, {cancel_ ? cancel_->Fd() : -1, POLLIN, 0}};
  if (cancel_ && cancel_->Cancelled()) return SerialResult::kCancelled;
  for (;;) {
    const int n = ::poll(fds, cancel_ && cancel_->Fd() >= 0 ? 2 : 1, timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      last_error_ = errno;
      return SerialResult::kError;
    }
    // Cancelling wins over a device that became ready in the same poll.
    if (cancel_ && (cancel_->Cancelled() || (fds[1].revents & POLLIN))) return SerialResult::kCancelled;
    if (n > 0 && (fds[0].revents & (POLLERR | POLLNVAL))) {
      last_error_ = EIO;
      return SerialResult::kError;
    }
    return SerialResult::kOk;
  }
}

namespace {

using Clock = std::chrono::steady_clock;

// Part milliseconds are dropped: 0.9 ms left gives 0, which Write and Read take as time up.
int MillisLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

SerialResult SerialPort::Write(const void* bytes, size_t n, size_t& written) {
  written = 0;
  if (fd_ < 0) {
    last_error_ = EBADF;
    return SerialResult::kError;
  }
  const auto* p = static_cast<const unsigned char*>(bytes);
  // One deadline covers the whole block, however many partial writes it takes: 100 bytes at 2 ms
  // each plus a constant of 50 ms give 250 ms. The product is formed in 64 bits so that a large
  // block does not overflow it.
  const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(timeouts_.write_per_byte_ms) *
                                                                     static_cast<int64_t>(n) +
                                                                 timeouts_.write_constant_ms);
  while (written < n) {
    const ssize_t k = ::write(fd_, p + written, n - written);
    if (k > 0) {
      written += static_cast<size_t>(k);
      continue;
    }
    // A full output buffer (EAGAIN) or a signal (EINTR) is no failure; both go on to the deadline
    // check and try again.
    if (k < 0 && errno != EAGAIN && errno != EINTR) {
      last_error_ = errno;
      return SerialResult::kError;
    }
    const int left = MillisLeft(deadline);
    if (left == 0) return SerialResult::kOk;  // the write time-out: `written` tells
    const SerialResult waited = WaitFor(POLLOUT, left);
    if (waited != SerialResult::kOk) return waited;
  }
  return SerialResult::kOk;
}

SerialResult SerialPort::Read(void* bytes, size_t n, size_t& got) {
  got = 0;
  if (fd_ < 0) {
    last_error_ = EBADF;
    return SerialResult::kError;
  }
  // Bytes already buffered are read without any wait, so without this check a cancelled port could
  // still deliver them.
  if (cancel_ && cancel_->Cancelled()) return SerialResult::kCancelled;
  auto* p = static_cast<unsigned char*>(bytes);
  const bool total_limit = timeouts_.total_ms >= 0;
  const auto total_deadline = Clock::now() + std::chrono::milliseconds(total_limit ? timeouts_.total_ms : 0);
  while (got < n) {
    const ssize_t k = ::read(fd_, p + got, n - got);
    if (k > 0) {
      got += static_cast<size_t>(k);
      continue;
    }
    if (k == 0 || (errno != EAGAIN && errno != EINTR)) {
      // A line that hung up (the other end went away) reads 0 bytes without waiting.
      last_error_ = k == 0 ? EIO : errno;
      return SerialResult::kError;
    }
    // Before the first byte only the total time-out applies; after it, also the interval.
    int wait = total_limit ? MillisLeft(total_deadline) : -1;
    // The shorter limit counts, and the interval starts afresh at each wait. With 20 ms of the
    // total left and an interval of 50 ms, the wait is 20 ms; without a total limit it is 50 ms.
    // An interval of 0 returns as soon as the buffered bytes are taken.
    if (got > 0 && timeouts_.interval_ms >= 0)
      wait = wait < 0 ? timeouts_.interval_ms : std::min(wait, timeouts_.interval_ms);
    if (wait == 0) return SerialResult::kOk;
    const SerialResult waited = WaitFor(POLLIN, wait);
    if (waited != SerialResult::kOk) return waited;
    // A hang-up shows as readable; the read above then reports it. A time-out reads nothing.
    pollfd probe{fd_, POLLIN, 0};
    // WaitFor gives kOk both for a ready device and for a time-out. This poll returns at once and
    // tells them apart: 0 means nothing came, so the bytes got so far are the result.
    if (::poll(&probe, 1, 0) == 0) return SerialResult::kOk;
  }
  return SerialResult::kOk;
}

}  // namespace tervalon
