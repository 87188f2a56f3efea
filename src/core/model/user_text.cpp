#include "core/model/user_text.h"

#include "core/model/tag_file.h"

namespace tervalon {

namespace {
constexpr std::string_view kLessThanLookalike = "\xE2\x80\xB9";  // U+2039

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Largest cut at or before `limit` that does not split a UTF-8 sequence. A sequence is at most
// four bytes, so more continuation bytes than three in a row are not text: such bytes are cut at
// `limit` itself. For any `limit` > 0 the cut is never 0, so callers cutting in a loop move on.
size_t Utf8Cut(std::string_view s, size_t limit) {
  if (s.size() <= limit) return s.size();
  size_t cut = limit;
  while (cut > 0 && limit - cut < 3 && IsContinuation(s[cut])) --cut;
  if (cut == 0 || IsContinuation(s[cut])) return limit;
  return cut;
}

std::string ReplaceLessThan(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<') {
      out += kLessThanLookalike;
    } else {
      out.push_back(c);
    }
  }
  return out;
}
}  // namespace

std::string StorableValue(std::string_view text) {
  std::string s = ReplaceLessThan(text);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out.push_back(' ');
    } else {
      out.push_back(s[i]);
    }
  }
  out.resize(Utf8Cut(out, TagFile::kMaxValue));
  return out;
}

std::string StorableComment(std::string_view text) {
  // Every stored comment line but the last carries a CR of its own, so it holds one byte less.
  constexpr size_t kMaxCommentLine = TagFile::kMaxValue - 1;
  std::string s = ReplaceLessThan(text);
  std::string out;
  out.reserve(s.size() + 8);
  size_t i = 0;
  while (i <= s.size()) {
    size_t brk = s.find_first_of("\r\n", i);
    std::string_view line(s.data() + i, (brk == std::string::npos ? s.size() : brk) - i);
    while (line.size() > kMaxCommentLine) {
      size_t cut = Utf8Cut(line, kMaxCommentLine);
      // The space stays on the wrapped line, so it must lie before the cut.
      size_t space = line.rfind(' ', cut - 1);
      if (space != std::string_view::npos && space > 0) cut = space + 1;
      out.append(line.substr(0, cut));
      out += "\r\n";
      line.remove_prefix(cut);
    }
    out.append(line);
    if (brk == std::string::npos) break;
    out += "\r\n";
    i = brk + ((s[brk] == '\r' && brk + 1 < s.size() && s[brk + 1] == '\n') ? 2 : 1);
  }
  return out;
}

}  // namespace tervalon
