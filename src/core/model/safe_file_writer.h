#pragma once
// The one way Tervalon writes a file. Bytes go to a temporary file beside the target; only an
// explicit, successful Commit makes them the target:
//   fsync the temporary file, close it, rename it over the target, fsync the folder.
// Anything else (Discard, destruction, a failed write, an exception unwinding past the writer)
// removes the temporary file and leaves the target exactly as it was.
//
// An existing target keeps its permission bits (and, where the process may set them, its owner
// and group). A target that is a symbolic link is written through: the link is resolved, the
// temporary file is made beside the file it names and renamed over that file, so the link stays.
//
// Temporary files are named ".<target name>.tervalon-tmp-<pid>-<n>"; IsTempFileName recognises
// exactly that pattern and RemoveStaleTempFiles removes such files left behind by a killed save.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tervalon {

class SafeFileWriter {
 public:
  SafeFileWriter() = default;
  ~SafeFileWriter() { Discard(); }
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // Starts writing `target`. False (with the cause in ErrorText) when the target cannot be
  // resolved, exists but is not a regular file, or no temporary file can be made beside it.
  bool Open(const std::filesystem::path& target);
  // Gives the file being written these permission bits (e.g. those of the file a new one is made
  // from, as a rename does); best effort, like keeping the mode of a replaced target.
  void SetPermissions(unsigned mode);
  // Appends bytes. After the first failure every later call fails and Commit discards.
  bool Write(std::string_view bytes);
  bool Write(const void* data, size_t size) { return Write(std::string_view(static_cast<const char*>(data), size)); }
  // Makes what was written the target. False when anything failed; the target is then untouched
  // (unless only the final folder sync failed, see ErrorText) and the temporary file is gone.
  bool Commit();
  // Drops what was written. Safe to call at any time, also when nothing is open.
  void Discard();

  bool IsOpen() const { return fd_ >= 0; }
  bool Failed() const { return failed_; }
  // The file the bytes will replace: the target with its symbolic links resolved.
  const std::filesystem::path& ResolvedTarget() const { return target_; }
  const std::filesystem::path& TempPath() const { return temp_; }
  // What went wrong last ("No space left on device", "not a regular file: ..."); empty if nothing.
  const std::string& ErrorText() const { return error_; }

  // fsyncs a folder, so entries just made in it (a renamed file, a new subfolder) survive a
  // crash. True also where the file system cannot sync folders at all.
  static bool SyncFolder(const std::filesystem::path& folder, std::string* error = nullptr);

  static constexpr std::string_view kTempMarker = ".tervalon-tmp-";
  // True for a file name of the form ".<name>.tervalon-tmp-<digits>-<digits>" with <name> not empty.
  static bool IsTempFileName(std::string_view file_name);
  // Removes from `folder` (not its subfolders) every regular file whose name IsTempFileName and
  // whose writing process is no longer running. Nothing else is touched. Gives the count removed.
  static size_t RemoveStaleTempFiles(const std::filesystem::path& folder);

 private:
  void Fail(std::string text);
  void FailErrno(std::string_view what, int err);

  int fd_ = -1;
  bool failed_ = false;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::string error_;
};

}  // namespace tervalon
