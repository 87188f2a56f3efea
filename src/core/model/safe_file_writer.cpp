#include "core/model/safe_file_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

namespace tervalon {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on nested links
// Long target names are shortened in the temporary name so it stays within NAME_MAX.
constexpr size_t kMaxNameInTemp = 100;

// Follows `path` while it is a symbolic link. A missing final file is fine (it will be created).
bool ResolveLinks(const fs::path& path, fs::path& resolved, int& err) {
  fs::path p = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno == ENOENT) {
        resolved = p;
        return true;
      }
      err = errno;
      return false;
    }
    if (!S_ISLNK(st.st_mode)) {
      resolved = p;
      return true;
    }
    std::error_code ec;
    fs::path link = fs::read_symlink(p, ec);
    if (ec) {
      err = ec.value();
      return false;
    }
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  err = ELOOP;
  return false;
}

void Ignore(int) {}

fs::path FolderOf(const fs::path& p) {
  fs::path dir = p.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// Parses all of `digits` as a decimal number; false for anything else (or overflow).
bool ParseDigits(std::string_view digits, long long& value) {
  if (digits.empty()) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return ec == std::errc() && end == digits.data() + digits.size();
}

bool ProcessRunning(long long pid) {
  if (pid <= 0 || pid > 0x7fffffff) return false;
  if (pid == ::getpid()) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The pid in a temporary file's name; false when the name does not follow the pattern.
bool TempNamePid(std::string_view name, long long& pid) {
  if (name.size() < 2 || name[0] != '.') return false;
  const size_t marker = name.rfind(SafeFileWriter::kTempMarker);
  if (marker == std::string_view::npos || marker < 2) return false;  // ".<name>" needs a name
  std::string_view rest = name.substr(marker + SafeFileWriter::kTempMarker.size());
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return false;
  long long n = 0;
  return ParseDigits(rest.substr(0, dash), pid) && ParseDigits(rest.substr(dash + 1), n);
}

}  // namespace

void SafeFileWriter::Fail(std::string text) {
  if (!failed_) error_ = std::move(text);
  failed_ = true;
}

void SafeFileWriter::FailErrno(std::string_view what, int err) {
  Fail(std::string(what) + ": " + std::strerror(err));
}

bool SafeFileWriter::Open(const fs::path& target) {
  Discard();
  failed_ = false;
  error_.clear();
  if (target.empty()) {
    Fail("no file name");
    return false;
  }
  int err = 0;
  if (!ResolveLinks(target, target_, err)) {
    FailErrno(target.string(), err);
    return false;
  }
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) {
    FailErrno(target_.string(), errno);
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    Fail("not a regular file: " + target_.string());
    return false;
  }
  const mode_t mode = exists ? (st.st_mode & 07777) : 0666;

  static std::atomic<unsigned> counter{0};
  std::string name = target_.filename().string();
  if (name.size() > kMaxNameInTemp) name.resize(kMaxNameInTemp);
  const std::string prefix = "." + name + std::string(kTempMarker) + std::to_string(::getpid()) + "-";
  const fs::path folder = FolderOf(target_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path temp = folder / (prefix + std::to_string(counter++));
    // Created with no more permission than the target has, so its bytes are never more exposed.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? (mode & 0777) : 0666);
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      FailErrno("cannot create a temporary file beside " + target_.string(), errno);
      return false;
    }
    fd_ = fd;
    temp_ = std::move(temp);
    if (exists) {
      // Best effort: a file system without modes or owners (or a process without the right)
      // still gets a correct file.
      if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) Ignore(::fchown(fd_, st.st_uid, st.st_gid));
      Ignore(::fchmod(fd_, mode));  // the umask may have cut bits off
    }
    return true;
  }
  Fail("no free temporary name beside " + target_.string());
  return false;
}

void SafeFileWriter::SetPermissions(unsigned mode) {
  if (fd_ >= 0) Ignore(::fchmod(fd_, static_cast<mode_t>(mode & 07777)));
}

bool SafeFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  const char* data = bytes.data();
  size_t size = bytes.size();
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      FailErrno(temp_.string(), errno);
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SafeFileWriter::Commit() {
  if (fd_ < 0) {
    if (!failed_) Fail("nothing open to commit");
    return false;
  }
  if (!failed_ && ::fsync(fd_) != 0) FailErrno(temp_.string(), errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && !failed_) FailErrno(temp_.string(), errno);
  if (failed_) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    FailErrno(target_.string(), errno);
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  // The rename is durable only once the folder's entry is on disk too.
  std::string error;
  if (!SyncFolder(FolderOf(target_), &error)) Fail(std::move(error));
  return !failed_;
}

bool SafeFileWriter::SyncFolder(const fs::path& folder, std::string* error) {
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Some file systems cannot sync a folder at all (EINVAL); there is nothing more to do there.
  const bool ok = dfd >= 0 && (::fsync(dfd) == 0 || errno == EINVAL);
  if (!ok && error) *error = folder.string() + ": " + std::strerror(errno);
  if (dfd >= 0) ::close(dfd);
  return ok;
}

void SafeFileWriter::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

bool SafeFileWriter::IsTempFileName(std::string_view file_name) {
  long long pid = 0;
  return TempNamePid(file_name, pid);
}

size_t SafeFileWriter::RemoveStaleTempFiles(const fs::path& folder) {
  size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    long long pid = 0;
    if (!TempNamePid(name, pid) || ProcessRunning(pid)) continue;
    struct stat st {};
    // lstat: a link or a folder with such a name is not ours and stays.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace tervalon
