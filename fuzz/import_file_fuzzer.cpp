// The import file (.sim): header, IMPORTDATA with its IDHEADER blocks, then the readings as text
// as the command line prints them.
#include <cstdlib>
#include <sstream>

#include "core/model/import_data.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"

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
  return 0;
}
