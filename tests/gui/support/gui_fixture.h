#pragma once
// A real application on the offscreen platform with its own settings file and data folder.
// Every message and question must be expected by the test: an unexpected one fails it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/platform/prompter.h"
#include "gui/app/main_frame.h"
#include "gui/app/tervalon_app.h"
#include "gui/platform/qt_prompter.h"
#include "gui/platform/qt_settings_store.h"

namespace tervalon::gui::test {

class ScriptedPrompter : public Prompter {
 public:
  // The next message or question must have exactly this text; questions get `answer`.
  void Expect(std::string text, Answer answer = Answer::Ok) { script_.push_back({std::move(text), answer, {}}); }
  // The next message or question must have exactly this text and a detail that contains
  // `detail`; a question gets `answer`.
  void ExpectDetail(std::string text, std::string detail, Answer answer = Answer::Ok) {
    script_.push_back({std::move(text), answer, std::move(detail)});
  }
  bool Done() const { return script_.empty(); }

  void Message(std::string_view text) override { Take(text, {}); }
  void Message(std::string_view text, std::string_view detail) override { Take(text, detail); }
  Answer AskYesNo(std::string_view text) override { return Take(text, {}); }
  Answer AskYesNo(std::string_view text, std::string_view detail) override { return Take(text, detail); }
  Answer AskYesNoCancel(std::string_view text) override { return Take(text, {}); }

 private:
  struct Step {
    std::string text;
    Answer answer;
    std::string detail;  // empty: any detail
  };
  Answer Take(std::string_view text, std::string_view detail) {
    if (script_.empty()) {
      ADD_FAILURE() << "unexpected message: " << text << (detail.empty() ? "" : " / ") << detail;
      return Answer::Cancel;
    }
    Step step = script_.front();
    script_.pop_front();
    EXPECT_EQ(std::string(text), step.text);
    if (!step.detail.empty()) {
      EXPECT_NE(std::string(detail).find(step.detail), std::string::npos)
          << "detail \"" << detail << "\" lacks \"" << step.detail << "\"";
    }
    return step.answer;
  }
  std::deque<Step> script_;
};

// Runs `fill` on the next modal dialog once it is shown (exec() blocks the test otherwise).
inline void OnNextDialog(std::function<void(QDialog*)> fill) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [fill, poll] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      fill(d);
    } else {
      QTimer::singleShot(5, *poll);
    }
  };
  QTimer::singleShot(0, *poll);
}

// Runs `fill` on the next modal dialog of type D once it is shown.
template <typename D>
void OnNext(std::function<void(D*)> fill) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [fill, poll] {
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget()); d && d->isVisible()) {
      fill(d);
    } else {
      QTimer::singleShot(5, *poll);
    }
  };
  QTimer::singleShot(0, *poll);
}

class GuiTest : public ::testing::Test {
 protected:
  GuiTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            ("tervalon-gui-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
             std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    SetAppPrompter(&prompter);
    store = std::make_unique<QtSettingsStore>(QString::fromStdString((root_ / "settings.ini").string()));
  }
  ~GuiTest() override {
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetAppPrompter(nullptr);
    EXPECT_TRUE(prompter.Done()) << "expected messages were not shown";
    std::filesystem::remove_all(root_);
  }

  // Starts the application as the program does, with `args` as its command line.
  void Start(const QStringList& args = {}) {
    app = std::make_unique<CTervalonApp>(*store, root_ / "Documents" / "Tervalon");
    ASSERT_TRUE(app->InitInstance(args));
  }
  CMainFrame& Frame() { return *app->Frame(); }
  // The main window's command of that object name (a failure when there is none).
  QAction* Command(const char* name) {
    auto* a = Frame().findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  std::filesystem::path DataDir() const { return root_ / "Documents" / "Tervalon"; }
  const std::filesystem::path& Root() const { return root_; }

  ScriptedPrompter prompter;
  std::unique_ptr<QtSettingsStore> store;
  std::unique_ptr<CTervalonApp> app;

 private:
  std::filesystem::path root_;
};

}  // namespace tervalon::gui::test
