#pragma once
// Where new projects go: the stored "DefaultDirec", else a fallback in the user's documents.

#include <filesystem>

namespace tervalon {

class Prompter;
class SettingsStore;

// <documents>/Tervalon when a documents folder is known, else <home>/tervalon.
std::filesystem::path FallbackDataDirectory(const std::filesystem::path& documents, const std::filesystem::path& home);

// The stored directory (or the fallback when none is stored), created when missing. When it
// cannot be made, the fallback replaces it (stored, "Unable to find current tervalon data
// directory, resetting"), or, when that fails too, "Unable to create tervalon data directory,
// please set manually in Options" and the directory is kept as it was.
std::filesystem::path ResolveDataDirectory(SettingsStore& store, const std::filesystem::path& fallback,
                                           Prompter& prompter);

}  // namespace tervalon
