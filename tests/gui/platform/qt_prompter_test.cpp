// The message boxes keep the message as their text and put the file and cause in the details.
#include "gui/platform/qt_prompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace tervalon::gui {
namespace {

struct Shown {
  QString text;
  QString detail;
};

// Shows one message through a QtPrompter and records what its box held before closing it.
Shown ShowAndRead(const std::function<void(Prompter&)>& show) {
  auto shown = std::make_shared<std::optional<Shown>>();
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [shown, poll] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      *shown = Shown{box->text(), box->detailedText()};
      box->button(QMessageBox::Ok)->click();
    } else {
      QTimer::singleShot(5, *poll);
    }
  };
  QTimer::singleShot(0, *poll);
  QtPrompter prompter;
  show(prompter);
  EXPECT_TRUE(shown->has_value()) << "no message box was shown";
  return shown->value_or(Shown{});
}

TEST(QtPrompter, DetailGoesToTheDetailedText) {
  const Shown with = ShowAndRead([](Prompter& p) {
    p.Message("Error reading Geophysics data File", "Mag03.srd: line 212: the GRIDDATA section is damaged");
  });
  EXPECT_EQ(with.text, "Error reading Geophysics data File");
  EXPECT_EQ(with.detail, "Mag03.srd: line 212: the GRIDDATA section is damaged");

  const Shown plain = ShowAndRead([](Prompter& p) { p.Message("Error Opening File"); });
  EXPECT_EQ(plain.text, "Error Opening File");
  EXPECT_EQ(plain.detail, "");
  const Shown empty_detail = ShowAndRead([](Prompter& p) { p.Message("Error Opening File", ""); });
  EXPECT_EQ(empty_detail.text, "Error Opening File");
  EXPECT_EQ(empty_detail.detail, "");
}

// A question with a second line shows it under the text, and Enter answers No.
TEST(QtPrompter, QuestionWithASecondLineDefaultsToNo) {
  QString text, second;
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [&text, &second, poll] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
      text = box->text();
      second = box->informativeText();
      QTest::keyClick(box, Qt::Key_Return);
    } else {
      QTimer::singleShot(5, *poll);
    }
  };
  QTimer::singleShot(0, *poll);
  QtPrompter prompter;
  EXPECT_EQ(prompter.AskYesNo("Comms Port Error 5", "Keep the readings that arrived?"), Answer::No);
  EXPECT_EQ(text, "Comms Port Error 5");
  EXPECT_EQ(second, "Keep the readings that arrived?");
}

}  // namespace
}  // namespace tervalon::gui
