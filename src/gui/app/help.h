#pragma once
// Help topics ("tervmain", "resdat", ...) are HTML pages compiled into the program and shown in
// one help window; F1 and every dialog's Help button call ShowHelp with their topic.

#include <QIcon>
#include <QString>

class QWidget;

namespace tervalon::gui {

// Shows the topic's page in the help window (created on first use, raised afterwards).
void ShowHelp(const QString& topic, QWidget* parent = nullptr);
// Closes the help window if it is open (the main window closes it with itself).
void CloseHelp();
// True when a page exists for the topic.
bool HasHelpTopic(const QString& topic);
// The HTML of a topic's page as the help window shows it, with the lists that come from the
// program's tables filled in (empty for an unknown topic).
QString HelpPageHtml(const QString& topic);
// The icon of help commands and buttons: a question mark in a blue disc.
QIcon HelpIcon();

}  // namespace tervalon::gui
