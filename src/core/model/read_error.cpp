/*
 * Records why a read failed and words it for display; the cause is either set during reading or
 * worked out afterwards by probing the path again.
 */
#include "core/model/read_error.h"

#include <fstream>
#include <system_error>

#include "core/model/tag_file.h"

namespace tervalon {

std::string ReadError::Text() const {
  if (line == 0) return cause;
  return "line " + std::to_string(line) + ": " + cause;
}

void SetReadError(ReadError* error, size_t line, std::string_view cause) {
  if (!error) return;
  error->line = line;
  error->cause = std::string(cause);
}

void SetReadError(ReadError* error, const TagFile& file, std::string_view cause) {
  SetReadError(error, file.LineNumber(), cause);
}

std::string ReadErrorDetail(const std::filesystem::path& file, const ReadError& error) {
  std::string name = file.filename().string();
  // A path ending in a separator, such as "maps/", has an empty filename, so the whole path is
  // shown.
  if (name.empty()) name = file.string();
  if (error.Empty()) return name;
  return name + ": " + error.Text();
}

ReadError OpenFailureCause(const std::filesystem::path& file, std::string_view root) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) return {0, "no such file"};
  // Tested before the open below, which would block on a FIFO without a writer.
  if (!std::filesystem::is_regular_file(status)) return {0, "not a regular file"};
  if (!std::ifstream(file, std::ios::binary).is_open()) return {0, "cannot be read"};
  // TagFile::Open takes any section name when the root is empty, so no expected name can be given.
  if (root.empty()) return {1, "the first line is not a section's open line"};
  return {1, "the first line is not <" + std::string(root) + ">"};
}

}  // namespace tervalon
