#include "gui/app/help.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "core/filters/filter_table.h"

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
QString PageOf(const QString& topic) {
  return QStringLiteral("qrc:/help/%1.html").arg(topic);
}

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Where a page takes the list of filters: one entry per row of the table of filters, so a new
// filter appears on the page by its row alone.
constexpr QLatin1StringView kFilterListMarker("<!-- filter list -->");

QString FilterList() {
  QString html = QStringLiteral("<dl>\n");
  for (const FilterInfo& f : FilterTable()) {
    html += QStringLiteral("<dt><b>%1</b></dt><dd>%2</dd>\n")
                .arg(QString::fromStdString(MenuTextWithoutMnemonic(f.menu_text)).toHtmlEscaped(),
                     FromView(f.help_text).toHtmlEscaped());
  }
  return html + QStringLiteral("</dl>");
}

QString Expanded(QString html) {
  if (html.contains(kFilterListMarker)) html.replace(kFilterListMarker, FilterList());
  return html;
}

// The help window: pages (and the pages their links lead to) pass through Expanded.
class HelpBrowser : public QTextBrowser {
 public:
  QVariant loadResource(int type, const QUrl& name) override {
    QVariant resource = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::HtmlResource) return resource;
    const QString html =
        resource.typeId() == QMetaType::QByteArray ? QString::fromUtf8(resource.toByteArray()) : resource.toString();
    return Expanded(html);
  }
};

QPointer<QTextBrowser> g_window;
}  // namespace

QIcon HelpIcon() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(45, 95, 170));
  p.drawEllipse(QRectF(2, 2, 28, 28));
  QFont f;
  f.setPixelSize(22);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
  return QIcon(pm);
}

bool HasHelpTopic(const QString& topic) {
  InitHelpResources();
  return QFile::exists(QStringLiteral(":/help/%1.html").arg(topic));
}

QString HelpPageHtml(const QString& topic) {
  InitHelpResources();
  QFile file(QStringLiteral(":/help/%1.html").arg(topic));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return Expanded(QString::fromUtf8(file.readAll()));
}

void CloseHelp() {
  if (g_window) g_window->close();  // deletes itself on close
}

void ShowHelp(const QString& topic, QWidget* parent) {
  InitHelpResources();
  if (!g_window) {
    // A top-level window of its own, so it stays open beside modal dialogs and the main window.
    g_window = new HelpBrowser;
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
