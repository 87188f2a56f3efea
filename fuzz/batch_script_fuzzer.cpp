// A tervalon-cli batch script split into command lines: quotes, comments, line ends and NUL
// characters of any kind. A script that reads gives lines with at least one word, in order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/filters/batch_script.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervalon;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptLine> lines;
  std::string error;
  if (!ParseBatchScript(text, lines, error)) {
    FUZZ_REQUIRE(error.rfind("line ", 0) == 0);
    return 0;
  }
  size_t last = 0;
  for (const ScriptLine& l : lines) {
    FUZZ_REQUIRE(!l.words.empty() && l.number > last);
    last = l.number;
  }
  return 0;
}
