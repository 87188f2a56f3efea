#include "core/model/filter_history.h"

#include <algorithm>

#include "core/model/doc_header.h"
#include "core/model/tag_file.h"

namespace tervalon {

namespace {
constexpr std::string_view kSection = "FILTERHISTORY";
}  // namespace

std::string StorableHistoryLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  if (!out.empty() && out[0] == '<') out[0] = '[';
  if (out.size() > TagFile::kMaxValue) {
    size_t cut = TagFile::kMaxValue;
    // Never leave half a UTF-8 sequence: back up over continuation bytes to a lead byte.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

bool FilterHistory::AddLine(std::string_view text, bool only_if_different) {
  std::string line = StorableHistoryLine(text);
  if (only_if_different && !lines_.empty() && lines_.back() == line) return false;
  lines_.push_back(std::move(line));
  return true;
}

bool FilterHistory::FirstLine(std::string& text) {
  if (lines_.empty()) return false;
  text = lines_[0];
  read_position_ = 1;
  return true;
}

bool FilterHistory::NextLine(std::string& text) {
  if (read_position_ < 0 || static_cast<size_t>(read_position_) >= lines_.size()) return false;
  text = lines_[static_cast<size_t>(read_position_)];
  ++read_position_;
  return true;
}

int FilterHistory::CountStartingWith(std::string_view prefix) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [prefix](const std::string& line) {
    return std::string_view(line).substr(0, prefix.size()) == prefix;
  }));
}

void FilterHistory::CopyFrom(const FilterHistory& other) {
  if (this != &other) lines_ = other.lines_;
  read_position_ = -1;
}

void FilterHistory::Clear() {
  lines_.clear();
  read_position_ = -1;
}

void FilterHistory::Swap(FilterHistory& other) noexcept {
  lines_.swap(other.lines_);
  std::swap(read_position_, other.read_position_);
}

bool FilterHistory::ReadHistorySection(TagFile& file) {
  Clear();
  std::string name, value;
  for (;;) {
    switch (file.ReadTag(name, value)) {
      case TagKind::DataLine:
        // A CR inside the line (only a final one can be written back) would make every later
        // save of the view fail: such a line is kept as AddLine would have stored it.
        lines_.push_back(IsStorableDataLine(value) ? value : StorableHistoryLine(value));
        break;
      case TagKind::SectionClose:
        if (name == kSection) return true;
        Clear();
        return false;
      default:    // Element, SectionOpen, DocumentEnd, Error (which includes the end of the file)
        Clear();  // nothing partly read is left behind
        return false;
    }
  }
}

bool FilterHistory::WriteHistorySection(TagFile& file) const {
  bool ok = file.WriteSectionOpen(kSection);
  for (const std::string& line : lines_) ok = file.WriteDataLine(line) && ok;
  return file.WriteSectionClose(kSection) && ok;
}

}  // namespace tervalon
