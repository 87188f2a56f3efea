/*
 * Keeps integers and strings in two separate maps keyed by section and key, so a value stored
 * through SetInt is not seen by GetString under the same names.
 */
#include "core/platform/settings_store.h"

namespace tervalon {

std::optional<int> MemorySettingsStore::GetInt(std::string_view section, std::string_view key) const {
  auto it = ints_.find(MakeKey(section, key));
  if (it == ints_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> MemorySettingsStore::GetString(std::string_view section, std::string_view key) const {
  auto it = strings_.find(MakeKey(section, key));
  // Only an absent key gives nullopt; a stored empty string comes back as a value.
  if (it == strings_.end()) return std::nullopt;
  return it->second;
}

void MemorySettingsStore::SetInt(std::string_view section, std::string_view key, int value) {
  ints_[MakeKey(section, key)] = value;
}

void MemorySettingsStore::SetString(std::string_view section, std::string_view key, std::string_view value) {
  strings_[MakeKey(section, key)] = std::string(value);
}

}  // namespace tervalon
