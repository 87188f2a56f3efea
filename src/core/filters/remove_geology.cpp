#include "core/filters/remove_geology.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <span>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/model/data_grid.h"

namespace tervalon {

namespace {

// Row prefix sums over the columns x0 - pad .. x1 + pad - 1 of every row, with `pad` rows of
// zeros above and below, so that no disc reaching past an edge needs a test. Each entry packs
// sum x 65536 + count: the count of a disc (at most 441) never reaches the sum's bits, and a sum
// (at most 32787 readings of 32 bits) stays well inside 63 bits.
class StripPrefix {
 public:
  StripPrefix(const DataGrid& grid, int x0, int x1, int pad)
      : pad_(pad), first_x_(x0 - pad), stride_(static_cast<size_t>(x1 - x0 + 2 * pad + 1)) {
    const int width = grid.Width();
    const int height = grid.Height();
    table_.assign(stride_ * static_cast<size_t>(height + 2 * pad), 0);
    const DataPoint* cells = grid.Cells().data();
    const int xa = std::max(first_x_, 0);
    const int xb = std::min(x1 + pad, width);  // exclusive
    for (int y = 0; y < height; ++y) {
      int64_t* row = &table_[stride_ * static_cast<size_t>(y + pad)];
      const DataPoint* src = cells + static_cast<size_t>(width) * static_cast<size_t>(y);
      int64_t run = 0;
      size_t j = 0;
      for (int x = first_x_; x < xa; ++x) row[++j] = 0;
      for (int x = xa; x < xb; ++x) {
        const DataPoint& p = src[x];
        if (p.state == kCellValid) run += int64_t{p.value} * 65536 + 1;
        row[++j] = run;
      }
      for (int x = xb; x < x1 + pad; ++x) row[++j] = run;
    }
  }

  // Row y (which may lie in the padding) and the distance between rows; a row's entry
  // Local(x) + w + 1 minus its entry Local(x) - w is the packed sum of columns x - w .. x + w.
  const int64_t* Row(int y) const { return &table_[stride_ * static_cast<size_t>(y + pad_)]; }
  ptrdiff_t Stride() const { return static_cast<ptrdiff_t>(stride_); }
  ptrdiff_t Local(int x) const { return x - first_x_; }

 private:
  int pad_;
  int first_x_;
  size_t stride_;
  std::vector<int64_t> table_;
};

// Packed sum and count of the disc of radius R (row half-widths w) centred on local column lx of
// `centre`, the centre included. R is fixed at compile time so the rows unroll.
template <int R>
inline int64_t DiscAt(const int64_t* centre, ptrdiff_t stride, ptrdiff_t lx, const int8_t* w) {
  int64_t total = centre[lx + w[0] + 1] - centre[lx - w[0]];
  for (int dy = 1; dy <= R; ++dy) {
    const int64_t* up = centre - dy * stride;
    const int64_t* down = centre + dy * stride;
    total += up[lx + w[dy] + 1] - up[lx - w[dy]] + down[lx + w[dy] + 1] - down[lx - w[dy]];
  }
  return total;
}

inline int64_t PackedOf(const DataPoint& p) {
  return p.state == kCellValid ? int64_t{p.value} * 65536 + 1 : 0;
}

inline int64_t CountOf(int64_t packed) {
  return packed & 0xFFFF;
}

inline int64_t SumOf(int64_t packed) {
  return (packed - CountOf(packed)) / 65536;
}

// sum / count truncated toward zero, through a double: |sum| < 2^41 and count <= 441, so the
// correctly rounded quotient lies within 2^-11 of the exact one while a non-integral exact
// quotient lies at least 1/441 from the next integer; truncating either gives the same integer.
inline int32_t MeanOf(int64_t packed) {
  const int64_t count = CountOf(packed);
  if (count == 0) return 0;
  return static_cast<int32_t>(static_cast<double>(SumOf(packed)) / static_cast<double>(count));
}

int ClampRadius(int radius) {
  return std::clamp(radius, kMinGeologyRadius, kMaxGeologyRadius);
}

}  // namespace

std::string GeologyHistoryLine(int radius, bool leave_resolved) {
  return "Remove Geology:  Sample Radius=" + std::to_string(radius) + (leave_resolved ? kLeaveResolvedField : "");
}

void RemoveGeologyColumns(const DataGrid& input, DataGrid& result, int radius, int32_t mean, int x0, int x1) {
  const std::span<const int8_t> widths = DiscMaskWidths(radius);
  const int width = input.Width();
  const int height = input.Height();
  const DataPoint* in = input.Cells().data();
  DataPoint* out = result.Cells().data();
  if (widths.empty()) {
    // No disc: D is 0 everywhere.
    for (int y = 0; y < height; ++y) {
      for (int x = x0; x < x1; ++x) {
        const size_t i = static_cast<size_t>(x) + static_cast<size_t>(width) * static_cast<size_t>(y);
        out[i].state = in[i].state;
        out[i].value = in[i].state == kCellValid
                           ? static_cast<int32_t>(static_cast<uint32_t>(in[i].value) + static_cast<uint32_t>(mean))
                           : 0;
      }
    }
    return;
  }
  const StripPrefix prefix(input, x0, x1, radius);
  auto run = [&]<int R>() {
    const int8_t* w = widths.data();
    for (int y = 0; y < height; ++y) {
      const size_t row = static_cast<size_t>(width) * static_cast<size_t>(y);
      const int64_t* centre = prefix.Row(y);
      for (int x = x0; x < x1; ++x) {
        const DataPoint& cell = in[row + static_cast<size_t>(x)];
        DataPoint& target = out[row + static_cast<size_t>(x)];
        target.state = cell.state;
        if (cell.state != kCellValid) {
          target.value = 0;
          continue;
        }
        const int32_t d = MeanOf(DiscAt<R>(centre, prefix.Stride(), prefix.Local(x), w) - PackedOf(cell));
        // v + M - D in 32 bits, no clamping: wraps as the 32-bit arithmetic it stands for.
        target.value = static_cast<int32_t>(static_cast<uint32_t>(cell.value) + static_cast<uint32_t>(mean) -
                                            static_cast<uint32_t>(d));
      }
    }
  };
  switch (radius) {
    case 1:
      run.template operator()<1>();
      break;
    case 2:
      run.template operator()<2>();
      break;
    case 3:
      run.template operator()<3>();
      break;
    case 4:
      run.template operator()<4>();
      break;
    case 5:
      run.template operator()<5>();
      break;
    case 6:
      run.template operator()<6>();
      break;
    case 7:
      run.template operator()<7>();
      break;
    case 8:
      run.template operator()<8>();
      break;
    case 9:
      run.template operator()<9>();
      break;
    default:
      run.template operator()<10>();
      break;
  }
}

FilterOutcome RunRemoveGeology(MainViewModel& view, const GeologyParams& params, FilterProgress& progress,
                               const ColumnSplit& split) {
  const int radius = ClampRadius(params.radius);
  int32_t mean = 0;
  WorkerFilter filter;
  filter.history_line = GeologyHistoryLine(radius, params.leave_resolved && NeedsFilterQuestion(view.Grid()));
  filter.square_readings = true;
  filter.leave_resolved = params.leave_resolved;
  filter.prepare = [&mean](const DataGrid& input, FilterProgress& p) {
    mean = input.MeanOfValid().mean;
    p.SetPercent(10);
  };
  filter.columns = [&](const DataGrid& input, DataGrid& result, int x0, int x1) {
    RemoveGeologyColumns(input, result, radius, mean, x0, x1);
  };
  filter.split = split;
  return RunWorkerFilter(view, progress, filter);
}

FilterOutcome RunRadiusAnalysis(const DataGrid& grid, FilterProgress& progress, RadiusAnalysis& out,
                                const ColumnSplit& split) {
  progress.Begin(true);
  out = {};
  std::mutex total_mutex;
  int64_t k_sum = 0, cells = 0;
  bool completed = false;
  try {
    const int8_t* w[kMaxGeologyRadius + 1] = {};
    for (int k = 1; k <= kMaxGeologyRadius; ++k) w[k] = DiscMaskWidths(k).data();
    const int width = grid.Width();
    const DataPoint* in = grid.Cells().data();
    completed = ForEachColumnStrip(width, grid.Height(), split, &progress, 100, [&](int x0, int x1) {
      // Ten discs a cell share their rows: each row's window sums for the eleven half-widths are
      // made once (a ring of the 21 rows around the current one), then every disc is a column of
      // additions over the strip, which the compiler can do several columns at a time.
      constexpr int kR = kMaxGeologyRadius;
      constexpr int kRing = 2 * kR + 1;
      constexpr int kWidths = kR + 1;
      const int height = grid.Height();
      const size_t strip = static_cast<size_t>(x1 - x0);
      const StripPrefix prefix(grid, x0, x1, kR);
      std::vector<int64_t> windows(static_cast<size_t>(kRing) * kWidths * strip);
      std::vector<int64_t> discs(static_cast<size_t>(kR) * strip);
      auto window = [&](int yy, int half_width) {
        return &windows[(static_cast<size_t>((yy + kR) % kRing) * kWidths + static_cast<size_t>(half_width)) * strip];
      };
      auto fill = [&](int yy) {  // rows outside the grid come from the prefix's padding: zeros
        const int64_t* row = prefix.Row(yy) + prefix.Local(x0);
        for (int hw = 0; hw < kWidths; ++hw) {
          int64_t* out = window(yy, hw);
          const int64_t* hi = row + hw + 1;
          const int64_t* lo = row - hw;
          for (size_t i = 0; i < strip; ++i) out[i] = hi[i] - lo[i];
        }
      };
      for (int yy = -kR; yy < kR; ++yy) fill(yy);
      int64_t strip_sum = 0, strip_cells = 0;
      for (int y = 0; y < height; ++y) {
        fill(y + kR);
        for (int k = 1; k <= kR; ++k) {
          int64_t* d = &discs[static_cast<size_t>(k - 1) * strip];
          const int64_t* centre = window(y, w[k][0]);
          for (size_t i = 0; i < strip; ++i) d[i] = centre[i];
          for (int dy = 1; dy <= k; ++dy) {
            const int64_t* up = window(y - dy, w[k][dy]);
            const int64_t* down = window(y + dy, w[k][dy]);
            for (size_t i = 0; i < strip; ++i) d[i] += up[i] + down[i];
          }
        }
        const DataPoint* row = in + static_cast<size_t>(width) * static_cast<size_t>(y) + x0;
        for (size_t i = 0; i < strip; ++i) {
          const DataPoint& cell = row[i];
          if (cell.state != kCellValid) continue;
          const int64_t a = cell.value;
          const int64_t self = PackedOf(cell);
          // The first k with the smallest distance wins: a later one must be strictly closer.
          int best_k = 1;
          int64_t best = std::llabs(a - MeanOf(discs[i] - self));
          for (int k = 2; k <= kR; ++k) {
            const int64_t distance = std::llabs(a - MeanOf(discs[static_cast<size_t>(k - 1) * strip + i] - self));
            if (distance < best) {
              best = distance;
              best_k = k;
            }
          }
          strip_sum += best_k;
          ++strip_cells;
        }
      }
      std::lock_guard lock(total_mutex);
      k_sum += strip_sum;
      cells += strip_cells;
    });
  } catch (const std::bad_alloc&) {
    completed = false;
  }
  if (!completed) {
    progress.Abort();
    return FilterOutcome::kAborted;
  }
  out.cells = cells;
  if (cells > 0) out.suggestion = static_cast<int>(static_cast<double>(k_sum) / static_cast<double>(cells) + 0.5);
  progress.Finish();
  return FilterOutcome::kFinished;
}

int GeologyDialogRadius(const RadiusAnalysis& analysis) {
  if (!analysis.suggestion || *analysis.suggestion < kMinGeologyRadius || *analysis.suggestion > kMaxGeologyRadius)
    return kDefaultGeologyRadius;
  return *analysis.suggestion;
}

}  // namespace tervalon
