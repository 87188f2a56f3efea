#pragma once
// Numbers in history lines, the same under every process locale.

#include <string>

namespace tervalon {

// printf's "%.1lf" of `value`, always with '.' as the decimal point.
std::string FormatFixed1(double value);

}  // namespace tervalon
