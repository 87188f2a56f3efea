#pragma once
// Switches the whole C locale for one test and restores it afterwards. The desktop program runs
// under the user's locale (Qt calls setlocale(LC_ALL, "")), so number formatting that reaches files
// or the screen is checked under a locale with a decimal comma.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tervalon::test {

class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  // True when the locale was set and really uses a decimal comma (so a test under it can fail).
  bool HasDecimalComma() const { return active_ && std::localeconv()->decimal_point[0] == ','; }

 private:
  std::string saved_;
  bool active_ = false;
};

}  // namespace tervalon::test
