// "Meter Import" driven through its widgets: what it shows on opening for several instruments,
// which fields each choice enables, the OK checks in their order with the field they focus, and
// the record OK hands back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/imports/meter_import_dlg.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Looks up a descendant by object name and by type, so a widget of another class under that name
// counts as missing. The check is EXPECT, because the ASSERT macros return void and do not compile
// in a function that returns a value; after a miss the test goes on with a null pointer. With the
// default QWidget the type does not matter, which suits checks of focus and enabled state.
template <typename W = QWidget>
W* Child(QWidget& root, const char* name) {
  W* w = root.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << "no widget named " << name;
  return w;
}

QLineEdit* Line(QWidget& root, const char* name) {
  return Child<QLineEdit>(root, name);
}

// The button box is found by its type alone, without a name. The button may be returned while
// still disabled, and click() on a disabled button does nothing, so a name has to be typed first.
QPushButton* Ok(QDialog& dlg) {
  return dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// Types `text` into a field in place of what it holds.
void Retype(QLineEdit* field, const QString& text) {
  // Real key events are sent, so the field's validator and its edit signals run as they do for a
  // user; setText() would skip the validator. Selecting everything first makes the first key
  // replace the old text.
  field->setFocus();
  field->selectAll();
  if (text.isEmpty()) {
    // An empty string would send no key at all and leave the old text in place, so emptying needs
    // a Delete on the selection.
    QTest::keyClick(field, Qt::Key_Delete);
  } else {
    QTest::keyClicks(field, text);
  }
}

// The enabled state of every field whose state a rule decides, in one comparable string:
// the field's name followed by "+" (enabled) or "-".
std::string EnabledFields(QDialog& dlg) {
  // The order here is part of the expected values: the tables below are compared with the result
  // as whole strings, so a field added or moved means editing each of those strings, trailing
  // space included.
  static const char* const kFields[] = {"grids",        "readings",        "all",           "gridQuantity",
                                        "gridStart",    "readingQuantity", "readingStart",  "metresAlong",
                                        "readPerMetre", "metresAcross",    "linesPerMetre", "zeroDrift",
                                        "multiplexer",  "split",           "prefix"};
  std::string out;
  for (const char* name : kFields) {
    QWidget* w = Child(dlg, name);
    // isEnabled() is also false when a parent is disabled, so a field in a disabled group reads
    // "-". A missing widget reads "-" as well, after Child has recorded the failure.
    out += std::string(name) + (w && w->isEnabled() ? "+ " : "- ");
  }
  return out;
}

// The grid settings' four texts: along metres, readings per metre, across metres, lines per metre.
std::vector<QString> GridTexts(QDialog& dlg) {
  // The order matches the record fields default_grid_width, read_per_h_unit, default_grid_height,
  // read_per_v_unit. The RM15 set up below with 30, 2, 10 and 1 therefore reads {"30", "2", "10",
  // "1"}.
  return {Line(dlg, "metresAlong")->text(), Line(dlg, "readPerMetre")->text(), Line(dlg, "metresAcross")->text(),
          Line(dlg, "linesPerMetre")->text()};
}

// Each test gets its own temporary directory, project and recording prompter. The prompter is
// declared before the project because the project is constructed with it, and reverse destruction
// then keeps it alive until the project is gone.
class MeterImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a project
    // that could not be created.
    ASSERT_TRUE(dir_.isValid());
    OptionsBlock options;
    // The RM15's own settings differ from the defaults, so a refill can be told from a reset.
    InstrumentRecord& rm15 = options.instruments[kRm15];
    rm15.default_grid_width = 30;
    rm15.default_grid_height = 10;
    rm15.read_per_h_unit = 2;
    rm15.read_per_v_unit = 1;
    // Port numbers in the record count from 1 while the list rows count from 0: 3 is shown as
    // "COM3", which is row 2.
    rm15.com_port = 3;
    // This is what ticks the drift box when the FM36 is opened or chosen, and what comes back as 1
    // in OkHandsBackTheEditedRecord.
    options.instruments[kFm36].zero_point_drift = 1;
    // With a rate that the list lacks, the dialog is expected to show 19200, the last entry of the
    // FM256's list.
    options.instruments[kFm256].baud_rate = 38400;  // not one of its rates
    // The options are handed over here, so the instrument changes above have to come first. The
    // name "Site" is itself a taken name in the refusal test below.
    ASSERT_TRUE(project_.NewProject("Site", kProgramVersion, options, fs::path(dir_.path().toStdString())));
    // Gives the project a second taken name beside its own, which NamesTakenOrEmptyAreRefusedFirst
    // types in.
    project_.AddEntry(kGeoData, "grid1", project_.DocumentPath("grid1", kGeoData), "", 20, 20, 1, 1);
    SetAppPrompter(&prompter_);
  }
  // The application-wide pointer refers to a member of the fixture, so it is cleared before that
  // member is destroyed.
  void TearDown() override { SetAppPrompter(nullptr); }

  // A dialog over the project with `default_instrument` as its default import hardware.
  std::unique_ptr<CMeterImportDlg> Open(int default_instrument) {
    // Set before the dialog is constructed, since the expected opening state depends on it. The
    // value stays in the project until the next Open overwrites it.
    project_.Options().default_instrument = default_instrument;
    auto dlg = std::make_unique<CMeterImportDlg>(project_);
    // show() returns at once, unlike exec(), so the test can drive the widgets itself. Being shown
    // is also what gives the later isVisible() checks their meaning.
    dlg->show();
    return dlg;
  }
  // Changing the index from code emits currentIndexChanged, but only when the row really changes.
  // For "hardware" the tests pass the instrument constants as rows, which relies on the list being
  // in the order of those constants, such as kFm36 at row 2 and kFm256 at row 6.
  void Choose(QDialog& dlg, const char* list, int row) { Child<QComboBox>(dlg, list)->setCurrentIndex(row); }

  QTemporaryDir dir_;
  RecordingPrompter prompter_;
  ProjectFile project_{prompter_};
};

// ---------------------------------------------------------------- opening

TEST_F(MeterImportTest, ListsCaptionAndHelpOnOpening) {
  // -1 stands for no default instrument; the dialog then opens on row 0, the RM15.
  auto dlg = Open(-1);
  EXPECT_EQ(dlg->windowTitle(), "Meter Import");
  QStringList hardware;
  auto* list = Child<QComboBox>(*dlg, "hardware");
  for (int i = 0; i < list->count(); ++i) hardware << list->itemText(i);
  EXPECT_EQ(hardware, (QStringList{"RM15/MPX15/RM85 RESTIVITY METER", "TR/CIA RESISTIVITY METER",
                                   "FM18/FM36 MAGNETOMETER", "ARC-GEO LOGGER", "GRAD601", "EPE RESISTIVITY METER",
                                   "FM256 MAGNETOMETER", "FAB1/FGM650/RM85 Mag"}));
  auto* ports = Child<QComboBox>(*dlg, "comPort");
  ASSERT_EQ(ports->count(), 8);
  EXPECT_EQ(ports->itemText(0), "COM1");
  EXPECT_EQ(ports->itemText(7), "COM8");
  auto* modes = Child<QComboBox>(*dlg, "multiplexer");
  // One "Single", five "Parallel" entries (2 to 6) and fifteen "MultiDepth" entries (2 to 16) make
  // 21. Parallel n is at row n - 1 and MultiDepth n at row n + 4, so the rows 2 and 7 used further
  // down are Parallel 3 and MultiDepth 3.
  ASSERT_EQ(modes->count(), 21);
  EXPECT_EQ(modes->itemText(0), "Single");
  EXPECT_EQ(modes->itemText(1), "Parallel 2");
  EXPECT_EQ(modes->itemText(5), "Parallel 6");
  EXPECT_EQ(modes->itemText(6), "MultiDepth 2");
  EXPECT_EQ(modes->itemText(20), "MultiDepth 16");
  EXPECT_NE(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help), nullptr);
  // OK waits for a name.
  EXPECT_FALSE(Ok(*dlg)->isEnabled());
  // The blank is typed on purpose: the name field drops it, and the remaining "imp1" is enough to
  // enable OK.
  QTest::keyClicks(Child<CNameEdit>(*dlg, "name"), "imp 1");
  EXPECT_EQ(Child<CNameEdit>(*dlg, "name")->text(), "imp1");
  EXPECT_TRUE(Ok(*dlg)->isEnabled());
}

// One default instrument and the complete state expected right after opening, before any widget is
// touched.
struct OpeningCase {
  int default_instrument;
  // Given apart from the default instrument because the two can differ: -1 and kManualEntry both
  // open on row 0.
  int hardware_row;
  const char* port;
  const char* baud;
  const char* quantity;  // the checked choice
  // In the order of GridTexts; four empty texts where the grid settings are not offered.
  std::vector<QString> grid;
  // Independent of whether the box is enabled: the FM256 offers the drift box but opens with it
  // unticked, while the FM36 opens with it ticked.
  bool drift_ticked;
  const char* enabled;
  const char* instructions_start;
};

TEST_F(MeterImportTest, OpensOnTheDefaultInstrumentWithItsSettings) {
  const OpeningCase cases[] = {
      {-1,
       0,
       "COM3",
       "9600",
       "grids",
       {"30", "2", "10", "1"},
       false,
       "grids+ readings+ all- gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong+ readPerMetre+ "
       "metresAcross+ linesPerMetre+ zeroDrift- multiplexer+ split+ prefix- ",
       "Connect the RM15"},
      {kFm36,
       2,
       "COM1",
       "2400",
       "grids",
       {"20", "1", "20", "1"},
       true,
       "grids+ readings+ all- gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong+ readPerMetre+ "
       "metresAcross+ linesPerMetre+ zeroDrift+ multiplexer- split+ prefix- ",
       "Connect the FM36"},
      {kGrad601,
       4,
       "COM1",
       "9600",
       "all",
       {"", "", "", ""},
       false,
       "grids- readings- all+ gridQuantity- gridStart- readingQuantity- readingStart- metresAlong- readPerMetre- "
       "metresAcross- linesPerMetre- zeroDrift- multiplexer- split+ prefix- ",
       "Connect the Meter"},
      {kTrSystems,
       1,
       "COM1",
       "9600",
       "all",
       {"", "", "", ""},
       false,
       "grids+ readings- all+ gridQuantity- gridStart- readingQuantity- readingStart- metresAlong- readPerMetre- "
       "metresAcross- linesPerMetre- zeroDrift- multiplexer- split+ prefix- ",
       "Connect the Meter"},
      {kFm256,
       6,
       "COM1",
       "19200",
       "grids",
       {"20", "1", "20", "1"},
       false,
       "grids+ readings+ all- gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong+ readPerMetre+ "
       "metresAcross+ linesPerMetre+ zeroDrift+ multiplexer- split+ prefix- ",
       "** PLEASE NOTE, FM256"},
      {kManualEntry,
       0,
       "COM3",
       "9600",
       "grids",
       {"30", "2", "10", "1"},
       false,  // no download: type 0
       "grids+ readings+ all- gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong+ readPerMetre+ "
       "metresAcross+ linesPerMetre+ zeroDrift- multiplexer+ split+ prefix- ",
       "Connect the RM15"},
  };
  // The checks in the loop are EXPECTs labelled with the instrument, so one wrong row does not
  // hide the others.
  for (const OpeningCase& c : cases) {
    auto dlg = Open(c.default_instrument);
    const std::string what = "default instrument " + std::to_string(c.default_instrument);
    EXPECT_EQ(Child<QComboBox>(*dlg, "hardware")->currentIndex(), c.hardware_row) << what;
    EXPECT_EQ(Child<QComboBox>(*dlg, "comPort")->currentText(), c.port) << what;
    EXPECT_EQ(Child<QComboBox>(*dlg, "baudRate")->currentText(), c.baud) << what;
    EXPECT_TRUE(Child<QRadioButton>(*dlg, c.quantity)->isChecked()) << what;
    EXPECT_EQ(GridTexts(*dlg), c.grid) << what;
    EXPECT_EQ(Child<QCheckBox>(*dlg, "zeroDrift")->isChecked(), c.drift_ticked) << what;
    EXPECT_EQ(EnabledFields(*dlg), c.enabled) << what;
    // From here to the prefix the expected values are the same for each default instrument, so
    // they are not columns of the table.
    EXPECT_EQ(Line(*dlg, "gridQuantity")->text(), "1") << what;
    EXPECT_EQ(Line(*dlg, "gridStart")->text(), "1") << what;
    EXPECT_EQ(Line(*dlg, "readingQuantity")->text(), "1") << what;
    EXPECT_EQ(Line(*dlg, "readingStart")->text(), "1") << what;
    EXPECT_EQ(Child<QComboBox>(*dlg, "multiplexer")->currentText(), "Single") << what;
    EXPECT_FALSE(Child<QCheckBox>(*dlg, "split")->isChecked()) << what;
    EXPECT_EQ(Line(*dlg, "prefix")->text(), "") << what;
    auto* instructions = Child<QPlainTextEdit>(*dlg, "instructions");
    EXPECT_TRUE(instructions->isReadOnly());
    EXPECT_TRUE(instructions->toPlainText().startsWith(c.instructions_start)) << what;
    EXPECT_FALSE(instructions->toPlainText().contains('\r')) << what;
  }
}

// ---------------------------------------------------------------- the rules while open

struct RuleCase {
  // A labelled action on a newly opened RM15 dialog and the state it must leave. Rows do not build
  // on each other, so an action that needs another instrument has to choose it first.
  const char* what;
  std::function<void(CMeterImportDlg&)> act;
  const char* enabled;
  std::vector<QString> grid;  // the grid settings' texts afterwards
};

TEST_F(MeterImportTest, ChoicesEnableTheirFields) {
  // Returns a function to be run later, once the loop has a dialog for it. The name is captured by
  // value because the argument is gone by then.
  auto click = [](const char* name) { return [name](CMeterImportDlg& d) { Child<QRadioButton>(d, name)->click(); }; };
  auto mode = [this](int row) { return [this, row](CMeterImportDlg& d) { Choose(d, "multiplexer", row); }; };
  const std::vector<RuleCase> cases = {
      {"RM15 Readings: its numbers, no grid settings (emptied)",
       click("readings"),
       "grids+ readings+ all- gridQuantity- gridStart- readingQuantity+ readingStart+ metresAlong- readPerMetre- "
       "metresAcross- linesPerMetre- zeroDrift- multiplexer+ split+ prefix- ",
       {"", "", "", ""}},
      {"RM15 Readings then Grids: the empty settings refilled from the record",
       [](CMeterImportDlg& d) {
         // Two clicks are needed: "readings" empties the four texts, and only then does going back
         // to "grids" have something to refill.
         Child<QRadioButton>(d, "readings")->click();
         Child<QRadioButton>(d, "grids")->click();
       },
       "grids+ readings+ all- gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong+ readPerMetre+ "
       "metresAcross+ linesPerMetre+ zeroDrift- multiplexer+ split+ prefix- ",
       {"30", "2", "10", "1"}},
      {"RM15 Parallel 3: readings per metre 1, lines per metre fixed",
       mode(2),
       "grids+ readings+ all- gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong+ readPerMetre+ "
       "metresAcross+ linesPerMetre- zeroDrift- multiplexer+ split+ prefix- ",
       {"30", "1", "10", "1"}},
      {"RM15 MultiDepth 3: no readings per metre, no split",
       mode(7),
       "grids+ readings+ all- gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong+ readPerMetre- "
       "metresAcross+ linesPerMetre- zeroDrift- multiplexer+ split- prefix- ",
       {"30", "1", "10", "1"}},
      {"split ticked: the prefix",
       [](CMeterImportDlg& d) { Child<QCheckBox>(d, "split")->click(); },
       "grids+ readings+ all- gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong+ readPerMetre+ "
       "metresAcross+ linesPerMetre+ zeroDrift- multiplexer+ split+ prefix+ ",
       {"30", "2", "10", "1"}},
      {"split ticked and unticked",
       [](CMeterImportDlg& d) {
         Child<QCheckBox>(d, "split")->click();
         Child<QCheckBox>(d, "split")->click();
       },
       "grids+ readings+ all- gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong+ readPerMetre+ "
       "metresAcross+ linesPerMetre+ zeroDrift- multiplexer+ split+ prefix- ",
       {"30", "2", "10", "1"}},
      {"FM36: drift offered with Grids",
       [this](CMeterImportDlg& d) { Choose(d, "hardware", kFm36); },
       "grids+ readings+ all- gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong+ readPerMetre+ "
       "metresAcross+ linesPerMetre+ zeroDrift+ multiplexer- split+ prefix- ",
       {"20", "1", "20", "1"}},
      {"FM36 Readings: no drift",
       [this](CMeterImportDlg& d) {
         // The instrument is chosen before the quantity, since choosing one reloads the settings
         // and can change which quantity is checked.
         Choose(d, "hardware", kFm36);
         Child<QRadioButton>(d, "readings")->click();
       },
       "grids+ readings+ all- gridQuantity- gridStart- readingQuantity+ readingStart+ metresAlong- readPerMetre- "
       "metresAcross- linesPerMetre- zeroDrift- multiplexer- split+ prefix- ",
       {"", "", "", ""}},
      {"ARC-GEO: grids fixed by the instrument",
       [this](CMeterImportDlg& d) { Choose(d, "hardware", kArcGeo); },
       "grids+ readings- all- gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong- readPerMetre- "
       "metresAcross- linesPerMetre- zeroDrift- multiplexer- split+ prefix- ",
       {"", "", "", ""}},
      {"EPE: All only, the grid settings empty",
       [this](CMeterImportDlg& d) { Choose(d, "hardware", kEpeRes); },
       "grids- readings- all+ gridQuantity- gridStart- readingQuantity- readingStart- metresAlong- readPerMetre- "
       "metresAcross- linesPerMetre- zeroDrift- multiplexer- split+ prefix- ",
       {"", "", "", ""}},
      {"MultiDepth, then another instrument: Single again and no multiplexer",
       [this, mode](CMeterImportDlg& d) {
         // Row 9 is MultiDepth 5, which disables the readings per metre and the split. Both must
         // be enabled again after the change of instrument, with the new instrument's 20, 1, 20, 1
         // in the grid settings.
         mode(9)(d);
         Choose(d, "hardware", kFab1);
       },
       "grids+ readings+ all- gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong+ readPerMetre+ "
       "metresAcross+ linesPerMetre+ zeroDrift- multiplexer- split+ prefix- ",
       {"20", "1", "20", "1"}},
      {"TR Systems Grids: the instrument's grids, numbers offered",
       [this](CMeterImportDlg& d) {
         // This instrument starts with "all" checked and its grid numbers disabled. The click on
         // "grids" enables quantity and start, while the grid settings stay disabled and empty.
         Choose(d, "hardware", kTrSystems);
         Child<QRadioButton>(d, "grids")->click();
       },
       "grids+ readings- all+ gridQuantity+ gridStart+ readingQuantity- readingStart- metresAlong- readPerMetre- "
       "metresAcross- linesPerMetre- zeroDrift- multiplexer- split+ prefix- ",
       {"", "", "", ""}},
  };
  for (const RuleCase& c : cases) {
    auto dlg = Open(-1);
    c.act(*dlg);
    EXPECT_EQ(EnabledFields(*dlg), c.enabled) << c.what;
    EXPECT_EQ(GridTexts(*dlg), c.grid) << c.what;
  }
}

TEST_F(MeterImportTest, ChoosingAnInstrumentReloadsItsSettings) {
  auto dlg = Open(-1);
  // A hand-typed value that belongs to no record: it must be gone after the change to the FM256
  // (20) and must not return with the RM15 (30).
  Retype(Line(*dlg, "metresAlong"), "44");
  Choose(*dlg, "hardware", kFm256);
  EXPECT_EQ(Child<QComboBox>(*dlg, "comPort")->currentText(), "COM1");
  QStringList rates;
  auto* baud = Child<QComboBox>(*dlg, "baudRate");
  for (int i = 0; i < baud->count(); ++i) rates << baud->itemText(i);
  EXPECT_EQ(rates, (QStringList{"600", "1200", "2400", "4800", "9600", "14400", "19200"}));
  EXPECT_EQ(baud->currentText(), "19200");
  EXPECT_EQ(GridTexts(*dlg), (std::vector<QString>{"20", "1", "20", "1"}));
  EXPECT_TRUE(Child<QPlainTextEdit>(*dlg, "instructions")->toPlainText().startsWith("** PLEASE NOTE"));
  Choose(*dlg, "hardware", kRm15);
  EXPECT_EQ(Child<QComboBox>(*dlg, "comPort")->currentText(), "COM3");
  EXPECT_EQ(GridTexts(*dlg), (std::vector<QString>{"30", "2", "10", "1"}));
}

TEST_F(MeterImportTest, MultiDepthUnticksTheSplitAndEmptiesThePrefix) {
  auto dlg = Open(-1);
  // The split has to be ticked before typing, because the prefix field is disabled until then.
  Child<QCheckBox>(*dlg, "split")->click();
  QTest::keyClicks(Line(*dlg, "prefix"), "G");
  // Row 6 is MultiDepth 2, the first of the MultiDepth entries.
  Choose(*dlg, "multiplexer", 6);
  EXPECT_FALSE(Child<QCheckBox>(*dlg, "split")->isChecked());
  EXPECT_EQ(Line(*dlg, "prefix")->text(), "");
  EXPECT_FALSE(Line(*dlg, "prefix")->isEnabled());
  Choose(*dlg, "multiplexer", 0);  // Single: the split may be ticked again
  EXPECT_TRUE(Child<QCheckBox>(*dlg, "split")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(*dlg, "split")->isChecked());
}

// The focus chain is read directly instead of pressing Tab, because Tab skips disabled fields and
// some of these, such as the prefix, are disabled on opening. The pairs are separate links and
// need not join up into one path.
TEST_F(MeterImportTest, TabGoesThroughEachChoicesNumbersInTurn) {
  auto dlg = Open(-1);
  const std::pair<const char*, const char*> steps[] = {
      {"grids", "gridQuantity"},       {"gridQuantity", "gridStart"}, {"gridStart", "readings"},
      {"readings", "readingQuantity"}, {"readingStart", "all"},       {"all", "metresAlong"},
      {"linesPerMetre", "zeroDrift"},  {"multiplexer", "split"},      {"split", "prefix"},
  };
  for (const auto& [from, to] : steps) EXPECT_EQ(Child(*dlg, from)->nextInFocusChain(), Child(*dlg, to)) << from;
}

// ---------------------------------------------------------------- OK

struct CheckCase {
  const char* what;
  std::function<void(CMeterImportDlg&)> fill;  // after a free name was typed
  const char* refusal;                         // null: accepted
  const char* focus;
};

// Rows with two wrong values establish the order of the checks: quantity, then readings and lines
// per metre, then the metres, then the prefix, then the multiplexer.
TEST_F(MeterImportTest, OkChecksInOrderAndFocusesTheField) {
  constexpr const char* kQuantity = "Error: You must enter a quantity to read";
  constexpr const char* kReadings = "Readings per metre must be 1,2,4,8,16,32";
  constexpr const char* kHorizontal = "Invalid Value For Horizontal Grid Metres";
  constexpr const char* kVertical = "Invalid Value For Vertical Grid Metres";
  constexpr const char* kPrefix = "You must enter a grid prefix";
  constexpr const char* kMultiplexer = "Multiplexer Error: Lines in grids is not a multiple of sensors";
  auto type = [](const char* field, const char* text) {
    return [field, text](CMeterImportDlg& d) { Retype(Line(d, field), text); };
  };
  // Runs a, then b, and the order counts: typing into the grid quantity has to come before
  // "readings", which disables that field. Both functions are copied into the result, which
  // outlives the parameters.
  auto both = [](std::function<void(CMeterImportDlg&)> a, std::function<void(CMeterImportDlg&)> b) {
    return [a, b](CMeterImportDlg& d) {
      a(d);
      b(d);
    };
  };
  auto mode = [this](int row) { return [this, row](CMeterImportDlg& d) { Choose(d, "multiplexer", row); }; };
  auto readings = [](CMeterImportDlg& d) { Child<QRadioButton>(d, "readings")->click(); };
  auto split = [](CMeterImportDlg& d) { Child<QCheckBox>(d, "split")->click(); };
  // The multiplexer rows use lines per metre times metres across. Parallel 3 over 1 x 20 lines
  // leaves a remainder of 2 and is refused, while 1 x 21 divides evenly. In the last row Parallel
  // 2 over 3 lines would fail as well, but the missing prefix is reported first.
  const std::vector<CheckCase> cases = {
      {"grid quantity 0", type("gridQuantity", "0"), kQuantity, "gridQuantity"},
      {"grid quantity empty, before the grid settings", both(type("gridQuantity", ""), type("readPerMetre", "3")),
       kQuantity, "gridQuantity"},
      {"readings quantity empty", both(readings, type("readingQuantity", "")), kQuantity, "readingQuantity"},
      {"readings quantity 0 with an odd grid quantity left", both(type("gridQuantity", "0"), readings), nullptr,
       nullptr},
      {"readings per metre 3", type("readPerMetre", "3"), kReadings, "readPerMetre"},
      {"lines per metre 5", type("linesPerMetre", "5"), kReadings, "linesPerMetre"},
      {"readings per metre before metres", both(type("metresAlong", "0"), type("linesPerMetre", "64")), kReadings,
       "linesPerMetre"},
      {"along metres 0", type("metresAlong", "0"), kHorizontal, "metresAlong"},
      {"across metres empty", type("metresAcross", ""), kVertical, "metresAcross"},
      {"readings mode: the emptied grid settings are not checked", readings, nullptr, nullptr},
      {"split without prefix", split, kPrefix, "prefix"},
      {"split with prefix", both(split, type("prefix", "G")), nullptr, nullptr},
      {"Parallel 3 over 1 line per metre x 20 metres", both(mode(2), type("metresAcross", "20")), kMultiplexer,
       "multiplexer"},
      {"Parallel 3 over 21 metres", both(mode(2), type("metresAcross", "21")), nullptr, nullptr},
      {"prefix before the multiplexer", both(both(mode(1), type("metresAcross", "3")), split), kPrefix, "prefix"},
  };
  for (const CheckCase& c : cases) {
    auto dlg = Open(-1);
    // The same name serves each row, also after accepted ones, so the table relies on accepting
    // the dialog not adding an entry to the project.
    QTest::keyClicks(Child<CNameEdit>(*dlg, "name"), "fresh");
    c.fill(*dlg);
    // Drops whatever was recorded while filling in, so the comparison below sees just the messages
    // of this OK.
    prompter_.Clear();
    Ok(*dlg)->click();
    EXPECT_EQ(prompter_.Texts(), c.refusal ? Texts{c.refusal} : Texts{}) << c.what;
    // result() is already Rejected before the dialog is finished, so it cannot tell a refusal from
    // a cancelled dialog; the visibility check that follows shows that the dialog stayed open.
    EXPECT_EQ(dlg->result(), c.refusal ? QDialog::Rejected : QDialog::Accepted) << c.what;
    EXPECT_EQ(dlg->isVisible(), c.refusal != nullptr) << c.what;
    if (c.focus) {
      // focusWidget() gives the dialog's own focus child even when the window is not active, so
      // the check does not depend on the window system.
      EXPECT_EQ(dlg->focusWidget(), Child(*dlg, c.focus)) << c.what;
    }
  }
}

TEST_F(MeterImportTest, NamesTakenOrEmptyAreRefusedFirst) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Error: You must enter a filename"},
      {"Site", "Error: A File By That Name Already Exists"},  // the project's own name
      {"grid1", "Error: A File By That Name Already Exists"},
  };
  for (const auto& [name, refusal] : cases) {
    auto dlg = Open(-1);
    QTest::keyClicks(Child<CNameEdit>(*dlg, "name"), name);
    // With quantity 0 the form has two errors, and the exact comparison below passes only if the
    // name is checked first and checking stops there.
    Retype(Line(*dlg, "gridQuantity"), "0");  // a later check that would also fail
    prompter_.Clear();
    // accept() is called directly because the OK button is disabled while the name is empty, so a
    // click on it would never reach the check.
    dlg->accept();  // Enter with an empty name, too
    EXPECT_EQ(prompter_.Texts(), Texts{refusal}) << name;
    EXPECT_TRUE(dlg->isVisible()) << name;
    EXPECT_EQ(dlg->focusWidget(), Child(*dlg, "name")) << name;
  }
}

TEST_F(MeterImportTest, OkHandsBackTheEditedRecord) {
  auto dlg = Open(-1);
  QTest::keyClicks(Child<CNameEdit>(*dlg, "name"), "north");
  // The instrument comes first because choosing it reloads port, rate and grid settings and would
  // overwrite the edits that follow.
  Choose(*dlg, "hardware", kFm36);
  // Row 4 is "COM5", which comes back as com_port 5.
  Choose(*dlg, "comPort", 4);
  Child<QComboBox>(*dlg, "baudRate")->setCurrentText("1200");
  Retype(Line(*dlg, "gridQuantity"), "2");
  Retype(Line(*dlg, "gridStart"), "3");
  Retype(Line(*dlg, "metresAlong"), "20");
  Retype(Line(*dlg, "readPerMetre"), "4");
  Child<QCheckBox>(*dlg, "split")->click();
  QTest::keyClicks(Line(*dlg, "prefix"), "N");
  Ok(*dlg)->click();
  ASSERT_EQ(dlg->result(), QDialog::Accepted);
  const MeterImportResult& r = dlg->Result();
  EXPECT_EQ(r.name, "north");
  EXPECT_EQ(r.instrument.type, kFm36);
  EXPECT_EQ(r.instrument.com_port, 5);
  EXPECT_EQ(r.instrument.baud_rate, 1200);
  EXPECT_EQ(r.instrument.default_grid_width, 20);
  EXPECT_EQ(r.instrument.read_per_h_unit, 4);
  // Height and lines per metre were not edited, so 20 and 1 are the values that the FM36 brought
  // along.
  EXPECT_EQ(r.instrument.default_grid_height, 20);
  EXPECT_EQ(r.instrument.read_per_v_unit, 1);
  EXPECT_EQ(r.instrument.zero_point_drift, 1);  // the FM36's own tick
  EXPECT_EQ(r.quantity, DownloadMode::Grids);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.start, 3);
  EXPECT_TRUE(r.split);
  EXPECT_EQ(r.prefix, "N");
  // The project's own table is not changed.
  EXPECT_EQ(project_.Options().instruments[kFm36].com_port, 1);
  // The edits go into the returned record alone: the project still has port 1 and 1 reading per
  // metre, against the 5 and 4 handed back.
  EXPECT_EQ(project_.Options().instruments[kFm36].read_per_h_unit, 1);
}

TEST_F(MeterImportTest, SettingsNotOfferedGoBackAsZero) {
  // The GRAD601 opens with "all" checked and its grid settings empty and disabled, so OK has
  // nothing to check there beyond the name.
  auto dlg = Open(kGrad601);
  QTest::keyClicks(Child<CNameEdit>(*dlg, "name"), "mag");
  Ok(*dlg)->click();
  ASSERT_EQ(dlg->result(), QDialog::Accepted);
  const MeterImportResult& r = dlg->Result();
  EXPECT_EQ(r.quantity, DownloadMode::All);
  EXPECT_EQ(r.instrument.type, kGrad601);
  // An empty setting comes back as 0 and not as a value from the instrument's record, so code that
  // uses the result must not take these four as real dimensions.
  EXPECT_EQ(r.instrument.default_grid_width, 0);
  EXPECT_EQ(r.instrument.default_grid_height, 0);
  EXPECT_EQ(r.instrument.read_per_h_unit, 0);
  EXPECT_EQ(r.instrument.read_per_v_unit, 0);
  EXPECT_EQ(r.instrument.multiplexer_mode, 0);
  EXPECT_FALSE(r.split);
}

}  // namespace
}  // namespace tervalon::gui
