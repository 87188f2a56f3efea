#include "core/filters/filter_progress.h"

#include <utility>

namespace tervalon {

FilterProgress::State FilterProgress::Read() const {
  std::lock_guard lock(mutex_);
  return state_;
}

bool FilterProgress::Ended() const {
  std::lock_guard lock(mutex_);
  return state_.percent == kAborted || state_.percent == kFinished;
}

void FilterProgress::Open() {
  std::lock_guard lock(mutex_);
  state_ = State{};
}

bool FilterProgress::RequestStop() {
  std::lock_guard lock(mutex_);
  if (!state_.busy || state_.percent == kAborted || state_.percent == kFinished) return false;
  state_.percent = kStopRequested;
  return true;
}

void FilterProgress::Begin(bool interruptible) {
  std::lock_guard lock(mutex_);
  state_.percent = 0;
  state_.busy = interruptible ? 1 : 0;
  state_.step_share = 0;
}

void FilterProgress::RunHook(int64_t index) {
  std::function<void(int64_t)> hook;
  {
    std::lock_guard lock(mutex_);
    hook = hook_;
  }
  if (hook) hook(index);
}

bool FilterProgress::Step(int64_t index, int64_t steps, int scale) {
  RunHook(index);
  std::lock_guard lock(mutex_);
  if (state_.percent == kStopRequested) return false;
  state_.percent = steps > 0 ? static_cast<int32_t>(index * scale / steps) : 0;
  return true;
}

bool FilterProgress::StopWaiting() const {
  std::lock_guard lock(mutex_);
  return state_.percent == kStopRequested;
}

bool FilterProgress::EndInterruptible(int32_t percent) {
  std::lock_guard lock(mutex_);
  if (state_.percent == kStopRequested) return false;
  state_.percent = percent;
  state_.busy = 0;
  return true;
}

void FilterProgress::SetPercent(int32_t percent) {
  std::lock_guard lock(mutex_);
  if (state_.percent == kStopRequested) return;  // the next stop check must still see it
  state_.percent = percent;
}

void FilterProgress::SetStepShare(int32_t share) {
  std::lock_guard lock(mutex_);
  state_.step_share = share;
}

void FilterProgress::Abort() {
  std::lock_guard lock(mutex_);
  state_.percent = kAborted;
  state_.busy = 0;
  state_.step_share = 0;
}

void FilterProgress::Finish() {
  std::lock_guard lock(mutex_);
  state_.percent = kFinished;
  state_.busy = 0;
  state_.step_share = 0;
}

void FilterProgress::SetStepHook(std::function<void(int64_t)> hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

FilterProgress& TheFilterProgress() {
  static FilterProgress progress;
  return progress;
}

}  // namespace tervalon
