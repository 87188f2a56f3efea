#pragma once
// Numbers and cell rectangles in history lines, the same under every process locale.

#include <string>
#include <string_view>

namespace tervalon {

struct SelectionRect;

// printf's "%.1lf" of `value`, always with '.' as the decimal point.
std::string FormatFixed1(double value);

// "X=1-10" + separator + "Y=6-6": the rectangle's columns and rows counted from 1, smaller first.
std::string SelectionFields(const SelectionRect& selection, std::string_view separator);

}  // namespace tervalon
