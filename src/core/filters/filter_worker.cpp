#include "core/filters/filter_worker.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/model/data_grid.h"
#include "core/model/grid_limits.h"

namespace tervalon {

namespace {

thread_local int budget = 0;  // 0: no budget

}  // namespace

int FilterThreads() {
  const int machine = static_cast<int>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 8));
  return budget > 0 ? std::min(machine, budget) : machine;
}

FilterThreadBudget::FilterThreadBudget(int threads) : previous_(budget) {
  budget = std::max(threads, 1);
}

FilterThreadBudget::~FilterThreadBudget() {
  budget = previous_;
}

namespace {

ColumnSplit Resolve(const ColumnSplit& split, int width, int height) {
  ColumnSplit s = split;
  const int64_t cells = int64_t{width} * height;
  if (s.threads <= 0) {
    s.threads = cells < kParallelCells ? 1 : FilterThreads();
  }
  // Strips of a few hundred columns: narrower ones cost more than the rows they share (each row
  // of a strip is a short run in a new page), and at least two strips per thread balance the load.
  if (s.strip_columns <= 0) s.strip_columns = cells < kParallelCells ? 1 : std::clamp(width / (2 * s.threads), 16, 256);
  s.strip_columns = std::min(s.strip_columns, std::max(width, 1));
  const int strips = (width + s.strip_columns - 1) / s.strip_columns;
  s.threads = std::clamp(s.threads, 1, std::max(strips, 1));
  return s;
}

}  // namespace

bool ForEachColumnStrip(int width, int height, const ColumnSplit& split, FilterProgress* progress, int scale,
                        const std::function<void(int x0, int x1)>& body) {
  if (width <= 0) return true;
  const ColumnSplit s = Resolve(split, width, height);
  std::atomic<int> next{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> failed{false};
  std::mutex done_mutex;
  int64_t done = 0;

  auto work = [&] {
    while (!stop.load(std::memory_order_relaxed)) {
      const int x0 = next.fetch_add(s.strip_columns);
      if (x0 >= width) return;
      const int x1 = std::min(width, x0 + s.strip_columns);
      try {
        body(x0, x1);
      } catch (...) {
        failed = true;
        stop = true;
        return;
      }
      if (progress) {
        // One lock around the count and the check keeps the percentage rising in order.
        std::lock_guard lock(done_mutex);
        done += x1 - x0;
        if (!progress->Step(done - 1, width, scale)) stop = true;
      }
    }
  };

  if (s.threads == 1) {
    work();
  } else {
    std::vector<std::jthread> pool;
    try {
      pool.reserve(static_cast<size_t>(s.threads - 1));
      for (int i = 1; i < s.threads; ++i) pool.emplace_back(work);
    } catch (...) {
      // Fewer threads than hoped for: the ones that started and this one share the strips.
    }
    work();
  }  // the pool joins here, before anything is reported
  return !stop.load() && !failed.load();
}

bool NeedsFilterQuestion(const DataGrid& grid) {
  return grid.read_per_h_unit_adj != grid.read_per_v_unit_adj;
}

FilterOutcome RunWorkerFilter(MainViewModel& view, FilterProgress& progress, const WorkerFilter& filter) {
  progress.Begin(true);
  try {
    const DataGrid& grid = view.Grid();
    std::optional<CorrectedAspectDataGrid> resolved;
    const DataGrid* input = &grid;
    if (filter.square_readings && NeedsFilterQuestion(grid)) {
      // The resolved grid and the result each hold its cells: keep it to the grid limits rather
      // than let a thin view ask for gigabytes.
      const AspectFactors f = CorrectedAspectFactors(grid);
      if (!FitsGridLimits(int64_t{f.across} * grid.Width(), int64_t{f.down} * grid.Height())) {
        progress.Abort();
        return FilterOutcome::kAborted;
      }
      resolved.emplace(grid);
      input = &*resolved;
    }
    if (!input->HasCells()) {
      progress.Abort();
      return FilterOutcome::kAborted;
    }
    if (filter.prepare) filter.prepare(*input, progress);

    const int64_t fx = filter.result_x_factor, fy = filter.result_y_factor;
    const int64_t h_adj = fx * input->read_per_h_unit_adj, v_adj = fy * input->read_per_v_unit_adj;
    DataGrid result;
    const bool grows = fx != 1 || fy != 1;
    if (fx < 1 || fy < 1 || (grows && !FitsGridLimits(fx * input->Width(), fy * input->Height())) ||
        h_adj > INT16_MAX || v_adj > INT16_MAX || h_adj < INT16_MIN || v_adj < INT16_MIN ||
        !result.Allocate(static_cast<int>(fx * input->Width()), static_cast<int>(fy * input->Height()))) {
      progress.Abort();
      return FilterOutcome::kAborted;
    }
    result.read_per_h_unit = input->read_per_h_unit;
    result.read_per_v_unit = input->read_per_v_unit;
    result.read_per_h_unit_adj = static_cast<int16_t>(h_adj);
    result.read_per_v_unit_adj = static_cast<int16_t>(v_adj);

    const int scale = view.Settings().auto_recalc ? 60 : 80;
    const bool completed = ForEachColumnStrip(result.Width(), result.Height(), filter.split, &progress, scale,
                                              [&](int x0, int x1) { filter.columns(*input, result, x0, x1); });
    // A stop asked for after the last check is still honoured: nothing has been touched yet.
    if (!completed || !progress.EndInterruptible(scale)) {
      progress.Abort();
      return FilterOutcome::kAborted;
    }
    const ResultPlacement placement = !resolved               ? ResultPlacement::kCopy
                                      : filter.leave_resolved ? ResultPlacement::kLeaveResolved
                                                              : ResultPlacement::kResampleBack;
    view.CommitFilterResult(result, placement, filter.history_line, &progress);
  } catch (const std::bad_alloc&) {
    // Only the snapshot can run out of memory once the result exists; the view's grid and
    // history are still as they were.
    progress.Abort();
    return FilterOutcome::kAborted;
  }
  progress.Finish();
  return FilterOutcome::kFinished;
}

}  // namespace tervalon
