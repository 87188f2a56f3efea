#pragma once
// Why a file could not be read, for the detail that follows a type's message: the line where the
// reader gave up (when there is one) and what was wrong there.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tervalon {

class TagFile;

struct ReadError {
  size_t line = 0;    // 1-based line of the fault; 0 when it is not at one line (e.g. the file is missing)
  std::string cause;  // what was wrong, e.g. "reading is not a number"

  bool Empty() const { return cause.empty(); }
  // "line 212: reading is not a number", or the cause alone when there is no line.
  std::string Text() const;
};

// Fills `error` (when given) with `cause` at the line `file` read last.
void SetReadError(ReadError* error, const TagFile& file, std::string_view cause);
// The same at a given line (0 for none).
void SetReadError(ReadError* error, size_t line, std::string_view cause);

// The file and the cause, as shown after the type's message: "Mag03.srd: line 212: ...". The
// file is named by its last path component, which is what a user sees in the project.
std::string ReadErrorDetail(const std::filesystem::path& file, const ReadError& error);

// The cause for a file that did not open as the expected type: missing, not a regular file or
// unreadable, or not starting with `<root>`.
ReadError OpenFailureCause(const std::filesystem::path& file, std::string_view root);

}  // namespace tervalon
