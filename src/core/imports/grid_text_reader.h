#pragma once
// Block reading of gridded text files (ESRI and Surfer ASCII grids): a few header lines of bounded
// length, then millions of values separated by white space, read from large blocks without an
// allocation per value. Line ends may be CR LF, LF or CR; line numbers are kept for the messages.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tervalon {

class GridTextReader {
 public:
  enum class Result { kOk, kEnd, kTooLong, kBinary, kError };

  // The longest value; a longer run of characters between blanks is damage, not a number.
  static constexpr size_t kMaxToken = 128;

  GridTextReader();
  ~GridTextReader();
  GridTextReader(const GridTextReader&) = delete;
  GridTextReader& operator=(const GridTextReader&) = delete;

  // Opens a regular file (a folder, FIFO or device is refused, so reading cannot block). False
  // with `cause` set when it cannot be read.
  bool Open(const std::filesystem::path& file, std::string& cause);
  uint64_t FileSize() const { return file_size_; }
  // Bytes of the file not yet taken by NextLine or NextToken.
  uint64_t Remaining() const { return file_size_ > consumed_ + (pos_) ? file_size_ - consumed_ - pos_ : 0; }

  // The next line without its line end, at most `max_length` characters; valid until the next
  // call. kTooLong, kBinary and kError end the reading.
  Result NextLine(size_t max_length, std::string_view& line);

  // The next run of characters other than blanks, tabs and line ends; valid until the next
  // call. kTooLong for a run over kMaxToken characters, kBinary for a NUL byte.
  Result NextToken(std::string_view& token) {
    for (;;) {
      while (pos_ < end_) {
        const char c = buffer_[pos_];
        if (c == ' ' || c == '\t') {
          ++pos_;
        } else if (c == '\n') {
          if (!last_cr_) ++lines_;
          last_cr_ = false;
          ++pos_;
        } else if (c == '\r') {
          ++lines_;
          last_cr_ = true;
          ++pos_;
        } else {
          goto start;
        }
      }
      if (!Fill()) return failed_ ? Result::kError : Result::kEnd;
    }
  start:
    last_cr_ = false;
    line_of_last_ = lines_ + 1;
    for (;;) {
      size_t i = pos_;
      while (i < end_) {
        const char c = buffer_[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') break;
        if (c == '\0') return Result::kBinary;
        ++i;
      }
      if (i - pos_ > kMaxToken) return Result::kTooLong;
      if (i < end_ || at_eof_) {
        token = std::string_view(buffer_.data() + pos_, i - pos_);
        pos_ = i;
        return Result::kOk;
      }
      // The run reaches the end of the block: keep it and read on.
      if (!Fill()) {
        if (failed_) return Result::kError;
      }
    }
  }

  // The next large run of whole values: what the buffer holds up to its last blank (all of it at
  // the end of the file); empty at the end. Valid until the next call. Line numbers are not kept.
  // kError when the file cannot be read.
  Result NextBlock(std::string_view& block);

  // Up to `n` (at most kMaxToken) bytes of what comes next, without taking them.
  std::string_view Peek(size_t n);

  // 1-based number of the line the last line or value was on.
  size_t LineNumber() const { return line_of_last_; }
  // "line 12: longer than 299 characters" and the like.
  std::string Cause(Result result, size_t max_length) const;

 private:
  // Moves what is left of the block to its front and reads more after it; false when nothing
  // more could be read.
  bool Fill();

  std::FILE* file_ = nullptr;
  uint64_t file_size_ = 0;
  uint64_t consumed_ = 0;  // bytes dropped from the front of the buffer so far
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  size_t lines_ = 0;         // line ends passed
  size_t line_of_last_ = 0;  // the line of the last line or value given (or of the fault met)
  bool last_cr_ = false;     // the last byte passed was a CR: a LF straight after belongs to it
  bool at_eof_ = false;
  bool failed_ = false;
};

}  // namespace tervalon
