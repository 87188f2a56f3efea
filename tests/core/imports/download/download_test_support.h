#pragma once
// What the download tests share: an instrument's record with grid settings, and a check of the
// readings an import holds.

#include <gtest/gtest.h>

#include <vector>

#include "core/model/import_data.h"
#include "core/model/instrument.h"

namespace tervalon::test {

// Instrument `type` on COM1 with W x H metres at rh x rv readings per metre.
inline InstrumentRecord Instrument(int type, int w = 0, int h = 0, int rh = 0, int rv = 0, int zpd = 0, int mode = 0) {
  InstrumentRecord r;
  InitInstrument(r, type);
  r.default_grid_width = w;
  r.default_grid_height = h;
  r.read_per_h_unit = rh;
  r.read_per_v_unit = rv;
  r.zero_point_drift = zpd;
  r.multiplexer_mode = mode;
  r.com_port = 1;
  return r;
}

// The import holds exactly `want`: states, and values of the valid readings.
inline void ExpectReadings(const ImportData& data, const std::vector<DataPoint>& want) {
  ASSERT_EQ(data.ReadingCount(), static_cast<int32_t>(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    const DataPoint* p = data.Reading(static_cast<int32_t>(i));
    ASSERT_EQ(p->state, want[i].state) << "reading " << i;
    if (want[i].state == kCellValid) {
      ASSERT_EQ(p->value, want[i].value) << "reading " << i;
    }
  }
}

}  // namespace tervalon::test
