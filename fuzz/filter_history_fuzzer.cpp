// The FILTERHISTORY section as taken out of a view file. Every line read must be one that a data
// line can hold again (IsStorableDataLine), or the view could never be saved.
#include "core/model/filter_history.h"
#include "core/model/tag_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = tervalon::fuzz::WriteInput("Fuzz.svw", data, size);
  tervalon::SilentPrompter prompter;
  tervalon::FilterHistory history;
  const bool read = tervalon::ExtractSection(
      path, "FILTERHISTORY", [&history](tervalon::TagFile& file) { return history.ReadHistorySection(file); }, prompter,
      "");
  if (!read) return 0;
  for (const std::string& line : history.Lines()) FUZZ_REQUIRE(tervalon::IsStorableDataLine(line));
  return 0;
}
