#pragma once
// The application's options in the per-user settings store: section "Settings" and one section
// "Settings\Machines\<n>" per instrument.

#include "core/model/options_block.h"
#include "core/platform/settings_store.h"

namespace tervalon {

inline constexpr std::string_view kSettingsSection = "Settings";
// The default cell size of the application, which differs from a fresh display record's.
inline constexpr int kAppDefaultCellSize = 3;

// Reads every key into `options` (absent keys take their defaults). The data directory is
// resolved separately; `options.directory` gets the stored "DefaultDirec" when there is one.
void LoadSettings(const SettingsStore& store, OptionsBlock& options);
void SaveSettings(SettingsStore& store, const OptionsBlock& options);
std::string MachineSection(int index);

}  // namespace tervalon
