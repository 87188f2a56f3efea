// Each instrument's decoder fed byte streams built from its data layout.
#include "core/imports/download/instrument_decoder.h"

#include <gtest/gtest.h>

#include <random>

#include "download_test_support.h"
#include "fake_instrument_lib.h"

namespace tervalon {
namespace {

using test::ExpectReadings;
using test::Instrument;

// The range left at its defaults, passed where a test wants nothing in the stream left out.
const DownloadRange kAll{};

// What one run of a decoder leaves behind. It is handed out by unique_ptr because the decoder goes
// on writing to `data`, so that member must not change its address.
struct Decoded {
  ImportData data;
  // Stays kMore when the stream is empty, since Feed is then not called.
  FeedResult last = FeedResult::kMore;
  std::string failure;
  int32_t grids = 0;
  int32_t progress = 0;
  // Declared after `data` so that it is destroyed first and does not outlive the import it writes
  // to.
  std::unique_ptr<InstrumentDecoder> decoder;
};

// Feeds until the decoder fails or says the dump ended.
std::unique_ptr<Decoded> Decode(const InstrumentRecord& s, const DownloadRange& range, std::string_view bytes) {
  auto d = std::make_unique<Decoded>();
  d->data.AllocateReadings(-1);
  // A range without a fixed grid size may hold a negative count, which becomes a capacity of zero.
  d->data.SetPendingCapacity(std::max(0, range.readings_per_grid));
  d->decoder = MakeInstrumentDecoder(s, range, d->data);
  // Bytes go in one at a time, as a serial line might deliver them. The cast makes bytes from 0x80
  // up arrive as 128 to 255 even where char is signed.
  for (char c : bytes) {
    d->last = d->decoder->Feed(static_cast<uint8_t>(c));
    // Bytes after a failure or the end of the dump are not fed, so the counts below describe the
    // moment decoding stopped.
    if (d->last == FeedResult::kFailed || d->last == FeedResult::kEnded) break;
  }
  d->failure = d->decoder->Failure();
  d->grids = d->decoder->GridsCompleted();
  d->progress = d->decoder->ProgressCount();
  return d;
}

// The iterator constructor keeps zero bytes, which binary dumps contain.
std::string Bytes(const std::vector<uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

// ---------------------------------------------------------------- text instruments

TEST(TextDecoderTest, ValueAndCodeLines) {
  // A reading takes two lines, the value and then a code. For the RM15 the digits of the code are
  // added and each step divides by ten: 1234 gives 617000 for a sum of 0, 61700 for 1 and 6170 for
  // 2. At 3 and 4, 1235 gives 617.5 and -1235 gives -61.75, expected as 617 and -62, so truncation
  // towards zero would not pass. The fluxgates multiply by 5, 50 or 500 for codes 0, 1 and 2.
  struct Case {
    const char* what;
    int type;
    std::string bytes;
    DataPoint want;
  };
  // An invalid reading is still stored, with value 0, so that the readings after it keep their
  // places in the grid.
  const DataPoint kInvalid{0, kCellInvalid, 0};
  const Case cases[] = {
      {"RM15 range 2", kRm15, "1234\r\n02\r\n", {6170, 0, 0}},
      {"RM15 range 0", kRm15, "1234\r\n00\r\n", {617000, 0, 0}},
      {"RM15 range 1", kRm15, "1234\r\n10\r\n", {61700, 0, 0}},
      {"RM15 range 3", kRm15, "1235\r\n21\r\n", {617, 0, 0}},
      {"RM15 range 4, negative", kRm15, "-1235\r\n22\r\n", {-62, 0, 0}},
      {"RM15 4095", kRm15, "4095\r\n00\r\n", kInvalid},
      {"RM15 4096", kRm15, "4096\r\n17\r\n", kInvalid},
      {"RM15 code sum above 4", kRm15, "1234\r\n33\r\n", kInvalid},
      {"RM15 code of one digit", kRm15, "1234\r\n3\r\n", kInvalid},
      {"FAB1 value in hundredths", kFab1, "  -12.50 nT\r\nx\r\n", {-1250, 0, 0}},
      {"FAB1 2047.50", kFab1, "2047.50\r\n0\r\n", kInvalid},
      {"FM36 code 1", kFm36, "523\r\n1\r\n", {26150, 0, 0}},
      {"FM36 code 0", kFm36, "523\r\n0\r\n", {2615, 0, 0}},
      {"FM256 code 2", kFm256, "-7\r\n2\r\n", {-3500, 0, 0}},
      {"FM36 code above 2", kFm36, "523\r\n3\r\n", kInvalid},
      {"FM36 4096", kFm36, "4096\r\n1\r\n", kInvalid},
      {"empty lines are passed over", kRm15, "\n\n1234\n\n02\n", {6170, 0, 0}},
      {"letters, blanks and commas dropped", kRm15, "R: 1,234 ohm\r\nrange 02\r\n", {6170, 0, 0}},
      {"a value beyond 32 bits", kRm15, "99999999999\r\n00\r\n", kInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Readings 1 to 10 are asked for by number and no grids, so these cases need no grid settings.
    const auto d = Decode(Instrument(c.type), DownloadRange{-1, -1, 1, 10, 0, true}, c.bytes);
    // Stops the test here when nothing was stored, because the next lines dereference the first
    // reading.
    ASSERT_EQ(d->data.ReadingCount(), 1);
    EXPECT_EQ(d->data.Reading(0)->state, c.want.state);
    EXPECT_EQ(d->data.Reading(0)->value, c.want.value);
  }
}

// The rest of an overlong line has to be thrown away up to its line end. Were it read as a new
// line, it would be taken for the code, and each later value would be paired with the wrong line.
TEST(TextDecoderTest, LongLinesAreCutAndStayPaired) {
  const std::string value = "5" + std::string(200, '0') + "\r\n";  // cut to its first 149 characters
  const auto d = Decode(Instrument(kFab1), DownloadRange{-1, -1, 1, 10, 0, true}, value + "0\r\n12\r\n0\r\n");
  ASSERT_EQ(d->data.ReadingCount(), 2);
  EXPECT_EQ(d->data.Reading(0)->state, kCellInvalid);  // far beyond any reading
  // The digits are used as they stand: "12" gives 12, just as "-12.50" gives -1250 once its point
  // is dropped.
  EXPECT_EQ(d->data.Reading(1)->value, 12);
}

std::string Repeat(const std::string& reading, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += reading;
  return s;
}

// Two grids are asked for, starting at the third. The dump holds 4 x 400 = 1600 readings; the
// first 800 are counted but not stored, so the third grid starts at index 0 and the fourth at 400.
TEST(TextDecoderTest, GridsThreeToFourKeepTheirReadingsFromIndexZero) {
  const InstrumentRecord s = Instrument(kRm15, 20, 20, 1, 1);
  const DownloadRange range = ComputeDownloadRange(s, DownloadMode::Grids, 2, 3);
  ASSERT_EQ(range.readings_per_grid, 400);
  const auto d = Decode(s, range, Repeat("7\r\n00\r\n", 1600));
  EXPECT_EQ(d->data.ReadingCount(), 800);
  // Counts the skipped readings too, unlike ReadingCount.
  EXPECT_EQ(d->decoder->ReadingsSeen(), 1600);
  EXPECT_EQ(d->grids, 4);
  ASSERT_EQ(d->data.HeaderCount(), 2);
  EXPECT_EQ(d->data.Header(0)->start_pos, 0);
  EXPECT_EQ(d->data.Header(1)->start_pos, 400);
  EXPECT_EQ(d->data.Header(1)->width, 20);
  EXPECT_EQ(d->data.Header(1)->sensor_spacing, 100);
}

// The sensor count in the header comes from the multiplexer mode, since the text stream itself
// carries only values and codes.
TEST(TextDecoderTest, ParallelModeHeadersCountTheSensors) {
  InstrumentRecord s = Instrument(kRm15, 2, 3, 1, 1);
  s.multiplexer_mode = 2;  // Parallel 3
  const auto d = Decode(s, ComputeDownloadRange(s, DownloadMode::Grids, 1, 1), Repeat("7\r\n00\r\n", 6));
  ASSERT_EQ(d->data.HeaderCount(), 1);
  EXPECT_EQ(d->data.Header(0)->sensors, 3);
}

// With zero point drift on, each grid ends with one extra reading, so 2 x 2 readings become 5.
// That reading is 100, and the correction grows from nothing on the first line to the full 100 on
// the last: 500, 500, then 400, 400.
TEST(TextDecoderTest, ZeroPointDriftIsSpreadOverTheLinesAndNotStored) {
  const InstrumentRecord s = Instrument(kFm36, 2, 2, 1, 1, 1);
  const DownloadRange range = ComputeDownloadRange(s, DownloadMode::Grids, 2, 1);
  ASSERT_EQ(range.readings_per_grid, 5);
  // Two grids of four readings of 500 and a drift reading of 100 after each.
  const std::string grid = Repeat("10\r\n1\r\n", 4) + "2\r\n1\r\n";
  const auto d = Decode(s, range, grid + grid);
  EXPECT_EQ(d->grids, 2);
  ExpectReadings(
      d->data,
      {{500, 0, 0}, {500, 0, 0}, {400, 0, 0}, {400, 0, 0}, {500, 0, 0}, {500, 0, 0}, {400, 0, 0}, {400, 0, 0}});
  ASSERT_EQ(d->data.HeaderCount(), 2);
  EXPECT_EQ(d->data.Header(1)->start_pos, 4);  // the index of the grid's first stored reading
  // The two drift readings are left out of this count as well: ten came, eight are seen.
  EXPECT_EQ(d->decoder->ReadingsSeen(), 8);
}

// A single line has no last line to spread the drift towards. Dividing by the number of lines less
// one would divide by zero here, so the readings must stay at 500.
TEST(TextDecoderTest, DriftOfOneLineChangesNothing) {
  const InstrumentRecord s = Instrument(kFm256, 2, 1, 1, 1, 1);
  const auto d = Decode(s, ComputeDownloadRange(s, DownloadMode::Grids, 1, 1), Repeat("10\r\n1\r\n", 2) + "2\r\n1\r\n");
  ExpectReadings(d->data, {{500, 0, 0}, {500, 0, 0}});
}

// Each grid holds 1 x 2 readings and only the second is asked for. Values 3 and 4 with code 1 give
// 150 and 200, stored from index 0.
TEST(TextDecoderTest, FluxgateGridsBeforeTheFirstAreNotStored) {
  const InstrumentRecord s = Instrument(kFm36, 1, 2, 1, 1);
  const auto d =
      Decode(s, ComputeDownloadRange(s, DownloadMode::Grids, 1, 2), "1\r\n1\r\n2\r\n1\r\n3\r\n1\r\n4\r\n1\r\n");
  ExpectReadings(d->data, {{150, 0, 0}, {200, 0, 0}});
  ASSERT_EQ(d->data.HeaderCount(), 1);
  EXPECT_EQ(d->data.Header(0)->start_pos, 0);
}

// Two readings are asked for from the second on, so values 2 and 3 are kept as 100 and 150. No
// grid is involved, hence no header.
TEST(TextDecoderTest, FluxgateReadingsModeKeepsTheRangeAsked) {
  const InstrumentRecord s = Instrument(kFm36);
  const auto d = Decode(s, ComputeDownloadRange(s, DownloadMode::Readings, 2, 2), "1\r\n1\r\n2\r\n1\r\n3\r\n1\r\n");
  ExpectReadings(d->data, {{100, 0, 0}, {150, 0, 0}});
  EXPECT_EQ(d->data.HeaderCount(), 0);
}

// ---------------------------------------------------------------- TR Systems

std::string TrRecord(int16_t w, int16_t h, int16_t interval, const std::vector<uint32_t>& values,
                     std::string magic = "RESI") {
  // The record header is 128 bytes: 4 of magic, 6 of zeros, three 16-bit numbers and 112 more
  // zeros.
  std::string s = magic + std::string(6, '\0');
  // Low byte first, as with the 32-bit readings below.
  for (int16_t v : {w, h, interval}) s += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  s += std::string(112, '\0');
  for (uint32_t v : values)
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
  return s;
}

// Readings are divided by ten and rounded: 12345 gives 1235. Two bit patterns are not numbers:
// 0x80000001 marks an empty cell and 0x80000000 an invalid one. An interval of 5 gives 10 / 5 = 2
// readings per unit.
TEST(TrDecoderTest, ReadingsAndTheirSpecialValues) {
  const auto d = Decode(Instrument(kTrSystems), kAll, TrRecord(3, 1, 5, {12345, 0x80000001u, 0x80000000u}));
  ExpectReadings(d->data, {{1235, 0, 0}, {0, kCellEmpty, 0}, {0, kCellInvalid, 0}});
  ASSERT_EQ(d->data.HeaderCount(), 1);
  EXPECT_EQ(d->data.Header(0)->width, 3);
  EXPECT_EQ(d->data.Header(0)->read_per_h_unit, 2);
  EXPECT_EQ(d->grids, 1);
  EXPECT_TRUE(d->decoder->BetweenGrids());
}

// The first record must still be read to its last value, or the decoder would not find where the
// second begins. Its interval of 0 does no harm because no header is made for a skipped grid.
TEST(TrDecoderTest, GridsOutsideTheLimitsAreSkippedButCounted) {
  const DownloadRange range{2, 2, -1, -1, 0, true};
  const auto d = Decode(Instrument(kTrSystems), range, TrRecord(2, 1, 0, {10, 20}) + TrRecord(2, 1, 10, {30, 40}));
  ExpectReadings(d->data, {{3, 0, 0}, {4, 0, 0}});
  ASSERT_EQ(d->data.HeaderCount(), 1);
  EXPECT_EQ(d->data.Header(0)->start_pos, 0);
  EXPECT_EQ(d->data.Header(0)->read_per_v_unit, 1);
  EXPECT_EQ(d->progress, 4);  // skipped readings shown too
}

TEST(TrDecoderTest, ARecordNotStartingResiFails) {
  const auto d = Decode(Instrument(kTrSystems), kAll, TrRecord(1, 1, 10, {1}, "RESX"));
  EXPECT_EQ(d->last, FeedResult::kFailed);
  EXPECT_EQ(d->failure, kCommsPortError);
}

// ---------------------------------------------------------------- ARC-GEO

std::string Frame(const std::string& s) {
  // A message lies between the bytes 0x01 and 0x04; what comes outside such a pair, like the line
  // end here, is passed over.
  return "\x01" + s + "\x04\r\n";
}

TEST(ArcGeoDecoderTest, FramesMakeGridsAndTheirFailures) {
  // Column, row and value of each cell in a 2 x 2 grid; the value 12 is stored as 1200.
  const std::string data4 = Frame("0 0 12") + Frame("1 0 12") + Frame("0 1 12") + Frame("1 1 12");
  struct Case {
    const char* what;
    std::string bytes;
    std::string_view failure;
    int32_t stored;
  };
  // A fifth reading fails as it arrives, while a missing one is noticed at END. Either way the
  // readings stored before the failure remain, 4 and 3 here. An unknown message such as NOTE is
  // ignored.
  const Case cases[] = {
      {"a grid of four", "noise" + Frame("GRID 2 2") + Frame("NOTE x") + data4 + Frame("END"), {}, 4},
      {"a fifth reading", Frame("GRID 2 2") + data4 + Frame("0 2 12") + Frame("END"), kTooManyItems, 4},
      {"three readings", Frame("GRID 2 2") + Frame("0 0 1") + Frame("1 0 1") + Frame("0 1 1") + Frame("END"),
       kTooFewItems, 3},
      {"a grid of no width", Frame("GRID 0 2"), kGridSizeError, 0},
      {"a grid without sizes", Frame("GRID"), kGridSizeError, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto d = Decode(Instrument(kArcGeo), DownloadRange{1, 1, -1, -1, 0, true}, c.bytes);
    EXPECT_EQ(d->failure, c.failure);
    EXPECT_EQ(d->data.ReadingCount(), c.stored);
  }
  const auto d =
      Decode(Instrument(kArcGeo), DownloadRange{1, 1, -1, -1, 0, true}, Frame("GRID 2 2") + data4 + Frame("END"));
  ExpectReadings(d->data, {{1200, 0, 0}, {1200, 0, 0}, {1200, 0, 0}, {1200, 0, 0}});
  EXPECT_EQ(d->grids, 1);
  ASSERT_EQ(d->data.HeaderCount(), 1);
  EXPECT_EQ(d->data.Header(0)->height, 2);
}

// The grid before the range is parsed in full and counted in both progress and grids, but leaves
// neither readings nor header.
TEST(ArcGeoDecoderTest, TheSecondGridAloneIsKept) {
  const std::string g = Frame("GRID 1 1") + Frame("0 0 5") + Frame("END");
  const auto d = Decode(Instrument(kArcGeo), DownloadRange{2, 2, -1, -1, 0, true}, g + g);
  ExpectReadings(d->data, {{500, 0, 0}});
  EXPECT_EQ(d->progress, 2);
  EXPECT_EQ(d->grids, 2);
}

// ---------------------------------------------------------------- Grad601

std::string Words(const std::vector<int>& words) {
  std::string s;
  // High byte first, the opposite of the TR Systems layout.
  for (int w : words) s += {static_cast<char>((w >> 8) & 0xFF), static_cast<char>(w & 0xFF)};
  return s;
}

// A one-sensor grid of one metre at `traverse` and 1 sample per metre, range `range`.
std::vector<int> GradGrid(int range, int traverse, int lines) {
  // Twelve words precede the readings, so the first reading is word 12. The failure test below
  // changes words by these positions, so adding or moving one means changing its table as well.
  std::vector<int> w = {0x7FBC, 0, 1, 1, 0, range, traverse, 1, 10, 0, 0x7FBD, 0};
  // The second reading is 0x7FBE, which the decoder must take as an invalid cell and not as a
  // large value.
  for (int i = 0; i < lines; ++i) w.push_back(i == 1 ? 0x7FBE : 3 + i);
  // The trailer: with one line, 0x7FBF is word 14 and 0x7FC0 is word 19.
  for (int x : {0, 0x7FBF, 0, 0, 0, 0, 0x7FC0}) w.push_back(x);
  return w;
}

TEST(GradDecoderTest, ScaleLinesAndTheEndOfTheDump) {
  // The line count has to agree with the traverse word: 5 goes with two lines in the metre, 1 with
  // one. At range 1000 the first reading, 3, is stored as 30.
  std::vector<int> words = GradGrid(1000, 5, 2);
  words.push_back(0x7FC1);
  const auto d = Decode(Instrument(kGrad601), kAll, Words(words));
  EXPECT_EQ(d->last, FeedResult::kEnded);
  ExpectReadings(d->data, {{30, 0, 0}, {0, kCellInvalid, 0}});
  ASSERT_EQ(d->data.HeaderCount(), 1);
  const IDHeader& h = *d->data.Header(0);
  EXPECT_EQ(h.height, 2);
  EXPECT_EQ(h.read_per_v_unit, 2);
  EXPECT_EQ(h.zigzag, 1);
  EXPECT_EQ(h.sensor_spacing, 100);
  EXPECT_EQ(d->grids, 1);

  // An end word with no grid before it is a proper end, not a failure.
  const auto empty = Decode(Instrument(kGrad601), kAll, Words({0x7FC1}));
  EXPECT_EQ(empty->last, FeedResult::kEnded);
  EXPECT_EQ(empty->data.ReadingCount(), 0);
}

// Each case spoils one word of a grid that is otherwise valid, so the failure reported can come
// from that word alone.
TEST(GradDecoderTest, EveryHeaderAndTrailerFailure) {
  struct Case {
    size_t word;
    int value;
    std::string_view failure;
  };
  const Case cases[] = {
      {0, 0x1234, kHeaderError}, {2, 3, kSensorsError},         {3, 0, kHeaderError},          {4, 2, kZigZagError},
      {5, 50, kRangeError},      {6, 3, kLinesError},           {7, 3, kSamplesError},         {8, 5, kSpacingError},
      {10, 0, kHeaderError},     {14, 0x7FC0, kEndOfDataError}, {19, 0x7FBF, kEndOfFileError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    std::vector<int> words = GradGrid(1, 1, 1);
    words[c.word] = c.value;
    const auto d = Decode(Instrument(kGrad601), kAll, Words(words));
    EXPECT_EQ(d->last, FeedResult::kFailed);
    EXPECT_EQ(d->failure, c.failure);
  }
}

// ---------------------------------------------------------------- EPE

TEST(EpeDecoderTest, ReadingsHeaderAndTrailer) {
  std::string dump = "EPE01 RESISTY";
  // Two bytes make a reading, the low one first and the high one counting 128: 5 + 1 x 128 = 133,
  // stored as 13300. A pair of 0x80 bytes is an invalid reading.
  dump += "\x05\x01\x80\x80";
  // Fills the rest of the 128 x 128 grid, less the two readings already written. The trailer is
  // looked for after a full grid, so the count has to be exact.
  dump += std::string(2 * (128 * 128 - 2), '\x01');
  const auto d = Decode(Instrument(kEpeRes), kAll, dump + "EPE01 RESISTY");
  EXPECT_EQ(d->last, FeedResult::kEnded);
  EXPECT_EQ(d->data.ReadingCount(), 128 * 128);
  EXPECT_EQ(d->data.Reading(0)->value, 13300);
  EXPECT_EQ(d->data.Reading(1)->state, kCellInvalid);
  EXPECT_EQ(d->data.Reading(2)->value, (128 + 1) * 100);
  EXPECT_EQ(d->data.Header(0)->width, 128);

  EXPECT_EQ(Decode(Instrument(kEpeRes), kAll, "EPE01 RESISTX")->failure, kEpeHeaderError);
  // The trailer repeats the header text, and a mismatch in its last character is enough to fail.
  EXPECT_EQ(Decode(Instrument(kEpeRes), kAll, dump + "EPE01 RESIST.")->failure, kEpeTrailerError);
}

// ---------------------------------------------------------------- whole dumps, cut and garbled

DownloadRange AllOf(int type, int grids) {
  // The instruments that offer no "All" are read as all of their grids.
  if (type == kArcGeo) return DownloadRange{1, grids, -1, -1, 0, true};
  // The other types that come here fix their grid sizes or send them, so the default range will
  // do.
  return kAll;
}

TEST(DecoderDumpTest, EveryTypeDecodesTheFakeInstrumentsDump) {
  for (int type = 0; type < 8; ++type) {
    SCOPED_TRACE(type);
    fake::FakeDumpOptions o;
    o.type = type;
    o.grids = 2;
    o.grid_width = 3;
    o.read_per_h = 2;
    // These settings must match the fake's grids: the text instruments send no sizes, and their
    // decoders split the stream into grids by this record alone.
    const InstrumentRecord s = Instrument(type, 3, 2, 2, 1);
    const DownloadRange range = type == kTrSystems || type == kArcGeo || type == kGrad601 || type == kEpeRes
                                    ? AllOf(type, 2)
                                    : ComputeDownloadRange(s, DownloadMode::Grids, 2, 1);
    const auto d = Decode(s, range, Bytes(fake::BuildDump(o)));
    EXPECT_TRUE(d->failure.empty()) << d->failure;
    ExpectReadings(d->data, fake::ExpectedReadings(o));
    // The EPE makes a single 128 x 128 grid whatever number of grids is set.
    EXPECT_EQ(d->data.HeaderCount(), type == kEpeRes ? 1 : 2);
  }
}

TEST(DecoderDumpTest, CutAndGarbledDumpsNeverStoreBeyondWhatCame) {
  // A fixed seed, so a failing trial can be repeated.
  std::mt19937 random(7);
  for (int type = 0; type < 8; ++type) {
    for (int trial = 0; trial < 40; ++trial) {
      fake::FakeDumpOptions o;
      o.type = type;
      o.grids = 2;
      // Odd trials are garbled; even ones are intact up to the cut.
      o.garble = trial % 2 == 1;
      o.seed = static_cast<unsigned>(trial);
      std::string bytes = Bytes(fake::BuildDump(o));
      // The length runs from 0 to the full size, both included, so an empty stream and a whole
      // dump can occur.
      bytes.resize(random() % (bytes.size() + 1));
      const InstrumentRecord s = Instrument(type, 2, 2, 1, 1);
      const DownloadRange range = type == kTrSystems || type == kArcGeo || type == kGrad601 || type == kEpeRes
                                      ? AllOf(type, 2)
                                      : ComputeDownloadRange(s, DownloadMode::Grids, 2, 1);
      const auto d = Decode(s, range, bytes);
      // Placed after decoding so that the trace can show the decoder's failure text.
      SCOPED_TRACE(std::to_string(type) + " trial " + std::to_string(trial) + " " + d->failure);
      // A reading takes at least two bytes of any layout, and nothing is stored past a failure.
      EXPECT_LE(int64_t{d->data.ReadingCount()}, d->decoder->BytesFed() / 2 + 1);
      // The decoder's own count must agree with the import, even after a failure in the middle of
      // a grid.
      EXPECT_EQ(d->data.ReadingCount(), d->decoder->ReadingsStored());
      EXPECT_LE(d->data.HeaderCount(), 2 + 1);
      if (!o.garble && d->last != FeedResult::kFailed) {
        const std::vector<DataPoint> want = fake::ExpectedReadings(o);
        // A cut dump may hold fewer readings than the whole one, so the comparison covers the part
        // both have.
        for (int32_t i = 0; i < d->data.ReadingCount() && i < static_cast<int32_t>(want.size()); ++i)
          if (type != kFm36 && type != kFm256) {
            EXPECT_EQ(d->data.Reading(i)->state, want[static_cast<size_t>(i)].state);
          }
      }
    }
  }
}

}  // namespace
}  // namespace tervalon
