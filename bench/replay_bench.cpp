// Replaying a five-filter recipe (despike, remove geology, destripe, destagger, sharpen) over 100
// views of the demonstration survey's size (the magnetometer map view, 480 x 40 readings), files
// read and written, against the same filters on the same views already in memory:
//   BM_ReplayFiles            ReplayOntoFiles on every core (a view per thread)
//   BM_InMemoryParallel       ApplyRecipe on preloaded views, the same pool and thread budget
//   BM_ReplayFilesOneThread   ReplayOntoFiles on one thread
//   BM_InMemoryOneThread      ApplyRecipe on preloaded views, one after the other
// The inputs are written before timing into a folder of the run: the demo survey and 100 copies of
// its view, each under its own name.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_folder.h"
#include "bench_ratio.h"
#include "core/demo/demo_survey.h"
#include "core/display/main_view_model.h"
#include "core/filters/filter_worker.h"
#include "core/filters/recipe.h"
#include "core/platform/prompter.h"

namespace {

using namespace tervalon;

constexpr int kViews = 100;
constexpr ValueEditRange kRange{-3000, 3000};

const std::vector<std::string> kLines = {"Despike:  Threshold=3.0  Action=Normal", "Remove Geology:  Sample Radius=3",
                                         "Destripe: Horizontal Affecting: Everything",
                                         "Destagger: All Data   Moved: -1   Sensors: 1   Lines: Horizontal",
                                         "Sharpen:  Effect=4  Action=Normal"};

struct Inputs {
  BenchRunFolder folder{"tervalon-replay-bench"};
  MainViewFile view;  // the demo's view as read
  std::vector<std::filesystem::path> targets;
  Recipe recipe;

  Inputs() {
    SilentPrompter prompter;
    std::string error;
    RecipeError bad;
    if (folder.path.empty() || !WriteDemoSurvey(folder.path, "Demo", prompter, error) ||
        !ParseRecipe(kLines, recipe, bad)) {
      std::fprintf(stderr, "replay_bench: no inputs: %s%s\n", error.c_str(), bad.Message().c_str());
      std::abort();
    }
    const std::filesystem::path survey = folder.path / "Demo";
    if (view.Read(survey / "MagMapView.svw", 20, 20) != MainViewReadResult::Ok) std::abort();
    Reset();
  }
  // The 100 view files as they were before any replay.
  void Reset() {
    targets.clear();
    for (int i = 0; i < kViews; ++i) {
      const std::string name = "View" + std::to_string(i);
      targets.push_back(folder.path / "Demo" / (name + ".svw"));
      MainViewFile copy;
      copy.name = name;
      copy.settings = view.settings;
      copy.order = view.order;
      copy.grid.CopyFrom(view.grid);
      if (!copy.Write(targets.back(), "MagMap")) std::abort();
    }
  }
};

Inputs& In() {
  static Inputs inputs;
  return inputs;
}

void ReplayFiles(benchmark::State& state, int threads) {
  Inputs& in = In();
  for (auto _ : state) {
    state.PauseTiming();
    in.Reset();
    state.ResumeTiming();
    for (const ReplayOutcome& o : ReplayOntoFiles(in.recipe, in.targets, threads))
      if (!o.replayed) state.SkipWithError(o.message.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kViews);
}

// The same recipe on views already in memory, `threads` at a time with ReplayOntoFiles's budget.
void InMemory(benchmark::State& state, int threads) {
  Inputs& in = In();
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  const int budget = threads > 0 ? threads : cores;
  const int workers = std::min(budget, kViews);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<MainViewModel>> views;
    for (int i = 0; i < kViews; ++i) {
      MainViewFile copy;
      copy.settings = in.view.settings;
      copy.order = in.view.order;
      copy.grid.CopyFrom(in.view.grid);
      views.push_back(std::make_unique<MainViewModel>(std::move(copy)));
    }
    state.ResumeTiming();
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
      const FilterThreadBudget held(std::max(1, budget / workers));
      std::string message;
      for (int i = next++; i < kViews; i = next++)
        if (!ApplyRecipe(*views[static_cast<size_t>(i)], in.recipe, kRange, message)) failed = true;
    };
    {
      std::vector<std::jthread> pool;
      for (int t = 1; t < workers; ++t) pool.emplace_back(work);
      work();
    }
    if (failed) state.SkipWithError("a filter failed");
    state.PauseTiming();
    views.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kViews);
}

void BM_ReplayFiles(benchmark::State& state) {
  ReplayFiles(state, 0);
}
void BM_InMemoryParallel(benchmark::State& state) {
  InMemory(state, 0);
}
void BM_ReplayFilesOneThread(benchmark::State& state) {
  ReplayFiles(state, 1);
}
void BM_InMemoryOneThread(benchmark::State& state) {
  InMemory(state, 1);
}

BENCHMARK(BM_ReplayFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InMemoryParallel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplayFilesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InMemoryOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TERVALON_BENCH_MAIN({{"BM_ReplayFiles", "BM_InMemoryParallel"},
                     {"BM_ReplayFilesOneThread", "BM_InMemoryOneThread"},
                     {"BM_InMemoryOneThread", "BM_InMemoryParallel"}})
