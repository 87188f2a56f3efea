#include "core/model/tag_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/platform/prompter.h"

namespace tervalon {

namespace {
constexpr size_t kReadBuffer = 1 << 18;
constexpr size_t kMinReadBuffer = 1 << 12;  // many times the longest line
constexpr size_t kWriteBuffer = 1 << 18;
constexpr std::string_view kCrLf = "\r\n";

bool ValidName(std::string_view name) {
  return !name.empty() && name.size() <= TagFile::kMaxName && name.find_first_of("<>\r\n") == std::string_view::npos;
}
}  // namespace

TagFile::TagFile() = default;

TagFile::~TagFile() {
  // A file being written that nobody closed is unfinished (an exception or an early return):
  // it must never replace the target.
  if (writing_) writer_.Discard();
  if (fd_ >= 0) ::close(fd_);
}

void TagFile::Reset() {
  fd_ = -1;
  writing_ = 0;
  root_.clear();
  writer_.Discard();
  write_failed_ = false;
  buffer_.clear();
  buffer_.shrink_to_fit();
  begin_ = end_ = 0;
  eof_ = false;
  line_number_ = 0;
  out_.clear();
}

bool TagFile::Open(const std::filesystem::path& path, std::string_view root, char mode) {
  if (IsOpen() || path.empty()) return false;
  if (mode == 'w') {
    write_failure_.clear();
    if (root.empty() || !ValidName(root)) {
      write_failure_ = "invalid root name";
      return false;
    }
    if (!writer_.Open(path)) {
      write_failure_ = writer_.ErrorText();
      return false;
    }
    writing_ = 1;
    root_ = root;
    out_.reserve(kWriteBuffer + 256);
    if (!WriteSectionOpen(root_)) {
      Close();
      return false;
    }
    return true;
  }
  if (mode != 'r') return false;

  // Non-blocking, so that a FIFO without a writer or a device cannot hold the open; only a
  // regular file is read (O_NONBLOCK means nothing for one).
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  writing_ = 0;
  root_ = root;
  // A small file gets a buffer of its size: zeroing the whole buffer for each of a project's small
  // documents took longer than reading them. A file that grows meanwhile is read in more parts.
  const size_t size = st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 1;
  buffer_.resize(std::clamp(size, kMinReadBuffer, kReadBuffer));
  std::string name, value;
  if (ReadTag(name, value) != TagKind::SectionOpen || (!root.empty() && name != root)) {
    Close();
    return false;
  }
  root_ = name;
  return true;
}

bool TagFile::Close() {
  if (!IsOpen()) return true;
  bool ok = true;
  if (writing_) {
    const bool refused = write_failed_ && !writer_.Failed();
    ok = WriteSectionClose(root_) && Flush() && !write_failed_;
    if (ok) ok = writer_.Commit();
    std::string failure;
    if (!ok) failure = refused ? std::string("a line was refused (too long or not storable)") : writer_.ErrorText();
    writer_.Discard();
    Reset();
    write_failure_ = std::move(failure);
    return ok;
  }
  ::close(fd_);
  Reset();
  return ok;
}

// ---------------------------------------------------------------- reading

bool TagFile::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  while (end_ < buffer_.size()) {
    ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0) {
      if (errno == EINTR) continue;
      eof_ = true;
      return false;
    }
    if (n == 0) {
      eof_ = true;
      break;
    }
    end_ += static_cast<size_t>(n);
    break;
  }
  return true;
}

// One line without its line end (the final LF and one CR before it). A line longer than the
// format allows is consumed whole and reported as false with `line` empty, as is the end of file.
inline bool TagFile::ReadLine(std::string_view& line) {
  ++line_number_;
  constexpr size_t kMaxRaw = kMaxLine + 2;  // the content, CR and LF
  const char* start = buffer_.data() + begin_;
  const size_t avail = end_ - begin_;
  // Fast path: the whole line is already buffered.
  if (const void* lf = std::memchr(start, '\n', avail < kMaxRaw ? avail : kMaxRaw)) {
    size_t len = static_cast<size_t>(static_cast<const char*>(lf) - start);
    begin_ += len + 1;
    if (len > 0 && start[len - 1] == '\r') --len;
    if (len > kMaxLine) return false;
    line = std::string_view(start, len);
    return true;
  }
  return ReadLineSlow(line);
}

bool TagFile::ReadLineSlow(std::string_view& line) {
  constexpr size_t kMaxRaw = kMaxLine + 2;
  size_t scanned = 0;
  bool too_long = false;
  for (;;) {
    const char* start = buffer_.data() + begin_;
    size_t avail = end_ - begin_;
    const void* lf = avail > scanned ? std::memchr(start + scanned, '\n', avail - scanned) : nullptr;
    if (lf) {
      size_t len = static_cast<size_t>(static_cast<const char*>(lf) - start);
      begin_ += len + 1;
      if (too_long) return false;
      if (len > 0 && start[len - 1] == '\r') --len;
      if (len > kMaxLine) return false;
      line = std::string_view(start, len);
      return true;
    }
    scanned = avail;
    if (avail > kMaxRaw) {
      // Too long to be a line of this format: drop what we have and skip to the next LF.
      too_long = true;
      begin_ = end_;
      scanned = 0;
    }
    if (!Fill()) {
      // End of file: a last line without LF still counts as a line.
      avail = end_ - begin_;
      if (avail == 0 || too_long) {
        begin_ = end_;
        return false;
      }
      start = buffer_.data() + begin_;
      size_t len = avail;
      begin_ = end_;
      if (start[len - 1] == '\r') --len;
      if (len > kMaxLine) return false;
      line = std::string_view(start, len);
      return true;
    }
    if (eof_ && end_ == begin_) return false;
  }
}

namespace {
// Bit i set where byte i of the `n` bytes at p (n at most 64) is an LF. Finding every line end of a
// block at once keeps the next line's start from waiting on the search for this one's end.
inline uint64_t LfMask(const char* p, size_t n) {
  uint64_t mask = 0;
  if (n == 64) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const auto bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
      mask |= static_cast<uint64_t>(bits) << (16 * k);
    }
    return mask;
#else
    if constexpr (std::endian::native == std::endian::little) {
      constexpr uint64_t kOnes = 0x0101010101010101ULL, kLow7 = kOnes * 0x7F;
      for (int k = 0; k < 8; ++k) {
        uint64_t w;
        std::memcpy(&w, p + 8 * k, 8);
        const uint64_t x = w ^ (kOnes * '\n');
        const uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);  // 0x80 exactly at LF bytes
        mask |= (((zero >> 7) * 0x0102040810204080ULL) >> 56) << (8 * k);
      }
      return mask;
    }
#endif
  }
  for (size_t i = 0; i < n; ++i) mask |= static_cast<uint64_t>(p[i] == '\n') << i;
  return mask;
}
}  // namespace

// The data lines of a grid section are nearly all there is in a large file: they are taken here in
// runs, straight from the buffer, with the checks ReadLine and Classify make on a data line (a line
// end within the raw limit, no '<' first, no more than kMaxValue characters after the CR is taken
// off). Anything else is left unread for ReadTag.
size_t TagFile::ReadDataLines(std::string_view* lines, size_t max) {
  if (fd_ < 0 || writing_ || max == 0) return 0;
  constexpr size_t kMaxRaw = kMaxLine + 2;
  for (int refilled = 0;; ++refilled) {
    const char* const base = buffer_.data();
    size_t start = begin_;    // of the line looked at
    size_t scanned = begin_;  // the line ends before this are in `ends` or used
    uint64_t ends = 0;        // LFs of the block at `ends_at` not yet used
    size_t ends_at = 0;
    size_t taken = 0;
    bool need_more = false;  // stopped at a line not yet whole in the buffer
    bool stop = false;
    while (taken < max && !stop) {
      while (ends == 0) {
        if (scanned - start >= kMaxRaw) {  // too long for any line: ReadTag reports it
          stop = true;
          break;
        }
        if (scanned >= end_) {
          need_more = stop = true;
          break;
        }
        const size_t n = end_ - scanned < 64 ? end_ - scanned : 64;
        ends = LfMask(base + scanned, n);
        ends_at = scanned;
        scanned += n;
      }
      if (stop) break;
      const size_t lf = ends_at + static_cast<size_t>(std::countr_zero(ends));
      ends &= ends - 1;
      const size_t len = lf - start;
      if (len >= kMaxRaw) break;
      const char* p = base + start;
      size_t text = len;
      if (text > 0 && p[text - 1] == '\r') --text;
      if (text > kMaxValue || (text > 0 && p[0] == '<')) break;
      lines[taken++] = std::string_view(p, text);
      start = lf + 1;
    }
    if (taken > 0 || !need_more || refilled > 0 || eof_) {
      line_number_ += taken;
      begin_ = start;
      return taken;
    }
    // The next line is not whole in the buffer: once more after a refill.
    if (!Fill()) return 0;
  }
}

std::string_view TagFile::BufferAhead(size_t bytes) {
  if (fd_ < 0 || writing_) return {};
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() < bytes) buffer_.resize(bytes);
  while (!eof_ && end_ < bytes) {
    ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      eof_ = true;  // as Fill: an error ends the file where it was
      break;
    }
    end_ += static_cast<size_t>(n);
  }
  return std::string_view(buffer_.data() + begin_, std::min(bytes, end_ - begin_));
}

void TagFile::SkipBuffered(size_t bytes, size_t lines) {
  if (bytes > end_ - begin_) bytes = end_ - begin_;
  begin_ += bytes;
  line_number_ += lines;
}

uint64_t TagFile::BytesLeft() const {
  if (fd_ < 0 || writing_) return 0;
  const uint64_t buffered = end_ - begin_;
  struct stat st {};
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (eof_ || at < 0 || ::fstat(fd_, &st) != 0 || st.st_size <= at) return buffered;
  return buffered + static_cast<uint64_t>(st.st_size - at);
}

TagKind TagFile::ReadTag(std::string_view& name, std::string_view& value) {
  if (!IsOpen() || writing_) return TagKind::Error;
  std::string_view line;
  if (!ReadLine(line)) return TagKind::Error;
  return Classify(line, root_, name, value);
}

// The line kinds, decided by the first characters alone.
[[gnu::always_inline]] inline TagKind TagFile::Classify(std::string_view line, std::string_view root,
                                                        std::string_view& name, std::string_view& value) {
  if (line.empty() || line[0] != '<') {
    if (line.size() > kMaxValue) return TagKind::Error;
    value = line;
    return TagKind::DataLine;
  }
  size_t gt = line.find('>', 1);
  if (gt == std::string_view::npos) return TagKind::Error;
  bool closing = line.size() > 1 && line[1] == '/';
  size_t name_start = closing ? 2 : 1;
  if (gt < name_start) return TagKind::Error;  // "</" can only close at position 2 or later
  std::string_view tag = line.substr(name_start, gt - name_start);
  if (tag.empty() || tag.size() > kMaxName) return TagKind::Error;
  name = tag;

  if (closing && !root.empty() && tag == root) return TagKind::DocumentEnd;
  if (gt + 1 == line.size()) return closing ? TagKind::SectionClose : TagKind::SectionOpen;
  if (closing) return TagKind::Error;

  size_t lt = line.find('<', gt + 1);
  if (lt == std::string_view::npos || lt + 1 >= line.size() || line[lt + 1] != '/') return TagKind::Error;
  std::string_view val = line.substr(gt + 1, lt - gt - 1);
  size_t end_gt = line.find('>', lt + 2);
  if (end_gt == std::string_view::npos) return TagKind::Error;
  if (line.substr(lt + 2, end_gt - lt - 2) != tag) return TagKind::Error;
  if (val.size() > kMaxValue) return TagKind::Error;
  value = val;
  return TagKind::Element;
}

namespace {
// Copies into the string's own buffer when it is large enough (assign takes a slower general path).
inline void CopyInto(std::string& s, std::string_view v) {
  if (v.size() <= s.size()) {
    std::memcpy(s.data(), v.data(), v.size());
    s.resize(v.size());  // shrinking only sets the length
  } else {
    s.assign(v);
  }
}
}  // namespace

TagKind TagFile::ReadTag(std::string& name, std::string& value) {
  if (!IsOpen() || writing_) return TagKind::Error;
  std::string_view line;
  if (!ReadLine(line)) return TagKind::Error;
  std::string_view n, v;
  TagKind kind = Classify(line, root_, n, v);
  switch (kind) {
    case TagKind::DataLine:
      CopyInto(value, v);
      break;
    case TagKind::Element:
      CopyInto(value, v);
      [[fallthrough]];
    case TagKind::SectionOpen:
    case TagKind::SectionClose:
    case TagKind::DocumentEnd:
      CopyInto(name, n);
      break;
    default:
      break;
  }
  return kind;
}

// ---------------------------------------------------------------- writing

bool TagFile::Append(std::string_view bytes) {
  out_.append(bytes);
  if (out_.size() >= kWriteBuffer) return Flush();
  return true;
}

bool TagFile::Flush() {
  if (out_.empty()) return !write_failed_;
  if (!writer_.Write(out_)) write_failed_ = true;
  out_.clear();
  return !write_failed_;
}

bool TagFile::WriteTag(TagKind kind, std::string_view name, std::string_view text) {
  if (!IsOpen() || !writing_) return false;
  // A refused line would leave the file without it: the file is not committed on Close.
  if (!WriteLine(kind, name, text)) {
    write_failed_ = true;
    return false;
  }
  return true;
}

bool TagFile::WriteLine(TagKind kind, std::string_view name, std::string_view text) {
  switch (kind) {
    case TagKind::SectionOpen:
    case TagKind::SectionClose: {
      if (!ValidName(name)) return false;
      const bool close = kind == TagKind::SectionClose;
      char buf[kMaxName + 8];
      size_t n = 0;
      buf[n++] = '<';
      if (close) buf[n++] = '/';
      std::memcpy(buf + n, name.data(), name.size());
      n += name.size();
      buf[n++] = '>';
      buf[n++] = '\r';
      buf[n++] = '\n';
      return Append(std::string_view(buf, n));
    }
    case TagKind::Element: {
      if (!ValidName(name) || text.size() > kMaxValue || text.find_first_of("<\r\n") != std::string_view::npos)
        return false;
      if (2 * name.size() + text.size() + 5 > kMaxLine) return false;
      char buf[2 * kMaxName + kMaxValue + 8];
      size_t n = 0;
      buf[n++] = '<';
      std::memcpy(buf + n, name.data(), name.size());
      n += name.size();
      buf[n++] = '>';
      if (!text.empty()) std::memcpy(buf + n, text.data(), text.size());  // an empty view may hold no pointer
      n += text.size();
      buf[n++] = '<';
      buf[n++] = '/';
      std::memcpy(buf + n, name.data(), name.size());
      n += name.size();
      buf[n++] = '>';
      buf[n++] = '\r';
      buf[n++] = '\n';
      return Append(std::string_view(buf, n));
    }
    case TagKind::DataLine: {
      // Every LF becomes CR LF, as a text-mode stream would write it; each resulting line must be
      // a data line within the limits when read back.
      size_t pos = 0;
      for (;;) {
        size_t lf = text.find('\n', pos);
        std::string_view piece = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
        if (piece.size() > kMaxValue || (!piece.empty() && piece[0] == '<')) return false;
        if (piece.find('\r') != std::string_view::npos && piece.find('\r') + 1 != piece.size()) return false;
        if (lf == std::string_view::npos) break;
        pos = lf + 1;
      }
      for (char c : text) {
        if (c == '\n') {
          if (!Append(kCrLf)) return false;
        } else {
          out_.push_back(c);
        }
      }
      return Append(kCrLf);
    }
    default:
      return false;
  }
}

bool TagFile::WriteHeader(std::string_view document_name, std::string_view parent_name) {
  bool ok = WriteElement("VERSION", FormatVersion(kProgramVersion));
  ok = WriteElement("NAME", document_name) && ok;
  ok = WriteElement("PARENT", parent_name) && ok;
  return ok;
}

// ---------------------------------------------------------------- helpers

bool ExtractSection(const std::filesystem::path& path, std::string_view section,
                    const std::function<bool(TagFile&)>& read_section, Prompter& prompter,
                    std::string_view open_failed_message) {
  TagFile file;
  if (!file.Open(path, {}, 'r')) {
    prompter.Message(open_failed_message);
    return false;
  }
  std::string name, value;
  for (;;) {
    TagKind kind = file.ReadTag(name, value);
    if (kind == TagKind::Error || kind == TagKind::DocumentEnd) return false;
    if (kind == TagKind::SectionOpen && name == section && read_section(file)) return true;
  }
}

bool ReadElementSection(TagFile& file, std::string_view section,
                        const std::function<void(const std::string& name, const std::string& value)>& on_element) {
  std::string name, value;
  for (;;) {
    switch (file.ReadTag(name, value)) {
      case TagKind::Element:
        on_element(name, value);
        break;
      case TagKind::SectionOpen:
        break;
      case TagKind::SectionClose:
        return name == section;
      default:
        return false;
    }
  }
}

}  // namespace tervalon
