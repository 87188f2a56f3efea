#pragma once
// The tagged text format that every project document is stored in: one line per tag, CR LF line
// ends, no escaping. TagFile opens such a file, reads it one classified line at a time, or writes
// it line by line. Writing goes through SafeFileWriter: only a successful Close replaces the
// target, and a TagFile destroyed while writing leaves the old file as it was.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/model/numbers.h"
#include "core/model/safe_file_writer.h"

namespace tervalon {

class Prompter;

enum class TagKind : int {
  Error = 0,         // malformed line, over-long line, or end of file
  SectionOpen = 2,   // <NAME>
  SectionClose = 3,  // </NAME>, NAME not the root
  DataLine = 4,      // a line not starting with '<'
  Element = 5,       // <NAME>value</NAME>
  DocumentEnd = 6,   // </ROOT>
};

class TagFile {
 public:
  // Limits of the format. Longer lines, names or values are read as Error and never written.
  static constexpr size_t kMaxLine = 198;
  static constexpr size_t kMaxName = 55;
  static constexpr size_t kMaxValue = 111;

  TagFile();
  ~TagFile();  // closes a file being read; discards a file being written that was not closed
  TagFile(const TagFile&) = delete;
  TagFile& operator=(const TagFile&) = delete;

  // mode 'r' or 'w'. Reading with an empty root accepts any root and remembers it; writing needs one.
  bool Open(const std::filesystem::path& path, std::string_view root, char mode);
  // Writing: writes the root's end line and replaces the target with what was written. Gives false
  // when any write failed or any line was refused; the target is then left as it was and
  // WriteFailure says why.
  // Reading: always true.
  bool Close();

  // Reads and classifies the next line, filling the section or element name and the element
  // value or data-line text (the other out-parameter keeps its old contents).
  TagKind ReadTag(std::string& name, std::string& value);
  // The same without copying: the views point into the read buffer and stay valid until the next
  // read or Close. Readers of large sections (grid data) use this form.
  TagKind ReadTag(std::string_view& name, std::string_view& value);
  // Reading large sections: takes up to `max` consecutive data lines held whole in the read buffer
  // (refilled first when it holds no whole line), each stored in `lines` as ReadTag's view form
  // would give its value. Stops before the first line that is anything else, longer than a data
  // line may be, or not yet whole; ReadTag then reads and classifies that line as always, so a
  // reader that falls back to ReadTag whenever this gives 0 sees exactly what ReadTag alone gives.
  // The views stay valid until the next read. They lie one after another in one block, each
  // followed by its line end, so every byte from lines[0].data() to the LF after the last line
  // may be read. Gives the number of lines taken.
  size_t ReadDataLines(std::string_view* lines, size_t max);

  // Bulk reading, for a reader that splits and checks whole lines itself (grid data, over threads):
  // makes the buffer hold at least `bytes` bytes from the read position where the file still has
  // them (growing the buffer), and gives those bytes (fewer at the end of the file). Valid until
  // the next read.
  std::string_view BufferAhead(size_t bytes);
  // Moves the read position past `bytes` buffered bytes holding `lines` whole lines, all of which
  // DataLineText took.
  void SkipBuffered(size_t bytes, size_t lines);
  // At most how many bytes the file holds from the read position on (buffered ones included), as
  // far as its size tells: what a reader may reserve memory for.
  uint64_t BytesLeft() const;
  // The text of the whole line [p, p + len) (its LF at p[len]) when it is a data line that ReadTag
  // would give as a DataLine, with the checks ReadLine and Classify make on one; false otherwise.
  static bool DataLineText(const char* p, size_t len, std::string_view& text) {
    if (len >= kMaxLine + 2) return false;
    if (len > 0 && p[len - 1] == '\r') --len;
    if (len > kMaxValue || (len > 0 && p[0] == '<')) return false;
    text = std::string_view(p, len);
    return true;
  }

  // One line of the given kind. Elements need a name and a value within the limits and free of
  // '<' and line breaks; data lines may hold CR LF pairs (stored as CR CR LF, each piece within the
  // value limit and not starting with '<'). Gives false and writes nothing otherwise; the file is
  // then incomplete, so Close will not replace the target with it.
  bool WriteTag(TagKind kind, std::string_view name, std::string_view text = {});
  bool WriteSectionOpen(std::string_view name) { return WriteTag(TagKind::SectionOpen, name); }
  bool WriteSectionClose(std::string_view name) { return WriteTag(TagKind::SectionClose, name); }
  bool WriteDataLine(std::string_view text) { return WriteTag(TagKind::DataLine, {}, text); }
  bool WriteElement(std::string_view name, std::string_view value) { return WriteTag(TagKind::Element, name, value); }
  bool WriteElement(std::string_view name, const char* value) { return WriteElement(name, std::string_view(value)); }
  bool WriteInt(std::string_view name, long long value) { return WriteElement(name, FormatInt(value)); }
  bool WriteReal(std::string_view name, double value) { return WriteElement(name, FormatReal(value)); }
  // VERSION, NAME and PARENT, written right after the root's open line of every document file.
  bool WriteHeader(std::string_view document_name, std::string_view parent_name);

  bool IsOpen() const { return fd_ >= 0 || writing_ != 0; }
  bool IsWriting() const { return writing_ != 0; }
  const std::string& Root() const { return root_; }
  // Reading: the 1-based number of the line last read (0 before the first), for messages that
  // say where a file is damaged.
  size_t LineNumber() const { return line_number_; }
  // Writing: why the last Close (or Open) failed, e.g. "a line was refused" or the system's
  // error text; empty after a successful one. Kept until the next Open.
  const std::string& WriteFailure() const { return write_failure_; }

 private:
  bool ReadLine(std::string_view& line);
  bool ReadLineSlow(std::string_view& line);
  static TagKind Classify(std::string_view line, std::string_view root, std::string_view& name,
                          std::string_view& value);
  bool Fill();
  bool WriteLine(TagKind kind, std::string_view name, std::string_view text);
  bool Append(std::string_view bytes);
  bool Flush();
  void Reset();

  int fd_ = -1;
  int16_t writing_ = 0;
  std::string root_;
  SafeFileWriter writer_;  // writing: the temporary file that Close makes the target
  bool write_failed_ = false;
  std::string write_failure_;
  // Reading: buffered bytes [begin_, end_) of buffer_. Writing: pending output in out_.
  std::string buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  size_t line_number_ = 0;
  std::string out_;
};

// Reads one section out of a document file of any type: opens the file with any root (on failure
// shows `open_failed_message` and gives false), then passes the first section named `section`
// whose reader succeeds. Gives false without a message when no such section exists.
bool ExtractSection(const std::filesystem::path& path, std::string_view section,
                    const std::function<bool(TagFile&)>& read_section, Prompter& prompter,
                    std::string_view open_failed_message);

// The common way a section is read when its reader knows only elements: calls `on_element` for
// every element until the first section close; succeeds when that close names `section`.
// Nested section opens are read through; data lines, the document end and errors fail.
bool ReadElementSection(TagFile& file, std::string_view section,
                        const std::function<void(const std::string& name, const std::string& value)>& on_element);

}  // namespace tervalon
