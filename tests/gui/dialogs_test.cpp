// The creation, rename, options and metadata dialogs driven through their widgets, with every
// message they show recorded word for word.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/app/dialogs/metadata_sheet.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/app/dialogs/new_file_dlg.h"
#include "gui/app/dialogs/new_map_dlg.h"
#include "gui/app/dialogs/new_project_dlg.h"
#include "gui/app/dialogs/new_res_data_dlg.h"
#include "gui/app/dialogs/new_view_dlg.h"
#include "gui/app/dialogs/options_dlg.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// The texts are spelled out here and compared in full, so any change of wording in the dialogs has
// to be made here too.
constexpr const char* kNoName = "Error: You must enter a filename";
constexpr const char* kTaken = "Error: A File By That Name Already Exists";
constexpr const char* kBadSize = "Please enter a correct size";
constexpr const char* kBadReadings = "Readings per metre must be 1,2,4,8,16,32";
constexpr const char* kBadRange = "Invalid import range";
// The options dialog refuses a zero grid size with this text, while the creation dialogs use
// kBadSize for the same mistake.
constexpr const char* kBadGrid = "Invalid grid size";
constexpr const char* kDirectoryQuestion = "Default Directory does not exist, create?";

// Looks through all descendants by object name and type. A missing widget is recorded as a failure
// that gives its name, and null is returned, so object names are part of what these tests fix.
template <typename W = QWidget>
W* Child(QWidget& root, const char* name) {
  W* w = root.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << "no widget named " << name;
  return w;
}

QSpinBox* Spin(QWidget& root, const char* name) {
  return Child<QSpinBox>(root, name);
}

// Null when the dialog has no button box or the box lacks that button; the help test uses the
// second case to prove that a Help button is absent.
QPushButton* Button(QDialog& dlg, QDialogButtonBox::StandardButton which) {
  auto* box = dlg.findChild<QDialogButtonBox*>();
  return box ? box->button(which) : nullptr;
}

// The field a label's accelerator focuses, found by the label's text without its '&'.
QWidget* BuddyOf(QWidget& root, const QString& text) {
  for (QLabel* label : root.findChildren<QLabel*>()) {
    // text() returns a copy, so removing '&' leaves the label itself alone: "&Filename:" matches
    // "Filename:". A label with the right text but no buddy is passed over and the search goes on.
    if (label->text().remove('&') == text && label->buddy()) return label->buddy();
  }
  return nullptr;
}

// Types `text` into a field after selecting what it holds, as a user replacing a value would.
void Retype(QWidget* field, const QString& text) {
  field->setFocus();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) spin->selectAll();
  if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
  // Sends key events one character at a time, so filters, validators and change signals act as
  // they do for a user. Setting the value in code would skip the states in between, such as "5" on
  // the way to "50".
  QTest::keyClicks(field, text);
}

// Gives each test a fresh temporary folder holding a project "site" with one entry "grid1", and
// installs a recording prompter for the whole application. The refusals for taken names depend on
// exactly these two names.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    data_ = fs::path(dir_.path().toStdString());
    OptionsBlock options;
    // The new grid and new view dialogs take their starting values from the manual entry record.
    // The four numbers differ, so a field filled from the wrong member shows up.
    InstrumentRecord& grid = options.instruments[kManualEntry];
    grid.default_grid_width = 30;
    grid.default_grid_height = 40;
    grid.read_per_h_unit = 2;
    grid.read_per_v_unit = 4;
    ASSERT_TRUE(project_.NewProject("site", kProgramVersion, options, data_));
    // 60 and 160 are the readings across and down that follow from the defaults: 30 x 2 and 40 x
    // 4.
    project_.AddEntry(130, "grid1", project_.DocumentPath("grid1", 130), "", 60, 160, 2, 4);
    SetAppPrompter(&prompter_);
  }
  // The application holds a bare pointer to prompter_, which is destroyed with the fixture, so the
  // pointer is cleared first.
  void TearDown() override { SetAppPrompter(nullptr); }

  // Deletes the folder when destroyed. As the first member it goes last, after everything that
  // refers to files in it.
  QTemporaryDir dir_;
  fs::path data_;
  RecordingPrompter prompter_;
  // Must stay declared after prompter_, because its initializer uses that member and members are
  // built in order of declaration.
  ProjectFile project_{prompter_};
};

// ---------------------------------------------------------------- the name field

struct TypedName {
  const char* start;
  int cursor;  // where typing begins; -1 for the end
  const char* typed;
  const char* expected;
};

// Letters, digits and '_' stay, in both cases; space, '-', '.' and '~' go. The limit is 30
// characters: 26 letters and "01234" make 31, so the final 4 is lost. Typing into a full field
// changes nothing, wherever the cursor is.
TEST(NameEdit, KeepsOnlyAllowedCharactersAndThirtyOfThem) {
  const TypedName cases[] = {
      {"", -1, "my grid-2.srd", "mygrid2srd"},
      {"", -1, "abcdefghijklmnopqrstuvwxyz01234", "abcdefghijklmnopqrstuvwxyz0123"},
      {"abcdefghijklmnopqrstuvwxyz0123", 5, "Z", "abcdefghijklmnopqrstuvwxyz0123"},  // full: the typed one goes
      {"Site_", -1, "A1 ~b", "Site_A1b"},
      {"ab", 1, "-X", "aXb"},
  };
  for (const TypedName& c : cases) {
    CNameEdit edit;
    edit.setText(c.start);
    edit.setCursorPosition(c.cursor < 0 ? static_cast<int>(edit.text().size()) : c.cursor);
    QTest::keyClicks(&edit, c.typed);
    EXPECT_EQ(edit.text(), c.expected) << c.start << " + " << c.typed;
    EXPECT_EQ(edit.Name(), c.expected);
  }
}

// Filtering comes before cutting. "1-2 3.4 5 6" filters to 123456; the field holds 26 of 30
// characters, so 1234 fits and 56 is lost. The old text after the cursor is kept whole, and the
// cursor ends behind the inserted part, at 2 + 4 = 6.
TEST(NameEdit, PastedTextIsFilteredAndCutAtTheCursor) {
  CNameEdit edit;
  edit.setText("abcdefghijklmnopqrstuvwxyz");  // 26
  edit.setCursorPosition(2);
  edit.insert("1-2 3.4 5 6");  // what a paste inserts
  EXPECT_EQ(edit.text(), "ab1234cdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(edit.cursorPosition(), 6);
}

// A dot and three letters at the end are cut off if something stands before them; then the usual
// filter runs. So "my.file.smp" loses ".smp" and then its other dot, ".srd" keeps its letters, and
// "ab.cdef" has four letters after the dot and loses just the dot. The last name is 30 characters
// long, exactly the limit, and stays whole.
TEST(NameEdit, InitialTextLosesItsExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"survey1.srd", "survey1"},
      {"a.spv", "a"},
      {".srd", "srd"},
      {"survey1", "survey1"},
      {"my.file.smp", "myfile"},
      {"ab.cdef", "abcdef"},
      {"name_with_thirty_one_chars_xyz", "name_with_thirty_one_chars_xyz"},
  };
  for (const auto& [start, shown] : cases) {
    CNameEdit edit;
    edit.SetInitialText(start);
    EXPECT_EQ(edit.text(), shown) << start;
  }
}

// ---------------------------------------------------------------- what all name dialogs share

struct NamedDialog {
  const char* caption;
  // Gives all dialogs one signature, although New Project needs the folder and the others need the
  // project. The caller owns the dialog, and a new one comes from each call.
  std::function<std::unique_ptr<QDialog>(const ProjectFile&, const fs::path&)> make;
  const char* help;  // empty when the dialog has no Help button
};

// Built on first use and shared by the tests below. A name dialog added to this table is covered
// by the checks of the OK button, the refused names and the help topic at once.
const std::vector<NamedDialog>& NamedDialogs() {
  static const std::vector<NamedDialog> all = {
      {"New Project", [](const ProjectFile&, const fs::path& d) { return std::make_unique<CNewProjectDlg>(d); },
       "fileover"},
      {"New File", [](const ProjectFile& p, const fs::path&) { return std::make_unique<CNewFileDlg>(p, QString()); },
       ""},
      {"New Geophysics Data", [](const ProjectFile& p, const fs::path&) { return std::make_unique<CNewResDataDlg>(p); },
       "resdat"},
      {"New Map", [](const ProjectFile& p, const fs::path&) { return std::make_unique<CNewMapDlg>(p); }, "mapfile"},
      {"New View", [](const ProjectFile& p, const fs::path&) { return std::make_unique<CNewViewDlg>(p); }, "view"},
  };
  return all;
}

TEST_F(DialogTest, OkIsEnabledOnlyWhileTheNameHoldsText) {
  for (const NamedDialog& d : NamedDialogs()) {
    auto dlg = d.make(project_, data_);
    EXPECT_EQ(dlg->windowTitle(), d.caption);
    QPushButton* ok = Button(*dlg, QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr) << d.caption;
    EXPECT_FALSE(ok->isEnabled()) << d.caption;
    auto* name = Child<CNameEdit>(*dlg, "name");
    QTest::keyClicks(name, "-");  // dropped, so still empty
    EXPECT_FALSE(ok->isEnabled()) << d.caption;
    QTest::keyClicks(name, "a");
    EXPECT_TRUE(ok->isEnabled()) << d.caption;
    // Removes the single letter, so the button has to follow the text in both directions and not
    // merely be switched on once.
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_FALSE(ok->isEnabled()) << d.caption;
  }
}

TEST_F(DialogTest, DocumentDialogsRefuseEmptyTakenAndProjectNames) {
  // "site" is refused although it is the project's name and not an entry. "Grid1" is accepted
  // beside "grid1", so the comparison of names is case-sensitive.
  const std::pair<const char*, const char*> cases[] = {
      {"", kNoName}, {"site", kTaken}, {"grid1", kTaken}, {"Grid1", nullptr}, {"fresh", nullptr}};
  for (const NamedDialog& d : NamedDialogs()) {
    // New Project is left out because it checks the data folder on disk and not the entries of an
    // open project; it has its own test below.
    if (std::string(d.caption) == "New Project") continue;
    for (const auto& [name, refusal] : cases) {
      prompter_.Clear();
      auto dlg = d.make(project_, data_);
      auto* edit = Child<CNameEdit>(*dlg, "name");
      edit->setText(name);
      // Calls accept() because the OK button is disabled for the empty name and a click on it
      // would do nothing. This reaches the dialog's own check behind the button.
      dlg->accept();
      if (refusal) {
        EXPECT_EQ(prompter_.Texts(), Texts{refusal}) << d.caption << " " << name;
        // Rejected is also the result of a dialog that was never closed, so here it means that
        // accept() left it open.
        EXPECT_EQ(dlg->result(), QDialog::Rejected) << d.caption << " " << name;
        // focusWidget() reports the child that last received setFocus() even though the dialog is
        // not shown, which is why focus can be checked without a visible window.
        EXPECT_EQ(dlg->focusWidget(), edit) << d.caption << " " << name;
      } else {
        EXPECT_EQ(prompter_.Texts(), Texts{}) << d.caption << " " << name;
        EXPECT_EQ(dlg->result(), QDialog::Accepted) << d.caption << " " << name;
      }
    }
  }
}

TEST_F(DialogTest, HelpButtonsOpenTheirTopics) {
  for (const NamedDialog& d : NamedDialogs()) {
    auto dlg = d.make(project_, data_);
    QPushButton* help = Button(*dlg, QDialogButtonBox::Help);
    // An empty topic in the table means that the button must not exist at all.
    if (std::string(d.help).empty()) {
      EXPECT_EQ(help, nullptr) << d.caption;
      continue;
    }
    ASSERT_NE(help, nullptr) << d.caption;
    help->click();
    QTextBrowser* window = nullptr;
    // The help window is a top-level window and not a child of the dialog, so it is searched for
    // in the whole application. Its source address then tells which topic was loaded.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QTextBrowser*>(w); b && b->isVisible()) window = b;
    ASSERT_NE(window, nullptr) << d.caption;
    EXPECT_EQ(window->source().toString(), QString("qrc:/help/%1.html").arg(d.help)) << d.caption;
  }
  COptionsDlg options(OptionsBlock(), COptionsDlg::Mode::Application);
  ASSERT_NE(Button(options, QDialogButtonBox::Help), nullptr);
  CMetadataSheet sheet(ProjectMetadata{});
  EXPECT_EQ(Button(sheet, QDialogButtonBox::Help), nullptr);
}

// ---------------------------------------------------------------- New Project, New File, Rename File

TEST_F(DialogTest, NewProjectRefusesEmptyAndExistingNames) {
  fs::create_directory(data_ / "taken_dir");
  // The project file has another name than its folder, and a capital extension; the folder must
  // still count as a project. The temporary stream is closed at the end of the statement, so the
  // file is complete before a dialog looks.
  std::ofstream(data_ / "taken_dir" / "OTHER.SPR") << "x";
  std::ofstream(data_ / "taken_file") << "x";
  fs::create_directory(data_ / "left_empty");  // what a killed creation leaves: no project file
  // "site" exists because SetUp() created it. A plain file of the same name blocks a project just
  // as a project folder does, whereas a folder without a project file can be used.
  const std::pair<const char*, const char*> cases[] = {{"", kNoName},
                                                       {"site", "Error: A Project With That Name Already Exists"},
                                                       {"taken_dir", "Error: A Project With That Name Already Exists"},
                                                       {"taken_file", "Error: A Project With That Name Already Exists"},
                                                       {"left_empty", nullptr},
                                                       {"newsite", nullptr}};
  for (const auto& [name, refusal] : cases) {
    prompter_.Clear();
    CNewProjectDlg dlg(data_);
    EXPECT_EQ(BuddyOf(dlg, "Project Name:"), Child<CNameEdit>(dlg, "name"));
    QTest::keyClicks(Child<CNameEdit>(dlg, "name"), name);
    dlg.accept();
    EXPECT_EQ(prompter_.Texts(), refusal ? Texts{refusal} : Texts{}) << name;
    EXPECT_EQ(dlg.result(), refusal ? QDialog::Rejected : QDialog::Accepted) << name;
    // Holds for refused names too: a refusal leaves the typed name in place to be corrected.
    EXPECT_EQ(dlg.Name(), name);
  }
}

TEST_F(DialogTest, NewFileShowsTheProposalAndRenameSelectsTheCurrentName) {
  CNewFileDlg fresh(project_, "survey1.srd");
  EXPECT_EQ(fresh.windowTitle(), "New File");
  EXPECT_EQ(Child<CNameEdit>(fresh, "name")->text(), "survey1");
  EXPECT_EQ(BuddyOf(fresh, "Filename:"), Child<CNameEdit>(fresh, "name"));
  // The proposal counts as text, so OK is enabled from the start without a key being typed.
  EXPECT_TRUE(Button(fresh, QDialogButtonBox::Ok)->isEnabled());
  Button(fresh, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(fresh.result(), QDialog::Accepted);
  EXPECT_EQ(fresh.Name(), "survey1");

  CNewFileDlg rename(project_, "grid1", CNewFileDlg::Mode::Rename);
  EXPECT_EQ(rename.windowTitle(), "Rename File");
  auto* name = Child<CNameEdit>(rename, "name");
  EXPECT_EQ(name->selectedText(), "grid1");
  Button(rename, QDialogButtonBox::Ok)->click();  // its own name is taken
  EXPECT_EQ(prompter_.Texts(), Texts{kTaken});
  // Works as a replacement only if the old name is still selected after the refusal; otherwise the
  // field would hold something like "grid1grid2".
  QTest::keyClicks(name, "grid2");  // replaces the selection
  EXPECT_EQ(name->text(), "grid2");
  Button(rename, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(rename.result(), QDialog::Accepted);
  EXPECT_EQ(rename.Name(), "grid2");
}

// ---------------------------------------------------------------- New Geophysics Data

TEST_F(DialogTest, NewGeophysicsDataStartsFromTheGridDefaultsAndShowsActualSize) {
  CNewResDataDlg dlg(project_);
  EXPECT_EQ(Spin(dlg, "gridWidth")->value(), 30);
  EXPECT_EQ(Spin(dlg, "gridHeight")->value(), 40);
  EXPECT_EQ(Spin(dlg, "readX")->value(), 2);
  EXPECT_EQ(Spin(dlg, "readY")->value(), 4);
  EXPECT_EQ(Child<QLineEdit>(dlg, "actualX")->text(), "60");
  EXPECT_EQ(Child<QLineEdit>(dlg, "actualY")->text(), "160");
  EXPECT_TRUE(Child<QLineEdit>(dlg, "actualX")->isReadOnly());
  EXPECT_EQ(BuddyOf(dlg, "Grid Width"), Spin(dlg, "gridWidth"));
  EXPECT_EQ(BuddyOf(dlg, "Grid Height"), Spin(dlg, "gridHeight"));
  EXPECT_EQ(BuddyOf(dlg, "Readings Per Metre"), Spin(dlg, "readX"));
  // The actual size is size times readings per metre and must follow either factor as it is typed.
  // Across: 25 x 2 = 50, then 25 x 16 = 400. Down: 40 x 8 = 320, then 3 x 8 = 24.
  Retype(Spin(dlg, "gridWidth"), "25");
  EXPECT_EQ(Child<QLineEdit>(dlg, "actualX")->text(), "50");
  Retype(Spin(dlg, "readY"), "8");
  EXPECT_EQ(Child<QLineEdit>(dlg, "actualY")->text(), "320");
  Retype(Spin(dlg, "gridHeight"), "3");
  EXPECT_EQ(Child<QLineEdit>(dlg, "actualY")->text(), "24");
  Retype(Spin(dlg, "readX"), "16");
  EXPECT_EQ(Child<QLineEdit>(dlg, "actualX")->text(), "400");

  QTest::keyClicks(Child<CNameEdit>(dlg, "name"), "g2");
  Button(dlg, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(prompter_.Texts(), Texts{});
  EXPECT_EQ(dlg.Name(), "g2");
  EXPECT_EQ(dlg.GridWidth(), 25);
  EXPECT_EQ(dlg.GridHeight(), 3);
  EXPECT_EQ(dlg.ReadPerMetreX(), 16);
  EXPECT_EQ(dlg.ReadPerMetreY(), 8);
}

struct SizeCase {
  // Object names of spin boxes with the values to set; fields not listed keep their defaults,
  // which therefore take part in the check.
  std::vector<std::pair<const char*, int>> values;
  const char* refusal;  // null: accepted
  const char* focus;    // the field focused on a refusal
};

// Runs one table against one kind of dialog. `make` stores the new dialog in the holder, which
// owns it, and returns a reference to it. It is a plain function pointer, so the lambdas passed in
// cannot capture anything. A new dialog for each case keeps the values of one case out of the
// next.
void RunSizeCases(QDialog& (*make)(const ProjectFile&, std::unique_ptr<QDialog>&), const ProjectFile& project,
                  RecordingPrompter& prompter, const std::vector<SizeCase>& cases) {
  for (const SizeCase& c : cases) {
    std::unique_ptr<QDialog> holder;
    QDialog& dlg = make(project, holder);
    // A valid unused name is needed first: without it OK stays disabled and the click below would
    // do nothing.
    QTest::keyClicks(dlg.findChild<CNameEdit*>("name"), "fresh");
    // The spin boxes have to accept bad values such as 0 or 64 here, because the refusal is
    // expected from the check behind OK and not from the range of the field.
    for (const auto& [field, value] : c.values) Spin(dlg, field)->setValue(value);
    prompter.Clear();
    Button(dlg, QDialogButtonBox::Ok)->click();
    // Builds a label such as "gridWidth=0 readX=3 " so that a failure tells which case it came
    // from.
    std::string what;
    for (const auto& [field, value] : c.values) what += std::string(field) + "=" + std::to_string(value) + " ";
    EXPECT_EQ(prompter.Texts(), c.refusal ? Texts{c.refusal} : Texts{}) << what;
    EXPECT_EQ(dlg.result(), c.refusal ? QDialog::Rejected : QDialog::Accepted) << what;
    if (c.focus) {
      EXPECT_EQ(dlg.focusWidget(), dlg.findChild<QSpinBox*>(c.focus)) << what;
    }
  }
}

TEST_F(DialogTest, NewGeophysicsDataChecksSizeThenReadingsPerMetre) {
  // The last size cases close in on the limit: 1023 x 32 = 32736 readings pass, 1024 x 32 = 32768
  // do not, one more than a signed 16-bit number holds. When both readings per metre are wrong,
  // the focus goes to readX, the first one checked.
  const std::vector<SizeCase> cases = {
      {{{"gridWidth", 0}, {"readX", 3}}, kBadSize, "gridWidth"},  // the size is checked first
      {{{"gridHeight", 0}, {"readY", 5}}, kBadSize, "gridHeight"},
      {{{"readX", 3}}, kBadReadings, "readX"},
      {{{"readX", 0}}, kBadReadings, "readX"},
      {{{"readY", 64}}, kBadReadings, "readY"},
      {{{"readX", 3}, {"readY", 3}}, kBadReadings, "readX"},
      {{{"gridWidth", 1024}, {"readX", 32}}, kBadSize, "gridWidth"},  // 32768 readings across
      {{{"gridWidth", 1023}, {"readX", 32}, {"gridHeight", 1}, {"readY", 1}}, nullptr, nullptr},
      {{{"readX", 1}, {"readY", 32}}, nullptr, nullptr},
  };
  RunSizeCases(
      [](const ProjectFile& p, std::unique_ptr<QDialog>& h) -> QDialog& {
        h = std::make_unique<CNewResDataDlg>(p);
        return *h;
      },
      project_, prompter_, cases);
}

// ---------------------------------------------------------------- New Map, New View

TEST_F(DialogTest, NewMapStartsAtThreeByThreeAndRefusesEmptySizes) {
  CNewMapDlg dlg(project_);
  EXPECT_EQ(Spin(dlg, "mapWidth")->value(), 3);
  EXPECT_EQ(Spin(dlg, "mapHeight")->value(), 3);
  EXPECT_EQ(BuddyOf(dlg, "Map Name"), Child<CNameEdit>(dlg, "name"));
  EXPECT_EQ(BuddyOf(dlg, "Map Width"), Spin(dlg, "mapWidth"));
  EXPECT_EQ(BuddyOf(dlg, "Map Height"), Spin(dlg, "mapHeight"));
  // A map has no readings per metre, so its table covers just the zero sizes and one size that
  // passes.
  const std::vector<SizeCase> cases = {
      {{{"mapWidth", 0}}, kBadSize, "mapWidth"},
      {{{"mapHeight", 0}}, kBadSize, "mapHeight"},
      {{{"mapWidth", 4}, {"mapHeight", 1}}, nullptr, nullptr},
  };
  RunSizeCases(
      [](const ProjectFile& p, std::unique_ptr<QDialog>& h) -> QDialog& {
        h = std::make_unique<CNewMapDlg>(p);
        return *h;
      },
      project_, prompter_, cases);
}

TEST_F(DialogTest, NewViewStartsAtOneGridOfTheDefaultsAndChecksInOrder) {
  CNewViewDlg dlg(project_);
  EXPECT_EQ(Spin(dlg, "viewWidth")->value(), 1);
  EXPECT_EQ(Spin(dlg, "viewHeight")->value(), 1);
  EXPECT_EQ(Spin(dlg, "gridWidth")->value(), 30);
  EXPECT_EQ(Spin(dlg, "gridHeight")->value(), 40);
  EXPECT_EQ(Spin(dlg, "readX")->value(), 2);
  EXPECT_EQ(Spin(dlg, "readY")->value(), 4);
  EXPECT_EQ(BuddyOf(dlg, "View Width"), Spin(dlg, "viewWidth"));
  EXPECT_EQ(BuddyOf(dlg, "Grid Size (Metres)"), Spin(dlg, "gridWidth"));
  // For a view three factors count: 205 grids of 40 metres at 4 readings give 32800 rows. That
  // refusal focuses the view's height, not the grid's. The accepted case stays far below, with 5 x
  // 20 x 8 = 800 across and 2 x 40 x 4 = 320 down.
  const std::vector<SizeCase> cases = {
      {{{"viewWidth", 0}, {"readX", 3}}, kBadSize, "viewWidth"},
      {{{"viewHeight", 0}}, kBadSize, "viewHeight"},
      {{{"gridWidth", 0}}, kBadSize, "gridWidth"},
      {{{"gridHeight", 0}}, kBadSize, "gridHeight"},
      {{{"readX", 3}}, kBadReadings, "readX"},
      {{{"readY", 7}}, kBadReadings, "readY"},
      {{{"viewHeight", 205}, {"gridHeight", 40}, {"readY", 4}}, kBadSize, "viewHeight"},  // 32800 rows
      {{{"viewWidth", 5}, {"viewHeight", 2}, {"gridWidth", 20}, {"readX", 8}}, nullptr, nullptr},
  };
  RunSizeCases(
      [](const ProjectFile& p, std::unique_ptr<QDialog>& h) -> QDialog& {
        h = std::make_unique<CNewViewDlg>(p);
        return *h;
      },
      project_, prompter_, cases);
}

// ---------------------------------------------------------------- Options

class OptionsTest : public DialogTest {
 protected:
  void SetUp() override {
    // Has to come first, since data_ is set there.
    DialogTest::SetUp();
    old_dir_ = data_ / "old";
    fs::create_directory(old_dir_);
    options_.directory = old_dir_;
  }
  // The dialog starts from options_ as it is at the call, so a test changes options_ before
  // calling this. The tests also compare results with options_ afterwards, to see what was left
  // alone.
  std::unique_ptr<COptionsDlg> Make(COptionsDlg::Mode mode = COptionsDlg::Mode::Application) {
    return std::make_unique<COptionsDlg>(options_, mode);
  }
  static QStringList Items(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  fs::path old_dir_;
  OptionsBlock options_;
};

TEST_F(OptionsTest, ListsAndLabelsOnOpening) {
  options_.default_instrument = kFm36;
  auto dlg = Make();
  EXPECT_EQ(dlg->windowTitle(), "Options...");
  // The hardware list has an empty first entry and stops before manual entry, so instrument i
  // stands at position i + 1. The settings list has all instruments and no empty entry, so there i
  // stands at position i. The two index checks below depend on this shift.
  QStringList hardware{""}, all;
  for (int i = 0; i < kInstrumentCount; ++i) {
    if (i < kManualEntry) hardware << QString::fromStdString(options_.instruments[i].display_name);
    all << QString::fromStdString(options_.instruments[i].display_name);
  }
  EXPECT_EQ(Items(Child<QComboBox>(*dlg, "hardware")), hardware);
  EXPECT_EQ(Items(Child<QComboBox>(*dlg, "settingsFor")), all);
  EXPECT_EQ(Child<QComboBox>(*dlg, "hardware")->currentIndex(), kFm36 + 1);
  EXPECT_EQ(Child<QComboBox>(*dlg, "settingsFor")->currentIndex(), kFm36);
  EXPECT_EQ(Items(Child<QComboBox>(*dlg, "invalidColour")),
            (QStringList{"Red", "Yellow", "Green", "Blue", "Black", "White"}));
  EXPECT_EQ(Items(Child<QComboBox>(*dlg, "baudRate")), (QStringList{"600", "1200", "2400"}));
  EXPECT_EQ(Items(Child<QComboBox>(*dlg, "comPort")).first(), "COM1");
  EXPECT_EQ(Child<QSlider>(*dlg, "magnificationSlider")->minimum(), 1);
  EXPECT_EQ(Child<QSlider>(*dlg, "magnificationSlider")->maximum(), 20);

  const std::pair<const char*, const char*> labels[] = {
      {"Default Data Directory:", "directory"},
      {"Default Magnification:", "magnification"},
      {"Default Invalid Colour:", "invalidColour"},
      {"Default Import Hardware:", "hardware"},
      {"Default Settings For:", "settingsFor"},
      {"Default Grid Size:", "gridWidth"},
      {"Readings Per Metre:", "readX"},
      {"Zero Point Drift:", "zeroDrift"},
      {"Com Port:", "comPort"},
      {"Baud Rate:", "baudRate"},
      {"Import Valid Range:", "rangeLow"},
  };
  // Comparing the buddy's object name ties each caption to its field. Captions that cover two
  // fields lead to the first one, such as rangeLow for the valid range.
  for (const auto& [label, field] : labels) {
    QWidget* buddy = BuddyOf(*dlg, label);
    ASSERT_NE(buddy, nullptr) << label;
    EXPECT_EQ(buddy->objectName(), field) << label;
  }
  EXPECT_EQ(Child<QCheckBox>(*dlg, "invalidTrans")->text().remove('&'), "Invalid Transparent on PNG");

  // -1 stands for no default instrument: the hardware list then shows its empty entry, while the
  // settings list, which has none, falls back to the first instrument.
  options_.default_instrument = -1;
  EXPECT_EQ(Child<QComboBox>(*Make(), "settingsFor")->currentIndex(), 0);
  EXPECT_EQ(Child<QComboBox>(*Make(), "hardware")->currentIndex(), 0);
}

TEST_F(OptionsTest, DecimalPlacesAboveTwoShowAsZero) {
  // Values on both sides of the valid range are tried: 3 and -1 fall back to zero places just as 0
  // does.
  const std::pair<int, const char*> cases[] = {
      {0, "decimalsZero"}, {1, "decimalsOne"}, {2, "decimalsTwo"}, {3, "decimalsZero"}, {-1, "decimalsZero"}};
  for (const auto& [dp, shown] : cases) {
    options_.data_dp = dp;
    auto dlg = Make();
    EXPECT_TRUE(Child<QRadioButton>(*dlg, shown)->isChecked()) << dp;
  }
}

// The field accepts numbers outside the slider's range of 1 to 20, and the slider stops at the
// nearer end: 0 gives 1 and 50 gives 20. That stop must not be written back to the field, or
// typing would be changed under the user's hands.
TEST_F(OptionsTest, MagnificationFieldAndSliderFollowEachOther) {
  auto dlg = Make();
  QSpinBox* field = Spin(*dlg, "magnification");
  auto* slider = Child<QSlider>(*dlg, "magnificationSlider");
  const std::pair<const char*, int> typed[] = {{"7", 7}, {"0", 1}, {"50", 20}, {"20", 20}, {"1", 1}};
  for (const auto& [text, position] : typed) {
    Retype(field, text);
    EXPECT_EQ(field->text(), text);  // the field keeps what is typed
    EXPECT_EQ(slider->value(), position) << text;
  }
  // The other direction: moving the slider does set the field.
  slider->setValue(12);
  EXPECT_EQ(field->value(), 12);
  Retype(field, "35");
  EXPECT_EQ(slider->value(), 20);
  Button(*dlg, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(dlg->Options().default_display.cell_size, 20);  // what the slider shows, never 35
}

TEST_F(OptionsTest, InstrumentSettingsAreCheckedInOrder) {
  struct Case {
    std::vector<std::pair<const char*, int>> values;
    const char* refusal;
    const char* focus;
  };
  // The order is range, then grid size, then readings per metre, and the first mistake found is
  // the one reported. The low end has to be strictly below the high end, so 10 to 10 is refused.
  // -999999 and 999999 are still allowed; one step further out is not.
  const std::vector<Case> cases = {
      {{{"rangeLow", 10}, {"rangeHigh", 10}}, kBadRange, "rangeLow"},
      {{{"rangeLow", 11}, {"rangeHigh", 10}}, kBadRange, "rangeLow"},
      {{{"rangeLow", -1000000}}, kBadRange, "rangeLow"},
      {{{"rangeHigh", 1000000}}, kBadRange, "rangeHigh"},
      {{{"rangeLow", 10}, {"rangeHigh", 10}, {"gridWidth", 0}, {"readX", 3}}, kBadRange, "rangeLow"},
      {{{"gridWidth", 0}, {"readX", 3}}, kBadGrid, "gridWidth"},
      {{{"gridHeight", 0}}, kBadGrid, "gridHeight"},
      {{{"readX", 3}, {"readY", 3}}, kBadReadings, "readX"},
      {{{"readY", 0}}, kBadReadings, "readY"},
      {{{"rangeLow", -999999}, {"rangeHigh", 999999}, {"readX", 32}, {"readY", 16}}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    prompter_.Clear();
    auto dlg = Make();
    for (const auto& [field, value] : c.values) Spin(*dlg, field)->setValue(value);
    Button(*dlg, QDialogButtonBox::Ok)->click();
    std::string what;
    for (const auto& [field, value] : c.values) what += std::string(field) + "=" + std::to_string(value) + " ";
    EXPECT_EQ(prompter_.Texts(), c.refusal ? Texts{c.refusal} : Texts{}) << what;
    EXPECT_EQ(dlg->result(), c.refusal ? QDialog::Rejected : QDialog::Accepted) << what;
    if (c.focus) {
      EXPECT_EQ(dlg->focusWidget(), Spin(*dlg, c.focus)) << what;
    }
    if (!c.refusal) {
      // The dialog opened on this instrument, so its record receives the values: readX goes to the
      // horizontal unit and readY to the vertical one.
      const InstrumentRecord& r = dlg->Options().instruments[kRm15];
      EXPECT_EQ(r.imp_range_low, -999999);
      EXPECT_EQ(r.imp_range_high, 999999);
      EXPECT_EQ(r.read_per_h_unit, 32);
      EXPECT_EQ(r.read_per_v_unit, 16);
    } else {
      // A refusal must leave the result untouched, including the fields that were valid.
      EXPECT_TRUE(dlg->Options().instruments[kRm15].SameSettings(options_.instruments[kRm15])) << what;
    }
  }
}

TEST_F(OptionsTest, MovingBetweenInstrumentsKeepsEachOnesSettings) {
  auto dlg = Make();
  auto* which = Child<QComboBox>(*dlg, "settingsFor");
  Spin(*dlg, "gridWidth")->setValue(10);
  Spin(*dlg, "rangeHigh")->setValue(500);
  // The list counts from 0 but the stored port from 1: position 3 is stored as com_port 4.
  Child<QComboBox>(*dlg, "comPort")->setCurrentIndex(3);
  Child<QComboBox>(*dlg, "baudRate")->setCurrentText("57600");

  // Changing the selection first puts the shown fields into the record of the instrument being
  // left, then loads the new one. Neither step needs OK.
  which->setCurrentIndex(kFm256);
  EXPECT_EQ(Spin(*dlg, "gridWidth")->value(), 20);
  EXPECT_EQ(Items(Child<QComboBox>(*dlg, "baudRate")),
            (QStringList{"600", "1200", "2400", "4800", "9600", "14400", "19200"}));
  EXPECT_EQ(Child<QComboBox>(*dlg, "baudRate")->currentText(), "19200");  // its default when none is chosen
  EXPECT_TRUE(Child<QCheckBox>(*dlg, "zeroDrift")->isEnabled());
  Child<QCheckBox>(*dlg, "zeroDrift")->setChecked(true);
  Spin(*dlg, "readY")->setValue(8);

  // Going back shows the values entered before. 57600 is not among the rates of the other
  // instrument, so the rate list has to be rebuilt before the rate is selected.
  which->setCurrentIndex(kRm15);
  EXPECT_EQ(Spin(*dlg, "gridWidth")->value(), 10);
  EXPECT_EQ(Spin(*dlg, "rangeHigh")->value(), 500);
  EXPECT_EQ(Child<QComboBox>(*dlg, "comPort")->currentIndex(), 3);
  EXPECT_EQ(Child<QComboBox>(*dlg, "baudRate")->currentText(), "57600");
  EXPECT_FALSE(Child<QCheckBox>(*dlg, "zeroDrift")->isEnabled());

  Button(*dlg, QDialogButtonBox::Ok)->click();
  ASSERT_EQ(dlg->result(), QDialog::Accepted);
  const OptionsBlock& out = dlg->Options();
  EXPECT_EQ(out.instruments[kRm15].default_grid_width, 10);
  EXPECT_EQ(out.instruments[kRm15].imp_range_high, 500);
  EXPECT_EQ(out.instruments[kRm15].com_port, 4);
  EXPECT_EQ(out.instruments[kRm15].baud_rate, 57600);
  EXPECT_EQ(out.instruments[kFm256].zero_point_drift, 1);
  EXPECT_EQ(out.instruments[kFm256].read_per_v_unit, 8);
  // Nobody picked this rate. It was the default shown for the instrument and is stored when the
  // instrument is left.
  EXPECT_EQ(out.instruments[kFm256].baud_rate, 19200);
}

TEST_F(OptionsTest, FieldsAreEnabledByWhatEachInstrumentOffers) {
  options_.instruments[kFm36].zero_point_drift = 1;
  options_.instruments[kRm15].zero_point_drift = 1;  // set but not supported: shown clear
  auto dlg = Make();
  auto* which = Child<QComboBox>(*dlg, "settingsFor");
  struct Case {
    int instrument;
    bool drift_enabled, drift_ticked, width_enabled, serial_enabled;
  };
  // Drift can be set on two instruments. kFm36 shows its stored tick and kFm256 has none stored.
  // Two instruments have a grid width that cannot be edited, and manual entry has no serial port,
  // so port and rate are both disabled.
  const Case cases[] = {
      {kRm15, false, false, true, true}, {kTrSystems, false, false, false, true},
      {kFm36, true, true, true, true},   {kArcGeo, false, false, false, true},
      {kFm256, true, false, true, true}, {kManualEntry, false, false, true, false},
  };
  for (const Case& c : cases) {
    which->setCurrentIndex(c.instrument);
    EXPECT_EQ(Child<QCheckBox>(*dlg, "zeroDrift")->isEnabled(), c.drift_enabled) << c.instrument;
    EXPECT_EQ(Child<QCheckBox>(*dlg, "zeroDrift")->isChecked(), c.drift_ticked) << c.instrument;
    EXPECT_EQ(Spin(*dlg, "gridWidth")->isEnabled(), c.width_enabled) << c.instrument;
    EXPECT_EQ(Child<QComboBox>(*dlg, "comPort")->isEnabled(), c.serial_enabled) << c.instrument;
    EXPECT_EQ(Child<QComboBox>(*dlg, "baudRate")->isEnabled(), c.serial_enabled) << c.instrument;
  }
  EXPECT_EQ(Child<QComboBox>(*dlg, "baudRate")->count(), 0);  // manual entry has no rates
  // OK is pressed while manual entry is shown, so an empty rate list must not stop the dialog from
  // closing.
  Button(*dlg, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(prompter_.Texts(), Texts{});
  ASSERT_EQ(dlg->result(), QDialog::Accepted);
  // The loop above has visited and left this instrument, so its tick must survive being loaded and
  // stored again.
  EXPECT_EQ(dlg->Options().instruments[kFm36].zero_point_drift, 1);
  EXPECT_EQ(dlg->Options().instruments[kRm15].zero_point_drift, 1);  // not offered, so not touched
}

TEST_F(OptionsTest, RefusedSettingsKeepTheListOnTheirInstrument) {
  auto dlg = Make();
  auto* which = Child<QComboBox>(*dlg, "settingsFor");
  // Three readings per metre is not an allowed value, so leaving the instrument has to fail with
  // the same message that OK would give.
  Spin(*dlg, "readX")->setValue(3);
  which->setCurrentIndex(kFm36);
  // Exactly one message is expected: putting the list back on its old entry must not start the
  // check a second time.
  EXPECT_EQ(prompter_.Texts(), Texts{kBadReadings});
  EXPECT_EQ(which->currentIndex(), kRm15);
  EXPECT_EQ(Spin(*dlg, "readX")->value(), 3);
  EXPECT_EQ(dlg->focusWidget(), Spin(*dlg, "readX"));
  Spin(*dlg, "readX")->setValue(4);
  which->setCurrentIndex(kFm36);
  EXPECT_EQ(which->currentIndex(), kFm36);
  EXPECT_EQ(Items(Child<QComboBox>(*dlg, "baudRate")), (QStringList{"600", "1200", "2400"}));
}

// Sets every option but the directory to something other than it was.
void ChangeEverythingElse(COptionsDlg& dlg) {
  Spin(dlg, "magnification")->setValue(9);
  Child<QRadioButton>(dlg, "decimalsTwo")->setChecked(true);
  // Stored as the position in the colour list, where 4 is "Black".
  Child<QComboBox>(dlg, "invalidColour")->setCurrentIndex(4);
  Child<QCheckBox>(dlg, "invalidTrans")->setChecked(true);
  // Plus one for the empty entry at the top of the list.
  Child<QComboBox>(dlg, "hardware")->setCurrentIndex(kGrad601 + 1);
  // Goes to the instrument whose settings are shown, which is why the check below looks at kRm15.
  Spin(dlg, "gridHeight")->setValue(15);
}

// The counterpart of ChangeEverythingElse(): the values in the two functions have to be changed
// together.
void ExpectEverythingElseChanged(const OptionsBlock& o) {
  EXPECT_EQ(o.default_display.cell_size, 9);
  EXPECT_EQ(o.data_dp, 2);
  EXPECT_EQ(o.invalid_colour, 4);
  EXPECT_EQ(o.invalid_trans, 1);
  EXPECT_EQ(o.default_instrument, kGrad601);
  EXPECT_EQ(o.instruments[kRm15].default_grid_height, 15);
}

TEST_F(OptionsTest, DirectoryQuestionAnswers) {
  // A plain file, so a folder beneath it cannot be created. This is how the failing "Yes" case is
  // brought about.
  std::ofstream(data_ / "a_file") << "x";
  struct Case {
    const char* name;
    fs::path entered;
    Answer answer;
    Texts texts;
    bool accepted;
    fs::path stored;
  };
  // "No" and a failed creation both keep the old directory, say so, and still accept all other
  // changes. "Yes" creates missing parent folders as well. "Cancel" keeps the dialog open. The
  // last case scripts Cancel although its folder exists, so it would be noticed if the question
  // were asked after all.
  const Case cases[] = {
      {"No", data_ / "missing", Answer::No, {kDirectoryQuestion, "Using old directory"}, true, old_dir_},
      {"Yes", data_ / "made" / "deep", Answer::Yes, {kDirectoryQuestion}, true, data_ / "made" / "deep"},
      {"Yes, fails",
       data_ / "a_file" / "sub",
       Answer::Yes,
       {kDirectoryQuestion, "Cannot create directory, using old one"},
       true,
       old_dir_},
      {"Cancel", data_ / "other", Answer::Cancel, {kDirectoryQuestion}, false, old_dir_},
      {"exists", data_, Answer::Cancel, {}, true, data_},
  };
  for (const Case& c : cases) {
    prompter_.Clear();
    // Queues the answer for the question that the click on OK may raise.
    prompter_.Script(c.answer);
    auto dlg = Make();
    Retype(Child<QLineEdit>(*dlg, "directory"), QString::fromStdString(c.entered.string()));
    ChangeEverythingElse(*dlg);
    Button(*dlg, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(prompter_.Texts(), c.texts) << c.name;
    ASSERT_EQ(dlg->result(), c.accepted ? QDialog::Accepted : QDialog::Rejected) << c.name;
    EXPECT_EQ(dlg->Options().directory, c.stored) << c.name;
    if (c.accepted) {
      ExpectEverythingElseChanged(dlg->Options());
    } else {
      // After Cancel nothing may have reached the result, not even the settings that have no
      // connection with the directory.
      EXPECT_EQ(dlg->Options().default_display.cell_size, options_.default_display.cell_size);
      EXPECT_EQ(dlg->Options().data_dp, options_.data_dp);
      EXPECT_TRUE(dlg->Options().instruments[kRm15].SameSettings(options_.instruments[kRm15]));
    }
    if (!c.accepted) {  // the dialog is still there to be put right
      prompter_.Clear();
      Retype(Child<QLineEdit>(*dlg, "directory"), QString::fromStdString(old_dir_.string()));
      Button(*dlg, QDialogButtonBox::Ok)->click();
      EXPECT_EQ(prompter_.Texts(), Texts{});
      EXPECT_EQ(dlg->result(), QDialog::Accepted);
    }
    prompter_.Clear();
  }
  // Looks at the disk once the loop is done: "Yes" really created both levels, and "No" created
  // nothing.
  EXPECT_TRUE(fs::is_directory(data_ / "made" / "deep"));
  EXPECT_FALSE(fs::exists(data_ / "missing"));
}

TEST_F(OptionsTest, ProjectModeLeavesTheDirectoryAlone) {
  // The folder does not exist, which would raise the question in application mode. In project mode
  // the field is disabled, no question may come, and the path is kept as it is.
  options_.directory = data_ / "gone";
  auto dlg = Make(COptionsDlg::Mode::Project);
  EXPECT_FALSE(Child<QLineEdit>(*dlg, "directory")->isEnabled());
  ChangeEverythingElse(*dlg);
  Button(*dlg, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(prompter_.Texts(), Texts{});
  ASSERT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(dlg->Options().directory, data_ / "gone");
  ExpectEverythingElseChanged(dlg->Options());
}

TEST_F(OptionsTest, EmptyHardwareEntryMeansNoDefaultInstrument) {
  options_.default_instrument = kEpeRes;
  auto dlg = Make();
  EXPECT_EQ(Child<QComboBox>(*dlg, "hardware")->currentText().toStdString(),
            options_.instruments[kEpeRes].display_name);
  // Position 0 is the empty entry, and the shift by one turns it into -1, the value for no
  // instrument.
  Child<QComboBox>(*dlg, "hardware")->setCurrentIndex(0);
  Button(*dlg, QDialogButtonBox::Ok)->click();
  ASSERT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(dlg->Options().default_instrument, -1);
}

// ---------------------------------------------------------------- Project MetaData

TEST_F(DialogTest, MetadataPagesAndLabelsEditTheirTags) {
  struct Field {
    const char* page;
    const char* label;
    const char* tag;
  };
  // Ties each caption on its page to the tag it edits. A field added to the sheet needs a row here
  // to be covered.
  const Field fields[] = {
      {"Survey", "Survey Dates", "DATES"},
      {"Survey", "Weather", "WEATHER"},
      {"Survey", "Monument Type", "MONTYPE"},
      {"Survey", "Monument Period", "MONPER"},
      {"Survey", "Surveyor", "SURVEYOR"},
      {"Geographical", "Survey Name", "FULLNAME"},
      {"Geographical", "Reference", "REFERENCE"},
      {"Geographical", "Map Coordinates", "MAPCOORDS"},
      {"Geographical", "Country", "COUNTRY"},
      {"Geographical", "Administrative Area", "AREA"},
      {"Geographical", "Solid Geology", "SOLIDGEO"},
      {"Geographical", "Drift Geology", "DRIFTGEO"},
      {"Geographical", "Soil Condition", "SOILCOND"},
      {"Geographical", "Land Use", "LANDUSE"},
      {"Instrument", "Instrument Type", "SURVTYPE"},
      {"Instrument", "Instrument Make/Model", "INSTR"},
      {"Instrument", "Instrument Configuration", "INSTRCONF"},
      {"Instrument", "Transverse Seperation", "TRANSEP"},
      {"Instrument", "Reading Interval", "READINT"},
      {"Instrument", "Magnetic North", "MAGNORTH"},
  };
  ProjectMetadata start;
  // The text contains the tag, so two fields connected to each other's tags would show the wrong
  // value.
  for (const Field& f : fields) start.Set(f.tag, std::string("old ") + f.tag);
  // Stored with "\r\n" but shown with "\n". The last check of this test expects "\r\n" again, also
  // for the line added by hand, so the conversion has to work both ways.
  start.Set("COMMENTS", "first line\r\nsecond line");
  CMetadataSheet sheet(start);
  EXPECT_EQ(sheet.windowTitle(), "Project MetaData");
  auto* pages = sheet.findChild<QTabWidget*>();
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->tabText(0), "Survey");
  EXPECT_EQ(pages->tabText(1), "Geographical");
  EXPECT_EQ(pages->tabText(2), "Instrument");
  auto* box = sheet.findChild<QDialogButtonBox*>();
  EXPECT_EQ(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);  // no Apply

  for (const Field& f : fields) {
    QWidget* page = nullptr;
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == f.page) page = pages->widget(i);
    ASSERT_NE(page, nullptr) << f.page;
    // Searches within the one page, so a field that sits on another page is not found and the test
    // fails.
    auto* edit = qobject_cast<QLineEdit*>(BuddyOf(*page, f.label));
    ASSERT_NE(edit, nullptr) << f.label;
    EXPECT_EQ(edit->text().toStdString(), std::string("old ") + f.tag);
    Retype(edit, QString("new %1").arg(f.tag));
  }
  // Kept out of the table because it is a multi-line edit, which the cast to QLineEdit above would
  // turn into null.
  auto* comments = qobject_cast<QPlainTextEdit*>(BuddyOf(*pages->widget(0), "Comments"));
  ASSERT_NE(comments, nullptr);
  EXPECT_EQ(comments->toPlainText(), "first line\nsecond line");
  // The cursor of a freshly filled text edit stands at the beginning, so it is moved to the end
  // first. Return must then start a new line and not press OK.
  comments->moveCursor(QTextCursor::End);
  QTest::keyClick(comments, Qt::Key_Return);
  QTest::keyClicks(comments, "third line");

  Button(sheet, QDialogButtonBox::Ok)->click();
  ASSERT_EQ(sheet.result(), QDialog::Accepted);
  for (const Field& f : fields) EXPECT_EQ(sheet.Metadata().Get(f.tag), std::string("new ") + f.tag);
  EXPECT_EQ(sheet.Metadata().Get("COMMENTS"), "first line\r\nsecond line\r\nthird line");
}

TEST_F(DialogTest, MetadataCancelLeavesTheProjectAsItWas) {
  project_.Metadata().Set("SURVEYOR", "A. Surveyor");
  // Clears the flag that setting up may have raised, so that the check at the end speaks for the
  // sheet alone.
  project_.SetModified(false);
  // A copy, so that it keeps the old values even if the project's metadata were changed.
  const ProjectMetadata before = project_.Metadata();
  CMetadataSheet sheet(project_.Metadata());
  auto* pages = sheet.findChild<QTabWidget*>();
  Retype(BuddyOf(*pages->widget(0), "Surveyor"), "someone else");
  Retype(BuddyOf(*pages->widget(2), "Magnetic North"), "up");
  Button(sheet, QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(sheet.result(), QDialog::Rejected);
  // After Cancel the sheet gives back what it was opened with, not the edited text, so a caller
  // that reads it anyway gets the old values.
  EXPECT_EQ(sheet.Metadata(), before);
  EXPECT_EQ(project_.Metadata(), before);
  EXPECT_FALSE(project_.IsModified());
}

}  // namespace
}  // namespace tervalon::gui
