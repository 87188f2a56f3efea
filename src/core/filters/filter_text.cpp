#include "core/filters/filter_text.h"

#include <algorithm>
#include <charconv>

#include "core/display/view_selection.h"

namespace tervalon {

std::string FormatFixed1(double value) {
  // to_chars rounds the binary value exactly as printf does, and never follows LC_NUMERIC.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
  return std::string(buf, r.ptr);
}

std::string SelectionFields(const SelectionRect& s, std::string_view separator) {
  const int x0 = std::min(s.left, s.right), x1 = std::max(s.left, s.right);
  const int y0 = std::min(s.top, s.bottom), y1 = std::max(s.top, s.bottom);
  return "X=" + std::to_string(x0 + 1) + "-" + std::to_string(x1 + 1) + std::string(separator) +
         "Y=" + std::to_string(y0 + 1) + "-" + std::to_string(y1 + 1);
}

}  // namespace tervalon
