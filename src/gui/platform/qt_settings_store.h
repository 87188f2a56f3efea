#pragma once
// The settings store kept in a QSettings INI file in the user's configuration folder
// (organisation and application "Tervalon"). Section names use '\' as the old registry did;
// they become '/'-separated groups here.

#include <QSettings>
#include <memory>

#include "core/platform/settings_store.h"

namespace tervalon::gui {

class QtSettingsStore : public SettingsStore {
 public:
  // The user's own settings file.
  QtSettingsStore();
  // A settings file at an explicit path (tests).
  explicit QtSettingsStore(const QString& ini_path);

  std::optional<int> GetInt(std::string_view section, std::string_view key) const override;
  std::optional<std::string> GetString(std::string_view section, std::string_view key) const override;
  void SetInt(std::string_view section, std::string_view key, int value) override;
  void SetString(std::string_view section, std::string_view key, std::string_view value) override;
  using SettingsStore::GetInt;

  QSettings& Settings() { return *settings_; }
  void Sync() { settings_->sync(); }

 private:
  static QString KeyOf(std::string_view section, std::string_view key);
  std::unique_ptr<QSettings> settings_;
};

}  // namespace tervalon::gui
