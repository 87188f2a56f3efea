#pragma once
// The time of day and the modification times of files, as core needs them: whole seconds since
// 1970-01-01 UTC. Map composition decides from these whether its cached grid is still current.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

namespace tervalon {

class Clock {
 public:
  virtual ~Clock() = default;
  // Now, in seconds since 1970-01-01 UTC.
  virtual int64_t Now() const = 0;
  // When the file was last modified, in seconds since 1970-01-01 UTC (rounded down); nothing when
  // the file does not exist or its time cannot be read.
  virtual std::optional<int64_t> FileTime(const std::filesystem::path& path) const = 0;
};

// The system's clock and the file system's modification times.
class SystemClock : public Clock {
 public:
  int64_t Now() const override;
  std::optional<int64_t> FileTime(const std::filesystem::path& path) const override;
};

// A clock for tests: now is whatever was set; file times come from the file system unless a time
// was set for that path. Counts how often file times were asked for.
class SettableClock : public Clock {
 public:
  explicit SettableClock(int64_t now = 0) : now_(now) {}

  int64_t Now() const override { return now_; }
  std::optional<int64_t> FileTime(const std::filesystem::path& path) const override;

  void SetNow(int64_t seconds) { now_ = seconds; }
  void Advance(int64_t seconds) { now_ += seconds; }
  // From now on FileTime(path) gives `seconds` (std::nullopt: as if the file had no time).
  void SetFileTime(const std::filesystem::path& path, std::optional<int64_t> seconds);
  // Back to the file system's time for `path`.
  void ClearFileTime(const std::filesystem::path& path);

  int FileTimeQueries() const { return file_time_queries_; }
  void ResetFileTimeQueries() { file_time_queries_ = 0; }

 private:
  int64_t now_;
  std::map<std::filesystem::path, std::optional<int64_t>> file_times_;
  mutable int file_time_queries_ = 0;
};

}  // namespace tervalon
