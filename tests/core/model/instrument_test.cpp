/*
 * Pins down the instrument table a default OptionsBlock carries, the functions that work on its
 * records, and how the block is copied. InitInstrument fills a record from its type index, and the
 * tests then change baud_rate to see what EffectiveBaud makes of a stored rate. Lookups go through
 * the whole block and return an index, with -1 for no match.
 */
#include "core/model/instrument.h"

#include <gtest/gtest.h>

#include "core/model/options_block.h"

namespace tervalon {
namespace {

TEST(Instrument, FreshRecordsCarryTheirFixedPart) {
  OptionsBlock o;
  EXPECT_EQ(o.default_instrument, -1);
  for (int i = 0; i < kInstrumentCount; ++i) {
    EXPECT_EQ(o.instruments[i].type, i);
    EXPECT_EQ(o.instruments[i].default_grid_width, 20);
    EXPECT_EQ(o.instruments[i].imp_range_low, -3000);
    EXPECT_EQ(o.instruments[i].baud_rate, 0);
    EXPECT_EQ(o.instruments[i].data_bits, i == kManualEntry ? 0 : 8);
  }
  EXPECT_EQ(o.instruments[0].display_name, "Geoscan RM15/MPX15/RM85 Resistivity Meter");
  EXPECT_EQ(o.instruments[7].baud_rates, o.instruments[0].baud_rates);
  EXPECT_EQ(o.instruments[0].baud_rates[9], 115200);
  // The slot after 115200 holds 0, so a reader of the list has to treat 0 as no rate.
  EXPECT_EQ(o.instruments[0].baud_rates[10], 0);
  EXPECT_EQ(o.instruments[6].stop_bits, 2);
  EXPECT_EQ(o.instruments[6].rts_handshake, 1);
  EXPECT_EQ(o.instruments[1].stop_bits, 0);
  EXPECT_TRUE(o.instruments[3].instructions.empty());
  EXPECT_EQ(o.instruments[4].instructions,
            "Connect the Meter to the computer using the serial lead and turn the meter on.\r\n"
            "Complete the settings in this window.\r\nSelect 'Output Data' on the Meter\r\n"
            "Press OK at the bottom of this window.\r\nOnce the download is complete, turn off the Meter.\r\n");
  for (const auto& r : o.instruments) {
    // Without this check, size() - 2 would wrap for an empty text and substr would throw.
    if (!r.instructions.empty()) {
      EXPECT_EQ(r.instructions.substr(r.instructions.size() - 2), "\r\n");
    }
  }
}

TEST(Instrument, EffectiveBaud) {
  InstrumentRecord r;
  InitInstrument(r, kFm256);
  EXPECT_EQ(EffectiveBaud(r), 19200);
  r.baud_rate = 9600;
  EXPECT_EQ(EffectiveBaud(r), 9600);
  // A stored 38400 is not used for this type: the result falls back to 19200, the same as for a
  // stored 0, while 9600 is taken.
  r.baud_rate = 38400;
  EXPECT_EQ(EffectiveBaud(r), 19200);
  InitInstrument(r, kRm15);
  EXPECT_EQ(EffectiveBaud(r), 9600);
  InitInstrument(r, kManualEntry);
  // Manual entry yields 0 even with a rate stored.
  r.baud_rate = 9600;
  EXPECT_EQ(EffectiveBaud(r), 0);
}

TEST(Instrument, PreferredMode) {
  const DownloadMode expected[kInstrumentCount] = {DownloadMode::Grids, DownloadMode::All,   DownloadMode::Grids,
                                                   DownloadMode::Grids, DownloadMode::All,   DownloadMode::All,
                                                   DownloadMode::Grids, DownloadMode::Grids, DownloadMode::None};
  for (int i = 0; i < kInstrumentCount; ++i) {
    InstrumentRecord r;
    InitInstrument(r, i);
    EXPECT_EQ(PreferredMode(r), expected[i]) << i;
  }
}

TEST(Instrument, FindInstrumentByEitherName) {
  OptionsBlock o;
  EXPECT_EQ(FindInstrument(o, "Bartington Grad601"), 4);
  EXPECT_EQ(FindInstrument(o, "GRAD601"), 4);
  EXPECT_EQ(FindInstrument(o, "Manual Entry"), 8);
  // Matching is case-sensitive, and an empty name matches no record.
  EXPECT_EQ(FindInstrument(o, "grad601"), -1);
  EXPECT_EQ(FindInstrument(o, ""), -1);
}

TEST(OptionsBlock, CopyTakesOnlyTheCellSizeOfTheDisplaySettings) {
  OptionsBlock a;
  a.data_dp = 3;
  a.directory = "/data";
  a.default_display.cell_size = 6;
  a.default_display.palette = 4;
  a.instruments[2].com_port = 5;
  OptionsBlock b;
  // Set before the assignment, so the check below can tell a kept 2 from a copied 4.
  b.default_display.palette = 2;
  b = a;
  EXPECT_EQ(b.data_dp, 3);
  EXPECT_EQ(b.directory, "/data");
  EXPECT_EQ(b.default_display.cell_size, 6);
  EXPECT_EQ(b.default_display.palette, 2);
  EXPECT_EQ(b.instruments[2].com_port, 5);
  EXPECT_EQ(b.instruments[2].display_name, a.instruments[2].display_name);
  OptionsBlock c(a);
  // A copy-constructed block has no earlier palette to keep, so it shows the default 1, not 4 from
  // the source.
  EXPECT_EQ(c.default_display.palette, 1);
  EXPECT_EQ(c.default_display.cell_size, 6);
}

}  // namespace
}  // namespace tervalon
