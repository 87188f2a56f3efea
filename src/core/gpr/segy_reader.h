#pragma once
// The SEG-Y reader: a radar profile from a SEG-Y file (all numbers big-endian).
//   bytes 0 .. 3199     textual header, skipped
//   bytes 3200 .. 3599  file header: samples per trace at 3220 (1 .. 32767), data sample format
//                       code at 3224, measurement system at 3254 (must be 1, metres), number of
//                       extended textual headers at 3504 (each 3200 bytes, skipped)
//   then traces to the end of the file: a 240-byte header whose bytes 114-115 must repeat the
//   samples per trace, then the samples.
// Sample formats read: 1 IBM float, 2 32-bit integer, 3 16-bit integer, 5 IEEE float, 8 8-bit
// integer (all two's complement / big-endian); any other code is refused. A float sample that is
// NaN or infinite refuses the file (a profile never holds a value that is not a number).
//
// The file is read twice, as the import does: a check pass (no B-scan built) and, when that
// succeeded, a build pass. Nothing is reserved beyond what the file's size justifies.
//
//   SegyResult check = ReadSegyFile(path, nullptr);
//   GPRBScan bscan;
//   if (check.ok) SegyResult built = ReadSegyFile(path, &bscan);
//   if (!check.ok) std::cerr << kSegyRefusedMessage << ": " << check.cause;

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/gpr/gpr_bscan.h"

namespace tervalon {

inline constexpr int kSegyTextHeaderBytes = 3200;
inline constexpr int kSegyFileHeaderBytes = 400;
inline constexpr int kSegyTraceHeaderBytes = 240;
inline constexpr int kSegyExtendedHeaderBytes = 3200;
// The first trace of a file without extended headers.
inline constexpr int kSegyFirstTraceOffset = kSegyTextHeaderBytes + kSegyFileHeaderBytes;  // 3600

// Data sample format codes this reader takes.
enum SegyFormat : int16_t {
  kSegyIbmFloat = 1,
  kSegyInt32 = 2,
  kSegyInt16 = 3,
  kSegyIeeeFloat = 5,
  kSegyInt8 = 8,
};
// Bytes per sample of a format code; 0 for a code this reader does not take.
int SegySampleBytes(int format_code);

// What the command line says before the cause of a refusal.
inline constexpr std::string_view kSegyRefusedMessage = "Not a SEG-Y file this program reads";

struct SegyResult {
  bool ok = false;
  // Why the file was refused, e.g. "data sample format code 4" or "trace 12 is cut short by the
  // end of the file"; empty when ok.
  std::string cause;
  // From the file header (as far as it was read).
  int16_t samples_per_trace = 0;
  int16_t format_code = 0;
  int16_t sample_interval = 0;  // microseconds (picoseconds for some radar files); not kept in .sbs
  int16_t extended_headers = 0;
  int32_t traces = 0;  // complete traces read (on success: all of them)
};

// Reads a SEG-Y file; builds the profile into `build` when it is not null (each trace with
// SAMPLECOUNT = samples per trace, positions 0, the samples as doubles; ascan_count = traces).
// `build` is cleared first; on a refusal its contents are unspecified (the import drops it).
SegyResult ReadSegyFile(const std::filesystem::path& path, GPRBScan* build);
// The same over bytes in memory (tests and the fuzz target).
SegyResult ReadSegyBytes(std::string_view bytes, GPRBScan* build);

// One IBM System/360 single-precision float (big-endian bits already assembled) as a double.
double IbmFloatToDouble(uint32_t bits);

}  // namespace tervalon
