/*
 * Works out what the B-scan settings dialog shows and what each edit does to the display record.
 * SliderRange turns the built data sets into a value range of 64 steps. The slider functions
 * convert between bounds and positions through it, and BuildHistogram bins by the same steps, so a
 * bin and a slider position of the same number start at the same value. Edits change the caller's
 * record or bound in place.
 */
#include "core/gpr/bscan_dialog.h"

#include <algorithm>
#include <cmath>

#include "core/model/numbers.h"

namespace tervalon {

namespace {

// trunc(x) as a slider position, held to 0 .. 64 (0 for a value that is not a number).
int Position(double x) {
  // Only a NaN differs from itself. std::clamp would let it through, and casting it to int is
  // undefined.
  if (!(x == x)) return 0;
  return static_cast<int>(std::clamp(std::trunc(x), 0.0, static_cast<double>(kBScanSliderMax)));
}

int Scale(int v, int client, int logical) {
  return static_cast<int>(std::lround(static_cast<double>(v) * client / logical));
}

}  // namespace

std::string BScanChannelGroupTitle(int channel) {
  return std::string(kBScanChannelNames[std::clamp(channel, 0, kBScanChannelCount - 1)]) + " CHANNEL";
}

BScanSliderRange SliderRange(const BScanDataSets& sets, int process_type) {
  BScanSliderRange r;
  r.hi = DefaultHighBound(sets, process_type);
  // With a high end of 3200 a symmetric type runs from -3200 to 3200 in steps of 100.
  r.lo = SymmetricBounds(process_type) ? -r.hi : 0;
  // A step of 0 marks the range as empty. Test Empty() before dividing by the step, as the
  // functions below do.
  r.step = r.hi > r.lo ? (r.hi - r.lo) / kBScanSliderMax : 0.0;
  return r;
}

std::pair<std::string, std::string> BoundLabels(const BScanDataSets& sets, int process_type) {
  // A data set that has not been built is labelled 0, so its unset limits are never shown.
  const auto text = [](bool built, double v) { return FormatInt(built ? FloorBound(v) : 0); };
  switch (process_type) {
    case kProcessAmplitude:
      return {"0", text(sets.raw_range_built, sets.raw_max)};
    case kProcessAgc: {
      const BScanDataSet& s = sets.sets[kProcessAgc];
      return {text(s.Built(), s.min), text(s.Built(), s.max)};
    }
    case kProcessAgcAmplitude: {
      const BScanDataSet& s = sets.sets[kProcessAgcAmplitude];
      return {"0", text(s.Built(), s.max)};
    }
    default:
      return {text(sets.raw_range_built, sets.raw_min), text(sets.raw_range_built, sets.raw_max)};
  }
}

// The added 1 makes up for the floor taken when a bound is stored. With lo = 0 and step 2.5,
// position 3 stores 7; 7 / 2.5 would give back position 2, while 8 / 2.5 gives 3.
int OpeningLowSliderPosition(const BScanSliderRange& range, int32_t low) {
  return range.Empty() ? 0 : Position((low - range.lo + 1) / range.step);
}

int SliderPosition(const BScanSliderRange& range, int32_t bound) {
  return range.Empty() ? 0 : Position((bound - range.lo) / range.step);
}

// With lo = -3200 and step 100, position 40 asks for 800. If low is 0 the least allowed is 1600,
// so high becomes 1600 and the slider moves to 48.
int ReleaseHighSlider(const BScanSliderRange& range, int position, int32_t low, int32_t& high) {
  high = FloorBound(range.lo + std::floor(position * range.step));
  const int32_t least = FloorBound(low + 16 * range.step);
  if (high < least) {
    high = least;
    return SliderPosition(range, high);
  }
  // An accepted position is returned as it is. Working it out again from the floored bound could
  // move the slider back by one.
  return range.Empty() ? 0 : std::clamp(position, 0, kBScanSliderMax);
}

int ReleaseLowSlider(const BScanSliderRange& range, int position, int32_t& low, int32_t high) {
  low = FloorBound(range.lo + std::floor(position * range.step));
  // The mirror of the high slider: on that same range, with high at 800, position 30 asks for -200
  // but is held to -800, which is position 24.
  const int32_t most = FloorBound(high - 16 * range.step);
  if (low > most) {
    low = most;
    return SliderPosition(range, low);
  }
  return range.Empty() ? 0 : std::clamp(position, 0, kBScanSliderMax);
}

bool ChangeProcessType(GPRBScanDisplay& display, int channel, int16_t new_type, const BScanDataSets& sets) {
  if (display.process_type[channel] == new_type) return false;
  // DefaultBounds is not passed the type, so the new one must be in the record before the call.
  display.process_type[channel] = new_type;
  DefaultBounds(display, channel, sets);
  return true;
}

void SetChannelActive(GPRBScanDisplay& display, int current, bool active) {
  display.channel_active[current] = active ? 1 : 0;
  const bool colour_current = current != kChannelNormal;
  bool any = false, colour = false;
  // Both flags are gathered after the change is stored, so they describe the new state of all the
  // channels.
  for (int ch = 0; ch < kBScanChannelCount; ++ch) {
    any = any || display.IsActive(ch);
    colour = colour || (ch != kChannelNormal && display.IsActive(ch));
  }
  if (!any) {
    // Clearing RED as the last active channel turns NORMAL on, and clearing NORMAL as the last
    // turns RED on. One channel is then active, so the exclusion below is not needed.
    display.channel_active[colour_current ? kChannelNormal : kChannelRed] = 1;
  } else if (display.IsActive(kChannelNormal) && colour) {
    if (colour_current) {
      display.channel_active[kChannelNormal] = 0;
    } else {
      display.channel_active[kChannelRed] = display.channel_active[kChannelGreen] =
          display.channel_active[kChannelBlue] = 0;
    }
  }
  // Comes last because it reads the active flags, which are settled only now.
  AdjustInvalidColour(display);
}

void AdjustInvalidColour(GPRBScanDisplay& display) {
  int16_t& c = display.invalid_colour;
  if (display.IsActive(kChannelNormal)) {
    // `c` refers to the record's field, so this changes the display itself.
    if (c == kInvalidWhite || c == kInvalidBlack) c = kInvalidRed;
  } else if ((c == kInvalidRed && display.IsActive(kChannelRed)) ||
             (c == kInvalidGreen && display.IsActive(kChannelGreen))) {
    c = kInvalidWhite;
  }
}

bool ChannelDataCorrect(const GPRBScanDisplay& display, int channel) {
  // Equal bounds fail as well, as they leave no range between them.
  return display.low_bound[channel] < display.high_bound[channel];
}

std::vector<int> ChannelsFailingOk(const GPRBScanDisplay& display) {
  std::vector<int> failing;
  // Channels that are switched off are checked too, so a bad bound there is also reported.
  for (int ch = 0; ch < kBScanChannelCount; ++ch)
    if (!ChannelDataCorrect(display, ch)) failing.push_back(ch);
  return failing;
}

BScanHistogram BuildHistogram(const BScanDataSets& sets, int process_type) {
  BScanHistogram h;
  // An unknown type gives an empty histogram, before it could be used as an index.
  if (process_type < 0 || process_type >= kBScanProcessCount) return h;
  const BScanSliderRange range = SliderRange(sets, process_type);
  const BScanDataSet& set = sets.sets[process_type];
  for (double v : set.values) {
    if (range.Empty()) {
      if (v == range.lo) ++h.counts[0];
      continue;
    }
    const double bin = std::floor((v - range.lo) / range.step);
    // Compared as a double, before the cast, so a value far outside cannot overflow the int. With
    // lo = -3200 and step 100, a value of 3200 falls in the last bin, 64, and -3201 in bin -1,
    // which is dropped.
    if (bin >= 0 && bin <= kBScanLevels) ++h.counts[static_cast<int>(bin)];
  }
  h.largest = *std::max_element(h.counts.begin(), h.counts.end());
  return h;
}

BScanHistogramDrawing HistogramDrawing(const BScanHistogram& histogram, int width, int height) {
  BScanHistogramDrawing d;
  const auto x = [&](int v) { return Scale(v, width, kHistogramLogicalWidth); };
  const auto y = [&](int v) { return Scale(v, height, kHistogramLogicalHeight); };
  d.axis = {std::pair{x(250), y(350)}, std::pair{x(730), y(350)}, std::pair{x(250), y(20)}};
  // Kept unrounded so that the error does not grow from point to point; each point is brought to
  // whole pixels on its own.
  const double across = 480.0 * width / kHistogramLogicalWidth;
  const double up = 330.0 * height / kHistogramLogicalHeight;
  for (int i = 0; i < kBScanThresholds; ++i) {
    // The fullest bin reaches the top of the vertical axis: at 750 x 465 its y is 350 - 330 = 20.
    // Nothing counted means no division and a flat line.
    const double rise = histogram.largest > 0 ? up / histogram.largest * histogram.counts[i] : 0.0;
    d.line.emplace_back(x(250) + static_cast<int>(std::floor(across / 64 * i)),
                        static_cast<int>(std::lround(y(350) - rise)));
  }
  return d;
}

}  // namespace tervalon
