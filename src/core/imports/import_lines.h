#pragma once
// Line-by-line reading of other programs' text files for the importers: buffered, each line at
// most a given length (a longer line is reported, never cut into two lines of another meaning),
// CR LF, LF and CR line ends alike, and a NUL byte reported as a binary file.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace tervalon {

class ImportLineReader {
 public:
  enum class Result { kLine, kEnd, kTooLong, kBinary, kError };

  // `max_length`: the most characters a line may hold, without its line end.
  explicit ImportLineReader(size_t max_length);
  ~ImportLineReader();
  ImportLineReader(const ImportLineReader&) = delete;
  ImportLineReader& operator=(const ImportLineReader&) = delete;

  // Opens a regular file (a folder, a FIFO or a device is refused, so reading cannot block).
  // False with `cause` set when it cannot be read.
  bool Open(const std::filesystem::path& file, std::string& cause);
  // The next line without its line end; valid until the next call. kTooLong, kBinary and kError
  // end the reading.
  Result Next(std::string_view& line);
  // 1-based number of the line Next gave last.
  size_t LineNumber() const { return line_number_; }
  // The size of the file when it was opened.
  uint64_t FileSize() const { return file_size_; }
  size_t MaxLength() const { return max_length_; }

  // "line 12: longer than 1999 characters" and the like, for the failure's detail.
  std::string Cause(Result result) const;

 private:
  bool Fill();

  size_t max_length_;
  std::FILE* file_ = nullptr;
  uint64_t file_size_ = 0;
  std::string line_;
  std::string buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  size_t line_number_ = 0;
  bool skip_lf_ = false;  // the last line ended with CR: a LF straight after belongs to it
  bool failed_ = false;
};

}  // namespace tervalon
