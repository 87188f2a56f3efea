// tervalon-cli download against a fake instrument on a pseudo-terminal, and tervalon-cli instruments.
#include <gtest/gtest.h>

#include "core/imports/download/meter_import.h"
#include "core/model/import_data.h"
#include "fake_instrument_lib.h"
#include "imports/import_test_project.h"
#include "support/run_cli.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::RunCli;

TEST(CliDownloadTest, DownloadsGridsIntoTheProjectAndSplitsThem) {
  test::ImportProject p;
  ASSERT_TRUE(p.ok);
  fake::FakeDumpOptions o;
  o.type = kRm15;
  o.grids = 3;
  fake::FakeInstrument fake(o);
  ASSERT_TRUE(fake.Open());
  // The fake must be running before the command starts, because RunCli comes back with the
  // finished result and nothing after it could answer the instrument's side of the line.
  fake.Start();
  const auto r = RunCli({"download", "RM15/MPX15/RM85", fake.SlavePath(), p.project.Path().string(), "--name", "Dump",
                         "--grids", "2..3", "--grid-size", "2,2", "--readings-per-metre", "1,1", "--split", "G"},
                        20);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Made Dump (import)"), std::string::npos) << r.out;
  // Grids 2 and 3 of the three sent are kept, each 2 x 2 at one reading per metre: 2 x 4 = 8
  // values. The split then makes one grid from each, G1 and G2.
  EXPECT_NE(r.out.find("8 Imported Values (2 grids)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 Grids Created"), std::string::npos) << r.out;
  // The command changed the project on disk, so it is opened afresh; p.project still holds what it
  // knew before.
  ProjectFile after(p.prompter);
  ASSERT_TRUE(after.OpenProject(p.project.Path()));
  EXPECT_TRUE(after.FindEntry("Dump") && after.FindEntry("G1") && after.FindEntry("G2"));
  ImportData data;
  ASSERT_TRUE(ReadImportFile(p.project.Directory() / "Dump.sim", data, p.prompter));
  const std::vector<DataPoint> all = fake::ExpectedReadings(o);
  // Asserted before the readings are used, since Reading(0) needs at least one. A header is
  // expected for each kept grid.
  ASSERT_EQ(data.ReadingCount(), 8);
  EXPECT_EQ(data.Reading(0)->value, all[4].value);  // grid 2 begins with the fifth reading
  EXPECT_EQ(data.HeaderCount(), 2);
}

TEST(CliDownloadTest, AFailedDownloadLeavesNoFileAndNoEntry) {
  test::ImportProject p;
  ASSERT_TRUE(p.ok);
  fake::FakeDumpOptions o;
  o.type = kGrad601;
  o.grids = 2;
  o.grid_width = 3;
  o.garble = true;
  // The expected message is compared in full, so the garbled dump has to be the same on every run;
  // another seed may damage another part of it.
  o.seed = 3;
  fake::FakeInstrument fake(o);
  ASSERT_TRUE(fake.Open());
  fake.Start();
  // The instrument is chosen by its number here, where the test above gives its name.
  const auto r = RunCli({"download", "4", fake.SlavePath(), p.project.Path().string(), "--name", "Grad"}, 20);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "INVALID SAMPLES/METRE 0\n");
  EXPECT_FALSE(std::filesystem::exists(p.project.Directory() / "Grad.sim"));
  // The folder must still be there, which shows that the file is absent because it was not kept
  // and not because its folder is gone.
  EXPECT_TRUE(std::filesystem::exists(p.project.Directory()));
  ProjectFile after(p.prompter);
  ASSERT_TRUE(after.OpenProject(p.project.Path()));
  EXPECT_FALSE(after.FindEntry("Grad"));
}

// A line that fails half way stores nothing unless --keep-partial is given; then the readings
// that arrived are the import, with a warning.
TEST(CliDownloadTest, ALineThatFailsHalfWayStoresOnlyWithKeepPartial) {
  test::ImportProject p;
  ASSERT_TRUE(p.ok);
  fake::FakeDumpOptions o;
  o.type = kRm15;
  o.grids = 2;
  // Half of the dump's bytes, counted on a dump built from the same options, so the line fails
  // after some readings have arrived and before all of them have.
  o.unplug_after = static_cast<long long>(fake::BuildDump(o).size() / 2);
  // Each run gets a new fake, as the line of the earlier one has failed. The options are the same,
  // so both runs break off at the same place.
  const auto download = [&](bool keep) {
    fake::FakeInstrument fake(o);
    EXPECT_TRUE(fake.Open());
    fake.Start();
    std::vector<std::string> args = {"download",
                                     "0",
                                     fake.SlavePath(),
                                     p.project.Path().string(),
                                     "--name",
                                     "Half",
                                     "--grids",
                                     "1..2",
                                     "--grid-size",
                                     "2,2",
                                     "--readings-per-metre",
                                     "1,1"};
    if (keep) args.push_back("--keep-partial");
    return RunCli(args, 20);
  };
  const fs::path file = p.project.Directory() / "Half.sim";
  const auto refused = download(false);
  // Refusing leaves no file, no entry and no output, so the name "Half" is still free and the
  // second run can use it.
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_FALSE(fs::exists(file));
  {
    ProjectFile after(p.prompter);
    ASSERT_TRUE(after.OpenProject(p.project.Path()));
    EXPECT_FALSE(after.FindEntry("Half"));
  }

  const auto kept = download(true);
  ASSERT_EQ(kept.code, 0) << kept.err;
  ImportData data;
  ASSERT_TRUE(ReadImportFile(file, data, p.prompter));
  const std::vector<DataPoint> all = fake::ExpectedReadings(o);
  // At least one reading and fewer than all of them, or the comparison below would say nothing
  // about a partial download.
  ASSERT_GT(data.ReadingCount(), 0);
  ASSERT_LT(data.ReadingCount(), static_cast<int32_t>(all.size()));
  // What was kept must be the beginning of the dump, reading for reading, with none altered by the
  // break.
  for (int32_t i = 0; i < data.ReadingCount(); ++i) EXPECT_EQ(data.Reading(i)->value, all[size_t(i)].value) << i;
  // The count comes from the file the second run stored, but it is expected in the first run's
  // message too. That holds because both lines break after the same number of bytes.
  const std::string count = std::to_string(data.ReadingCount());
  EXPECT_EQ(refused.err, "Comms Port Error 5: the line from the instrument failed after " + count +
                             " readings; nothing was stored (--keep-partial keeps them)\n");
  EXPECT_EQ(kept.err, "Warning: Comms Port Error 5: the line from the instrument failed after " + count +
                          " readings; the readings that arrived are kept (--keep-partial)\n");
  EXPECT_NE(kept.out.find("Made Half (import)"), std::string::npos) << kept.out;
  ProjectFile after(p.prompter);
  ASSERT_TRUE(after.OpenProject(p.project.Path()));
  EXPECT_TRUE(after.FindEntry("Half"));
}

TEST(CliDownloadTest, OptionsAreCheckedAsTheDialogChecksThem) {
  test::ImportProject p;
  ASSERT_TRUE(p.ok);
  const std::string project = p.project.Path().string();
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  // Code 1 goes with values that the dialog's checks refuse, and code 2 with an unknown instrument
  // or an option or baud rate that the instrument does not offer. Every row names /dev/null as the
  // port, so a row that slipped past its check would go on to the port and end with the last row's
  // message instead of its own.
  const Case cases[] = {
      {{"0", "/dev/null", project, "--grids", "1"}, 1, std::string(kNoNameMessage) + "\n"},
      {{"0", "/dev/null", project, "--name", "Site"}, 1, std::string(kNameExistsMessage) + "\n"},
      {{"0", "/dev/null", project, "--name", "A", "--readings-per-metre", "3,1"},
       1,
       std::string(kReadingsPerMetreMessage) + "\n"},
      {{"0", "/dev/null", project, "--name", "A", "--grid-size", "0,5"},
       1,
       std::string(kHorizontalMetresMessage) + "\n"},
      {{"0", "/dev/null", project, "--name", "A", "--mode", "Parallel 3", "--grid-size", "5,20"},
       1,
       std::string(kMultiplexerMessage) + "\n"},
      {{"4", "/dev/null", project, "--name", "A", "--grids", "1"},
       2,
       "tervalon-cli download: the GRAD601 does not offer --grids\n"},
      {{"2", "/dev/null", project, "--name", "A", "--baud", "9600"},
       2,
       "tervalon-cli download: the FM18/FM36 MAGNETOMETER takes the baud rates 600 1200 2400\n"},
      {{"9", "/dev/null", project, "--name", "A"},
       2,
       "tervalon-cli download: unknown instrument '9' (see tervalon-cli instruments)\n"},
      {{"0", "/dev/null", project, "--name", "A"}, 1, "Comms Port Error 25\n"},  // not a terminal
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"download"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunCli(args, 20);
    // The fifth argument labels the failure, so every row needs at least five: the instrument, the
    // port, the project and one option with its value.
    EXPECT_EQ(r.code, c.code) << c.args[4];
    // The whole error text is compared, so a second message or a missing line end fails as well.
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(CliDownloadTest, InstrumentsListsLineSettingsAndPorts) {
  const auto r = RunCli({"instruments"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The texts are searched for and not compared as a whole, so instruments can be added to the
  // list without changing this test.
  EXPECT_NE(r.out.find("6 FM256: Geoscan FM256 Fluxgate Gradiometer"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("baud rates 600 1200 2400 4800 9600 14400 19200*; 8 data bits, no parity, two stop bits, "
                       "handshake RTS/CTS"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("20 MultiDepth 16"), std::string::npos);
  // Just the label is looked for; what is printed after it is left open.
  EXPECT_NE(r.out.find("COM8: "), std::string::npos);
}

}  // namespace
}  // namespace tervalon
