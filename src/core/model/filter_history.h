#pragma once
// The one-line descriptions of the filters applied to a view, in the order applied. Stored in
// view files as the FILTERHISTORY section, one data line per entry.

#include <string>
#include <string_view>
#include <vector>

namespace tervalon {

class TagFile;

class FilterHistory {
 public:
  // Appends `text`. With `only_if_different`, nothing is appended when the last line equals it.
  // Gives whether a line was appended. The text is first made storable as one data line (see
  // StorableHistoryLine), so what is held is exactly what a saved file gives back.
  bool AddLine(std::string_view text, bool only_if_different);
  // Line 0, and the read position moves to 1; false for an empty history.
  bool FirstLine(std::string& text);
  // The line at the read position, which then advances; false before FirstLine or past the end.
  bool NextLine(std::string& text);
  // Number of lines that begin with exactly `prefix`.
  int CountStartingWith(std::string_view prefix) const;
  // Replaces all lines by those of `other`; the read position starts over.
  void CopyFrom(const FilterHistory& other);
  void Clear();
  void Swap(FilterHistory& other) noexcept;

  // Reads the section after its open line: data lines only, up to </FILTERHISTORY>. Anything else
  // (an element, a nested section, another close, the end of the file) fails the read and leaves
  // the history empty.
  bool ReadHistorySection(TagFile& file);
  bool WriteHistorySection(TagFile& file) const;

  const std::vector<std::string>& Lines() const { return lines_; }
  size_t Size() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }

 private:
  std::vector<std::string> lines_;
  int read_position_ = -1;
};

// `text` as a data line can hold it: CR and LF become spaces, a leading '<' (which would start a
// tag) becomes '[', and the text is cut to the value limit at a UTF-8 character boundary.
std::string StorableHistoryLine(std::string_view text);

}  // namespace tervalon
