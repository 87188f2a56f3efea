/*
 * Keeps settings as integers and text in an INI file through QSettings. Reads and writes build
 * their key with KeyOf, so a value is found again under the same section and key.
 */
#include "gui/platform/qt_settings_store.h"

namespace tervalon::gui {

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Tervalon", "Tervalon")) {}

QtSettingsStore::QtSettingsStore(const QString& ini_path)
    : settings_(std::make_unique<QSettings>(ini_path, QSettings::IniFormat)) {}

// Section "Settings\Machines\2" with key "ReadPerHUnit" becomes
// "Settings/Machines/2/ReadPerHUnit".
QString QtSettingsStore::KeyOf(std::string_view section, std::string_view key) {
  QString s = QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size()));
  s.replace('\\', '/');
  return s + "/" + QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

std::optional<int> QtSettingsStore::GetInt(std::string_view section, std::string_view key) const {
  QVariant v = settings_->value(KeyOf(section, key));
  bool ok = false;
  int i = v.toInt(&ok);
  // A missing key and text that is not a whole number both give no value, so the caller can use
  // its own default.
  if (!v.isValid() || !ok) return std::nullopt;
  return i;
}

std::optional<std::string> QtSettingsStore::GetString(std::string_view section, std::string_view key) const {
  QVariant v = settings_->value(KeyOf(section, key));
  // Only a missing key gives nullopt; a stored empty text comes back as an empty string.
  if (!v.isValid()) return std::nullopt;
  return v.toString().toStdString();
}

void QtSettingsStore::SetInt(std::string_view section, std::string_view key, int value) {
  settings_->setValue(KeyOf(section, key), value);
}

void QtSettingsStore::SetString(std::string_view section, std::string_view key, std::string_view value) {
  settings_->setValue(KeyOf(section, key), QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

}  // namespace tervalon::gui
