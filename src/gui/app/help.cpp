#include "gui/app/help.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

// The pages live in a static library, whose resources must be registered by hand.
static void InitHelpResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(help);
    return true;
  }();
  (void)done;
}

namespace tervalon::gui {

namespace {
QString PageOf(const QString& topic) { return QStringLiteral("qrc:/help/%1.html").arg(topic); }

QPointer<QTextBrowser> g_window;
}  // namespace

bool HasHelpTopic(const QString& topic) {
  InitHelpResources();
  return QFile::exists(QStringLiteral(":/help/%1.html").arg(topic)); }

void ShowHelp(const QString& topic, QWidget* parent) {
  InitHelpResources();
  if (!g_window) {
    // A top-level window of its own, so it stays open beside modal dialogs and the main window.
    g_window = new QTextBrowser(nullptr);
    g_window->setAttribute(Qt::WA_DeleteOnClose);
    g_window->setWindowTitle(QApplication::translate("Help", "Tervalon Help"));
    g_window->setOpenExternalLinks(false);
    g_window->resize(640, 560);
    if (parent) g_window->move(parent->window()->geometry().center() - QPoint(320, 280));
  }
  g_window->setSource(QUrl(PageOf(HasHelpTopic(topic) ? topic : QStringLiteral("tervmain"))));
  g_window->show();
  g_window->raise();
  g_window->activateWindow();
}

}  // namespace tervalon::gui
