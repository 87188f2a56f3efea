/*
 * Checks the path from raw samples to a finished B-scan picture. BuildRaw copies the traces into
 * an even grid, from which the envelope and gain-controlled sets are derived. DefaultBounds and
 * BuildThresholds then turn the range and spread of a set into display settings, and BScanLevel
 * maps each value to one of 64 greys. ProcessBScan builds the sets the active channels need, and
 * ComposePicture paints from them, so the sets must exist before bounds, thresholds or pixels are
 * worked out. The expected numbers are small enough to follow by hand.
 */
#include "core/gpr/bscan_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/display/palette.h"
#include "exports/png_reader.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

// Each inner list is one trace, a column of the picture. Lists may differ in length, which the
// test of short traces uses.
GPRBScan Profile(const std::vector<std::vector<double>>& traces) {
  GPRBScan b;
  for (const auto& t : traces) {
    GPRAScan a;
    a.samples = t;
    a.sample_count = static_cast<int32_t>(t.size());
    b.traces.push_back(a);
  }
  b.ascan_count = static_cast<int32_t>(traces.size());
  return b;
}

std::vector<double> EnvelopeOf(const std::vector<double>& x, double* largest = nullptr) {
  // Filled with -1, which no envelope value can be, so an element that Envelope failed to write
  // would show up.
  std::vector<double> env(x.size(), -1);
  const double m = Envelope(x, env);
  if (largest) *largest = m;
  return env;
}

std::vector<int32_t> PeaksOf(const std::vector<double>& x) {
  std::vector<int32_t> p;
  FindPeaks(x, p);
  return p;
}

TEST(BScanPeaks, PeaksAndEnvelope) {
  double largest = 0;
  EXPECT_EQ(PeaksOf({0, 5, 3, 8, 2}), (std::vector<int32_t>{1, 3}));
  // Peaks are sought in the absolute values 0, 5, 3, 8, 2 and found at 1 and 3. Between them the
  // envelope runs in a straight line, so index 2 gets (5 + 8) / 2 = 6.5. Past the last peak it is
  // 0, not the sample's 2.
  EXPECT_EQ(EnvelopeOf({0, -5, 3, -8, 2}, &largest), (std::vector<double>{0, 5, 6.5, 8, 0}));
  EXPECT_EQ(largest, 8);
  EXPECT_EQ(PeaksOf({1, 2, 3}), (std::vector<int32_t>{2}));     // rising to the last sample
  EXPECT_EQ(PeaksOf({0, 5, 5, 0}), (std::vector<int32_t>{2}));  // equal neighbours: no peak at 1
  EXPECT_EQ(PeaksOf({3, 3, 3}), (std::vector<int32_t>{}));
  EXPECT_EQ(PeaksOf({9, 1, 0}), (std::vector<int32_t>{}));  // index 0 is never a peak
  EXPECT_EQ(EnvelopeOf({3, 3, 3}, &largest), (std::vector<double>{0, 0, 0}));
  // With no peak, the largest value keeps its starting value, the lowest 32-bit integer, so a
  // caller must not take it for a real amplitude.
  EXPECT_EQ(largest, -2147483648.0);
  EXPECT_EQ(EnvelopeOf({}, &largest), (std::vector<double>{}));
}

TEST(BScanAgc, WindowOfTheMostFrequentPeakDistance) {
  // Peaks at 1, 3, 5 in both traces: distances 1, 2, 2, so d = 2 and the window is [k - 1, k + 1).
  const GPRBScan b = Profile({{0, 4000, 0, 4000, 0, 4000}, {0, -2000, 0, 2000, 0, 2000}});
  BScanDataSets sets;
  BuildRaw(b, sets);
  std::vector<int64_t> histogram;
  EXPECT_EQ(PeakDistance(sets.Set(kProcessWiggle), &histogram), 2);
  // The first distance in each trace runs from index 0 to the peak at 1. The two traces together
  // give distance 1 twice and distance 2 four times.
  EXPECT_EQ(histogram[1], 2);
  EXPECT_EQ(histogram[2], 4);
  BScanDataSet agc;
  BuildAgc(sets.Set(kProcessWiggle), 2, agc);
  // Depth means 0, 3000, 0, 3000, 0, 3000; depth 0's window holds only a mean of 0: unscaled.
  const double s = 1000.0 / (3000.0 / 2);
  EXPECT_EQ(agc.At(0, 1), s * 4000);
  // The means use absolute values, but the scaled sample keeps its sign.
  EXPECT_EQ(agc.At(1, 1), s * -2000);
  EXPECT_EQ(agc.At(0, 5), s * 4000);
  EXPECT_EQ(agc.At(0, 0), 0);
  EXPECT_EQ(agc.min, s * -2000);
  EXPECT_EQ(agc.max, s * 4000);
}

TEST(BScanAgc, EmptyWindowAndZeroMeansLeaveSamplesUnscaled) {
  // Distances 1 and 2 once each: the smaller wins, d = 1, h = 0, every window empty.
  const GPRBScan b = Profile({{1, 2, 1, 2}});
  BScanDataSets sets;
  BuildRaw(b, sets);
  EXPECT_EQ(PeakDistance(sets.Set(kProcessWiggle)), 1);
  BScanDataSet agc;
  BuildAgc(sets.Set(kProcessWiggle), 1, agc);
  EXPECT_EQ(agc.values, (BScanValues{1, 2, 1, 2}));
  // A profile of zeros: no peaks, d = 0, means 0.
  const GPRBScan zeros = Profile({{0, 0, 0}, {0, 0, 0}});
  BuildRaw(zeros, sets);
  EXPECT_EQ(PeakDistance(sets.Set(kProcessWiggle)), 0);
  // The measured distance of 0 would give empty windows again. Passing 8 gives windows that do
  // hold depths, all with a mean of 0, which is the other way to have nothing to scale by.
  BuildAgc(sets.Set(kProcessWiggle), 8, agc);
  for (double v : agc.values) EXPECT_EQ(v, 0);
  EXPECT_EQ(agc.min, 0);
  EXPECT_EQ(agc.max, 0);
}

TEST(BScanDefaults, BoundsByProcessType) {
  BScanDataSets sets;
  // The ranges are set by hand. The amplitude set is left unbuilt, because its default bounds come
  // from the raw maximum.
  sets.raw_range_built = true;
  sets.raw_min = -250.5;
  sets.raw_max = 300;
  sets.sets[kProcessAgc].built_for = 1;
  sets.sets[kProcessAgc].min = -1300.2;
  sets.sets[kProcessAgc].max = 900;
  sets.sets[kProcessAgcAmplitude].built_for = 1;
  sets.sets[kProcessAgcAmplitude].max = 12.7;
  struct Case {
    int16_t type;
    int32_t high, low;
    int16_t palette, usage;
  } cases[] = {
      {kProcessWiggle, 300, -300, 0, 0},    // M = max(|-251|, 300)
      {kProcessAmplitude, 300, 4, 1, 1},    // 300 / 64 truncated
      {kProcessAgc, 1301, -1301, 0, 1},     // |floor(-1300.2)|
      {kProcessAgcAmplitude, 12, 2, 1, 1},  // 12.7 gives 12, 12 / 5 gives 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    GPRBScanDisplay d;
    // The process type has to be set first, since DefaultBounds chooses its rule by it.
    d.process_type[kChannelGreen] = c.type;
    DefaultBounds(d, kChannelGreen, sets);
    EXPECT_EQ(d.high_bound[kChannelGreen], c.high);
    EXPECT_EQ(d.low_bound[kChannelGreen], c.low);
    EXPECT_EQ(d.palette[kChannelGreen], c.palette);
    EXPECT_EQ(d.palette_usage[kChannelGreen], c.usage);
  }
  // Ranges beyond 32 bits saturate rather than overflow.
  sets.raw_max = 1e30;
  GPRBScanDisplay d;
  DefaultBounds(d, kChannelNormal, sets);
  EXPECT_EQ(d.high_bound[kChannelNormal], 2147483647);
  // The low bound is the high one negated, so it stops at -2147483647, one short of the lowest
  // 32-bit integer.
  EXPECT_EQ(d.low_bound[kChannelNormal], -2147483647);
}

TEST(BScanLevels, LinearPalettesAndNonLinearThresholds) {
  GPRBScanDisplay d;
  d.low_bound[0] = -64;
  d.high_bound[0] = 64;
  d.palette[0] = kPaletteBlackToWhite;
  EXPECT_EQ(BScanLevel(d, 0, -64), 0);
  EXPECT_EQ(BScanLevel(d, 0, -1000), 0);
  EXPECT_EQ(BScanLevel(d, 0, 64), 63);
  // Each level covers 128 / 64 = 2 units, so 0 gives (0 + 64) / 2 = 32 and 63.9 still falls in
  // level 63.
  EXPECT_EQ(BScanLevel(d, 0, 0), 32);
  EXPECT_EQ(BScanLevel(d, 0, 63.9), 63);
  d.palette[0] = kPaletteWhiteToBlack;
  EXPECT_EQ(BScanLevel(d, 0, -64), 63);
  EXPECT_EQ(BScanLevel(d, 0, 64), 0);
  // Equal or crossed bounds put every value at an end, never through a division by 0.
  d.low_bound[0] = d.high_bound[0] = 5;
  EXPECT_EQ(BScanLevel(d, 0, 5), 63);
  EXPECT_EQ(BScanLevel(d, 0, 6), 0);
  d.low_bound[0] = 9;
  // With low 9 and high 5, the value 7 is beyond both bounds. The low end wins: that is level 0,
  // which White to Black turns into 63.
  EXPECT_EQ(BScanLevel(d, 0, 7), 63);
  // Non-linear ignores the palette.
  d.palette_usage[0] = kUsageNonLinear;
  d.low_bound[0] = 0;
  d.high_bound[0] = 640;
  // Band k runs from 10k to 10(k + 1). 15 falls in band 1, while 10 is the edge shared by bands 0
  // and 1.
  for (int k = 0; k < kBScanThresholds; ++k) d.thresholds[0][k] = 10.0 * k;
  for (int16_t palette : {0, 1}) {
    d.palette[0] = palette;
    EXPECT_EQ(BScanLevel(d, 0, 640), 63);
    EXPECT_EQ(BScanLevel(d, 0, -1), 0);
    EXPECT_EQ(BScanLevel(d, 0, 15), 1);
    EXPECT_EQ(BScanLevel(d, 0, 10), 0);  // the first band holding it
  }
}

TEST(BScanLevels, GreysAreThoseOfGreyscale64) {
  // The greys are tied to palette 6, so changing one without the other fails here.
  for (int g = 0; g < kBScanLevels; ++g) EXPECT_EQ(BScanGrey(g), PaletteColour(6, g, false)) << g;
  EXPECT_EQ(BScanGrey(0), 0u);
  EXPECT_EQ(BScanGrey(63), 0xFFFFFFu);
}

TEST(BScanThresholds, FromTheSortedValuesBetweenTheBounds) {
  std::vector<double> t0;
  // Each value equals its place in the sorted list, so the thresholds below can be read as
  // positions.
  for (int j = 0; j < 200; ++j) t0.push_back(j);
  const GPRBScan b = Profile({t0});
  BScanDataSets sets;
  BuildRaw(b, sets);
  GPRBScanDisplay d;
  d.low_bound[0] = 10;
  d.high_bound[0] = 150;
  BuildThresholds(d, 0, sets);
  // c = 10, b = 150, step = 140 / 64 = 2
  EXPECT_EQ(d.thresholds[0][0], 9);
  EXPECT_EQ(d.thresholds[0][1], 11);
  EXPECT_EQ(d.thresholds[0][63], 10 + 2 * 63 - 1);
  // Going on in steps of 2 would give 10 + 128 - 1 = 137. The last boundary is 150 instead, so
  // that the top band takes in the values the shortened step left over.
  EXPECT_EQ(d.thresholds[0][64], 150);
  // Fewer values between the bounds than levels: step 0, every boundary but the last c - 1.
  d.low_bound[0] = 10;
  d.high_bound[0] = 50;
  // Thresholds follow the bounds only when they are built again, so each change of bounds needs
  // this call.
  BuildThresholds(d, 0, sets);
  for (int k = 0; k < kBScanLevels; ++k) EXPECT_EQ(d.thresholds[0][k], 9);
  EXPECT_EQ(d.thresholds[0][64], 50);
  // No value between the bounds: spread evenly from low to high, every level a number.
  d.low_bound[0] = 500;
  d.high_bound[0] = 564;
  BuildThresholds(d, 0, sets);
  EXPECT_EQ(d.thresholds[0][0], 500);
  EXPECT_EQ(d.thresholds[0][64], 564);
  EXPECT_EQ(d.thresholds[0][1], 501);
}

// Gives the colour without the opaque top byte that At includes, ready to compare with BScanGrey.
uint32_t Rgb(const BScanPicture& p, int x, int y) {
  return p.Rgb(x, y);
}

TEST(BScanPicture, NewBScanShowsNormalWiggleWithBlackAndWhiteEnds) {
  const GPRBScan b = Profile({{-100, 0, 100}, {50, 0, -50}});
  GPRBScanDisplay d;  // every field 0
  BScanDataSets sets;
  // No channel is active yet, so ProcessBScan turns on NORMAL, sets the defaults of all channels
  // and returns true to say that the display changed.
  EXPECT_TRUE(ProcessBScan(b, d, sets, false));
  EXPECT_EQ(d.channel_active, (std::array<int16_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(d.high_bound[0], 100);
  EXPECT_EQ(d.low_bound[0], -100);
  EXPECT_EQ(d.palette_usage[0], kUsageLinear);
  EXPECT_EQ(d.palette[0], kPaletteWhiteToBlack);
  EXPECT_EQ(d.high_bound[3], 100);  // every channel has its defaults
  BScanPicture p;
  ComposePicture(b, d, sets, p);
  ASSERT_EQ(p.width, 2);
  ASSERT_EQ(p.height, 3);
  EXPECT_EQ(Rgb(p, 0, 2), 0x000000u);             // the largest sample black
  EXPECT_EQ(Rgb(p, 0, 0), 0xFFFFFFu);             // the smallest white
  // (0 + 100) * 64 / 200 is level 32, and White to Black reverses it to 63 - 32 = 31.
  EXPECT_EQ(Rgb(p, 0, 1), BScanGrey(31));         // zero mid-grey
  EXPECT_EQ(p.At(0, 0) >> 24, 0xFFu);             // opaque, as Format_RGB32 wants
  EXPECT_FALSE(ProcessBScan(b, d, sets, false));  // a channel is active now: nothing changes
}

TEST(BScanPicture, RedRawAndGreenAgcCombine) {
  const GPRBScan b = Profile({{0, 4000, 0, 4000, 0, 4000}, {0, -2000, 0, 2000, 0, 2000}});
  GPRBScanDisplay d;
  d.channel_active = {0, 1, 1, 0};
  d.process_type = {0, kProcessWiggle, kProcessAgc, 0};
  BScanDataSets sets;
  ProcessBScan(b, d, sets, false);
  // With a channel already active, ProcessBScan leaves the bounds alone, so they are set here.
  // This must come after it, because the AGC default needs the range of the built set.
  DefaultBounds(d, kChannelRed, sets);
  DefaultBounds(d, kChannelGreen, sets);
  // DefaultBounds makes AGC non-linear, which would need thresholds that are not built here, so
  // the change to linear has to follow it.
  d.palette_usage[kChannelGreen] = kUsageLinear;
  BScanPicture p;
  ComposePicture(b, d, sets, p);
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 6; ++y) {
      // Each channel's grey is cut down to its own colour byte. BLUE is off, so its byte stays 0.
      const uint32_t red = BScanGrey(BScanLevel(d, kChannelRed, sets.Set(kProcessWiggle).At(x, y))) & 0xFF0000u;
      const uint32_t green = BScanGrey(BScanLevel(d, kChannelGreen, sets.Set(kProcessAgc).At(x, y))) & 0x00FF00u;
      EXPECT_EQ(Rgb(p, x, y), red | green) << x << "," << y;
    }
  EXPECT_FALSE(sets.IsBuilt(kProcessAmplitude, b));  // only the types of active channels
  EXPECT_FALSE(sets.IsBuilt(kProcessAgcAmplitude, b));
}

TEST(BScanPicture, NonLinearComposeMatchesTheLevelSearch) {
  std::vector<std::vector<double>> traces;
  for (int i = 0; i < 30; ++i) {
    std::vector<double> t;
    // Rounding gives many equal values, so samples fall exactly on thresholds, where a quicker
    // lookup could differ from BScanLevel's search.
    for (int j = 0; j < 40; ++j) t.push_back(std::round(1000 * std::sin(0.3 * j + i) * std::exp(-0.05 * j)));
    traces.push_back(t);
  }
  const GPRBScan b = Profile(traces);
  GPRBScanDisplay d;
  d.channel_active = {1, 0, 0, 0};
  // Wiggle is left out because its default is linear.
  for (int16_t type : {kProcessAmplitude, kProcessAgc, kProcessAgcAmplitude}) {
    SCOPED_TRACE(type);
    BScanDataSets sets;
    d.process_type[0] = type;
    // The order matters: the set gives the range for the bounds, the bounds select the values for
    // the thresholds, and the picture uses them all.
    ProcessBScan(b, d, sets, true);
    DefaultBounds(d, 0, sets);
    BuildThresholds(d, 0, sets);
    BScanPicture p;
    ComposePicture(b, d, sets, p);
    for (int x = 0; x < 30; ++x)
      for (int y = 0; y < 40; ++y) ASSERT_EQ(Rgb(p, x, y), BScanGrey(BScanLevel(d, 0, sets.Set(type).At(x, y))));
  }
}

TEST(BScanPicture, AllZeroProfileHasNoNumberThatIsNotOne) {
  const GPRBScan b = Profile({{0, 0}, {0, 0}});
  GPRBScanDisplay d;
  d.channel_active = {0, 1, 1, 1};
  d.process_type = {0, kProcessAmplitude, kProcessAgc, kProcessAgcAmplitude};
  // All channels are non-linear over a profile with no range at all, where a division by a mean, a
  // step or a span could give NaN or infinity.
  d.palette_usage = {1, 1, 1, 1};
  BScanDataSets sets;
  ProcessBScan(b, d, sets, true);
  for (int ch = 1; ch < 4; ++ch) {
    DefaultBounds(d, ch, sets);
    BuildThresholds(d, ch, sets);
    for (double t : d.thresholds[ch]) EXPECT_TRUE(std::isfinite(t));
  }
  for (const BScanDataSet& s : sets.sets)
    for (double v : s.values) EXPECT_TRUE(std::isfinite(v));
  BScanPicture p;
  ComposePicture(b, d, sets, p);
  EXPECT_EQ(p.pixels.size(), 4u);
}

TEST(BScanPicture, ShortTracesReadAsZeroAndStayWhiteBelowTheirEnd) {
  // Trace 0 has three samples, trace 1 only one and trace 2 four. Trace 0 sets the height, so the
  // fourth sample of trace 2 is not in the picture.
  const GPRBScan b = Profile({{-8, 8, 0}, {8}, {1, 2, 3, 4}});
  GPRBScanDisplay d;
  BScanDataSets sets;
  ProcessBScan(b, d, sets, true);
  EXPECT_EQ(sets.Set(kProcessWiggle).Trace(1)[2], 0);
  EXPECT_EQ(sets.raw_max, 8);
  BScanPicture p;
  ComposePicture(b, d, sets, p);
  ASSERT_EQ(p.height, 3);  // the sample count of trace 0
  // The padded 0 would be a mid-grey between the bounds -8 and 8, so the picture must go by the
  // trace's real length to leave this white.
  EXPECT_EQ(Rgb(p, 1, 1), 0xFFFFFFu);
  EXPECT_EQ(Rgb(p, 1, 2), 0xFFFFFFu);
  EXPECT_EQ(Rgb(p, 1, 0), 0x000000u);
}

TEST(BScanDataSets, BuiltSetsAreReusedAndRebuiltForAnotherTraceCount) {
  GPRBScan b = Profile({{0, 5, 3, 8, 2}});
  GPRBScanDisplay d;
  d.channel_active[0] = 1;
  d.process_type[0] = kProcessAmplitude;
  BScanDataSets sets;
  ProcessBScan(b, d, sets, false);
  ASSERT_TRUE(sets.IsBuilt(kProcessAmplitude, b));
  EXPECT_EQ(sets.Set(kProcessAmplitude).max, 8);
  EXPECT_EQ(sets.Set(kProcessAmplitude).min, 0);
  sets.sets[kProcessAmplitude].max = 99;  // marks the built set
  ProcessBScan(b, d, sets, false);
  // 99 is still there, so the second call kept the set instead of building it again.
  EXPECT_EQ(sets.Set(kProcessAmplitude).max, 99);
  // A second trace makes the set out of date. Its peak of 1 is smaller, so the rebuilt maximum is
  // 8 again and replaces the mark.
  b = Profile({{0, 5, 3, 8, 2}, {0, 1, 0, 0, 0}});
  ProcessBScan(b, d, sets, false);
  EXPECT_EQ(sets.Set(kProcessAmplitude).max, 8);
  EXPECT_EQ(sets.Set(kProcessAmplitude).built_for, 2);
}

TEST(BScanReadout, RawAndAmplitudeUnderThePointer) {
  const GPRBScan b = Profile({{0, 5, 3, 8, 2}});
  BScanDataSets sets;
  GPRBScanDisplay d;
  ProcessBScan(b, d, sets, false);
  EXPECT_EQ(BScanReadout(b, sets, 0, 2), "X: 0 Y: 2 RAW:3.00");
  // true also builds sets that no active channel asks for. The amplitude set now exists, so the
  // readout adds the envelope value, 6.5 between the peaks 5 and 8.
  ProcessBScan(b, d, sets, true);
  EXPECT_EQ(BScanReadout(b, sets, 0, 2), "X: 0 Y: 2 RAW:3.00 AMP:6.50");
}

TEST(BScanPng, InterlacedWithoutTransparency) {
  test::TempDir dir;
  const GPRBScan b = Profile({{-100, 0, 100}, {50, 0, -50}});
  GPRBScanDisplay d;
  BScanDataSets sets;
  ProcessBScan(b, d, sets, false);
  BScanPicture p;
  ComposePicture(b, d, sets, p);
  ASSERT_TRUE(ExportBScanPng(dir / "b.png", p));
  const auto png = test::ReadPng(dir / "b.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 2);
  EXPECT_EQ(png->height, 3);
  EXPECT_TRUE(png->interlaced);
  EXPECT_FALSE(png->transparent);
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 3; ++y) EXPECT_EQ(png->At(x, y) & 0xFFFFFFu, p.Rgb(x, y));
  // The mask drops the top byte, so only the colours are compared.
  std::string cause;
  // An empty picture is refused with a cause, and no file may be created for it.
  EXPECT_FALSE(ExportBScanPng(dir / "e.png", BScanPicture(), &cause));
  EXPECT_FALSE(cause.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "e.png"));
}

}  // namespace
}  // namespace tervalon
