#pragma once
// The decoder classes behind MakeInstrumentDecoder (this folder's own header).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/imports/download/instrument_decoder.h"

namespace tervalon::download_detail {

// What every decoder is built from.
struct DecoderSetup {
  InstrumentRecord settings;
  DownloadRange range;
  ImportData* data = nullptr;
  // W and H of a grid in readings and lines, h and v, z.
  int64_t width() const { return int64_t{settings.default_grid_width} * settings.read_per_h_unit; }
  int64_t height() const { return int64_t{settings.default_grid_height} * settings.read_per_v_unit; }
  bool drift() const { return settings.zero_point_drift != 0; }
  bool grid_limits() const { return range.first_grid != -1; }
  // Grid number g (from 1) lies between the first and the last grid asked for.
  bool InGridLimits(int64_t g) const { return !grid_limits() || (g >= range.first_grid && g <= range.last_grid); }
};

// A 32-bit reading from a wider result, or nothing when it does not fit.
bool FitsReading(int64_t v);

// The text instruments (types 0, 2, 6, 7): lines of digits, minus signs and carriage returns, in
// pairs of a value line and a code line.
class TextDecoder : public InstrumentDecoder {
 public:
  explicit TextDecoder(const DecoderSetup& setup) : s_(setup) {}
  FeedResult Feed(uint8_t byte) override;
  int32_t ProgressCount() const override { return seen_; }

 private:
  FeedResult CodeLine(std::string_view code);
  // Types 0 and 7: a reading numbered from 1, kept from the first reading asked for on.
  void StoreNumbered(int32_t value, int32_t state);
  void StartGridHeader(int64_t number);
  // Types 2 and 6.
  void FluxgateReading(int32_t value, int32_t state);
  void CloseFluxgateGrid(const DataPoint* drift);
  // The reading of a value and a code line (value 0, state 2 when invalid).
  void Convert(std::string_view code, int32_t& value, int32_t& state) const;

  DecoderSetup s_;
  std::array<char, kMaxLineLength + 1> line_{};
  int len_ = 0;
  bool have_value_ = false;
  int64_t value_line_ = 0;
  int64_t in_grid_ = 0;  // readings of the current fluxgate grid, the drift reading included
};

// TR Systems: grid records of a 128-byte header and 32-bit readings.
class TrDecoder : public InstrumentDecoder {
 public:
  explicit TrDecoder(const DecoderSetup& setup) : s_(setup) {}
  FeedResult Feed(uint8_t byte) override;
  int32_t ProgressCount() const override { return stored_ + skipped_; }
  bool BetweenGrids() const override { return offset_ == 0; }

 private:
  FeedResult Reading(uint32_t raw);
  DecoderSetup s_;
  std::array<uint8_t, 128> header_{};
  int64_t offset_ = 0;  // in the current record
  uint8_t value_[4] = {};
  IDHeader grid_;
  int64_t cells_ = 0;
  int64_t done_at_header_ = 0;  // readings stored plus skipped when the record began
};

// ARC-GEO logger: frames 0x01 ... 0x04 of text.
class ArcGeoDecoder : public InstrumentDecoder {
 public:
  explicit ArcGeoDecoder(const DecoderSetup& setup) : s_(setup) {}
  FeedResult Feed(uint8_t byte) override;
  int32_t ProgressCount() const override { return stored_ + skipped_; }

 private:
  FeedResult Frame(std::string_view frame);
  DecoderSetup s_;
  std::array<char, kMaxLineLength + 1> frame_{};
  int len_ = 0;
  bool in_frame_ = false;
  bool grid_open_ = false;
  bool kept_ = false;  // the open grid lies within the limits
  IDHeader grid_;
};

// Bartington Grad601: 16-bit words through the header, data and trailer states.
class GradDecoder : public InstrumentDecoder {
 public:
  explicit GradDecoder(const DecoderSetup& setup) : s_(setup) {}
  FeedResult Feed(uint8_t byte) override;

 private:
  FeedResult Word(int16_t w);
  DecoderSetup s_;
  uint8_t first_ = 0;
  bool have_first_ = false;
  int state_ = 0;
  int count_ = 0;  // words of the current counted state
  int32_t scale_ = 1;
  int64_t grid_stored_ = 0;
  IDHeader grid_;
};

// EPE resistivity meter: a 13-byte header, 128 x 128 two-byte readings, a 13-byte trailer.
class EpeDecoder : public InstrumentDecoder {
 public:
  explicit EpeDecoder(const DecoderSetup& setup) : s_(setup) {}
  FeedResult Feed(uint8_t byte) override;

 private:
  DecoderSetup s_;
  std::array<uint8_t, 13> block_{};
  int64_t offset_ = 0;  // bytes of the whole dump
  uint8_t low_ = 0;
  bool ended_ = false;
};

}  // namespace tervalon::download_detail
