/*
 * Runs one instrument download, from opening the serial port to recording a final status. The
 * worker feeds the decoder one byte at a time and decides after each whether to go on, finish,
 * fail or stop; two instrument types first need commands sent down the line. Progress and the stop
 * request travel through DownloadState, whose lock is held just long enough to copy values, so
 * port reads and prompts happen outside it. DownloadWorker joins an earlier run, resets that state
 * and only then starts a thread, so a new run cannot inherit an old stop. Messages can be
 * collected on the worker's thread and replayed on another.
 */
#include "core/imports/download/download.h"

#include <poll.h>

#include <cstring>
#include <utility>

#include "core/imports/download/instrument_decoder.h"

namespace tervalon {

// ---------------------------------------------------------------- shared state

DownloadState::Snapshot DownloadState::Read() const {
  std::lock_guard lock(mutex_);
  return {readings_imported_, status_, stop_enabled_};
}

// All values change under one lock, so a polling display sees either the old run or the fresh one.
// Call it only when no worker is running: lowering the cancel request would let a worker that had
// not yet noticed it carry on.
void DownloadState::Reset() {
  std::lock_guard lock(mutex_);
  readings_imported_ = 0;
  status_ = DownloadStatus::kRunning;
  stop_enabled_ = false;
  line_failure_.reset();
  cancel_.Reset();
}

// The status is set before the cancel is raised, so when the woken worker calls End the stop is
// already recorded and stays. A run that has already ended keeps its finished or failed status.
void DownloadState::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (status_ == DownloadStatus::kRunning) status_ = DownloadStatus::kStopped;
  }
  cancel_.Cancel();
}

void DownloadState::SetReadingsImported(int32_t count) {
  std::lock_guard lock(mutex_);
  readings_imported_ = count;
}

void DownloadState::SetStopEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  stop_enabled_ = enabled;
}

void DownloadState::End(DownloadStatus status) {
  std::lock_guard lock(mutex_);
  if (status_ == DownloadStatus::kRunning) status_ = status;
  stop_enabled_ = false;
}

void DownloadState::SetLineFailure(const DownloadLineFailure& failure) {
  std::lock_guard lock(mutex_);
  line_failure_ = failure;
}

std::optional<DownloadLineFailure> DownloadState::LineFailure() const {
  std::lock_guard lock(mutex_);
  return line_failure_;
}

std::string FailureMessage(std::string_view text, long error) {
  return std::string(text) + " " + std::to_string(error);
}

std::string LineFailureDetail(const DownloadLineFailure& failure) {
  return "The line from the instrument failed after " + std::to_string(failure.readings) +
         " readings. Keep the readings that arrived?";
}

// The prompter must reach the user: a DeferredPrompter answers No by itself, which would discard
// the readings. With error 5 the question's first line is "Comms Port Error 5".
bool KeepAfterLineFailure(const std::optional<DownloadLineFailure>& failure, Prompter& prompter) {
  if (!failure) return true;
  return prompter.AskYesNo(FailureMessage(kCommsPortError, failure->error), LineFailureDetail(*failure)) == Answer::Yes;
}

// ---------------------------------------------------------------- the worker

namespace {

class Worker {
 public:
  Worker(const DownloadJob& job, DownloadState& state, Prompter& prompter)
      : job_(job), state_(state), prompter_(prompter), type_(job.settings.type) {}

  void Run();

 private:
  // kGoOn hands over to the next step; the other three end the run, and Run turns them into the
  // final status.
  enum class Step { kGoOn, kFinish, kFailed, kStopped };

  Step Open();
  Step TrExchange();
  Step Loop();
  Step AfterByte(FeedResult fed);
  Step EndTest();
  Step TrEndTest();
  // Writes all of `bytes`, else fails with "Comms Port Error".
  Step WriteAll(std::string_view bytes);
  // Reads exactly n bytes, else fails with "Comms Port Error".
  Step ReadAll(uint8_t* bytes, size_t n);
  Step Fail(std::string_view text, long error);
  Step FromResult(SerialResult r);
  Step LineFailed();
  void Publish(bool always);
  bool Pause(int ms) const;

  const DownloadJob& job_;
  DownloadState& state_;
  Prompter& prompter_;
  const int32_t type_;
  SerialPort port_;
  // Null until Open has succeeded; Publish, AfterByte and LineFailed use it unchecked, so they may
  // run only from Loop onwards.
  std::unique_ptr<InstrumentDecoder> decoder_;
  int64_t tr_bytes_ = -1;  // TR Systems: the data's length, 2 x N
  // Starts at -1 so that a first count of 0 still differs from it and is published.
  int32_t published_ = -1;
};

// A failure that coincides with a stop becomes kStopped here, so callers can return Fail(...)
// without testing for a stop themselves.
Worker::Step Worker::Fail(std::string_view text, long error) {
  if (state_.Cancel().Cancelled()) return Step::kStopped;  // after "Stop" nothing more is said
  prompter_.Message(FailureMessage(text, error));
  return Step::kFailed;
}

Worker::Step Worker::FromResult(SerialResult r) {
  if (r == SerialResult::kCancelled) return Step::kStopped;
  return Fail(kCommsPortError, port_.LastError());
}

Worker::Step Worker::WriteAll(std::string_view bytes) {
  size_t written = 0;
  const SerialResult r = port_.Write(bytes.data(), bytes.size(), written);
  if (r != SerialResult::kOk) return FromResult(r);
  return written == bytes.size() ? Step::kGoOn : Fail(kCommsPortError, port_.LastError());
}

Worker::Step Worker::ReadAll(uint8_t* bytes, size_t n) {
  size_t got = 0;
  const SerialResult r = port_.Read(bytes, n, got);
  if (r != SerialResult::kOk) return FromResult(r);
  // A read can return kOk with fewer bytes when its time runs out, so the count decides as well as
  // the result.
  return got == n ? Step::kGoOn : Fail(kCommsPortError, port_.LastError());
}

Worker::Step Worker::Open() {
  const InstrumentRecord& s = job_.settings;
  // Ports are numbered from 1 but devices from 0, so this test also guards the index used below:
  // port 3 takes devices[2].
  if (s.com_port < 1 || s.com_port > kComPortCount) return Fail(kInvalidCommsPort, 0);
  port_.WatchCancel(&state_.Cancel());
  SerialTimeouts timeouts = job_.timeouts.line;
  if (type_ == kTrSystems || type_ == kGrad601) timeouts.total_ms = job_.timeouts.exchange_total_ms;
  port_.SetTimeouts(timeouts);
  const SerialLineSettings line{EffectiveBaud(s), s.data_bits, s.parity, s.stop_bits, type_ == kFm256};
  if (!port_.Open(job_.devices[static_cast<size_t>(s.com_port - 1)]) || !port_.Configure(line))
    return Fail(kCommsPortError, port_.LastError());
  return Step::kGoOn;
}

// The TR Systems meter's opening: a carriage return is answered "? ", "y" "# ", "u" "DF" and the
// count of 16-bit words to follow (or "ND": nothing stored).
Worker::Step Worker::TrExchange() {
  // Bytes left over from before would be taken for the meter's replies, and each reply below is
  // matched by position.
  if (!port_.Purge()) return Fail(kCommsPortError, port_.LastError());
  uint8_t a[4] = {};
  Step step = WriteAll("\r");
  if (step == Step::kGoOn) step = ReadAll(a, 2);
  if (step != Step::kGoOn) return step;
  // One extra byte came ahead of the prompt. The '?' moves to the front and one more byte is read,
  // so "X? " ends up as "? " and passes the test below.
  if (a[1] == '?') {
    a[0] = '?';
    if ((step = ReadAll(a + 1, 1)) != Step::kGoOn) return step;
  }
  if (a[0] != '?' || a[1] != ' ') return Fail(kCommsPortError, port_.LastError());
  if ((step = WriteAll("y\r")) != Step::kGoOn || (step = ReadAll(a, 2)) != Step::kGoOn) return step;
  if (a[0] != '#' || a[1] != ' ') return Fail(kCommsPortError, port_.LastError());
  if ((step = WriteAll("u\r")) != Step::kGoOn || (step = ReadAll(a, 2)) != Step::kGoOn) return step;
  if (a[0] == 'N' && a[1] == 'D') return Fail(kNoDataToDownload, port_.LastError());
  if (a[0] != 'D' || a[1] != 'F') return Fail(kCommsPortError, port_.LastError());
  if ((step = ReadAll(a, 4)) != Step::kGoOn) return step;
  // The count arrives low byte first: 2C 01 00 00 gives 300 words, hence 600 bytes to expect. The
  // top byte is widened to unsigned before its shift so that it cannot run into an int's sign bit.
  const uint32_t words = a[0] | a[1] << 8 | a[2] << 16 | static_cast<uint32_t>(a[3]) << 24;
  if (words == 0) return Fail(kCommsPortError, port_.LastError());
  tr_bytes_ = 2 * int64_t{words};
  return Step::kGoOn;
}

void Worker::Publish(bool always) {
  const int32_t count = decoder_->ProgressCount();
  // Only multiples of ten reach the display while bytes are coming in, which spares the lock. A
  // download that finishes at 237 shows 230 until Run publishes the exact count.
  if (count == published_ || (!always && count % 10 != 0)) return;
  published_ = count;
  state_.SetReadingsImported(count);
}

// The line went away after readings came. What was stored ends the download as finished, with
// the failure recorded for the caller to ask about; readings only counted (before the first one
// asked for) leave nothing to keep, so that is a plain failure.
Worker::Step Worker::LineFailed() {
  if (decoder_->ReadingsStored() == 0) return Fail(kCommsPortError, port_.LastError());
  state_.SetLineFailure({static_cast<long>(port_.LastError()), decoder_->ProgressCount()});
  return Step::kFinish;
}

// Waits `ms` unless "Stop" comes first (false then).
bool Worker::Pause(int ms) const {
  pollfd fd{state_.Cancel().Fd(), POLLIN, 0};
  ::poll(&fd, 1, ms);
  // The answer comes from the cancel request, not from poll's result, so a wait that ends early
  // for another reason merely shortens the pause.
  return !state_.Cancel().Cancelled();
}

Worker::Step Worker::TrEndTest() {
  // The end is known by counting bytes, so this runs after every byte, even one that completed
  // nothing.
  if (tr_bytes_ < 0 || decoder_->BytesFed() < tr_bytes_) return Step::kGoOn;
  if (!decoder_->BetweenGrids()) return Fail(kDataSizeError, port_.LastError());
  const DownloadRange& r = job_.range;
  // The data is used up here, so grids still owed cannot arrive any more. Asking for grids 2 to 4
  // of a meter that holds three fails.
  if (r.first_grid != -1 && decoder_->GridsCompleted() < r.last_grid) return Fail(kNotAllGrids, port_.LastError());
  if (decoder_->ReadingsStored() == 0) return Fail(kNoDataToRead, port_.LastError());
  return Step::kFinish;
}

Worker::Step Worker::EndTest() {
  const DownloadRange& r = job_.range;
  // A limit in grids takes precedence over one in readings. Both count from the instrument's
  // first, so four readings starting at 5 end once 8 have been seen. With neither limit, the run
  // goes on until the decoder, a stop or an error ends it.
  if (r.last_grid != -1) return decoder_->GridsCompleted() >= r.last_grid ? Step::kFinish : Step::kGoOn;
  if (r.last_reading != -1) return decoder_->ReadingsSeen() >= r.last_reading ? Step::kFinish : Step::kGoOn;
  return Step::kGoOn;
}

Worker::Step Worker::AfterByte(FeedResult fed) {
  Publish(false);
  // Failure is tested before the reply, so a Grad601 is not asked for another word after one that
  // could not be decoded. The reply does go out for the end word, because kEnded is tested after
  // it.
  if (fed == FeedResult::kFailed) return Fail(decoder_->Failure(), port_.LastError());
  if (type_ == kGrad601 && fed != FeedResult::kMore) {
    // Each word is answered with "S", asking for the next.
    const Step step = WriteAll("S");
    if (step != Step::kGoOn) return step;
  }
  if (fed == FeedResult::kEnded) return Step::kFinish;
  if (type_ == kTrSystems) {
    const Step step = TrEndTest();
    if (step != Step::kGoOn) return step;
  }
  return fed == FeedResult::kCompleted ? EndTest() : Step::kGoOn;
}

Worker::Step Worker::Loop() {
  // Counts failures in a row; any read that succeeds, even one that times out empty, sets it back
  // to 0. With the default 50 retries and 100 ms pauses, the 51st failure gives up after about
  // five seconds.
  int failed_reads = 0;
  for (;;) {
    if (state_.Cancel().Cancelled()) return Step::kStopped;
    uint8_t byte = 0;
    size_t got = 0;
    const SerialResult r = port_.Read(&byte, 1, got);
    if (r == SerialResult::kCancelled) return Step::kStopped;
    if (r == SerialResult::kError) {
      // Once readings have come, retrying could lose bytes in the middle of the data, so the first
      // error ends the loop.
      if (decoder_->ReadingsSeen() > 0) return LineFailed();
      // Before any reading a failing line is tried again, for a while.
      if (++failed_reads > job_.timeouts.failed_read_retries) return Fail(kCommsPortError, port_.LastError());
      if (!Pause(job_.timeouts.failed_read_pause_ms)) return Step::kStopped;
      continue;
    }
    failed_reads = 0;
    if (got == 0) continue;  // a time-out: nothing arrived, so nothing is fed; wait again
    const Step step = AfterByte(decoder_->Feed(byte));
    if (step != Step::kGoOn) return step;
  }
}

void Worker::Run() {
  state_.SetReadingsImported(0);
  state_.SetStopEnabled(true);
  // Each later step runs only while this is still kGoOn, so the first failure skips straight to
  // the closing part.
  Step step = job_.data ? Open() : Fail(kCommsPortError, 0);
  if (step == Step::kGoOn) {
    decoder_ = MakeInstrumentDecoder(job_.settings, job_.range, *job_.data);
    if (!decoder_) step = Fail(kCommsPortError, 0);
  }
  if (step == Step::kGoOn && type_ == kTrSystems) step = TrExchange();
  // This instrument sends a word only when asked. The first "S" starts the dump and AfterByte
  // sends the later ones; input is purged first so that the words start aligned.
  if (step == Step::kGoOn && type_ == kGrad601) {
    if (!port_.Purge()) step = Fail(kCommsPortError, port_.LastError());
    if (step == Step::kGoOn) step = WriteAll("S");
  }
  if (step == Step::kGoOn) step = Loop();
  if (step == Step::kFinish) {
    Publish(true);
    port_.Purge();
  }
  // Closed before End, so whoever sees a final status can open the same port again.
  port_.Close();
  state_.End(step == Step::kFinish    ? DownloadStatus::kFinished
             : step == Step::kStopped ? DownloadStatus::kStopped
                                      : DownloadStatus::kFailed);
}

}  // namespace

void Download(const DownloadJob& job, DownloadState& state, Prompter& prompter) {
  Worker(job, state, prompter).Run();
}

// ---------------------------------------------------------------- on a thread

DownloadWorker::DownloadWorker(DownloadJob job, DownloadState& state, Prompter& prompter)
    : job_(std::move(job)), state_(state), prompter_(prompter) {}

// A std::thread destroyed while joinable terminates the program. The stop comes first because a
// plain join could wait for as long as the instrument stays silent.
DownloadWorker::~DownloadWorker() {
  if (thread_.joinable()) {
    state_.Stop();
    thread_.join();
  }
}

// Waits for an earlier run to end by itself, without stopping it. Resetting before that join would
// let the old worker write into the new run's state.
void DownloadWorker::Start() {
  Join();
  state_.Reset();
  thread_ = std::thread([this] { Download(job_, state_, prompter_); });
}

void DownloadWorker::Join() {
  if (thread_.joinable()) thread_.join();
}

// ---------------------------------------------------------------- deferred messages

void DeferredPrompter::Message(std::string_view text) {
  Message(text, {});
}

void DeferredPrompter::Message(std::string_view text, std::string_view detail) {
  std::lock_guard lock(mutex_);
  messages_.emplace_back(std::string(text), std::string(detail));
}

void DeferredPrompter::ShowTo(Prompter& prompter) {
  std::vector<std::pair<std::string, std::string>> messages;
  {
    // The list is taken out under the lock and shown without it, so a dialog left open does not
    // block a worker adding messages. Those added meanwhile wait for the next call.
    std::lock_guard lock(mutex_);
    messages.swap(messages_);
  }
  for (const auto& [text, detail] : messages) {
    // An empty detail marks a message that came in through the one-text overload, and it is
    // replayed the same way.
    if (detail.empty())
      prompter.Message(text);
    else
      prompter.Message(text, detail);
  }
}

std::vector<std::string> DeferredPrompter::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const auto& m : messages_) texts.push_back(m.first);
  return texts;
}

}  // namespace tervalon
