#pragma once
// The fixture of the grid readers' tests: a project to read into, the reader's output and
// failure, and a file of the test's folder written and read in one step.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/imports/importer.h"
#include "import_test_project.h"

namespace tervalon::test {

class ReaderTest : public ::testing::Test {
 protected:
  // `leaf`: the name ReadText writes its text under.
  ReaderTest(ImportReadFn read, std::string leaf) : read_(read), leaf_(std::move(leaf)) {}
  void SetUp() override { ASSERT_TRUE(p.ok); }

  bool Read(const std::filesystem::path& file, const CommandArgs& options = {}) {
    out = {};
    failure = {};
    return read_(file, options, p.Context(), out, failure);
  }
  bool ReadText(const std::string& text, const CommandArgs& options = {}) {
    const std::filesystem::path file = p.dir / leaf_;
    WriteBytes(file, text);
    return Read(file, options);
  }
  CellValue Cell(int x, int y) const { return out.grids.at(0).grid.GetValue(x, y); }

  ImportProject p;
  ImportOutput out;
  ImportFailure failure;

 private:
  ImportReadFn read_;
  std::string leaf_;
};

}  // namespace tervalon::test
