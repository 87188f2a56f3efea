#pragma once
// The fixture of the grid readers' tests: a project to read into, the reader's output and
// failure, and a file of the test's folder written and read in one step.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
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

// Runs `body` in a child process whose address space is held to `bytes`, so that an allocation
// beyond it fails; gives the child's exit code, or -1. Sanitizer builds reserve far more address
// space than any limit leaves, so there the answer is always -2 (the caller skips).
inline int RunWithMemoryLimit(rlim_t bytes, const std::function<int()>& body) {
#if defined(__SANITIZE_ADDRESS__)
  (void)bytes;
  (void)body;
  return -2;
#else
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const struct rlimit limit { bytes, bytes };
    setrlimit(RLIMIT_AS, &limit);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace tervalon::test
