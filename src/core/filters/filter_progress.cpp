/*
 * Shares the progress of a filter run between the code doing the work and whoever watches or stops
 * it. State is guarded by one mutex, and percent doubles as a signal: special values mark a stop
 * request, an abort or a finish. A run calls Begin, then Step repeatedly, and ends with Finish or
 * Abort; a false return from Step tells it to stop.
 */
#include "core/filters/filter_progress.h"

#include <utility>

namespace tervalon {

// The callback must return false only if it left the state alone. The hook runs on a copy after
// the lock is released, so it may call back into this object without deadlock.
template <typename F>
bool FilterProgress::Change(F&& change) {
  State after;
  std::function<void(const State&)> hook;
  {
    std::lock_guard lock(mutex_);
    if (!change(state_)) return false;
    after = state_;
    if (change_hook_) hook = change_hook_;
  }
  if (hook) hook(after);
  return true;
}

FilterProgress::State FilterProgress::Read() const {
  std::lock_guard lock(mutex_);
  return state_;
}

bool FilterProgress::Ended() const {
  std::lock_guard lock(mutex_);
  return state_.percent == kAborted || state_.percent == kFinished;
}

void FilterProgress::Open() {
  Change([](State& s) {
    s = State{};
    return true;
  });
}

bool FilterProgress::RequestStop() {
  return Change([](State& s) {
    // A run begun as not interruptible has busy at 0 and refuses the request.
    if (!s.busy || s.percent == kAborted || s.percent == kFinished) return false;
    s.percent = kStopRequested;
    return true;
  });
}

void FilterProgress::Begin(bool interruptible) {
  Change([interruptible](State& s) {
    s = State{0, interruptible ? 1 : 0, 0};
    return true;
  });
}

void FilterProgress::RunHook(int64_t index) {
  std::function<void(int64_t)> hook;
  {
    std::lock_guard lock(mutex_);
    hook = hook_;
  }
  if (hook) hook(index);
}

// The hook goes first, so a stop it requests is seen in this same step. Index 50 of 200 with scale
// 100 gives 25.
bool FilterProgress::Step(int64_t index, int64_t steps, int scale) {
  RunHook(index);
  return Change([&](State& s) {
    if (s.percent == kStopRequested) return false;
    s.percent = steps > 0 ? static_cast<int32_t>(index * scale / steps) : 0;
    return true;
  });
}

bool FilterProgress::StopWaiting() const {
  std::lock_guard lock(mutex_);
  return state_.percent == kStopRequested;
}

// Testing for a stop and clearing busy happen under one lock, so no request can slip in between.
bool FilterProgress::EndInterruptible(int32_t percent) {
  return Change([percent](State& s) {
    if (s.percent == kStopRequested) return false;
    s.percent = percent;
    s.busy = 0;
    return true;
  });
}

void FilterProgress::SetPercent(int32_t percent) {
  Change([percent](State& s) {
    if (s.percent == kStopRequested || s.percent == percent) return false;  // the next check must still see a stop
    s.percent = percent;
    return true;
  });
}

void FilterProgress::SetStepShare(int32_t share) {
  Change([share](State& s) {
    s.step_share = share;
    return true;
  });
}

void FilterProgress::Abort() {
  Change([](State& s) {
    s = State{kAborted, 0, 0};
    return true;
  });
}

void FilterProgress::Finish() {
  Change([](State& s) {
    s = State{kFinished, 0, 0};
    return true;
  });
}

void FilterProgress::SetStepHook(std::function<void(int64_t)> hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

void FilterProgress::SetChangeHook(std::function<void(const State&)> hook) {
  std::lock_guard lock(mutex_);
  change_hook_ = std::move(hook);
}

FilterProgress& TheFilterProgress() {
  static FilterProgress progress;
  return progress;
}

}  // namespace tervalon
