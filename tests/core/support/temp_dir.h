/*
 * Builds a folder path under the system temp directory from the running test's name and the
 * process id, so parallel test processes stay apart, but two TempDir objects in one test share one
 * folder.
 */
#pragma once
// A fresh folder per test, removed afterwards, and small file helpers.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tervalon::test {

class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf =
        std::string("tervalon-") + (info ? std::string(info->test_suite_name()) + "-" + info->name() : "t");
    // Parameterized test names contain slashes; "Orders/WalkExamples" would otherwise become
    // nested folders.
    for (char& c : leaf)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / (leaf + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // Deletion fails if a test took away the owner's permissions on the folder; passing ec keeps
    // the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& leaf) const { return path_ / leaf; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  // A missing file and an empty one both give an empty string, with no error reported.
  s << f.rdbuf();
  return s.str();
}

}  // namespace tervalon::test
