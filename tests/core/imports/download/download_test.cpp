// The download worker on a thread of its own against fake instruments on pseudo-terminals.
#include "core/imports/download/download.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "core/imports/download/instrument_decoder.h"
#include "download_test_support.h"
#include "fake_instrument_lib.h"

namespace tervalon {
namespace {

using namespace std::chrono_literals;

using test::ExpectReadings;
using test::Instrument;

// True for the four types whose grid sizes come from the instrument and not from the user's
// settings.
bool FixesItsGrids(int type) {
  return type == kTrSystems || type == kArcGeo || type == kGrad601 || type == kEpeRes;
}

// The range a download of a whole fake dump of `grids` grids of 3 x 2 metres asks for.
DownloadRange RangeFor(const InstrumentRecord& s, int grids) {
  // This test has to come first: both types also satisfy FixesItsGrids and would otherwise be
  // asked for All.
  if (s.type == kArcGeo || s.type == kTrSystems) return ComputeDownloadRange(s, DownloadMode::Grids, grids, 1);
  if (FixesItsGrids(s.type)) return ComputeDownloadRange(s, DownloadMode::All, 0, 0);
  return ComputeDownloadRange(s, DownloadMode::Grids, grids, 1);
}

// One download against one fake instrument. The job keeps a pointer to `data`, so an object of
// this class must stay where it was built.
class PtyDownload {
 public:
  PtyDownload(const fake::FakeDumpOptions& o, const InstrumentRecord& settings, const DownloadRange& range) : fake_(o) {
    // The terminal has to be open before its path can be put in the job. The result is kept and
    // checked in Run.
    opened_ = fake_.Open();
    job_.settings = settings;
    job_.range = range;
    // The first device stands for COM1, the port set by Instrument().
    job_.devices[0] = fake_.SlavePath();
    // Short waits, so that a silent instrument is given up on quickly and the tests do not drag.
    job_.timeouts.exchange_total_ms = 200;
    job_.timeouts.failed_read_pause_ms = 10;
    job_.timeouts.failed_read_retries = 5;
    // The import must be laid out for this range before the worker starts to fill it.
    prepared_ = PrepareDownloadImport(data, settings, range);
    job_.data = &data;
  }

  // Runs the download to its end (at most 3 s), the instrument playing unless `silent`.
  DownloadStatus Run(bool silent = false) {
    // Checked here for the constructor, which has no result to return.
    EXPECT_TRUE(opened_ && prepared_);
    if (!silent) fake_.Start();
    DownloadWorker worker(job_, state, messages);
    worker.Start();
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (state.Read().status == DownloadStatus::kRunning && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(5ms);
    // After Join the worker no longer touches the data or the messages, so the test may read them
    // without a lock. The status is read again afterwards, as it may have changed since the loop
    // ended.
    worker.Join();
    return state.Read().status;
  }

  DownloadJob& Job() { return job_; }
  fake::FakeInstrument& Fake() { return fake_; }

  ImportData data;
  DownloadState state;
  // Collects what the worker has to say, for the test to look at afterwards.
  DeferredPrompter messages;

 private:
  fake::FakeInstrument fake_;
  DownloadJob job_;
  bool opened_ = false;
  bool prepared_ = false;
};

// Grids of 3 x 2 metres, to agree with the settings most tests here give the instrument.
fake::FakeDumpOptions Dump(int type, int grids = 2) {
  fake::FakeDumpOptions o;
  o.type = type;
  o.grids = grids;
  o.grid_width = 3;
  o.grid_height = 2;
  return o;
}

TEST(DownloadTest, EveryInstrumentOverAPseudoTerminal) {
  for (int type = 0; type < 8; ++type) {
    SCOPED_TRACE(type);
    const InstrumentRecord s = Instrument(type, 3, 2, 1, 1);
    PtyDownload d(Dump(type), s, RangeFor(s, 2));
    EXPECT_EQ(d.Run(), DownloadStatus::kFinished);
    // The message is streamed only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(d.messages.Texts().empty()) << d.messages.Texts().front();
    EXPECT_FALSE(d.state.LineFailure());
    ExpectReadings(d.data, fake::ExpectedReadings(Dump(type)));
    EXPECT_EQ(d.state.Read().readings_imported, d.data.ReadingCount());
    EXPECT_FALSE(d.state.Read().stop_enabled);
  }
}

// Uses the worker directly instead of Run, because the stop must come while the download is still
// going on.
TEST(DownloadTest, StopCancelsTheBlockedReadAndKeepsNothingMore) {
  const InstrumentRecord s = Instrument(kRm15, 3, 2, 1, 1);
  PtyDownload d(Dump(kRm15, 0), s, RangeFor(s, 2));  // the instrument never sends
  DownloadWorker worker(d.Job(), d.state, d.messages);
  worker.Start();
  // Time for the worker to open the port and block in its first read.
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(d.state.Read().stop_enabled);
  const auto asked = std::chrono::steady_clock::now();
  d.state.Stop();
  worker.Join();
  // Shows that the stop wakes the blocked read. The limit leaves room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 500ms);
  EXPECT_EQ(d.state.Read().status, DownloadStatus::kStopped);
  EXPECT_EQ(d.data.ReadingCount(), 0);
  EXPECT_TRUE(d.messages.Texts().empty());
}

TEST(DownloadTest, UnpluggedAfterReadingsFinishesWithThemAndRecordsTheLineFailure) {
  const InstrumentRecord s = Instrument(kRm15, 3, 2, 1, 1);
  fake::FakeDumpOptions o = Dump(kRm15);
  // Half of the bytes, so the line fails with some of the twelve readings delivered and others
  // still to come.
  o.unplug_after = static_cast<long long>(fake::BuildDump(o).size() / 2);
  PtyDownload d(o, s, RangeFor(s, 2));
  EXPECT_EQ(d.Run(), DownloadStatus::kFinished);
  EXPECT_TRUE(d.messages.Texts().empty());  // the caller asks what to do; the worker says nothing
  const std::vector<DataPoint> all = fake::ExpectedReadings(o);
  // Together with the next check this makes the comparison below meaningful and keeps its end
  // iterator inside `all`.
  ASSERT_GT(d.data.ReadingCount(), 0);
  ASSERT_LT(d.data.ReadingCount(), static_cast<int32_t>(all.size()));
  ExpectReadings(d.data, std::vector<DataPoint>(all.begin(), all.begin() + d.data.ReadingCount()));
  const DownloadLineFailure want{EIO, d.data.ReadingCount()};  // EIO: the line went away
  EXPECT_EQ(d.state.LineFailure(), want);
  EXPECT_EQ(d.state.Read().readings_imported, d.data.ReadingCount());
  d.state.Reset();  // the next download starts without it
  EXPECT_FALSE(d.state.LineFailure());
}

TEST(DownloadTest, UnpluggedBeforeTheFirstReadingAskedForFailsAsBefore) {
  // Grids 2 and 3 asked for; the line fails inside grid 1, whose readings are only counted.
  const InstrumentRecord s = Instrument(kRm15, 3, 2, 1, 1);
  fake::FakeDumpOptions o = Dump(kRm15, 3);
  // A sixth of three grids is about half of the first.
  o.unplug_after = static_cast<long long>(fake::BuildDump(o).size() / 6);
  PtyDownload d(o, s, ComputeDownloadRange(s, DownloadMode::Grids, 2, 2));
  EXPECT_EQ(d.Run(), DownloadStatus::kFailed);
  // With nothing stored there is nothing to offer the user, so the failure is reported as a
  // message and not recorded in the state.
  EXPECT_EQ(d.messages.Texts(), std::vector<std::string>{FailureMessage(kCommsPortError, EIO)});
  EXPECT_EQ(d.data.ReadingCount(), 0);
  EXPECT_FALSE(d.state.LineFailure());
}

// Without a failure the readings are kept and no question is put.
TEST(DownloadTest, ALineFailureIsKeptOnlyWhenTheUserSaysYes) {
  struct Case {
    std::optional<DownloadLineFailure> failure;
    std::optional<Answer> answer;  // none: no question
    bool kept;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, true},
      {DownloadLineFailure{EIO, 12}, Answer::Yes, true},
      {DownloadLineFailure{EIO, 12}, Answer::No, false},
  };
  for (const Case& c : cases) {
    RecordingPrompter prompter;
    // An answer is scripted just for the cases in which a question is due.
    if (c.answer) prompter.Script(*c.answer);
    EXPECT_EQ(KeepAfterLineFailure(c.failure, prompter), c.kept);
    if (!c.answer) {
      EXPECT_TRUE(prompter.Entries().empty());
      continue;
    }
    ASSERT_EQ(prompter.Entries().size(), 1u);
    EXPECT_EQ(prompter.Entries()[0].kind, RecordingPrompter::Entry::Kind::YesNo);
    EXPECT_EQ(prompter.Last(), "Comms Port Error 5");
    EXPECT_EQ(prompter.LastDetail(),
              "The line from the instrument failed after 12 readings. Keep the readings that arrived?");
  }
}

TEST(DownloadTest, AReadThatTimesOutIsRepeated) {
  fake::FakeDumpOptions o = Dump(kGrad601, 1);
  // At least two reads of 200 ms run out before the first byte comes, and neither may end the
  // download or leave a message.
  o.first_reply_delay_ms = 500;  // beyond the 200 ms read time-out of these tests
  PtyDownload d(o, Instrument(kGrad601), RangeFor(Instrument(kGrad601), 1));
  EXPECT_EQ(d.Run(), DownloadStatus::kFinished);
  EXPECT_TRUE(d.messages.Texts().empty());
  ExpectReadings(d.data, fake::ExpectedReadings(o));
}

// The number that ends each message is the system's error code: 5 (EIO) when the line went away, 0
// when the download failed for a reason of its own.
TEST(DownloadTest, FailuresEndTheDownloadWithTheirMessage) {
  struct Case {
    const char* what;
    fake::FakeDumpOptions dump;
    InstrumentRecord settings;
    DownloadRange range;
    bool silent;
    std::string message;
  };
  fake::FakeDumpOptions unplugged = Dump(kFab1);
  // The line goes away before the first byte, so no reading can have been stored.
  unplugged.unplug_after = 0;
  fake::FakeDumpOptions no_data = Dump(kTrSystems);
  no_data.tr_no_data = true;
  fake::FakeDumpOptions zero_count = Dump(kTrSystems);
  zero_count.tr_zero_count = true;
  fake::FakeDumpOptions garbled = Dump(kGrad601);
  garbled.garble = true;
  // The seed decides which word is spoiled and so which message is expected; another seed may need
  // another text in the table.
  garbled.seed = 3;
  InstrumentRecord port9 = Instrument(kRm15, 3, 2, 1, 1);
  // The job names a device for the first port alone, so port 9 has none.
  port9.com_port = 9;
  const InstrumentRecord tr = Instrument(kTrSystems);
  const Case cases[] = {
      {"COM9", Dump(kRm15), port9, RangeFor(port9, 1), false, "Invalid Comms Port 0"},
      {"unplugged before any reading", unplugged, Instrument(kFab1, 3, 2, 1, 1),
       RangeFor(Instrument(kFab1, 3, 2, 1, 1), 2), false, "Comms Port Error 5"},
      {"TR Systems has nothing", no_data, tr, RangeFor(tr, 1), false, "No data to download 0"},
      {"TR Systems counts no data", zero_count, tr, RangeFor(tr, 1), false, "Comms Port Error 0"},
      {"TR Systems has fewer grids", Dump(kTrSystems), tr, ComputeDownloadRange(tr, DownloadMode::Grids, 3, 1), false,
       "Could not read all grids asked for 0"},
      {"TR Systems does not answer", Dump(kTrSystems), tr, RangeFor(tr, 1), true, "Comms Port Error 0"},
      {"a garbled Grad601 dump", garbled, Instrument(kGrad601), RangeFor(Instrument(kGrad601), 1), false,
       "INVALID SAMPLES/METRE 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyDownload d(c.dump, c.settings, c.range);
    EXPECT_EQ(d.Run(c.silent), DownloadStatus::kFailed);
    // One message per failure, not one for each retry or layer it passes through.
    ASSERT_EQ(d.messages.Texts().size(), 1u);
    EXPECT_EQ(d.messages.Texts()[0], c.message);
  }
}

TEST(DownloadTest, APortHeldElsewhereIsRefused) {
  const InstrumentRecord s = Instrument(kRm15, 3, 2, 1, 1);
  PtyDownload d(Dump(kRm15), s, RangeFor(s, 1));
  // Holds the port until the end of the test, so both the worker and `second` find it taken.
  SerialPort holder;
  ASSERT_TRUE(holder.Open(d.Job().devices[0]));
  EXPECT_EQ(d.Run(true), DownloadStatus::kFailed);
  ASSERT_EQ(d.messages.Texts().size(), 1u);
  // The number after the text depends on the system's error, so only the beginning is compared.
  EXPECT_TRUE(d.messages.Texts()[0].starts_with("Comms Port Error ")) << d.messages.Texts()[0];
  SerialPort second;
  EXPECT_FALSE(second.Open(d.Job().devices[0]));
  // InUse tells a port held elsewhere from one that cannot be opened for another reason.
  EXPECT_TRUE(second.InUse());
}

TEST(SerialPortTest, ReadTimesOutAndIsCancelled) {
  fake::FakeInstrument fake(Dump(kRm15, 0));
  ASSERT_TRUE(fake.Open());
  SerialPort port;
  ASSERT_TRUE(port.Open(fake.SlavePath()));
  ASSERT_TRUE(port.Configure({9600, 8, 0, 2, false}));
  // A speed that is not a standard one must be refused.
  EXPECT_FALSE(port.Configure({12345, 8, 0, 0, false}));
  SerialCancel cancel;
  port.WatchCancel(&cancel);
  port.SetTimeouts({50, 100, 200, 200});
  uint8_t b[2];
  // Starts at a number Read cannot give for two bytes, to show that a time-out really sets it to
  // 0.
  size_t got = 9;
  const auto start = std::chrono::steady_clock::now();
  // A time-out is not an error: the result is kOk with no bytes.
  EXPECT_EQ(port.Read(b, 2, got), SerialResult::kOk);
  EXPECT_EQ(got, 0u);
  // A little under the 100 ms asked for, to allow for the grain of the clocks.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
  // With -1 in place of the 100 ms limit the read goes on waiting, so it is the canceller that
  // ends it.
  port.SetTimeouts({50, -1, 200, 200});
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(50ms);
    cancel.Cancel();
  });
  EXPECT_EQ(port.Read(b, 1, got), SerialResult::kCancelled);
  canceller.join();
  // Clears the cancel before the port is used again. The write then shows that a cancelled read
  // leaves the port working.
  cancel.Reset();
  size_t written = 0;
  EXPECT_EQ(port.Write("S", 1, written), SerialResult::kOk);
  EXPECT_EQ(written, 1u);
}

TEST(DeferredPrompterTest, ReplaysInOrderOnce) {
  DeferredPrompter deferred;
  deferred.Message("one");
  deferred.Message("two", "why");
  RecordingPrompter shown;
  deferred.ShowTo(shown);
  // The second call must show nothing more, since the messages are gone once shown.
  deferred.ShowTo(shown);
  // The outer parentheses are needed because the macro would otherwise split its arguments at the
  // comma inside the braces.
  ASSERT_EQ(shown.Texts(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(shown.LastDetail(), "why");
}

}  // namespace
}  // namespace tervalon
