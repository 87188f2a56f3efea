/*
 * Defines the interface through which settings are read and written by section and key, with an
 * implementation held in memory. A backend supplies the four pure virtual calls, and the read with
 * a fallback is built on the optional one. The optional result tells a key that was never set from
 * a stored zero or empty string.
 */
#pragma once
// The per-user settings store: sections of integer and string values.
// The gui keeps it in a QSettings file; tests and the CLI use the in-memory map.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tervalon {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::optional<int> GetInt(std::string_view section, std::string_view key) const = 0;
  virtual std::optional<std::string> GetString(std::string_view section, std::string_view key) const = 0;
  virtual void SetInt(std::string_view section, std::string_view key, int value) = 0;
  virtual void SetString(std::string_view section, std::string_view key, std::string_view value) = 0;

  // A stored 0 is returned as 0; the fallback is used only when the key is absent.
  int GetInt(std::string_view section, std::string_view key, int fallback) const {
    return GetInt(section, key).value_or(fallback);
  }
};

class MemorySettingsStore : public SettingsStore {
 public:
  // Declaring this name hides the base's overload with a fallback, so the using-declaration below
  // brings it back.
  std::optional<int> GetInt(std::string_view section, std::string_view key) const override;
  std::optional<std::string> GetString(std::string_view section, std::string_view key) const override;
  void SetInt(std::string_view section, std::string_view key, int value) override;
  void SetString(std::string_view section, std::string_view key, std::string_view value) override;
  using SettingsStore::GetInt;

  bool Empty() const { return ints_.empty() && strings_.empty(); }

 private:
  using Key = std::pair<std::string, std::string>;
  // Copies the views, as the map outlives the caller's buffers. The pair keeps section "a", key
  // "bc" apart from section "ab", key "c".
  static Key MakeKey(std::string_view s, std::string_view k) { return {std::string(s), std::string(k)}; }
  std::map<Key, int> ints_;
  std::map<Key, std::string> strings_;
};

}  // namespace tervalon
