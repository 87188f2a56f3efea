#include "core/filters/filter_text.h"

#include <charconv>

namespace tervalon {

std::string FormatFixed1(double value) {
  // to_chars rounds the binary value exactly as printf does, and never follows LC_NUMERIC.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
  return std::string(buf, r.ptr);
}

}  // namespace tervalon
