/*
 * Lets importers read text lines through GridTextReader with a result type of their own: Next
 * translates each outcome one to one, and Cause translates it back so that the reader words the
 * message with the same length limit Next applied.
 */
#include "core/imports/import_lines.h"

namespace tervalon {

ImportLineReader::Result ImportLineReader::Next(std::string_view& line) {
  switch (reader_.NextLine(max_length_, line)) {
    case GridTextReader::Result::kOk:
      return Result::kLine;
    case GridTextReader::Result::kEnd:
      return Result::kEnd;
    case GridTextReader::Result::kTooLong:
      return Result::kTooLong;
    case GridTextReader::Result::kBinary:
      return Result::kBinary;
    case GridTextReader::Result::kError:
      // Shares the return below the switch, so a value outside the enum also comes out as kError.
      break;
  }
  return Result::kError;
}

GridTextReader::Result ImportLineReader::ToGrid(Result result) {
  switch (result) {
    case Result::kLine:
      return GridTextReader::Result::kOk;
    case Result::kEnd:
      return GridTextReader::Result::kEnd;
    case Result::kTooLong:
      return GridTextReader::Result::kTooLong;
    case Result::kBinary:
      return GridTextReader::Result::kBinary;
    case Result::kError:
      break;
  }
  return GridTextReader::Result::kError;
}

std::string ImportLineReader::Cause(Result result) const {
  return reader_.Cause(ToGrid(result), max_length_);
}

}  // namespace tervalon
