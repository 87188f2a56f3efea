#pragma once
// Text typed by users (names, metadata, comments) stored as tagged-file values.
// The format has no escaping, so the text is made storable when it enters a record:
//  - '<' would start a tag; it becomes U+2039 SINGLE LEFT-POINTING ANGLE QUOTATION MARK ("‹"),
//    which reads the same to a person;
//  - a single-line value keeps no line breaks: CR, LF and CR LF become one space each, and the
//    value is cut to the value limit (111 bytes) at a character boundary;
//  - a multi-line comment keeps its lines: every kind of line break becomes CR LF, and a line
//    longer than a stored line can be is wrapped at its last space (or at a character boundary).
// Text that is already storable passes through unchanged, so a comment survives a round trip.

#include <string>
#include <string_view>

namespace tervalon {

std::string StorableValue(std::string_view text);
std::string StorableComment(std::string_view text);

}  // namespace tervalon
