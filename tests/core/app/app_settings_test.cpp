/*
 * Checks that settings survive a save and a load, and how the data directory is chosen when the
 * stored folder is absent, usable or impossible to make. In-memory stores stand for the user's
 * settings, a temporary folder for the disk, and a recording prompter shows which message came
 * last.
 */
#include "core/app/app_settings.h"

#include <gtest/gtest.h>

#include "core/app/data_directory.h"
#include "core/platform/prompter.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

TEST(AppSettings, FirstStartGivesTheDefaultsAndARoundTripKeepsEverything) {
  MemorySettingsStore store;
  OptionsBlock o;
  LoadSettings(store, o);
  EXPECT_EQ(o.default_display.cell_size, 3);
  EXPECT_EQ(o.default_instrument, -1);
  EXPECT_EQ(o.data_dp, 1);
  EXPECT_EQ(o.scale_dpi, 1);
  EXPECT_EQ(o.instruments[4].baud_rate, 1);  // the store's own default, not the record's 0
  EXPECT_EQ(o.instruments[4].imp_range_high, 3000);

  o.directory = "/surveys";
  o.default_display.cell_size = 7;
  o.print_scale = 2;
  o.dist_tick_value = 5;
  o.default_instrument = 2;
  o.instruments[2].zero_point_drift = 1;
  o.instruments[2].read_per_h_unit = 8;
  // Set to 3 here so that the 0 read back at the end shows it was not saved.
  o.instruments[2].multiplexer_mode = 3;  // not kept in the settings store
  SaveSettings(store, o);
  // Pins the section and key names under which the machine at index 2 is stored.
  EXPECT_EQ(store.GetInt("Settings\\Machines\\2", "ReadPerHUnit"), 8);
  // A fresh record, so the values compared below can only come from the store or from defaults.
  OptionsBlock back;
  LoadSettings(store, back);
  EXPECT_EQ(back.directory, "/surveys");
  EXPECT_EQ(back.default_display.cell_size, 7);
  EXPECT_EQ(back.print_scale, 2);
  EXPECT_EQ(back.dist_tick_value, 5);
  EXPECT_EQ(back.default_instrument, 2);
  EXPECT_EQ(back.instruments[2].zero_point_drift, 1);
  EXPECT_EQ(back.instruments[2].multiplexer_mode, 0);
}

TEST(DataDirectory, ResolutionRules) {
  test::TempDir dir;
  RecordingPrompter prompter;
  const auto fallback = dir / "Documents" / "Tervalon";
  EXPECT_EQ(FallbackDataDirectory(dir / "Documents", dir.path()), fallback);
  // Without a documents folder the directory goes under home, with a lower-case name.
  EXPECT_EQ(FallbackDataDirectory("", dir.path()), dir / "tervalon");

  // Nothing stored: the fallback is used and created without a message. One prompter serves all
  // the cases, so the checks for no entries must come before those that cause messages.
  MemorySettingsStore none;
  EXPECT_EQ(ResolveDataDirectory(none, fallback, prompter), fallback);
  EXPECT_TRUE(std::filesystem::is_directory(fallback));
  EXPECT_TRUE(prompter.Entries().empty());

  MemorySettingsStore stored;
  stored.SetString("Settings", "DefaultDirec", (dir / "made" / "here").string());
  EXPECT_EQ(ResolveDataDirectory(stored, fallback, prompter), dir / "made" / "here");
  EXPECT_TRUE(prompter.Entries().empty());

  // A stored folder that cannot be made (a file stands in the way) falls back and is stored.
  test::WriteBytes(dir / "blocker", "x");
  MemorySettingsStore missing;
  // No folder can be made below "blocker", which is a plain file.
  missing.SetString("Settings", "DefaultDirec", (dir / "blocker" / "sub").string());
  EXPECT_EQ(ResolveDataDirectory(missing, fallback, prompter), fallback);
  EXPECT_EQ(prompter.Last(), "Unable to find current tervalon data directory, resetting");
  EXPECT_EQ(missing.GetString("Settings", "DefaultDirec"), fallback.string());

  // Here the fallback itself lies below that file, so it cannot be made either; its path is still
  // returned, with a message.
  MemorySettingsStore hopeless;
  EXPECT_EQ(ResolveDataDirectory(hopeless, dir / "blocker" / "fb", prompter), dir / "blocker" / "fb");
  EXPECT_EQ(prompter.Last(), "Unable to create tervalon data directory, please set manually in Options");
}

}  // namespace
}  // namespace tervalon
