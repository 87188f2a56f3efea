#pragma once
// The seven document types: type code, file extension, root tag and the texts shown for them.

#include <cstdint>
#include <span>
#include <string_view>

namespace tervalon {

enum DocType : int32_t {
  kGeoData = 130,
  kPreview = 131,
  kMap = 132,
  kMainView = 133,
  kImport = 134,
  kChannel = 135,
  kBScan = 136,
};

struct DocTypeInfo {
  int32_t code;
  std::string_view extension;     // with its dot, always four characters
  std::string_view root;          // the file's root tag
  std::string_view default_name;  // empty for B-scans, which have no resource strings
  std::string_view type_name;
  std::string_view filter;
  std::string_view shell_id;
  std::string_view shell_name;
};

inline constexpr std::string_view kProjectExtension = ".spr";
inline constexpr std::string_view kProjectRoot = "TERVALONPROJECT";

std::span<const DocTypeInfo> DocTypes();
const DocTypeInfo* DocTypeByCode(int32_t code);
// Matches the extension exactly (lower case, with its dot).
const DocTypeInfo* DocTypeByExtension(std::string_view extension);
// The type whose extension ends `path`, compared exactly; null for any other ending.
const DocTypeInfo* DocTypeOfPath(std::string_view path);

}  // namespace tervalon
