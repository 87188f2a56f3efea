#include "core/imports/import_lines.h"

#include <system_error>

namespace tervalon {

namespace {
constexpr size_t kBufferSize = 1 << 16;
}

ImportLineReader::ImportLineReader(size_t max_length) : max_length_(max_length) {
  line_.reserve(max_length + 1);
}

ImportLineReader::~ImportLineReader() {
  if (file_) std::fclose(file_);
}

bool ImportLineReader::Open(const std::filesystem::path& file, std::string& cause) {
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
  buffer_.resize(kBufferSize);
  return true;
}

bool ImportLineReader::Fill() {
  if (!file_) return false;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  pos_ = 0;
  if (end_ == 0 && std::ferror(file_)) failed_ = true;
  return end_ > 0;
}

ImportLineReader::Result ImportLineReader::Next(std::string_view& line) {
  line_.clear();
  bool any = false;  // a character or a line end was met: there is a line
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      if (failed_) return Result::kError;
      if (!any) return Result::kEnd;
      break;
    }
    const char c = buffer_[pos_++];
    if (skip_lf_) {
      skip_lf_ = false;
      if (c == '\n') continue;
    }
    if (c == '\n') {
      any = true;
      break;
    }
    if (c == '\r') {
      skip_lf_ = true;
      any = true;
      break;
    }
    any = true;
    if (c == '\0') {
      ++line_number_;
      return Result::kBinary;
    }
    if (line_.size() == max_length_) {
      ++line_number_;
      return Result::kTooLong;
    }
    line_.push_back(c);
  }
  ++line_number_;
  line = line_;
  return Result::kLine;
}

std::string ImportLineReader::Cause(Result result) const {
  const std::string at = "line " + std::to_string(line_number_) + ": ";
  switch (result) {
    case Result::kTooLong:
      return at + "longer than " + std::to_string(max_length_) + " characters";
    case Result::kBinary:
      return at + "not text (a NUL byte)";
    case Result::kError:
      return "the file cannot be read";
    case Result::kLine:
    case Result::kEnd:
      break;
  }
  return {};
}

}  // namespace tervalon
