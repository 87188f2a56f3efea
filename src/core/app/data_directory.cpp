/*
 * Picks the data folder, creating it where needed: the stored one first, then the fallback, which
 * is also written to the store when it has to take over.
 */
#include "core/app/data_directory.h"

#include <system_error>

#include "core/app/app_settings.h"
#include "core/platform/prompter.h"
#include "core/platform/settings_store.h"

namespace tervalon {

namespace fs = std::filesystem;

fs::path FallbackDataDirectory(const fs::path& documents, const fs::path& home) {
  if (!documents.empty()) return documents / "Tervalon";
  return home / "tervalon";
}

namespace {
bool EnsureDirectory(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  fs::create_directories(dir, ec);
  // The folder is looked at again because create_directories also returns false when there was
  // nothing to create. The error_code overloads report failure without throwing.
  return fs::is_directory(dir, ec);
}
}  // namespace

fs::path ResolveDataDirectory(SettingsStore& store, const fs::path& fallback, Prompter& prompter) {
  auto stored = store.GetString(kSettingsSection, "DefaultDirec");
  fs::path dir = stored && !stored->empty() ? fs::path(*stored) : fallback;
  if (EnsureDirectory(dir)) return dir;
  // When the fallback was the folder just tried, a second attempt is skipped.
  if (dir != fallback && EnsureDirectory(fallback)) {
    store.SetString(kSettingsSection, "DefaultDirec", fallback.string());
    prompter.Message("Unable to find current tervalon data directory, resetting");
    return fallback;
  }
  prompter.Message("Unable to create tervalon data directory, please set manually in Options");
  return dir;
}

}  // namespace tervalon
