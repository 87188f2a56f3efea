#pragma once
// The progress values a filter's worker thread and the "Processing..." dialog share, all under one
// lock. The dialog opens the record, polls Read() every 100 ms and asks for a stop; the worker
// moves the percentage, checks for a stop after each outer step and ends with Aborted or Finished.
//
// A worker filter in the desktop program:
//   FilterProgress& p = TheFilterProgress();
//   p.Open();                                   // the dialog, before it starts the thread
//   std::jthread worker([&] { RunDespike(view, params, p); });
//   ... every 100 ms: auto s = p.Read(); close on kAborted / kFinished, else show s.percent and
//       enable "Stop!" exactly while s.busy; "Stop!" calls p.RequestStop().
// The command line calls the same Run... function on its own thread with a FilterProgress of its own.

#include <cstdint>
#include <functional>
#include <mutex>

namespace tervalon {

class FilterProgress {
 public:
  // Signals carried by the percentage (0 to 100 is progress).
  static constexpr int32_t kStopRequested = -3;  // the user pressed "Stop!"
  static constexpr int32_t kAborted = -4;        // the worker stopped without changing anything
  static constexpr int32_t kFinished = -5;       // the worker completed its change

  struct State {
    int32_t percent = 0;
    int32_t busy = 0;        // 1 while the worker can still be stopped
    int32_t step_share = 0;  // what the copy-back and display steps add while they run
  };

  State Read() const;
  // True once the worker has ended (Aborted or Finished).
  bool Ended() const;

  // ---- the dialog
  // percent 0, busy 0, step share 0: before the worker starts.
  void Open();
  // "Stop!" and the dialog's cancel key. Taken only while the worker can be stopped (busy and not
  // ended): a late press can never overwrite Finished or Aborted, which would leave the dialog
  // waiting for a signal that no longer comes. Gives whether the request was taken.
  bool RequestStop();

  // ---- the worker
  // percent 0; busy as given.
  void Begin(bool interruptible);
  // After an outer step: false when a stop was requested (the caller then returns through
  // Abort without touching the document); otherwise percent = index / steps x scale, truncated.
  bool Step(int64_t index, int64_t steps, int scale);
  // Whether a stop is waiting, without moving the percentage.
  bool StopWaiting() const;
  // The last interruptible moment: false when a stop is waiting; otherwise percent as given and
  // busy 0, from here on the worker cannot be stopped.
  bool EndInterruptible(int32_t percent);
  // Leaves a waiting stop request in place, so that the next check still sees it.
  void SetPercent(int32_t percent);
  void SetStepShare(int32_t share);
  void Abort();
  void Finish();

  // Called at every stop check, before the check and outside the lock, with the index of the
  // step that has just ended. Lets a test ask for a stop at an exact moment.
  void SetStepHook(std::function<void(int64_t index)> hook);
  // Called after every change of the record with the new values, outside the lock: lets a test
  // see every percentage the dialog could show.
  void SetChangeHook(std::function<void(const State&)> hook);

 private:
  void RunHook(int64_t index);
  // Applies `change` under the lock; when it reports a change, the change hook sees the result.
  template <typename F>
  bool Change(F&& change);

  mutable std::mutex mutex_;
  State state_;
  std::function<void(int64_t)> hook_;
  std::function<void(const State&)> change_hook_;
};

// The one record of the desktop program; only one filter runs at a time.
FilterProgress& TheFilterProgress();

// How a worker ended.
enum class FilterOutcome { kFinished, kAborted };

}  // namespace tervalon
