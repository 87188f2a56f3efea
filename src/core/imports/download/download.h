#pragma once
// The instrument download: a worker that reads a field instrument's stored readings over a serial
// line into an ImportData, on a thread of its own, while a progress display polls the shared
// DownloadState.
//
// Typical use (the desktop's import document and `tervalon-cli download` alike):
//   DownloadState state;                       // one per download
//   DeferredPrompter messages;                 // the worker's messages, shown afterwards
//   DownloadWorker worker(job, state, messages);
//   worker.Start();
//   ... every 100 ms: state.Read() -> readings imported, status, stop enabled ...
//   ... "Stop": state.Stop() (the blocked read is cancelled, the worker ends storing nothing more)
//   worker.Join();                             // before the ImportData is touched or discarded
//   messages.ShowTo(prompter);
//   keep the import only when state.Read().status == DownloadStatus::kFinished, and, when
//   state.LineFailure() says the line failed half way, only if the user wants the part that came.
// The worker fills the ImportData in memory only; it never writes a file.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/imports/download/meter_import.h"
#include "core/model/import_data.h"
#include "core/model/instrument.h"
#include "core/platform/prompter.h"
#include "core/platform/serial_port.h"
#include "core/platform/serial_ports.h"

namespace tervalon {

enum class DownloadStatus : int32_t { kRunning = 0, kStopped = 1, kFinished = 2, kFailed = 3 };

// A line that failed after readings had been stored: the download ends as finished with what
// arrived, and this says it is only part of what was asked for.
struct DownloadLineFailure {
  long error = 0;        // the platform's error number of the failed read
  int32_t readings = 0;  // the readings that arrived, as the progress counts them
  bool operator==(const DownloadLineFailure&) const = default;
};

// The values the worker and the progress display share, under one lock.
class DownloadState {
 public:
  struct Snapshot {
    int32_t readings_imported = 0;
    DownloadStatus status = DownloadStatus::kRunning;
    bool stop_enabled = false;
  };

  Snapshot Read() const;
  // Before a download: status running, no readings, Stop disabled, the cancel request lowered.
  void Reset();
  // "Stop": the status becomes stopped (unless the worker already ended), and the worker's
  // blocked read is cancelled.
  void Stop();

  // The worker's side.
  void SetReadingsImported(int32_t count);
  void SetStopEnabled(bool enabled);
  // Ends the download as finished or failed, with Stop disabled; a stop already asked for wins.
  void End(DownloadStatus status);
  void SetLineFailure(const DownloadLineFailure& failure);
  const SerialCancel& Cancel() const { return cancel_; }

  // Set when the line failed after readings had been stored (the status is then finished);
  // cleared by Reset.
  std::optional<DownloadLineFailure> LineFailure() const;

 private:
  mutable std::mutex mutex_;
  int32_t readings_imported_ = 0;
  DownloadStatus status_ = DownloadStatus::kRunning;
  bool stop_enabled_ = false;
  std::optional<DownloadLineFailure> line_failure_;
  SerialCancel cancel_;
};

// Waits the download makes, injectable so tests need not sit through the instruments' delays.
struct DownloadTimeouts {
  SerialTimeouts line;             // interval 2000 ms, total none
  int exchange_total_ms = 1000;    // the total read time-out of TR Systems and Grad601
  int failed_read_pause_ms = 100;  // pause before a failed read is repeated
  int failed_read_retries = 50;    // failed reads repeated before any reading arrived
};

struct DownloadJob {
  InstrumentRecord settings;  // the Meter Import dialog's result record (type, COMPORT, BAUDRATE ...)
  DownloadRange range;
  ImportData* data = nullptr;  // prepared with PrepareDownloadImport; the worker's until it ends
  ComPortDevices devices;      // the device of each COM port
  DownloadTimeouts timeouts;
};

// The messages, failure texts "%s %ld" (text, a blank, the error number).
inline constexpr std::string_view kInvalidCommsPort = "Invalid Comms Port";
inline constexpr std::string_view kNoDataToDownload = "No data to download";
inline constexpr std::string_view kNotAllGrids = "Could not read all grids asked for";
inline constexpr std::string_view kNoDataToRead = "No data to read";
inline constexpr std::string_view kDataSizeError = "Data size error";
std::string FailureMessage(std::string_view text, long error);

// The second line of the question after a line failure, whose text is "Comms Port Error N":
// "The line from the instrument failed after K readings. Keep the readings that arrived?".
std::string LineFailureDetail(const DownloadLineFailure& failure);
// Whether a finished download is kept: always without a line failure; after one, only when the
// user answers Yes (No is the default answer).
bool KeepAfterLineFailure(const std::optional<DownloadLineFailure>& failure, Prompter& prompter);

// The worker's entry: runs the whole download on the calling thread (DownloadWorker runs it on a
// thread of its own). Reports through `state` and `prompter` (called on this thread); ends with
// the status finished, failed, or (after Stop) stopped, the port closed either way.
void Download(const DownloadJob& job, DownloadState& state, Prompter& prompter);

// Runs Download on a worker thread. The destructor stops and joins a worker still running.
class DownloadWorker {
 public:
  DownloadWorker(DownloadJob job, DownloadState& state, Prompter& prompter);
  ~DownloadWorker();
  DownloadWorker(const DownloadWorker&) = delete;
  DownloadWorker& operator=(const DownloadWorker&) = delete;

  // Resets the state and starts the thread.
  void Start();
  // Asks the worker to stop (as "Stop" does) and returns at once.
  void Stop() { state_.Stop(); }
  // Waits for the worker to end; after this the ImportData may be used or discarded.
  void Join();

 private:
  DownloadJob job_;
  DownloadState& state_;
  Prompter& prompter_;
  std::thread thread_;
};

// A Prompter that only collects messages (thread-safe), for a worker whose messages must be shown
// on another thread: ShowTo replays them there, in order, and forgets them.
class DeferredPrompter : public Prompter {
 public:
  void Message(std::string_view text) override;
  void Message(std::string_view text, std::string_view detail) override;
  Answer AskYesNo(std::string_view) override { return Answer::No; }
  Answer AskYesNo(std::string_view, std::string_view) override { return Answer::No; }
  Answer AskYesNoCancel(std::string_view) override { return Answer::Cancel; }
  void ShowTo(Prompter& prompter);
  std::vector<std::string> Texts() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> messages_;
};

}  // namespace tervalon
