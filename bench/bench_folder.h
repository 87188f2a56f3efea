#pragma once
// A temporary folder of one benchmark run, made when the program starts its inputs and removed
// when it ends, so a benchmark runs on a fresh clone with nothing left behind.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

struct BenchRunFolder {
  std::filesystem::path path;  // empty when no folder could be made
  explicit BenchRunFolder(std::string_view prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
  }
  ~BenchRunFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  BenchRunFolder(const BenchRunFolder&) = delete;
  BenchRunFolder& operator=(const BenchRunFolder&) = delete;
};
