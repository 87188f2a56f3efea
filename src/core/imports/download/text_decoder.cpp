// The text instruments: Geoscan RM15/MPX15/RM85 (type 0), FM18/FM36 (2), FM256 (6) and
// FAB1/FGM650/RM85 magnetometer (7).
#include <algorithm>
#include <cmath>

#include "core/imports/download/decoders.h"

namespace tervalon::download_detail {

namespace {

constexpr int64_t kSaturate = int64_t{1} << 40;

// The line read as a decimal integer: a minus sign and digits from the start, the rest ignored
// (no digits: 0). Saturated far beyond any reading so that the arithmetic below cannot overflow.
int64_t LineValue(std::string_view line) {
  size_t i = 0;
  const bool negative = i < line.size() && line[i] == '-';
  if (negative) ++i;
  int64_t v = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) v = std::min(kSaturate, v * 10 + (line[i] - '0'));
  return negative ? -v : v;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

bool FitsReading(int64_t v) {
  return v >= INT32_MIN && v <= INT32_MAX;
}

FeedResult TextDecoder::Feed(uint8_t byte) {
  ++bytes_;
  if (byte == 0x0A) {
    if (len_ == 0) return FeedResult::kMore;
    const std::string_view line(line_.data(), static_cast<size_t>(len_));
    len_ = 0;
    if (!have_value_) {
      value_line_ = LineValue(line);
      have_value_ = true;
      return FeedResult::kCompleted;
    }
    have_value_ = false;
    return CodeLine(line);
  }
  const bool kept = IsDigit(static_cast<char>(byte)) || byte == '-' || byte == '\r';
  // A line longer than the buffer keeps its first characters; the rest up to the line feed goes.
  if (kept && len_ < kMaxLineLength) line_[static_cast<size_t>(len_++)] = static_cast<char>(byte);
  return FeedResult::kMore;
}

void TextDecoder::Convert(std::string_view code, int32_t& value, int32_t& state) const {
  value = 0;
  state = kCellInvalid;
  const int32_t type = s_.settings.type;
  int64_t v = value_line_;
  if (type == kFab1) {
    if (v == 204750) return;
  } else if (v == 4095 || v == 4096) {
    return;
  } else if (type == kRm15) {
    // Range code: the sum of the first two digits picks the divisor 0.002, 0.02, 0.2, 2 or 20.
    if (code.size() < 2 || !IsDigit(code[0]) || !IsDigit(code[1])) return;
    const int sum = (code[0] - '0') + (code[1] - '0');
    if (sum > 4) return;
    static constexpr int64_t kTimes[] = {500, 50, 5};
    v = sum <= 2 ? v * kTimes[sum] : FloorDiv(v, sum == 3 ? 2 : 20);
  } else {
    // Fluxgates: the first digit picks the multiplier 0.1, 1 or 10, times 100 x 0.5.
    if (code.empty() || !IsDigit(code[0]) || code[0] > '2') return;
    static constexpr int64_t kTimes[] = {5, 50, 500};
    v *= kTimes[code[0] - '0'];
  }
  if (!FitsReading(v)) return;
  value = static_cast<int32_t>(v);
  state = kCellValid;
}

FeedResult TextDecoder::CodeLine(std::string_view code) {
  int32_t value = 0, state = 0;
  Convert(code, value, state);
  const int32_t type = s_.settings.type;
  if ((type == kFm36 || type == kFm256) && s_.grid_limits() && s_.range.readings_per_grid > 0)
    FluxgateReading(value, state);
  else
    StoreNumbered(value, state);
  return FeedResult::kCompleted;
}

void TextDecoder::StartGridHeader(int64_t number) {
  const int64_t per_grid = s_.range.readings_per_grid;
  const int64_t grid = (number - 1) / per_grid + 1;
  const int32_t v = s_.settings.read_per_v_unit;
  IDHeader h;
  h.width = static_cast<int32_t>(s_.width());
  h.height = static_cast<int32_t>(s_.height());
  h.read_per_h_unit = s_.settings.read_per_h_unit;
  h.read_per_v_unit = v;
  h.start_pos = static_cast<int32_t>((grid - s_.range.first_grid) * per_grid);
  h.sensors = s_.settings.type == kRm15 ? MultiplexerReadings(s_.settings.multiplexer_mode) : 1;
  h.zigzag = 0;
  h.sensor_spacing = v > 0 ? 100 / v : 0;
  s_.data->AddHeader(h);
}

void TextDecoder::StoreNumbered(int32_t value, int32_t state) {
  const int64_t number = int64_t{seen_} + 1;
  const int64_t first = s_.range.first_reading > 0 ? s_.range.first_reading : 1;
  const int64_t per_grid = s_.range.readings_per_grid;
  if (number >= first) {
    if (s_.grid_limits() && per_grid > 0 && (number - 1) % per_grid == 0) StartGridHeader(number);
    if (s_.data->SetReading(static_cast<int32_t>(number - first), value, state)) ++stored_;
  }
  ++seen_;
  grids_completed_ = per_grid > 0 ? static_cast<int32_t>(seen_ / per_grid) : 0;
}

void TextDecoder::FluxgateReading(int32_t value, int32_t state) {
  const int64_t per_grid = s_.range.readings_per_grid;  // W x H, and the drift reading with ZPD
  const int64_t grid = int64_t{grids_completed_} + 1;
  ++in_grid_;
  if (in_grid_ < per_grid || !s_.drift()) {
    if (grid >= s_.range.first_grid) s_.data->AppendPending(value, state);
    ++seen_;
  }
  if (in_grid_ < per_grid) return;
  const DataPoint drift{value, state};
  CloseFluxgateGrid(s_.drift() ? &drift : nullptr);
}

void TextDecoder::CloseFluxgateGrid(const DataPoint* drift) {
  const int64_t grid = int64_t{grids_completed_} + 1;
  ++grids_completed_;
  in_grid_ = 0;
  ImportData& data = *s_.data;
  if (grid < s_.range.first_grid) return;
  // The stored grids follow each other at W x H readings: the drift reading is not stored.
  const int64_t cells = s_.width() * s_.height();
  const int64_t at = (grid - s_.range.first_grid) * cells;
  IDHeader h;
  h.width = static_cast<int32_t>(s_.width());
  h.height = static_cast<int32_t>(s_.height());
  h.read_per_h_unit = s_.settings.read_per_h_unit;
  h.read_per_v_unit = s_.settings.read_per_v_unit;
  h.start_pos = static_cast<int32_t>(at);
  data.AddHeader(h);
  if (drift && drift->state == kCellValid && drift->value != 0) {
    const int64_t line = s_.settings.read_per_h_unit < s_.settings.read_per_v_unit ? s_.height() : s_.width();
    const int64_t count = data.PendingCount();
    const int64_t lines = line > 0 ? count / line : 0;
    // The drift is spread evenly over the lines; with fewer than two lines there is nothing to spread.
    if (lines > 1) {
      const double step = static_cast<double>(drift->value) / static_cast<double>(lines - 1);
      for (int32_t i = 0; i < count; ++i) {
        DataPoint* p = data.Pending(i);
        const int64_t v = p->value - static_cast<int64_t>(std::floor(static_cast<double>(i / line) * step));
        p->value = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
      }
    }
  }
  const int32_t before = data.PendingCount();
  if (data.FlushPending(static_cast<int32_t>(at))) stored_ += before;
}

}  // namespace tervalon::download_detail
