// The instruments that send records, frames, words or raw bytes: TR Systems (type 1), ARC-GEO
// (3), Grad601 (4) and EPE resistivity meter (5); and the decoder factory.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "core/imports/download/decoders.h"
#include "core/imports/importer.h"

namespace tervalon {

namespace download_detail {

namespace {

// The low byte comes first. The cast to int16_t keeps the sign, so bytes FF FF read as -1 and a
// header size can come out negative.
int16_t Le16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// floor(a / 10 + 0.5), exactly.
int64_t RoundTenth(int64_t a) {
  // Integer division rounds towards zero, so a negative sum is pushed down first: -16 gives n =
  // -11, then -(20 / 10) = -2, while -15 gives n = -10 and -(19 / 10) = -1.
  const int64_t n = a + 5;
  return n >= 0 ? n / 10 : -((-n + 9) / 10);
}

}  // namespace

// ---------------------------------------------------------------- TR Systems

FeedResult TrDecoder::Feed(uint8_t byte) {
  // offset_ is the place within the current grid: 0 to 127 is the header, from 128 on come
  // readings of four bytes each. Setting it back to 0 makes the next byte start a new header.
  ++bytes_;
  if (offset_ < 128) {
    header_[static_cast<size_t>(offset_++)] = byte;
    if (offset_ == 4) {
      if (std::memcmp(header_.data(), "RESI", 4) != 0) return Fail(kCommsPortError);
      grid_ = IDHeader{};
      grid_.start_pos = stored_;
      // Both counters run on across grids, so their sum here is the base from which Reading()
      // works out how far this grid has come.
      done_at_header_ = int64_t{stored_} + skipped_;
      return FeedResult::kCompleted;
    }
    if (offset_ == 10 || offset_ == 12 || offset_ == 14) return FeedResult::kCompleted;
    if (offset_ == 16) {
      grid_.width = Le16(&header_[10]);
      grid_.height = Le16(&header_[12]);
      const int16_t interval = Le16(&header_[14]);
      // Readings per metre from the interval in decimetres; an interval of 0 or less gives 1.
      const int32_t per_unit = interval > 0 ? std::max(1, 10 / interval) : 1;
      // An interval of 5 gives 2 readings per metre; one of 20 would divide to 0, so the maximum
      // holds it at 1.
      grid_.read_per_h_unit = grid_.read_per_v_unit = per_unit;
      const int64_t number = int64_t{grids_completed_} + 1;
      // Without a first grid every header is added; with one, only headers of grids inside the
      // limits, so skipped grids leave no header behind.
      if (s_.range.first_grid <= 0 || s_.InGridLimits(number)) s_.data->AddHeader(grid_);
      cells_ = int64_t{grid_.width} * grid_.height;
      return FeedResult::kCompleted;
    }
    if (offset_ == 128) {
      if (cells_ <= 0) {  // a grid without readings is complete at once
        ++grids_completed_;
        offset_ = 0;
      }
      return FeedResult::kCompleted;
    }
    return FeedResult::kMore;
  }
  // The byte's slot follows from the offset: 128 goes to slot 0 and 131 to slot 3, after which the
  // difference is 4 and the reading is whole.
  value_[(offset_++ - 128) % 4] = byte;
  if ((offset_ - 128) % 4 != 0) return FeedResult::kMore;
  return Reading(static_cast<uint32_t>(value_[0]) | static_cast<uint32_t>(value_[1]) << 8 |
                 static_cast<uint32_t>(value_[2]) << 16 | static_cast<uint32_t>(value_[3]) << 24);
}

// Readings of a grid outside the limits are counted in skipped_ but not stored. They must still be
// counted, since the stream carries no end mark here and the grid's end is found by number alone.
FeedResult TrDecoder::Reading(uint32_t raw) {
  const int64_t number = int64_t{grids_completed_} + 1;
  if (s_.grid_limits() && !s_.InGridLimits(number)) {
    ++skipped_;
  } else {
    int32_t value = 0, state = kCellValid;
    // Two bit patterns stand for a state and not a value, so they are tested before the signed
    // conversion. Other patterns are signed and divided by ten with rounding: 1235 becomes 124.
    if (raw == 0x80000000u) {
      state = kCellInvalid;
    } else if (raw == 0x80000001u) {
      state = kCellEmpty;
    } else {
      value = static_cast<int32_t>(RoundTenth(static_cast<int32_t>(raw)));
    }
    if (s_.data->SetReading(stored_, value, state)) ++stored_;
    seen_ = stored_;
  }
  if (int64_t{stored_} + skipped_ - done_at_header_ >= cells_) {
    ++grids_completed_;
    offset_ = 0;
  }
  return FeedResult::kCompleted;
}

// ---------------------------------------------------------------- ARC-GEO

namespace {

// A run of blanks separates like a single one, so no part is empty. The parts are views into `s`
// and last only as long as its characters do.
std::vector<std::string_view> SplitBlanks(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ') ++i;
    if (i > start) parts.push_back(s.substr(start, i - start));
  }
  return parts;
}

// An integer at the start of `s` (blanks before it skipped), saturated; 0 when there is none.
int64_t LeadingInt(std::string_view s, size_t& pos) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
  const bool negative = pos < s.size() && s[pos] == '-';
  if (negative) ++pos;
  int64_t v = 0;
  // The cap of 2^30 is applied at each digit, so the multiplication cannot overflow. `pos` stops
  // at the first character that is no digit, ready for the next call: "20 30" gives 20, then 30,
  // but "20x30" gives 20, then 0.
  for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos)
    v = std::min<int64_t>(v * 10 + (s[pos] - '0'), 1 << 30);
  return negative ? -v : v;
}

bool BeginsWithDigit(std::string_view s) {
  return !s.empty() && s[0] >= '0' && s[0] <= '9';
}

}  // namespace

// Collects the characters between 0x01 and 0x04 and hands them to Frame(). Bytes outside a frame
// are dropped, and a 0x01 inside one is kept as an ordinary character.
FeedResult ArcGeoDecoder::Feed(uint8_t byte) {
  ++bytes_;
  if (!in_frame_) {
    if (byte == 0x01) {
      in_frame_ = true;
      len_ = 0;
    }
    return FeedResult::kMore;
  }
  if (byte != 0x04) {
    // A frame longer than the buffer keeps its first characters.
    if (len_ < kMaxLineLength) frame_[static_cast<size_t>(len_++)] = static_cast<char>(byte);
    return FeedResult::kMore;
  }
  in_frame_ = false;
  return Frame(std::string_view(frame_.data(), static_cast<size_t>(len_)));
}

// Frames follow the order GRID, readings, END. Until a GRID frame opens a grid the others are
// passed over, and kept_ then decides for the whole grid whether its readings are stored or just
// counted.
FeedResult ArcGeoDecoder::Frame(std::string_view frame) {
  const int64_t number = int64_t{grids_completed_} + 1;
  if (!grid_open_) {
    if (!frame.starts_with("GRID")) return FeedResult::kCompleted;
    grid_open_ = true;
    kept_ = s_.InGridLimits(number);
    if (!kept_) return FeedResult::kCompleted;
    grid_ = IDHeader{};
    grid_.start_pos = stored_;
    size_t pos = frame.starts_with("GRID ") ? 5 : 4;
    const int64_t w = LeadingInt(frame, pos);
    const int64_t h = LeadingInt(frame, pos);
    // This also refuses a missing number, which reads as 0. Both sizes are at most 2^30, so they
    // fit 32 bits and their product fits 64.
    if (w < 1 || h < 1) return Fail(kGridSizeError);
    grid_.width = static_cast<int32_t>(w);
    grid_.height = static_cast<int32_t>(h);
    grid_.read_per_h_unit = grid_.read_per_v_unit = 1;
    s_.data->AddHeader(grid_);
    return FeedResult::kCompleted;
  }
  const int64_t cells = int64_t{grid_.width} * grid_.height;
  if (frame.starts_with("END")) {
    ++grids_completed_;
    grid_open_ = false;
    // A skipped grid never sets grid_, which may still describe an earlier one, so the count is
    // compared for kept grids only.
    if (kept_ && stored_ - grid_.start_pos != cells) return Fail(kTooFewItems);
    return FeedResult::kCompleted;
  }
  const std::vector<std::string_view> parts = SplitBlanks(frame);
  // Other text inside a grid is ignored without taking up a cell.
  if (parts.size() < 3 || !BeginsWithDigit(parts[0]) || !BeginsWithDigit(parts[1]) || !BeginsWithDigit(parts[2]))
    return FeedResult::kCompleted;
  if (!kept_) {
    ++skipped_;
    return FeedResult::kCompleted;
  }
  if (stored_ - grid_.start_pos >= cells) return Fail(kTooManyItems);
  const std::optional<int64_t> hundredths = ReadingHundredths(parts[2]);
  const bool fits = hundredths && FitsReading(*hundredths);
  // A value that cannot be read or does not fit is stored as an invalid cell, so the readings
  // after it keep their places.
  if (s_.data->SetReading(stored_, fits ? static_cast<int32_t>(*hundredths) : 0, fits ? kCellValid : kCellInvalid))
    ++stored_;
  seen_ = stored_;
  return FeedResult::kCompleted;
}

// ---------------------------------------------------------------- Grad601

FeedResult GradDecoder::Feed(uint8_t byte) {
  ++bytes_;
  if (!have_first_) {
    first_ = byte;
    have_first_ = true;
    return FeedResult::kMore;
  }
  have_first_ = false;
  // The high byte comes first, the reverse of Le16().
  return Word(static_cast<int16_t>(static_cast<uint16_t>(first_ << 8 | byte)));
}

// Each word moves a state machine on: states 0 to 10 take the header, 11 to 13 the readings with
// the words around them, 14 to 16 the closing words. State 0 then expects another grid or the end
// of the dump.
FeedResult GradDecoder::Word(int16_t w) {
  // Markers are compared unsigned, so that a set top bit does not make them negative; sizes and
  // readings use the signed `w`.
  const auto word = static_cast<uint16_t>(w);
  switch (state_) {
    case 0:
      if (word == kGradEndOfDump) return FeedResult::kEnded;
      if (word != kGradHeaderStart) return Fail(kHeaderError);
      state_ = 1;
      break;
    case 1:
      state_ = 2;
      break;
    case 2:
      if (w != 1 && w != 2) return Fail(kSensorsError);
      grid_ = IDHeader{};
      grid_.start_pos = stored_;
      grid_.sensors = w;
      state_ = 3;
      break;
    case 3:
      // A grid of no size could never be filled.
      if (w < 1) return Fail(kHeaderError);
      // One word gives both sides in metres' worth of cells before scaling. States 6 and 7
      // multiply them: 30 with 2 lines and 4 samples becomes a height of 60 and a width of 120, or
      // 7200 readings.
      grid_.width = grid_.height = w;
      state_ = 4;
      break;
    case 4:
      if (w != 0 && w != 1) return Fail(kZigZagError);
      grid_.zigzag = w + 1;
      state_ = 5;
      break;
    case 5:
      if (w == 1 || w == 10) {
        scale_ = w;
      } else if (w == 100 || w == 1000) {
        // 100 and 1000 give the same scales as 1 and 10.
        scale_ = w / 100;
      } else {
        return Fail(kRangeError);
      }
      state_ = 6;
      break;
    case 6: {
      int32_t lines = 0;
      if (w == 1 || w == 2 || w == 4) lines = w;
      if (w == 5) lines = 2;
      if (w == 10) lines = 1;
      if (lines == 0) return Fail(kLinesError);
      grid_.read_per_v_unit = lines;
      grid_.height *= lines;
      state_ = 7;
      break;
    }
    case 7:
      if (w != 1 && w != 2 && w != 4 && w != 8) return Fail(kSamplesError);
      grid_.read_per_h_unit = w;
      grid_.width *= w;
      state_ = 8;
      break;
    case 8:
      if (w != 10) return Fail(kSpacingError);
      grid_.sensor_spacing = 100;
      state_ = 9;
      break;
    case 9:
      state_ = 10;
      break;
    case 10:
      if (word != kGradHeaderEnd) return Fail(kHeaderError);
      // The header is added only once its end marker has arrived, so one broken off earlier leaves
      // nothing in the import. No reading is stored in between, so start_pos still holds.
      s_.data->AddHeader(grid_);
      state_ = 11;
      count_ = 0;
      grid_stored_ = 0;
      break;
    case 11:
      // One word per sensor is passed over before the readings, and state 13 does the same after
      // them.
      if (++count_ >= grid_.sensors) state_ = 12;
      break;
    case 12: {
      const bool invalid = word == kGradInvalid;
      if (s_.data->SetReading(stored_, invalid ? 0 : scale_ * w, invalid ? kCellInvalid : kCellValid)) ++stored_;
      seen_ = stored_;
      // Counts the words received, invalid ones included, so the grid ends at the right word
      // whatever SetReading() answers.
      if (++grid_stored_ >= int64_t{grid_.width} * grid_.height) {
        state_ = 13;
        count_ = 0;
      }
      break;
    }
    case 13:
      if (++count_ >= grid_.sensors) state_ = 14;
      break;
    case 14:
      if (word != kGradEndOfData) return Fail(kEndOfDataError);
      state_ = 15;
      count_ = 0;
      break;
    case 15:
      if (++count_ >= 4) state_ = 16;
      break;
    default:
      if (word != kGradEndOfGrid) return Fail(kEndOfFileError);
      ++grids_completed_;
      state_ = 0;
      break;
  }
  return FeedResult::kCompleted;
}

// ---------------------------------------------------------------- EPE

namespace {
constexpr int64_t kEpeBlock = 13;
constexpr int64_t kEpeReadings = 128 * 128;
// The trailer starts at 13 + 32768 = 32781, which makes a whole dump 32794 bytes.
constexpr int64_t kEpeTrailerAt = kEpeBlock + 2 * kEpeReadings;
}  // namespace

FeedResult EpeDecoder::Feed(uint8_t byte) {
  ++bytes_;
  // Bytes after the trailer are counted but go no further; without this stop the index into block_
  // would run past its end.
  if (ended_) return FeedResult::kEnded;
  const int64_t at = offset_++;
  if (at < kEpeBlock || at >= kEpeTrailerAt) {
    const int64_t in_block = at < kEpeBlock ? at : at - kEpeTrailerAt;
    block_[static_cast<size_t>(in_block)] = byte;
    if (in_block != kEpeBlock - 1) return FeedResult::kMore;
    const bool named = std::memcmp(&block_[6], "RESISTY", 7) == 0;
    if (at < kEpeBlock) {
      if (!named) return Fail(kEpeHeaderError);
      IDHeader h;
      h.width = h.height = 128;
      h.read_per_h_unit = h.read_per_v_unit = 1;
      h.start_pos = 0;
      s_.data->AddHeader(h);
      return FeedResult::kCompleted;
    }
    if (!named) return Fail(kEpeTrailerError);
    grids_completed_ = 1;
    ended_ = true;
    return FeedResult::kEnded;
  }
  // The pairs are counted from the end of the header, because its odd length would otherwise swap
  // low and high bytes.
  if ((at - kEpeBlock) % 2 == 0) {
    low_ = byte;
    return FeedResult::kMore;
  }
  // The top bit of both bytes is ignored, and a pair with nothing else set marks an invalid
  // reading.
  const bool invalid = (low_ & 127) == 0 && (byte & 127) == 0;
  // The high byte adds two bits above the low byte's seven: low 5 and high 2 give (256 + 5) * 100
  // = 26100, and the largest value is 51100.
  const int32_t value = ((byte & 3) * 128 + (low_ & 127)) * 100;
  if (s_.data->SetReading(stored_, invalid ? 0 : value, invalid ? kCellInvalid : kCellValid)) ++stored_;
  seen_ = stored_;
  return FeedResult::kCompleted;
}

}  // namespace download_detail

std::unique_ptr<InstrumentDecoder> MakeInstrumentDecoder(const InstrumentRecord& settings, const DownloadRange& range,
                                                         ImportData& data) {
  using namespace download_detail;
  // The decoder writes through this pointer as bytes arrive, so the import must outlive it.
  const DecoderSetup setup{settings, range, &data};
  switch (settings.type) {
    case kRm15:
    case kFm36:
    case kFm256:
    case kFab1:
      return std::make_unique<TextDecoder>(setup);
    case kTrSystems:
      return std::make_unique<TrDecoder>(setup);
    case kArcGeo:
      return std::make_unique<ArcGeoDecoder>(setup);
    case kGrad601:
      return std::make_unique<GradDecoder>(setup);
    case kEpeRes:
      return std::make_unique<EpeDecoder>(setup);
    default:
      // A type without a decoder gives null, which the caller has to test before feeding bytes.
      return nullptr;
  }
}

}  // namespace tervalon
