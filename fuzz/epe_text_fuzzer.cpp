// EPE magnetometer text: the survey, then the import with a layout taken from the first two bytes
// (line length 1 to 16 m at 1 to 4 readings a metre, one line a grid when that divides the lines,
// else all lines one grid). An import holds exactly lines x readings a line, a header a grid.
#include <cstdlib>

#include "core/imports/epe_text.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  tervalon::EpeLayout layout;
  layout.line_length = 1 + (data[0] & 15);
  layout.readings_per_metre = 1 + ((data[0] >> 4) & 3);
  const bool one_grid = data[1] & 1;
  const auto path = tervalon::fuzz::WriteInput("Fuzz.txt", data + 2, size - 2);

  tervalon::EpeSurvey survey;
  tervalon::ImportFailure failure;
  if (!tervalon::SurveyEpeFile(path, survey, failure)) {
    FUZZ_REQUIRE(!failure.message.empty());
    return 0;
  }
  FUZZ_REQUIRE(survey.lines > 0 && survey.numbers >= 0);
  FUZZ_REQUIRE(static_cast<uint64_t>(survey.lines) * 3 <= size);  // each counted line holds its marker
  layout.lines_per_grid = one_grid ? survey.lines : 1;

  tervalon::SilentPrompter prompter;
  const tervalon::ProjectFile project(prompter);
  const tervalon::ImportContext context{project, tervalon::ImportRangeOf(project)};
  tervalon::CommandArgs options;
  tervalon::PutEpeLayout(layout, options);
  tervalon::ImportOutput out;
  const bool read = tervalon::ReadEpeFile(path, options, context, out, failure);
  const bool fits = tervalon::CheckEpeLayout(layout, survey).empty();
  FUZZ_REQUIRE(read == fits);
  if (!read) {
    FUZZ_REQUIRE(!out.import && out.grids.empty());
    return 0;
  }
  const tervalon::ImportData& import = out.import->data;
  const int32_t n = layout.ReadingsPerLine();
  FUZZ_REQUIRE(import.ReadingCount() == survey.lines * n);
  FUZZ_REQUIRE(import.Allocated() == import.ReadingCount());
  FUZZ_REQUIRE(import.HeaderCount() == survey.lines / layout.lines_per_grid);
  int64_t valid = 0;
  for (const tervalon::DataPoint& p : import.Readings()) {
    FUZZ_REQUIRE(p.state == tervalon::kCellValid || p.state == tervalon::kCellEmpty);
    if (p.state == tervalon::kCellValid) {
      // Whole data units below the raw-value bound, kept in hundredths.
      FUZZ_REQUIRE(p.value % 100 == 0);
      FUZZ_REQUIRE(p.value > -tervalon::kEpeRawValue * 100 && p.value < tervalon::kEpeRawValue * 100);
      ++valid;
    }
  }
  FUZZ_REQUIRE(valid <= survey.numbers);
  return 0;
}
