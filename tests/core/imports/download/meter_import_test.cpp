// The Meter Import dialog's rules without a window: enabling, the OK checks in order, the result
// record, and the range of readings and grids a download keeps.
#include "core/imports/download/meter_import.h"

#include <gtest/gtest.h>

#include "download_test_support.h"
#include "imports/import_test_project.h"

namespace tervalon {
namespace {

// One record for each instrument type, set up by InitInstrument with its own index. A form built
// on this table can then be moved to an instrument by its constant, since the constant is also the
// position in the array.
std::array<InstrumentRecord, kInstrumentCount> Table() {
  std::array<InstrumentRecord, kInstrumentCount> t;
  for (int i = 0; i < kInstrumentCount; ++i) InitInstrument(t[static_cast<size_t>(i)], i);
  return t;
}

using test::Instrument;

// In the wanted ranges the first pair is grid numbers, the second pair readings counted from 1,
// and the last number the readings in one grid; -1 marks a bound that the mode does not work out.
// A grid of 20 x 20 at 4 x 1 holds 1600 readings, so grids 3 to 4 run from 2 x 1600 + 1 = 3201 to
// 4 x 1600 = 6400. Drift adds one reading to each grid: 2 x 1601 + 1 = 3203 to 6404. MultiDepth 3
// takes 20 x 10 x 3 = 600.
TEST(DownloadRangeTest, WorkedOutFromTheSettings) {
  struct Case {
    const char* what;
    InstrumentRecord settings;
    DownloadMode mode;
    // n is how many grids or readings to take and s the first of them, so 10 readings from 5 end
    // at 5 + 10 - 1 = 14.
    int n, s;
    DownloadRange want;
  };
  const Case cases[] = {
      {"grids 3 to 4 of 20 x 20 at 4 x 1",
       Instrument(kFm36, 20, 20, 4, 1),
       DownloadMode::Grids,
       2,
       3,
       {3, 4, 3201, 6400, 1600}},
      {"the same with drift", Instrument(kFm36, 20, 20, 4, 1, 1), DownloadMode::Grids, 2, 3, {3, 4, 3203, 6404, 1601}},
      {"MultiDepth 3 ignores readings per metre",
       Instrument(kRm15, 20, 10, 4, 2, 0, 7),
       DownloadMode::Grids,
       1,
       1,
       {1, 1, 1, 600, 600}},
      {"instrument's own grids", Instrument(kTrSystems, 0, 0, 0, 0), DownloadMode::Grids, 2, 1, {1, 2, -1, -1, 0}},
      {"readings 5 to 14", Instrument(kRm15, 0, 0, 0, 0), DownloadMode::Readings, 10, 5, {-1, -1, 5, 14, 0}},
      {"all", Instrument(kGrad601, 0, 0, 0, 0), DownloadMode::All, 0, 0, {-1, -1, -1, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ComputeDownloadRange(c.settings, c.mode, c.n, c.s), c.want);
  }
}

// One such grid is 32000 x 32000 readings, about a thousand million, and the range asks for a
// thousand of them, far more than 32 bits can count. The range must come back marked as not valid,
// and preparing an import from it must fail too.
TEST(DownloadRangeTest, NumbersBeyondOneImportAreRefused) {
  const DownloadRange r = ComputeDownloadRange(Instrument(kRm15, 1000, 1000, 32, 32), DownloadMode::Grids, 1000, 1000);
  EXPECT_FALSE(r.valid);
  ImportData data;
  EXPECT_FALSE(PrepareDownloadImport(data, Instrument(kRm15, 1000, 1000, 32, 32), r));
}

// Two grids of 1600 readings give a capacity of 3200, with one grid's 1600 pending. Downloading
// everything has no count to size from, so it starts at a capacity of 4000 with no readings in it.
TEST(DownloadRangeTest, PreparesTheImport) {
  const InstrumentRecord s = Instrument(kFm36, 20, 20, 4, 1);
  ImportData data;
  ASSERT_TRUE(PrepareDownloadImport(data, s, ComputeDownloadRange(s, DownloadMode::Grids, 2, 3)));
  EXPECT_EQ(data.Capacity(), 3200);
  EXPECT_EQ(data.PendingCapacity(), 1600);
  EXPECT_EQ(data.InstrumentType(), kFm36);
  ImportData all;
  ASSERT_TRUE(PrepareDownloadImport(all, s, ComputeDownloadRange(s, DownloadMode::All, 0, 0)));
  EXPECT_EQ(all.Capacity(), 4000);
  EXPECT_EQ(all.ReadingCount(), 0);
}

TEST(MeterImportFormTest, ChoosingAnInstrumentSetsTheChoicesAndFields) {
  // An index of -1 chooses no instrument, and the form falls back to the first one.
  MeterImportForm form(Table(), -1);
  EXPECT_EQ(form.instrument, 0);
  EXPECT_EQ(form.quantity, DownloadMode::Grids);
  EXPECT_EQ(form.along_metres, "20");
  EXPECT_EQ(form.baud, 9600);
  MeterImportEnables e = form.Enables();
  EXPECT_TRUE(e.grids_choice && e.readings_choice && !e.all_choice);
  EXPECT_TRUE(e.grid_numbers && !e.reading_numbers && e.along_metres && e.multiplexer_mode && !e.zero_point_drift);

  form.ChooseInstrument(kGrad601);  // All only, grids fixed by the instrument
  e = form.Enables();
  EXPECT_EQ(form.quantity, DownloadMode::All);
  EXPECT_TRUE(!e.grids_choice && !e.readings_choice && e.all_choice && !e.along_metres && !e.multiplexer_mode);
  EXPECT_EQ(form.along_metres, "");
  // A quantity that the instrument does not offer is refused through the return value.
  EXPECT_FALSE(form.ChooseQuantity(DownloadMode::Grids));

  form.ChooseInstrument(kFm256);
  EXPECT_EQ(form.baud, 19200);
  EXPECT_TRUE(form.Enables().zero_point_drift);
  // Choosing readings empties the four grid fields as well as disabling them, which is what the
  // refill further down depends on.
  ASSERT_TRUE(form.ChooseQuantity(DownloadMode::Readings));
  e = form.Enables();
  EXPECT_TRUE(!e.along_metres && !e.zero_point_drift && e.reading_numbers && !e.grid_numbers);
  EXPECT_EQ(form.across_metres, "");
  ASSERT_TRUE(form.ChooseQuantity(DownloadMode::Grids));
  EXPECT_EQ(form.across_metres, "20");  // refilled from the record when all four were empty
}

TEST(MeterImportFormTest, MultiplexerModesLimitTheFields) {
  MeterImportForm form(Table(), 0);
  // Set to something other than 1 first, so that the check after the mode change shows the mode
  // resetting it.
  form.along_read_per_metre = "4";
  form.ChooseMultiplexerMode(2);  // Parallel 3
  EXPECT_EQ(form.along_read_per_metre, "1");
  MeterImportEnables e = form.Enables();
  EXPECT_TRUE(e.along_read_per_metre && !e.across_read_per_metre && e.split);
  // Split and the prefix are filled in while the mode still allows them; the next mode must clear
  // the values and not just disable the fields.
  form.SetSplit(true);
  form.prefix = "G";
  form.ChooseMultiplexerMode(8);  // MultiDepth 4
  e = form.Enables();
  EXPECT_TRUE(!e.along_read_per_metre && !e.across_read_per_metre && !e.split && !e.prefix);
  EXPECT_FALSE(form.split);
  EXPECT_EQ(form.prefix, "");
  EXPECT_EQ(MultiplexerModeTexts().front(), "Single");
  // The index is offset from the number in the text: one less for the Parallel modes (5 is
  // Parallel 6) and four more for MultiDepth (20 is MultiDepth 16).
  EXPECT_EQ(MultiplexerModeText(5), "Parallel 6");
  EXPECT_EQ(MultiplexerModeText(20), "MultiDepth 16");
}

// Each row spoils a form that would otherwise pass and names the message and the field that Check
// must return. An empty message with the field None means that the form passed.
TEST(MeterImportFormTest, OkChecksInTheirOrder) {
  test::ImportProject p;
  ASSERT_TRUE(p.ok);
  // Puts a document in the project so that its name is in use for the row that tries it.
  p.project.AddEntry(134, "Taken", p.dir.path() / "Taken.sim", "", 20, 20, 0, 0);
  struct Case {
    const char* what;
    void (*edit)(MeterImportForm&);
    std::string_view message;
    MeterImportField field;
  };
  const Case cases[] = {
      {"no name", [](MeterImportForm& f) { f.name.clear(); }, kNoNameMessage, MeterImportField::Name},
      {"project's name", [](MeterImportForm& f) { f.name = "Site"; }, kNameExistsMessage, MeterImportField::Name},
      {"a document's name", [](MeterImportForm& f) { f.name = "Taken"; }, kNameExistsMessage, MeterImportField::Name},
      {"no grids", [](MeterImportForm& f) { f.grid_quantity = "0"; }, kNoQuantityMessage,
       MeterImportField::GridQuantity},
      {"no readings",
       [](MeterImportForm& f) {
         f.ChooseQuantity(DownloadMode::Readings);
         f.reading_quantity = "x";
       },
       kNoQuantityMessage, MeterImportField::ReadingQuantity},
      {"3 readings per metre", [](MeterImportForm& f) { f.along_read_per_metre = "3"; }, kReadingsPerMetreMessage,
       MeterImportField::AlongReadPerMetre},
      {"0 lines per metre", [](MeterImportForm& f) { f.across_read_per_metre = "0"; }, kReadingsPerMetreMessage,
       MeterImportField::AcrossReadPerMetre},
      {"0 metres along", [](MeterImportForm& f) { f.along_metres = "0"; }, kHorizontalMetresMessage,
       MeterImportField::AlongMetres},
      {"0 metres across", [](MeterImportForm& f) { f.across_metres = ""; }, kVerticalMetresMessage,
       MeterImportField::AcrossMetres},
      {"split without a prefix", [](MeterImportForm& f) { f.SetSplit(true); }, kNoPrefixMessage,
       MeterImportField::Prefix},
      {"Parallel 3 over 20 lines",
       [](MeterImportForm& f) {
         // The mode is chosen before the metres are typed because choosing a mode can rewrite
         // fields. At one line per metre, 20 lines do not divide by 3, while the 21 of the next
         // row do.
         f.ChooseMultiplexerMode(2);
         f.across_metres = "20";
       },
       kMultiplexerMessage, MeterImportField::MultiplexerMode},
      {"Parallel 3 over 21 lines",
       [](MeterImportForm& f) {
         f.ChooseMultiplexerMode(2);
         f.across_metres = "21";
       },
       {},
       MeterImportField::None},
      {"readings need no grid settings",
       [](MeterImportForm& f) {
         // The bad length is typed while grids are still chosen; moving to readings must take it
         // out of the checks.
         f.along_metres = "0";
         f.ChooseQuantity(DownloadMode::Readings);
       },
       {},
       MeterImportField::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new form for each row keeps one row's edits out of the next.
    MeterImportForm form(p.project.Options().instruments, 0);
    form.name = "Dump1";
    c.edit(form);
    const MeterImportCheck check = form.Check(p.project);
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(check.field, c.field);
  }
}

// Result turns the typed texts into numbers in a copy of the instrument's record: metres along
// become the grid width, readings per metre the horizontal unit, and the tick becomes 1 or 0.
TEST(MeterImportFormTest, ResultCopiesTheRecordWithTheDialogsValues) {
  MeterImportForm form(Table(), kFm36);
  form.name = "Mag";
  form.com_port_index = 2;
  form.baud = 1200;
  form.grid_quantity = "2";
  form.grid_start = "3";
  form.along_metres = "30";
  form.along_read_per_metre = "8";
  form.zero_point_drift = true;
  MeterImportResult r = form.Result();
  EXPECT_EQ(r.instrument.type, kFm36);
  // The form counts ports from 0 and the record from 1, so index 2 is stored as COM3.
  EXPECT_EQ(r.instrument.com_port, 3);
  EXPECT_EQ(r.instrument.baud_rate, 1200);
  EXPECT_EQ(r.instrument.default_grid_width, 30);
  EXPECT_EQ(r.instrument.read_per_h_unit, 8);
  EXPECT_EQ(r.instrument.zero_point_drift, 1);
  EXPECT_EQ(r.quantity, DownloadMode::Grids);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.start, 3);
  form.ChooseQuantity(DownloadMode::Readings);  // grid settings and the drift tick take no part
  r = form.Result();
  EXPECT_EQ(r.instrument.default_grid_width, 0);
  EXPECT_EQ(r.instrument.read_per_v_unit, 0);
  EXPECT_EQ(r.instrument.zero_point_drift, 0);
}

}  // namespace
}  // namespace tervalon
