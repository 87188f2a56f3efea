#pragma once
// Line-by-line reading of other programs' text files for the importers, with one line length for
// the whole file: each line at most that long (a longer line is reported, never cut into two
// lines of another meaning), CR LF, LF and CR line ends alike, and a NUL byte reported as a
// binary file. The reading itself is GridTextReader's.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/imports/grid_text_reader.h"

namespace tervalon {

class ImportLineReader {
 public:
  enum class Result { kLine, kEnd, kTooLong, kBinary, kError };

  // `max_length`: the most characters a line may hold, without its line end.
  explicit ImportLineReader(size_t max_length) : max_length_(max_length) {}

  // Opens a regular file (a folder, a FIFO or a device is refused, so reading cannot block).
  // False with `cause` set when it cannot be read.
  bool Open(const std::filesystem::path& file, std::string& cause) { return reader_.Open(file, cause); }
  // The next line without its line end; valid until the next call. kTooLong, kBinary and kError
  // end the reading.
  Result Next(std::string_view& line);
  // 1-based number of the line Next gave last.
  size_t LineNumber() const { return reader_.LineNumber(); }
  // The size of the file when it was opened.
  uint64_t FileSize() const { return reader_.FileSize(); }
  size_t MaxLength() const { return max_length_; }

  // "line 12: longer than 1999 characters" and the like, for the failure's detail.
  std::string Cause(Result result) const;

 private:
  static GridTextReader::Result ToGrid(Result result);

  size_t max_length_;
  GridTextReader reader_;
};

}  // namespace tervalon
