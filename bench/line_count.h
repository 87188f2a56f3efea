#pragma once
// The baseline of the import and read benchmarks: counting a file's lines with a plain buffered
// read (one pass of memchr over 256 KB blocks).

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

// The number of line feeds in the file, or -1 when it cannot be opened.
inline long CountLines(const std::filesystem::path& path) {
  static std::string buf(1 << 18, '\0');
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  long lines = 0;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
    for (const char* p = buf.data(); (p = static_cast<const char*>(std::memchr(p, '\n', buf.data() + n - p))); ++p)
      ++lines;
  }
  std::fclose(f);
  return lines;
}
