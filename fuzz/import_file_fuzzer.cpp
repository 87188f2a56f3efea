// The import file (.sim): header, IMPORTDATA with its IDHEADER blocks, then the readings as text
// as the command line prints them. Saved again, the import reads back the same.
#include <cstdlib>
#include <sstream>

#include "core/model/import_data.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = tervalon::fuzz::WriteInput("Fuzz.sim", data, size);
  tervalon::SilentPrompter prompter;
  tervalon::ImportData import;
  tervalon::ImportFileHeader header;
  if (!tervalon::ReadImportFile(path, import, prompter, &header)) return 0;
  if (import.ReadingCount() < 0 || import.ReadingCount() > import.Allocated()) std::abort();
  if (import.HeaderCount() > tervalon::ImportData::kMaxHeaders) std::abort();
  std::ostringstream text;
  tervalon::WriteReadingsAsText(import, text);

  if (!tervalon::fuzz::HeaderStorable(header.name, header.parent)) return 0;
  const auto again = tervalon::fuzz::WorkDir() / "Again.sim";
  FUZZ_REQUIRE(tervalon::WriteImportFile(again, import, header.name, header.parent));
  tervalon::ImportData back;
  tervalon::ImportFileHeader back_header;
  FUZZ_REQUIRE(tervalon::ReadImportFile(again, back, prompter, &back_header));
  FUZZ_REQUIRE(back_header.name == header.name && back_header.parent == header.parent);
  FUZZ_REQUIRE(back.InstrumentType() == import.InstrumentType() && back.MultiplexerMode() == import.MultiplexerMode());
  FUZZ_REQUIRE(back.ReadingCount() == import.ReadingCount() && back.Headers() == import.Headers());
  // A reading not set (a gap the stream skipped) is written as "x" and so comes back invalid.
  for (int32_t i = 0; i < import.ReadingCount(); ++i) {
    const tervalon::DataPoint& a = *import.Reading(i);
    const tervalon::DataPoint& b = *back.Reading(i);
    if (a.state == tervalon::kCellValid)
      FUZZ_REQUIRE(b.state == tervalon::kCellValid && b.value == a.value);
    else
      FUZZ_REQUIRE(b.state == tervalon::kCellInvalid);
  }
  return 0;
}
