/*
 * Turns system and file times into whole seconds since 1970, with per-path times that, once set,
 * hide the file system's.
 */
#include "core/platform/clock.h"

#include <chrono>
#include <system_error>

namespace tervalon {

int64_t SystemClock::Now() const {
  using namespace std::chrono;
  // floor rounds towards the past even before 1970, where a cast would give 0 for -0.5 s instead
  // of -1.
  return floor<seconds>(system_clock::now()).time_since_epoch().count();
}

std::optional<int64_t> SystemClock::FileTime(const std::filesystem::path& path) const {
  using namespace std::chrono;
  std::error_code ec;
  const std::filesystem::file_time_type t = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return floor<seconds>(file_clock::to_sys(t)).time_since_epoch().count();
}

std::optional<int64_t> SettableClock::FileTime(const std::filesystem::path& path) const {
  ++file_time_queries_;
  // A stored nullopt counts as found, so an existing file can appear to have no time.
  if (auto it = file_times_.find(path); it != file_times_.end()) return it->second;
  return SystemClock().FileTime(path);
}

void SettableClock::SetFileTime(const std::filesystem::path& path, std::optional<int64_t> seconds) {
  file_times_[path] = seconds;
}

void SettableClock::ClearFileTime(const std::filesystem::path& path) {
  file_times_.erase(path);
}

}  // namespace tervalon
