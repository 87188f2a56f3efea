/*
 * Pins down how imports turn text into stored values and names. A reading's text, an optional
 * dummy rule and the project's range go into ConvertReading, which gives a state and a value in
 * hundredths; other tests cover where the rule and the range come from. Import names are made from
 * the file's title, unless an option gives one, and are then checked against the project. The last
 * tests hold the table of importers to its menu order, its look-up by name and its help text. Most
 * tests run through a table of cases, and those that need a project make their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/imports/importer.h"
#include "core/model/command_option.h"
#include "import_test_project.h"

namespace tervalon {
namespace {

// One text and what it must become. A case without a mode passes a null rule, which differs from
// any mode: "0" is then a valid reading of value 0.
struct Case {
  std::string text;
  std::optional<DummyMode> mode;  // nothing: no rule
  int32_t state;
  // In hundredths, so "12.5" is 1250. The invalid cases all expect 0 here.
  int32_t value;
};

// The bounds are in whole units while readings are in hundredths, so 3000 admits values up to
// 300000 and "3000.01", which is 300001, falls outside.
constexpr ImportRange kRange{-3000, 3000};

TEST(ReadingConversion, EdgeCases) {
  using M = DummyMode;
  // The exponent is applied to the hundredths: "1.2E3" is 120 x 1000 = 120000, and "1.23E-1" is
  // 123 / 10 = 12 with the rest dropped. A zero that a rule does not discard becomes 1, but
  // without a rule it stays 0. 2047.5 is discarded without a rule and by two of the modes, though
  // it lies inside the range.
  const std::vector<Case> cases = {
      {"12.5", M::kAllOfTheBelow, kCellValid, 1250},
      {"12.345", M::kAllOfTheBelow, kCellValid, 1234},  // further decimals dropped, not rounded
      {"12.349", std::nullopt, kCellValid, 1234},
      {"-0.5", M::kAllOfTheBelow, kCellValid, -50},
      {"-3", std::nullopt, kCellValid, -300},
      {".5", std::nullopt, kCellValid, 50},
      {"-.25", std::nullopt, kCellValid, -25},
      {"1.2E3", M::kAllOfTheBelow, kCellValid, 120000},
      {"1.23E-1", M::kAllOfTheBelow, kCellValid, 12},
      {"1.5e2", std::nullopt, kCellValid, 15000},
      {"5E-9", std::nullopt, kCellValid, 0},        // divided to nothing: zero, kept without a rule
      {"1E999999", std::nullopt, kCellInvalid, 0},  // saturates far beyond the range
      {"abc", M::kAllOfTheBelow, kCellInvalid, 0},
      {"abc", std::nullopt, kCellInvalid, 0},
      {"", std::nullopt, kCellInvalid, 0},
      {"+5", std::nullopt, kCellInvalid, 0},  // does not begin with a digit, '-' or '.'
      {" 5", std::nullopt, kCellInvalid, 0},
      {"0", M::kAllOfTheBelow, kCellInvalid, 0},
      {"0", M::kZero, kCellInvalid, 0},
      {"0", M::kNonNumericOnly, kCellValid, 1},
      {"0", M::kGeoplot, kCellValid, 1},
      {"0", M::kOther, kCellValid, 1},
      {"0.00", std::nullopt, kCellValid, 0},
      {"-0", M::kAllOfTheBelow, kCellInvalid, 0},
      {"0.001", M::kZero, kCellInvalid, 0},  // below a hundredth is zero
      {"2047.5", std::nullopt, kCellInvalid, 0},
      {"2047.5", M::kAllOfTheBelow, kCellInvalid, 0},
      {"2047.5", M::kGeoplot, kCellInvalid, 0},
      {"2047.5", M::kNonNumericOnly, kCellValid, 204750},
      {"2047.5", M::kZero, kCellValid, 204750},
      {"2047.5", M::kOther, kCellValid, 204750},
      {"3000", std::nullopt, kCellValid, 300000},  // the edges of the range are inside it
      {"-3000", std::nullopt, kCellValid, -300000},
      {"3000.01", std::nullopt, kCellInvalid, 0},
      {"-3000.01", std::nullopt, kCellInvalid, 0},
      {"99999999999999999999999", std::nullopt, kCellInvalid, 0},
      {"1,5", std::nullopt, kCellValid, 1500},  // other characters are passed over
      {"12abc", std::nullopt, kCellValid, 1200},
      {"1-2", std::nullopt, kCellValid, 1},  // the taken "1-200" reads as 1, as atol would
      // 50 characters taken are still read; 51 are beyond the conversion's buffer.
      {std::string(49, '0') + "7", std::nullopt, kCellValid, 700},
      {std::string(50, '0') + "7", std::nullopt, kCellInvalid, 0},
      {"0." + std::string(60, '0') + "5", std::nullopt, kCellValid, 0},  // decimals beyond two are not taken
  };
  for (const Case& c : cases) {
    DummyRule rule;
    // Only the mode is set; the other value keeps the rule's default.
    if (c.mode) rule.mode = *c.mode;
    const DataPoint p = ConvertReading(c.text, c.mode ? &rule : nullptr, kRange);
    EXPECT_EQ(p.state, c.state) << "\"" << c.text << "\"";
    EXPECT_EQ(p.value, c.value) << "\"" << c.text << "\"";
  }
}

TEST(ReadingConversion, OtherDummyValueMatchesInHundredths) {
  DummyRule rule{-999900, DummyMode::kOther};
  // Wide enough to hold -9999, which kRange would already refuse. Invalid here therefore means
  // that the dummy value matched, as the last text, one hundredth away at -999901, shows by
  // staying valid.
  const ImportRange wide{-100000, 100000};
  EXPECT_EQ(ConvertReading("-9999", &rule, wide).state, kCellInvalid);
  EXPECT_EQ(ConvertReading("-9999.00", &rule, wide).state, kCellInvalid);
  EXPECT_EQ(ConvertReading("-9999.01", &rule, wide).state, kCellValid);
}

TEST(ReadingConversion, TheRangeDecidesWhatIsValid) {
  // The bound of 10 is 1000 in hundredths; "10" meets it exactly and "10.01" is 1001.
  const ImportRange narrow{-10, 10};
  EXPECT_EQ(ConvertReading("10", nullptr, narrow).state, kCellValid);
  EXPECT_EQ(ConvertReading("10.01", nullptr, narrow).state, kCellInvalid);
  EXPECT_EQ(ConvertReading("-10.01", nullptr, narrow).state, kCellInvalid);
  // A range wider than a reading holds still never gives a value beyond 32 bits.
  const ImportRange huge{INT32_MIN, INT32_MAX};
  // 30000000 x 100 is 3000000000, beyond the 2147483647 that 32 bits hold, so the reading is
  // invalid although the range would admit it. The next text gives 2000000000 and still fits.
  EXPECT_EQ(ConvertReading("30000000", nullptr, huge).state, kCellInvalid);
  EXPECT_EQ(ConvertReading("20000000", nullptr, huge).value, 2000000000);
}

TEST(ReadingConversion, ImportRangeIsTheProjectsGridDefaults) {
  test::ImportProject p;
  ASSERT_TRUE(p.ok);
  // Two bounds of different size and sign, so that a swapped pair or a built-in default cannot
  // pass.
  p.project.Options().instruments[kManualEntry].imp_range_low = -12;
  p.project.Options().instruments[kManualEntry].imp_range_high = 34;
  const ImportRange r = ImportRangeOf(p.project);
  EXPECT_EQ(r.low, -12);
  EXPECT_EQ(r.high, 34);
}

TEST(ImportNames, FromTheFileTitle) {
  // An ending of up to three characters after the dot is removed here, and dots, spaces and
  // hyphens left in the rest are dropped while underscores stay. In "two.ext.asc" only the last
  // ending goes, which leaves "twoext".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/a/b/Field_1.asc", "Field_1"},
      {"/a/b/my field-2.grd", "myfield2"},
      {"/a/b/no_extension", "no_extension"},
      {"/a/b/two.ext.asc", "twoext"},
      {"/a/b/long.name", "longname"},  // a five-character ending is not an extension
      // Cut to 30 characters first: the extension is then gone with the rest.
      {"/a/b/abcdefghijklmnopqrstuvwxyz0123456789.asc", "abcdefghijklmnopqrstuvwxyz0123"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(ImportNameFromFile(path), name) << path;
}

TEST(ImportNames, TakeRefusesTakenAndInvalidNames) {
  test::ImportProject p;
  ASSERT_TRUE(p.ok);
  p.project.AddEntry(130, "Taken", p.dir / "Site" / "Taken.srd", "", 20, 20, 1, 1);
  struct NameCase {
    CommandArgs options;
    std::string fallback;
    bool ok;
    std::string message;
    std::string name;
  };
  // A name given with --name replaces the fallback even when it is empty: the second "Invalid
  // Filename" cause is an empty fallback, not a return to it. Names with a path in them and names
  // of 31 characters are refused, not shortened.
  const std::vector<NameCase> cases = {
      {{}, "Fresh", true, "", "Fresh"},
      {{{"--name", "Given"}}, "Fresh", true, "", "Given"},
      {{}, "Taken", false, std::string(kNameTakenMessage), ""},
      {{}, "Site", false, std::string(kNameTakenMessage), ""},  // the project's own name
      {{{"--name", ""}}, "Fresh", false, "Invalid Filename", ""},
      {{}, "", false, "Invalid Filename", ""},
      {{{"--name", "../outside"}}, "Fresh", false, "Invalid Filename", ""},
      {{{"--name", std::string(31, 'a')}}, "Fresh", false, "Invalid Filename", ""},
  };
  for (const NameCase& c : cases) {
    std::string name;
    ImportFailure failure;
    EXPECT_EQ(TakeImportName(p.project, c.options, c.fallback, name, failure), c.ok) << c.fallback;
    EXPECT_EQ(failure.message, c.message) << c.fallback;
    // The name is compared only after success, so what a refused call leaves in it is not laid
    // down.
    if (c.ok) {
      EXPECT_EQ(name, c.name);
    }
  }
}

TEST(DummyOption, ModesAndOtherValue) {
  struct DummyCase {
    std::string value;
    bool ok;
    DummyMode mode;
    int32_t other;
  };
  // The value after "other:" follows the rules for readings: hundredths, with further decimals
  // dropped, so 12.345 is 1234. The refused rows expect kZero and 0, the values the rule starts
  // with, because a refusal must leave the rule as it was.
  const std::vector<DummyCase> cases = {
      {"all", true, DummyMode::kAllOfTheBelow, 0},
      {"non-numeric", true, DummyMode::kNonNumericOnly, 0},
      {"zero", true, DummyMode::kZero, 0},
      {"geoplot", true, DummyMode::kGeoplot, 0},
      {"other:-9999", true, DummyMode::kOther, -999900},
      {"other:12.345", true, DummyMode::kOther, 1234},
      {"other:", false, DummyMode::kZero, 0},
      {"other:abc", false, DummyMode::kZero, 0},
      {"other:1e30", false, DummyMode::kZero, 0},
      {"nonsense", false, DummyMode::kZero, 0},
  };
  for (const DummyCase& c : cases) {
    DummyRule rule{0, DummyMode::kZero};
    ImportFailure failure;
    EXPECT_EQ(TakeDummyRule({{"--dummy", c.value}}, rule, failure), c.ok) << c.value;
    EXPECT_EQ(rule.mode, c.mode) << c.value;
    EXPECT_EQ(rule.other, c.other) << c.value;
    EXPECT_EQ(failure.message.empty(), c.ok) << c.value;
  }
  // Without the option the caller's rule stands, so each importer can set its own default before
  // the call. Neither starting value here is one that the call could be taken to have set.
  DummyRule kept{7, DummyMode::kGeoplot};
  ImportFailure failure;
  EXPECT_TRUE(TakeDummyRule({}, kept, failure));
  EXPECT_EQ(kept.mode, DummyMode::kGeoplot);
  EXPECT_EQ(kept.other, 7);
}

TEST(ImporterTable, MenuOrderAndLookUp) {
  std::vector<std::string_view> names;
  for (const ImporterInfo* info : ImporterTable()) {
    ASSERT_NE(info, nullptr);
    names.push_back(info->menu_text);
    // The look-up must return this very entry, so two importers sharing a cli_name would fail
    // here.
    EXPECT_EQ(FindImporter(info->cli_name), info);
    EXPECT_NE(info->read, nullptr);
    EXPECT_NE(info->can_read, nullptr);
    EXPECT_FALSE(info->filters.empty());
  }
  // The menu's order, whatever other formats lie between.
  const std::vector<std::string_view> order = {"Import Geoplot File",      "Easy XYZ Import Into New File",
                                               "Import EPE Mag Grid",      "Import Terrasurveyor File",
                                               "Import Surfer ASCII Grid", "Import Frobisher Data File",
                                               "Import ESRI ASCII Grid",   "Import Traverse Data"};
  // The position in the menu's list may not go backwards. Formats missing from the table are
  // passed over, but one that the list does not name fails, so a new importer has to be added to
  // the list as well.
  size_t last = 0;
  for (std::string_view n : names) {
    const auto it = std::find(order.begin(), order.end(), n);
    ASSERT_NE(it, order.end()) << n;
    const size_t at = static_cast<size_t>(it - order.begin());
    EXPECT_GE(at, last) << n;
    last = at;
  }
  EXPECT_EQ(FindImporter("nonsense"), nullptr);
  for (std::string_view n : {"geoplot", "surfer", "esri"}) EXPECT_NE(FindImporter(n), nullptr) << n;
}

TEST(ImporterTable, FormatsHelpListsEveryFormatAndOption) {
  const std::string help = ImportFormatsHelp();
  for (const ImporterInfo* info : ImporterTable()) {
    EXPECT_NE(help.find(std::string(info->cli_name) + " (\"" + std::string(info->menu_text) + "\")"), std::string::npos)
        << info->cli_name;
    // Each importer's options are searched for by name, so an option added to the table must also
    // reach the help text.
    for (const CommandOption& o : info->options) EXPECT_NE(help.find(o.name), std::string::npos) << o.name;
  }
  EXPECT_NE(help.find("--name N"), std::string::npos);
  EXPECT_NE(help.find("ESRI ASCII Grid Files (*.asc)"), std::string::npos);
}

}  // namespace
}  // namespace tervalon
