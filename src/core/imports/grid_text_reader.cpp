/*
 * Reads a text file through one buffer, as header lines, as large blocks of values or as a short
 * look ahead. After Open, the unread bytes lie between pos_ and end_, and Fill moves them to the
 * front before reading more. The views handed out point into that buffer, so they hold only until
 * the next reading call.
 */
#include "core/imports/grid_text_reader.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace tervalon {

namespace {
// 8 MiB, the upper bound for the file's share of the buffer.
constexpr size_t kBlockSize = size_t{1} << 23;
}

GridTextReader::GridTextReader() = default;

GridTextReader::~GridTextReader() {
  if (file_) std::fclose(file_);
}

bool GridTextReader::Open(const std::filesystem::path& file, std::string& cause) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    cause = "the file does not exist";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    cause = "not a regular file";
    return false;
  }
  file_size_ = std::filesystem::file_size(file, ec);
  if (ec) file_size_ = 0;
  file_ = std::fopen(file.c_str(), "rb");
  if (!file_) {
    cause = "the file cannot be opened";
    return false;
  }
  // The block never exceeds what the file can fill, so a small file costs little.
  const uint64_t want = file_size_ + 1 < kBlockSize ? file_size_ + 1 : kBlockSize;
  // A 100-byte file gets 101 bytes plus the token room, so it fits whole with space to spare. Fill
  // depends on free space: a read of zero bytes counts as the end of the file.
  buffer_.resize(static_cast<size_t>(want) + kMaxToken + 1);
  return true;
}

// Moves the unread bytes, so an index into the buffer must be worked out again from pos_
// afterwards.
bool GridTextReader::Fill() {
  if (!file_ || at_eof_) return false;
  const size_t keep = end_ - pos_;
  if (keep > 0 && pos_ > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, keep);
  consumed_ += pos_;
  pos_ = 0;
  end_ = keep;
  const size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
  if (got == 0) {
    if (std::ferror(file_)) failed_ = true;
    // Set after an error too, so no further read is tried; failed_ tells the cases apart.
    at_eof_ = true;
    return false;
  }
  end_ += got;
  return true;
}

GridTextReader::Result GridTextReader::NextLine(size_t max_length, std::string_view& line) {
  // A '\r' ends its line at once, and the '\n' of a pair is dropped here, on the next call. So
  // "a\r\nb" gives two lines, even when the pair straddles two reads.
  if (last_cr_) {
    if (pos_ == end_) Fill();
    if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
    last_cr_ = false;
  }
  line_of_last_ = lines_ + 1;
  size_t i = pos_;
  for (;;) {
    while (i < end_) {
      const char c = buffer_[i];
      if (c == '\n' || c == '\r') {
        line = std::string_view(buffer_.data() + pos_, i - pos_);
        pos_ = i + 1;
        last_cr_ = c == '\r';
        ++lines_;
        return Result::kOk;
      }
      if (c == '\0') return Result::kBinary;
      // Tested after the line end, so a line of exactly max_length characters passes.
      if (i - pos_ >= max_length) return Result::kTooLong;
      ++i;
    }
    // Kept as a distance because Fill may shift the line's start.
    const size_t offset = i - pos_;
    if (!Fill()) {
      if (failed_) return Result::kError;
      if (offset == 0) return Result::kEnd;
      line = std::string_view(buffer_.data() + pos_, offset);  // a last line without a line end
      pos_ += offset;
      ++lines_;
      return Result::kOk;
    }
    i = pos_ + offset;
  }
}

GridTextReader::Result GridTextReader::NextBlock(std::string_view& block) {
  block = {};
  // Fill up the buffer unless the file has ended.
  if (end_ - pos_ < buffer_.size() / 2 && !at_eof_) Fill();
  if (failed_) return Result::kError;
  if (pos_ == end_) return Result::kEnd;
  size_t stop = end_;
  if (!at_eof_) {
    // Cuts after the last blank so that no value is split: of "1.5 2.7 3.", the "3." waits for the
    // next call.
    while (stop > pos_) {
      const char c = buffer_[stop - 1];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') break;
      --stop;
    }
    // No blank in a whole buffer: one value longer than any allowed; give it whole, it fails.
    if (stop == pos_) stop = end_;
  }
  block = std::string_view(buffer_.data() + pos_, stop - pos_);
  pos_ = stop;
  // A '\n' left over from a pair is just a blank among values. Lines are not counted here.
  last_cr_ = false;
  return Result::kOk;
}

// Consumes nothing but the '\n' of a pair already begun, and gives fewer than n characters when
// the file ends first.
std::string_view GridTextReader::Peek(size_t n) {
  if (n > kMaxToken) n = kMaxToken;
  if (last_cr_) {
    if (pos_ == end_) Fill();
    if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
    last_cr_ = false;
  }
  while (end_ - pos_ < n && Fill()) {
  }
  return std::string_view(buffer_.data() + pos_, std::min(n, end_ - pos_));
}

// Empty for kOk and kEnd; a caller words the end of the file itself.
std::string GridTextReader::Cause(Result result, size_t max_length) const {
  const std::string at = "line " + std::to_string(LineNumber()) + ": ";
  switch (result) {
    case Result::kTooLong:
      return at + "longer than " + std::to_string(max_length) + " characters";
    case Result::kBinary:
      return at + "not text (a NUL byte)";
    case Result::kError:
      return "the file cannot be read";
    case Result::kOk:
    case Result::kEnd:
      break;
  }
  return {};
}

}  // namespace tervalon
