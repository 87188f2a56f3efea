// "New Import File" from the menu to the saved import: the Meter Import dialog answered through
// its widgets, the download from a fake instrument on a pseudo-terminal behind Import Progress,
// the project entry and file, "Split Into Grids Now", "Stop" while the worker waits for bytes,
// and lines that fail.
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/imports/download/download.h"
#include "core/imports/download/instrument_decoder.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/import_data.h"
#include "core/model/project_file.h"
#include "core/platform/serial_port.h"
#include "core/platform/serial_ports.h"
#include "fake_instrument_lib.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/app/dialogs/options_dlg.h"
#include "gui/app/dialogs/serial_ports_page.h"
#include "gui/app/doc_template.h"
#include "gui/app/project_bar.h"
#include "gui/imports/import_doc.h"
#include "gui/imports/import_progress_dlg.h"
#include "gui/imports/meter_import_dlg.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::GuiTest;
using test::OnNext;

QPushButton* Ok(QDialog& dlg) {
  return dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// Runs `fill` on the first modal dialog with this caption once it is shown.
void OnDialog(const QString& caption, std::function<void(QDialog*)> fill) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [=] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d && d->isVisible() && d->windowTitle() == caption) {
      fill(d);
    } else {
      QTimer::singleShot(5, *poll);
    }
  };
  QTimer::singleShot(0, *poll);
}

void Retype(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClicks(field, text);
}

// What the test enters in "Meter Import".
struct Answer {
  std::string name = "dump";
  int hardware = kRm15;
  int port = 1;
  const char* quantity = "grids";
  QString count = "1";
  QString start = "1";
  // Along metres, readings per metre, across metres, lines per metre (Grids with editable settings).
  QStringList grid = {"2", "1", "2", "1"};
  std::string prefix;  // ticks "Split Into Grids Now" when set
};

void Fill(CMeterImportDlg& d, const Answer& a) {
  QTest::keyClicks(d.findChild<CNameEdit*>("name"), QString::fromStdString(a.name));
  d.findChild<QComboBox*>("hardware")->setCurrentIndex(a.hardware);
  d.findChild<QComboBox*>("comPort")->setCurrentIndex(a.port - 1);
  d.findChild<QRadioButton*>(a.quantity)->click();
  if (QString(a.quantity) == "grids") {
    Retype(d.findChild<QLineEdit*>("gridQuantity"), a.count);
    Retype(d.findChild<QLineEdit*>("gridStart"), a.start);
  } else if (QString(a.quantity) == "readings") {
    Retype(d.findChild<QLineEdit*>("readingQuantity"), a.count);
    Retype(d.findChild<QLineEdit*>("readingStart"), a.start);
  }
  const char* grid_fields[] = {"metresAlong", "readPerMetre", "metresAcross", "linesPerMetre"};
  for (int i = 0; i < 4; ++i) {
    auto* field = d.findChild<QLineEdit*>(grid_fields[i]);
    if (field->isEnabled()) Retype(field, a.grid.value(i));
  }
  if (!a.prefix.empty()) {
    d.findChild<QCheckBox*>("split")->click();
    QTest::keyClicks(d.findChild<CNameEdit*>("prefix"), QString::fromStdString(a.prefix));
  }
}

class DownloadTest : public GuiTest {
 protected:
  // A project "Site" whose grid defaults are 2 x 2 metres at 1 reading per metre, the program
  // started on it; COM1 is `device`.
  // With `earlier`, the project already holds an import of that name.
  void StartProject(const std::string& device, const std::string& earlier = {}) {
    store->SetString(kPortsSection, "COM1", device);
    ProjectFile maker(prompter);
    OptionsBlock options;
    InstrumentRecord& grid = options.instruments[kManualEntry];
    grid.default_grid_width = 2;
    grid.default_grid_height = 2;
    ASSERT_TRUE(maker.NewProject("Site", kProgramVersion, options, DataDir()));
    if (!earlier.empty()) {
      ImportData data;
      ASSERT_TRUE(data.AllocateReadings(4));
      const fs::path path = maker.DocumentPath(earlier, kImport);
      ASSERT_TRUE(WriteImportFile(path, data, earlier, ""));
      maker.AddEntry(kImport, earlier, path, "", 2, 2, 0, 0);
    }
    ASSERT_TRUE(maker.SaveProject());
    Start({QString::fromStdString(maker.Path().string())});
  }
  // Answers "Meter Import" with `a` once it shows, then runs "File > New > Import File".
  // `during_progress`, when given, runs on the progress dialog once it shows.
  void NewImport(const Answer& a, std::function<void(CImportProgressDlg*)> during_progress = {}) {
    OnNext<CMeterImportDlg>([a](CMeterImportDlg* d) {
      Fill(*d, a);
      Ok(*d)->click();
      EXPECT_FALSE(d->isVisible()) << "Meter Import refused the answer";
      if (d->isVisible()) d->reject();
    });
    if (during_progress) OnNext<CImportProgressDlg>(during_progress);
    // Nothing may hang the test: a dialog still open after the watchdog's time is closed.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "still open: " << d->windowTitle().toStdString();
        d->reject();
      }
    });
    watchdog.start(20000);
    QAction* action = Frame().Action("Import File");
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
  }
  // A fake instrument playing `o` on COM1 (only opened when `play` is false: it sends nothing
  // until started), and the program started on the project.
  fake::FakeInstrument& StartWith(const fake::FakeDumpOptions& o, bool play = true) {
    instrument_ = std::make_unique<fake::FakeInstrument>(o);
    EXPECT_TRUE(instrument_->Open()) << instrument_->Error();
    if (play) instrument_->Start();
    StartProject(instrument_->SlavePath());
    return *instrument_;
  }
  bool InTree(const QString& text) {
    return !Frame().ProjectBar()->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
  }
  fs::path ImportPath(const std::string& name) { return Frame().Project().DocumentPath(name, kImport); }
  // Nothing of the import `name` is left: no file, no entry, no open document.
  void ExpectNothingStored(const std::string& name) {
    EXPECT_FALSE(fs::exists(ImportPath(name)));
    EXPECT_EQ(Frame().Project().FindEntry(name), nullptr);
    EXPECT_FALSE(InTree(QString::fromStdString(name)));
    EXPECT_TRUE(app->TemplateOf(kImport)->Documents().empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }

  std::unique_ptr<fake::FakeInstrument> instrument_;
};

void ExpectReadings(const ImportData& data, const std::vector<DataPoint>& expected) {
  ASSERT_EQ(data.ReadingCount(), static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i < data.ReadingCount(); ++i) {
    EXPECT_EQ(data.Reading(i)->value, expected[static_cast<size_t>(i)].value) << i;
    EXPECT_EQ(data.Reading(i)->state, expected[static_cast<size_t>(i)].state) << i;
  }
}

TEST_F(DownloadTest, NewImportFileIsOfferedInTheNewMenuAndTheSectionPopup) {
  StartProject("/dev/null", "earlier");  // the section shows once it holds an import
  QAction* action = Frame().Action("Import File");
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->isEnabled());
  QTreeWidgetItem* section =
      Frame().ProjectBar()->Tree()->findItems("Imported Data", Qt::MatchExactly | Qt::MatchRecursive).value(0);
  ASSERT_NE(section, nullptr);
  QMenu* menu = Frame().ProjectBar()->PopupFor(section);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "ProjectBar Import Section Popup");
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "New Import File");
  // The pop-up reaches the same dialog; Cancel there makes nothing.
  OnNext<CMeterImportDlg>([](CMeterImportDlg* d) { d->reject(); });
  menu->actions()[0]->trigger();
  EXPECT_TRUE(app->TemplateOf(kImport)->Documents().empty());
  EXPECT_EQ(Frame().Project().Documents().size(), 1u);
  ASSERT_TRUE(Frame().Project().IsOpen());
  Frame().CloseProject();
  EXPECT_FALSE(Frame().Action("Import File")->isEnabled());
}

TEST_F(DownloadTest, CompletedDownloadIsSavedEnteredAndOpened) {
  fake::FakeDumpOptions o;
  o.type = kRm15;
  o.grids = 3;
  StartWith(o);
  Answer a;
  a.count = "2";
  a.start = "2";  // grids 2 and 3 of the three sent
  NewImport(a);
  ASSERT_TRUE(fs::exists(ImportPath("dump")));
  const DocList* entry = Frame().Project().FindEntry("dump");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kImport);
  EXPECT_EQ(entry->parent, "");
  EXPECT_EQ(entry->grid_width, 2);
  EXPECT_EQ(entry->grid_height, 2);
  EXPECT_EQ(entry->read_per_h_unit, 0);
  EXPECT_TRUE(InTree("dump"));

  ImportData back;
  ASSERT_TRUE(ReadImportFile(ImportPath("dump"), back, prompter));
  const std::vector<DataPoint> all = fake::ExpectedReadings(o);
  ExpectReadings(back, std::vector<DataPoint>(all.begin() + 4, all.end()));
  ASSERT_EQ(back.HeaderCount(), 2);
  EXPECT_EQ(back.Header(0)->start_pos, 0);
  EXPECT_EQ(back.Header(1)->start_pos, 4);
  EXPECT_EQ(back.InstrumentType(), kRm15);

  auto* doc = qobject_cast<CImportDoc*>(Frame().ActiveDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Name(), "dump");
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(DownloadTest, ProgressShowsTheCountAndStopEnabledWhileRunning) {
  fake::FakeDumpOptions o;
  o.type = kFab1;
  o.grids = 1;
  o.grid_width = 10;
  o.grid_height = 10;  // 100 readings, the count shown at every tenth
  fake::FakeInstrument& meter = StartWith(o, false);
  Answer a;
  a.hardware = kFab1;
  a.grid = {"10", "1", "10", "1"};
  QString caption, label;
  bool modal = false, stop_enabled = false;
  NewImport(a, [&](CImportProgressDlg* d) {
    caption = d->windowTitle();
    modal = d->windowModality() == Qt::ApplicationModal;
    for (QLabel* l : d->findChildren<QLabel*>())
      if (l != d->CountLabel()) label = l->text();
    stop_enabled = QTest::qWaitFor([d] { return d->StopButton()->isEnabled(); }, 2000);
    EXPECT_EQ(d->StopButton()->text(), "Stop");
    meter.Start();  // the dump begins once the user has pressed OK, as on the instrument
  });
  EXPECT_EQ(caption, "Import Progress");
  EXPECT_EQ(label, "Readings Imported");
  EXPECT_TRUE(modal);
  EXPECT_TRUE(stop_enabled);
  ImportData back;
  ASSERT_TRUE(ReadImportFile(ImportPath("dump"), back, prompter));
  ExpectReadings(back, fake::ExpectedReadings(o));
}

TEST_F(DownloadTest, SplitIntoGridsNowMakesTheGridsAsCreateDataGridsDoes) {
  fake::FakeDumpOptions o;
  o.type = kGrad601;
  o.grids = 2;
  StartWith(o);
  Answer a;
  a.hardware = kGrad601;
  a.quantity = "all";
  a.prefix = "G";
  // The Grad601 fixes its traverse pattern: the selector asks only for the corner.
  bool import_shown = false;  // the project bar shows the import before the split asks anything
  OnDialog("Data Order Selector", [&](QDialog* d) {
    import_shown = InTree("dump");
    Ok(*d)->click();
  });
  prompter.Expect("2 Grids Created");
  NewImport(a);
  for (const char* name : {"G1", "G2"}) {
    const DocList* grid = Frame().Project().FindEntry(name);
    ASSERT_NE(grid, nullptr) << name;
    EXPECT_EQ(grid->type, kGeoData);
    GeoDataFile file;
    ASSERT_EQ(file.Read(Frame().Project().DocumentPath(name, kGeoData)), GeoDataReadResult::Ok) << name;
    EXPECT_EQ(file.grid.Width(), fake::DumpGridWidth(o));
    EXPECT_EQ(file.grid.Height(), fake::DumpGridHeight(o));
    EXPECT_TRUE(InTree(name));
  }
  EXPECT_TRUE(import_shown);
  EXPECT_TRUE(fs::exists(ImportPath("dump")));
}

TEST_F(DownloadTest, StopWhileTheWorkerWaitsForBytesKeepsNothing) {
  StartWith({}, false);  // opened, never played: the worker's read waits for ever
  bool closed = false;
  std::chrono::steady_clock::time_point pressed;
  NewImport(Answer{}, [&](CImportProgressDlg* d) {
    ASSERT_TRUE(QTest::qWaitFor([d] { return d->StopButton()->isEnabled(); }, 2000));
    QTest::qWait(300);  // the worker is inside its read by now
    pressed = std::chrono::steady_clock::now();
    QTest::mouseClick(d->StopButton(), Qt::LeftButton);
    closed = !d->isVisible();
  });
  // The dialog closed at once, and the worker had ended before the download returned: the line
  // it held (exclusively) is free again.
  EXPECT_TRUE(closed);
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, 1500ms);
  SerialPort line;
  EXPECT_TRUE(line.Open(instrument_->SlavePath())) << line.LastError();
  ExpectNothingStored("dump");
}

TEST_F(DownloadTest, EscapeStopsLikeTheStopButton) {
  StartWith({}, false);
  NewImport(Answer{}, [](CImportProgressDlg* d) {
    ASSERT_TRUE(QTest::qWaitFor([d] { return d->StopButton()->isEnabled(); }, 2000));
    QTest::keyClick(d, Qt::Key_Escape);
  });
  ExpectNothingStored("dump");
}

TEST_F(DownloadTest, StopAfterSomeReadingsKeepsNothingEither) {
  fake::FakeDumpOptions o;
  o.type = kRm15;
  o.grids = 2;
  fake::FakeInstrument& meter = StartWith(o);
  Answer a;
  a.count = "5";  // more grids than the instrument holds: the worker waits after the dump
  NewImport(a, [&](CImportProgressDlg* d) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return meter.Sent() > 0 && d->CountLabel()->text() != ""; }, 3000));
    meter.Join();
    QTest::qWait(250);
    d->StopButton()->click();
  });
  ExpectNothingStored("dump");
}

TEST_F(DownloadTest, ADeviceThatIsNotThereFailsAndKeepsNothing) {
  StartProject("/nonexistent/ttyUSB9");
  prompter.Expect(FailureMessage(kCommsPortError, ENOENT));
  NewImport(Answer{});
  ExpectNothingStored("dump");
}

TEST_F(DownloadTest, AnInstrumentUnpluggedBeforeItsFirstReadingFailsAndKeepsNothing) {
  fake::FakeDumpOptions o;
  o.unplug_after = 0;
  fake::FakeInstrument& unplugged = StartWith(o, false);
  prompter.Expect(FailureMessage(kCommsPortError, EIO));
  NewImport(Answer{}, [&](CImportProgressDlg* d) {
    ASSERT_TRUE(QTest::qWaitFor([d] { return d->StopButton()->isEnabled(); }, 2000));
    QTest::qWait(200);  // the line is open: now the lead comes out
    unplugged.Start();
  });
  ExpectNothingStored("dump");
}

// The bytes of an RM15 dump up to the end of its `readings`-th reading (a value line and a code
// line each).
long long BytesOfReadings(const std::vector<uint8_t>& dump, int readings) {
  int line_ends = 0;
  for (size_t i = 0; i < dump.size(); ++i)
    if (dump[i] == '\n' && ++line_ends == 2 * readings) return static_cast<long long>(i + 1);
  return -1;
}

// The line fails after 3 of the 8 readings asked for: the user is asked whether to keep them.
class UnpluggedHalfWay : public DownloadTest {
 protected:
  void Download(tervalon::Answer answer) {
    o_.type = kRm15;
    o_.grids = 2;
    o_.unplug_after = BytesOfReadings(fake::BuildDump(o_), 3);
    ASSERT_GT(o_.unplug_after, 0);
    StartWith(o_);
    prompter.ExpectDetail(FailureMessage(kCommsPortError, EIO),
                          "The line from the instrument failed after 3 readings. Keep the readings that arrived?",
                          answer);
    Answer a;  // the Meter Import form's answer
    a.count = "2";
    NewImport(a);
  }
  fake::FakeDumpOptions o_;
};

TEST_F(UnpluggedHalfWay, AnsweredNoKeepsNothing) {
  Download(tervalon::Answer::No);
  ExpectNothingStored("dump");
}

TEST_F(UnpluggedHalfWay, AnsweredYesKeepsTheReadingsThatArrived) {
  Download(tervalon::Answer::Yes);
  ImportData back;
  ASSERT_TRUE(ReadImportFile(ImportPath("dump"), back, prompter));
  const std::vector<DataPoint> all = fake::ExpectedReadings(o_);
  ExpectReadings(back, std::vector<DataPoint>(all.begin(), all.begin() + 3));
  ASSERT_NE(Frame().Project().FindEntry("dump"), nullptr);
  EXPECT_TRUE(InTree("dump"));
  auto* doc = qobject_cast<CImportDoc*>(Frame().ActiveDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Name(), "dump");
}

TEST_F(DownloadTest, OptionsShowAndStoreTheDeviceOfEachComPort) {
  StartProject("/dev/ttyFIRST");
  const std::vector<std::string> found = ListSerialDevices();
  const ComPortDevices defaults = DefaultComPortDevices(found);
  for (const char* command : {"Options...", "Project Options..."}) {
    QStringList shown;
    OnNext<COptionsDlg>([&](COptionsDlg* d) {
      auto* page = d->findChild<CSerialPortsPage*>();
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->title(), "Serial Ports");
      for (int port = 1; port <= kComPortCount; ++port) shown << page->PortField(port)->currentText();
      // The devices found are offered; any path may be typed.
      EXPECT_EQ(page->PortField(2)->count(), static_cast<int>(found.size()));
      page->PortField(2)->setCurrentText(QString("/dev/ttyTyped") + command[0]);
      Ok(*d)->click();
    });
    Frame().Action(command)->trigger();
    EXPECT_EQ(shown.value(0), "/dev/ttyFIRST") << command;
    EXPECT_EQ(shown.value(2), QString::fromStdString(defaults[2])) << command;
    const ComPortDevices stored = LoadComPortDevices(*store, found);
    EXPECT_EQ(stored[0], "/dev/ttyFIRST") << command;
    EXPECT_EQ(stored[1], std::string("/dev/ttyTyped") + command[0]) << command;
    // A port left at its default keeps following the devices present.
    EXPECT_EQ(store->GetString(kPortsSection, "COM3").value_or(""), "") << command;
  }
}

TEST_F(DownloadTest, ProgressShowsTheReadingsImportedAtEachPoll) {
  // A line that has sent 25 readings and then waits.
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  std::string lines;
  for (int i = 0; i < 25; ++i) lines += "1234\r\n02\r\n";
  ASSERT_EQ(::write(master, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));

  ImportData data;
  DownloadJob job;
  InitInstrument(job.settings, kRm15);
  job.range = ComputeDownloadRange(job.settings, DownloadMode::Readings, 1000, 1);
  ASSERT_TRUE(PrepareDownloadImport(data, job.settings, job.range));
  job.data = &data;
  job.devices[0] = name;
  DownloadState state;
  QString shown;
  OnNext<CImportProgressDlg>([&](CImportProgressDlg* d) {
    // The count goes out at every tenth reading; the dialog shows it at its next poll.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d->CountLabel()->text() == "20"; }, 3000));
    shown = d->CountLabel()->text();
    d->StopButton()->click();
  });
  EXPECT_EQ(CImportProgressDlg::Run(nullptr, job, state, prompter), DownloadStatus::kStopped);
  EXPECT_EQ(shown, "20");
  EXPECT_EQ(state.Read().status, DownloadStatus::kStopped);
  EXPECT_FALSE(state.Read().stop_enabled);
  // The worker has joined: its readings may be looked at (and are not kept by anyone).
  EXPECT_GE(data.ReadingCount(), 20);
  EXPECT_LE(data.ReadingCount(), 25);
  ::close(master);
  ::close(slave);
}

TEST_F(DownloadTest, ProgressWithoutWorkClosesAsStopped) {
  DownloadState state;
  DownloadJob job;  // no import to fill
  EXPECT_EQ(CImportProgressDlg::Run(nullptr, job, state, prompter), DownloadStatus::kStopped);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace tervalon::gui
