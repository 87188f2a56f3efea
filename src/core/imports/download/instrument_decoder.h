#pragma once
// One decoder per instrument: fed the bytes of a download one at a time, it assembles lines,
// records, frames or words, turns them into readings and grid headers in an ImportData, and says
// when something completed (so the download's end test runs) or what went wrong. Decoders know
// nothing of ports, threads or time; the download worker (download.h) owns those, together with
// the opening exchanges and the end tests.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/imports/download/meter_import.h"
#include "core/model/import_data.h"
#include "core/model/instrument.h"

namespace tervalon {

// The longest text line or frame kept; longer ones are cut there (the rest up to the line's end is
// dropped), so the buffer is never overrun and value and code lines stay paired.
inline constexpr int kMaxLineLength = 149;

enum class FeedResult {
  kMore,       // nothing completed: go on reading (no end test)
  kCompleted,  // a line, field, word or record completed: run the end test
  kEnded,      // the dump says it is over (Grad601 end word, EPE trailer): finish
  kFailed,     // Failure() says why; the download fails
};

class InstrumentDecoder {
 public:
  virtual ~InstrumentDecoder() = default;
  virtual FeedResult Feed(uint8_t byte) = 0;

  // The failure text after kFailed ("ERROR READING HEADER").
  const std::string& Failure() const { return failure_; }
  // Readings stored in the import so far.
  int32_t ReadingsStored() const { return stored_; }
  // Every reading the instrument sent, kept or not (text instruments), else the readings stored.
  int32_t ReadingsSeen() const { return seen_; }
  // Readings of grids outside the limits (TR Systems, ARC-GEO).
  int32_t ReadingsSkipped() const { return skipped_; }
  int32_t GridsCompleted() const { return grids_completed_; }
  // The number the progress dialog shows: readings seen for the text instruments, readings
  // stored plus skipped for TR Systems and ARC-GEO, readings stored for the others.
  virtual int32_t ProgressCount() const { return stored_; }
  // TR Systems: between grid records (state 0 with nothing assembled).
  virtual bool BetweenGrids() const { return true; }
  // Bytes fed so far.
  int64_t BytesFed() const { return bytes_; }

 protected:
  FeedResult Fail(std::string_view text) {
    failure_ = text;
    return FeedResult::kFailed;
  }

  std::string failure_;
  int32_t stored_ = 0;
  int32_t seen_ = 0;
  int32_t skipped_ = 0;
  int32_t grids_completed_ = 0;
  int64_t bytes_ = 0;
};

// The decoder of instrument `settings.type` (0 to 7) writing into `data` under `range`; null for
// another type. `data` must outlive the decoder.
std::unique_ptr<InstrumentDecoder> MakeInstrumentDecoder(const InstrumentRecord& settings, const DownloadRange& range,
                                                         ImportData& data);

// The failure texts of the decoders.
inline constexpr std::string_view kCommsPortError = "Comms Port Error";
inline constexpr std::string_view kGridSizeError = "GRID SIZE ERROR";
inline constexpr std::string_view kTooFewItems = "ERROR: TOO FEW ITEMS IN GRID";
inline constexpr std::string_view kTooManyItems = "ERROR: TOO MANY ITEMS IN GRID";
inline constexpr std::string_view kHeaderError = "ERROR READING HEADER";
inline constexpr std::string_view kSensorsError = "INVALID NUMBER OF SENSORS IN HEADER";
inline constexpr std::string_view kZigZagError = "INVALID ZIG-ZAG VALUE";
inline constexpr std::string_view kRangeError = "INVALID RANGE VALUE";
inline constexpr std::string_view kLinesError = "INVALID LINES/METRE";
inline constexpr std::string_view kSamplesError = "INVALID SAMPLES/METRE";
inline constexpr std::string_view kSpacingError = "INVALID SENSOR SPACING";
inline constexpr std::string_view kEndOfDataError = "ERROR READING END OF DATA";
inline constexpr std::string_view kEndOfFileError = "ERROR READING END OF FILE";
inline constexpr std::string_view kEpeHeaderError = "Failed to read header";
inline constexpr std::string_view kEpeTrailerError = "Failed to read trailer";

// Grad601 words with a meaning of their own.
inline constexpr uint16_t kGradEndOfDump = 0x7FC1;
inline constexpr uint16_t kGradHeaderStart = 0x7FBC;
inline constexpr uint16_t kGradHeaderEnd = 0x7FBD;
inline constexpr uint16_t kGradInvalid = 0x7FBE;
inline constexpr uint16_t kGradEndOfData = 0x7FBF;
inline constexpr uint16_t kGradEndOfGrid = 0x7FC0;

}  // namespace tervalon
