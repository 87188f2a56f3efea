#pragma once
// A ground-penetrating-radar profile (B-scan): a row of traces (A-scans), each a column of
// amplitude samples down in time, and the display record of its picture. Plain records owned by
// value by the B-scan document; the file format is in bscan_file.h, the processing and the
// picture in bscan_process.h.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tervalon {

// One trace. Traces read from SEG-Y have positions and format 0.
struct GPRAScan {
  double xpos = 0;              // XPOS
  double ypos = 0;              // YPOS
  double zpos = 0;              // ZPOS
  int16_t pos_format = 0;       // POSFORMAT
  int32_t sample_count = 0;     // SAMPLECOUNT: the samples the trace declares (== samples.size() once read)
  std::vector<double> samples;  // first sample = shallowest (earliest)
};

// The profile: trace 0 is the leftmost column of the picture.
struct GPRBScan {
  int32_t ascan_count = 0;  // ASCANCOUNT (== traces.size() once read)
  std::vector<GPRAScan> traces;

  // The sample count every trace is processed and drawn with: that of trace 0 (0 without traces).
  int32_t SamplesPerTrace() const { return traces.empty() ? 0 : static_cast<int32_t>(traces[0].samples.size()); }
};

// Samples are finite and below this magnitude in every B-scan this program holds: larger values
// (only a hand-edited file can hold them) would overflow the depth sums of AGC and could not be
// stored as a line of the file. Readers refuse anything else.
inline constexpr double kMaxSampleMagnitude = 1e100;
// True for a sample a B-scan may hold (finite, |v| < kMaxSampleMagnitude).
inline bool IsStorableSample(double v) {
  return v > -kMaxSampleMagnitude && v < kMaxSampleMagnitude;  // false for NaN too
}

// The four channels of the display record, in index order, and their fixed names (the names of
// the channel sections in the file).
enum BScanChannel : int { kChannelNormal = 0, kChannelRed = 1, kChannelGreen = 2, kChannelBlue = 3 };
inline constexpr int kBScanChannelCount = 4;
inline constexpr std::array<std::string_view, kBScanChannelCount> kBScanChannelNames = {"NORMAL", "RED", "GREEN",
                                                                                        "BLUE"};

// Process types (PROCESSTYPE), which are also the indices of the four data sets.
enum BScanProcessType : int16_t {
  kProcessWiggle = 0,
  kProcessAmplitude = 1,
  kProcessAgc = 2,
  kProcessAgcAmplitude = 3
};
inline constexpr int kBScanProcessCount = 4;
inline constexpr std::array<std::string_view, kBScanProcessCount> kBScanProcessNames = {"Wiggle", "Amplitude", "AGC",
                                                                                        "AGC Plus Amplitude"};
// PALETTEUSAGE
inline constexpr int16_t kUsageLinear = 0;
inline constexpr int16_t kUsageNonLinear = 1;
inline constexpr std::array<std::string_view, 2> kBScanUsageNames = {"Linear", "Non-Linear"};
// PALETTE
inline constexpr int16_t kPaletteWhiteToBlack = 0;
inline constexpr int16_t kPaletteBlackToWhite = 1;
inline constexpr std::array<std::string_view, 2> kBScanPaletteNames = {"White to Black", "Black to White"};
// INVALIDCOLOUR: kept and edited, not used by the picture.
enum BScanInvalidColour : int16_t { kInvalidWhite = 0, kInvalidBlack = 1, kInvalidRed = 2, kInvalidGreen = 3 };
inline constexpr std::array<std::string_view, 4> kBScanInvalidColourNames = {"White", "Black", "Red", "Green"};

// Levels of a channel: 0 .. 63; the non-linear boundaries are 65 per channel.
inline constexpr int kBScanLevels = 64;
inline constexpr int kBScanThresholds = kBScanLevels + 1;

// The display record. Every per-channel field is indexed by BScanChannel. A new record has every
// field 0 (processing then shows NORMAL alone, see ProcessBScan).
struct GPRBScanDisplay {
  std::array<int16_t, kBScanChannelCount> process_type{};    // PROCESSTYPE, a BScanProcessType
  std::array<int16_t, kBScanChannelCount> palette_usage{};   // PALETTEUSAGE, kUsageLinear / kUsageNonLinear
  std::array<int16_t, kBScanChannelCount> palette{};         // PALETTE, kPaletteWhiteToBlack / kPaletteBlackToWhite
  std::array<int32_t, kBScanChannelCount> high_bound{};      // HIGHBOUND, in sample units
  std::array<int32_t, kBScanChannelCount> low_bound{};       // LOWBOUND
  std::array<int16_t, kBScanChannelCount> channel_active{};  // CHANNELACTIVE, 1 = contributes to the picture
  int16_t invalid_colour = 0;                                // INVALIDCOLOUR, a BScanInvalidColour
  // The non-linear level boundaries of each channel (BuildThresholds); never stored.
  std::array<std::array<double, kBScanThresholds>, kBScanChannelCount> thresholds{};

  bool IsActive(int channel) const { return channel_active[channel] != 0; }
  // The stored fields only (the thresholds are derived).
  bool SameStoredFields(const GPRBScanDisplay& o) const {
    return process_type == o.process_type && palette_usage == o.palette_usage && palette == o.palette &&
           high_bound == o.high_bound && low_bound == o.low_bound && channel_active == o.channel_active &&
           invalid_colour == o.invalid_colour;
  }
};

// The colour mask of a channel on a 0x00RRGGBB colour: NORMAL keeps all three components, RED
// only red, GREEN only green, BLUE only blue.
inline constexpr uint32_t BScanChannelMask(int channel) {
  return channel == kChannelRed     ? 0xFF0000u
         : channel == kChannelGreen ? 0x00FF00u
         : channel == kChannelBlue  ? 0x0000FFu
                                    : 0xFFFFFFu;
}

}  // namespace tervalon
