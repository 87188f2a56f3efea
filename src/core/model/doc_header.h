#pragma once
// The document header that every document file carries after its root's open line (VERSION,
// NAME, PARENT), read in one place, and the rule for what a value can store.

#include <string>
#include <string_view>

#include "core/model/numbers.h"

namespace tervalon {

// True when `text` reads back unchanged as an element's value: at most 111 bytes, no '<' and no
// line break.
bool IsStorableValue(std::string_view text);
// True when `text` reads back unchanged as one data line: at most 111 bytes, not starting with
// '<', no line break (a single trailing CR is kept by the reader).
bool IsStorableDataLine(std::string_view text);

struct DocHeader {
  // `absent` is the version a file without a VERSION element is read as.
  explicit DocHeader(FileVersion absent = kProgramVersion) : version(absent) {}

  // Takes a top-level element when it is VERSION, NAME or PARENT; false for any other tag. The
  // version is read leniently, as stored files always were ("1" is 1.0, text that is no number
  // is 0): the version only selects old-file conversions.
  bool Take(std::string_view tag, std::string_view value);

  std::string version_text;  // VERSION as written, empty when there was none
  FileVersion version;       // VERSION as read, else the version given at construction
  std::string name;          // NAME
  std::string parent;        // PARENT
  bool has_parent = false;   // a PARENT element was read (it ends the header of most types)
};

}  // namespace tervalon
