/*
 * Shows messages and questions as modal Qt boxes and turns the button pressed into an Answer. Code
 * without a prompter of its own goes through AppPrompter(), which gives the replacement set by
 * SetAppPrompter or else one shared QtPrompter.
 */
#include "gui/platform/qt_prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace tervalon::gui {

namespace {
// The size is passed along because a string_view need not end in a zero byte.
QString ToQ(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
// Not owned: whoever sets it must keep it alive until it is replaced or reset to null.
Prompter* g_override = nullptr;
}  // namespace

QWidget* QtPrompter::Parent() const {
  // Looked up for each box, since the active window changes while the program runs.
  return parent_ ? parent_ : QApplication::activeWindow();
}

void QtPrompter::Message(std::string_view text) {
  QMessageBox::information(Parent(), QApplication::applicationDisplayName(), ToQ(text));
}

void QtPrompter::Message(std::string_view text, std::string_view detail) {
  if (detail.empty()) {
    Message(text);
    return;
  }
  QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), ToQ(text), QMessageBox::Ok,
                  Parent());
  box.setDetailedText(ToQ(detail));
  box.exec();
}

Answer QtPrompter::AskYesNo(std::string_view text) {
  auto r = QMessageBox::question(Parent(), QApplication::applicationDisplayName(), ToQ(text),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer QtPrompter::AskYesNo(std::string_view text, std::string_view detail) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), ToQ(text),
                  QMessageBox::Yes | QMessageBox::No, Parent());
  box.setInformativeText(ToQ(detail));
  // Enter alone answers No here, unlike in the question without detail, where Yes is the default.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer QtPrompter::AskYesNoCancel(std::string_view text) {
  auto r = QMessageBox::question(Parent(), QApplication::applicationDisplayName(), ToQ(text),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (r == QMessageBox::Yes) return Answer::Yes;
  if (r == QMessageBox::No) return Answer::No;
  // Closing the box without choosing a button also counts as Cancel.
  return Answer::Cancel;
}

Prompter& AppPrompter() {
  static QtPrompter boxes;
  return g_override ? *g_override : boxes;
}

void SetAppPrompter(Prompter* prompter) {
  g_override = prompter;
}

}  // namespace tervalon::gui
