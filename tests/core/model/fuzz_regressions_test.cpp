// Inputs the fuzz targets (fuzz/) found, each read through the real reader: a file either fails
// to read, or reads, saves again and reads back the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/display/view_doc_model.h"
#include "core/model/doc_header.h"
#include "core/model/options_block.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

const std::filesystem::path kFuzzData = std::filesystem::path(TERVALON_TEST_DATA) / "hostile" / "fuzz";

enum class Reader { MainView };
enum class Outcome { ReadsAndSavesBack, Refused };

struct Reproducer {
  const char* file;
  Reader reader;
  Outcome outcome;
};

std::ostream& operator<<(std::ostream& os, const Reproducer& r) {
  return os << r.file;
}

// A view that reads must save and read back with the same history, order and grid.
::testing::AssertionResult MainViewSavesBack(const std::filesystem::path& path, Outcome outcome) {
  const OptionsBlock options;
  MainViewFile view;
  const MainViewReadResult read = view.Read(path, options);
  if (outcome == Outcome::Refused) {
    if (read == MainViewReadResult::Ok) return ::testing::AssertionFailure() << "read, expected a refusal";
    return ::testing::AssertionSuccess();
  }
  if (read != MainViewReadResult::Ok) return ::testing::AssertionFailure() << "not read";
  for (const std::string& line : view.history.Lines())
    if (!IsStorableDataLine(line)) return ::testing::AssertionFailure() << "a history line cannot be written";
  test::TempDir dir;
  if (!view.Write(dir / "Again.svw", view.parent)) return ::testing::AssertionFailure() << "cannot be saved";
  MainViewFile back;
  if (back.Read(dir / "Again.svw", options) != MainViewReadResult::Ok)
    return ::testing::AssertionFailure() << "saved file not read";
  if (back.history.Lines() != view.history.Lines()) return ::testing::AssertionFailure() << "history changed";
  if (!(back.order == view.order)) return ::testing::AssertionFailure() << "data order changed";
  if (back.grid.Width() != view.grid.Width() || back.grid.Height() != view.grid.Height())
    return ::testing::AssertionFailure() << "grid size changed";
  return ::testing::AssertionSuccess();
}

class FuzzRegression : public ::testing::TestWithParam<Reproducer> {};

TEST_P(FuzzRegression, ReadsCleanly) {
  const Reproducer& r = GetParam();
  const auto path = kFuzzData / r.file;
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
  switch (r.reader) {
    case Reader::MainView:
      EXPECT_TRUE(MainViewSavesBack(path, r.outcome));
      break;
  }
}

const Reproducer kReproducers[] = {
    // A filter-history line holding a CR before its end ("\r\0"): the view opened but every save
    // was refused, since no data line can hold such a CR.
    {"view_history_line_with_inner_cr.svw", Reader::MainView, Outcome::ReadsAndSavesBack},
};

INSTANTIATE_TEST_SUITE_P(Reproducers, FuzzRegression, ::testing::ValuesIn(kReproducers));

}  // namespace
}  // namespace tervalon
