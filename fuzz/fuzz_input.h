#pragma once
// The readers take file paths, so every target writes its input to a file and calls the real
// reader on it. Each fuzzing process gets a folder of its own under the temporary directory
// (parallel workers must not read each other's inputs), removed again when the process exits.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tervalon::fuzz {

namespace detail {
inline std::filesystem::path MakeWorkDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tervalon-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("tervalon fuzz: mkdtemp");
    std::abort();
  }
  return pattern;
}
inline void RemoveWorkDir();
inline const std::filesystem::path& WorkDirPath() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = MakeWorkDir();
    return d;
  }();
  return dir;
}
inline void RemoveWorkDir() {
  std::error_code ec;
  std::filesystem::remove_all(WorkDirPath(), ec);
}
}  // namespace detail

// This process's folder; created on first use.
inline const std::filesystem::path& WorkDir() {
  static const bool registered = [] {
    detail::WorkDirPath();
    std::atexit(detail::RemoveWorkDir);
    return true;
  }();
  (void)registered;
  return detail::WorkDirPath();
}

// A subfolder of WorkDir(), created when missing. Targets that list a folder use their own.
inline std::filesystem::path SubDir(std::string_view name) {
  std::filesystem::path d = WorkDir() / std::string(name);
  std::error_code ec;
  std::filesystem::create_directories(d, ec);
  if (ec) {
    std::fprintf(stderr, "tervalon fuzz: cannot create %s\n", d.c_str());
    std::abort();
  }
  return d;
}

// Replaces `path` with exactly these bytes. A harness that cannot write its input aborts rather
// than let the reader see a stale file and report a clean run.
inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::perror("tervalon fuzz: open");
    std::abort();
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) {
      std::perror("tervalon fuzz: write");
      std::abort();
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view text) {
  WriteBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Writes the input as `name` in WorkDir() and gives its path.
inline std::filesystem::path WriteInput(std::string_view name, const uint8_t* data, size_t size) {
  std::filesystem::path p = WorkDir() / std::string(name);
  WriteBytes(p, data, size);
  return p;
}

}  // namespace tervalon::fuzz
