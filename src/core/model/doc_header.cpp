/*
 * Tests whether text survives storage as a value or data line, and collects header elements
 * through Take, where a repeated NAME or PARENT replaces the earlier one.
 */
#include "core/model/doc_header.h"

#include "core/model/tag_file.h"

namespace tervalon {

bool IsStorableValue(std::string_view text) {
  return text.size() <= TagFile::kMaxValue && text.find_first_of("<\r\n") == std::string_view::npos;
}

bool IsStorableDataLine(std::string_view text) {
  if (text.size() > TagFile::kMaxValue || (!text.empty() && text[0] == '<')) return false;
  if (text.find('\n') != std::string_view::npos) return false;
  // The first CR must be the last byte: "12\r" passes (2 + 1 == 3), "1\r2" does not.
  const size_t cr = text.find('\r');
  return cr == std::string_view::npos || cr + 1 == text.size();
}

bool DocHeader::Take(std::string_view tag, std::string_view value) {
  if (tag == "VERSION") {
    version_text = std::string(value);
    ParseVersion(value, version, false);
  } else if (tag == "NAME") {
    name = std::string(value);
  } else if (tag == "PARENT") {
    parent = std::string(value);
    has_parent = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace tervalon
