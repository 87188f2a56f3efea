#pragma once
// The text of an export, gathered in a buffer of about a megabyte and handed to SafeFileWriter as
// it fills, so that a file of millions of readings never sits whole in memory and a file that
// cannot be written leaves nothing behind. Numbers are formatted with std::to_chars: the same
// under every locale.

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/model/numbers.h"
#include "core/model/safe_file_writer.h"

namespace tervalon {

class ExportSink {
 public:
  // False with the cause when the file cannot be created.
  bool Open(const std::filesystem::path& path, std::string* cause) {
    if (writer_.Open(path)) return true;
    if (cause) *cause = writer_.ErrorText();
    return false;
  }
  ExportSink& operator<<(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kFlushSize) Flush();
    return *this;
  }
  ExportSink& operator<<(char c) {
    buffer_ += c;
    return *this;
  }
  // "%d".
  void Int(long long value) {
    char text[24];
    buffer_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
  }
  // "%.<decimals>lf".
  void Fixed(double value, int decimals) {
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    buffer_.append(text, r.ec == std::errc{} ? r.ptr : text);
  }
  // "%.2lf" of hundredths / 100, exactly.
  void Hundredths(int64_t hundredths) { buffer_ += FormatHundredths(hundredths); }
  // Writes what is left and makes the file; false with the cause (nothing left behind) otherwise.
  bool Commit(std::string* cause) {
    Flush();
    if (!failed_ && writer_.Commit()) return true;
    if (cause) *cause = writer_.ErrorText();
    writer_.Discard();
    return false;
  }

 private:
  static constexpr size_t kFlushSize = 1 << 20;
  void Flush() {
    if (!buffer_.empty() && !writer_.Write(buffer_)) failed_ = true;
    buffer_.clear();
  }
  SafeFileWriter writer_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace tervalon
