// The document windows of the main frame: where a new one opens, the "Window" menu that lists
// them, cascading and tiling, and the title of the main window.
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <algorithm>

#include "gui/app/child_frame.h"
#include "gui/app/main_frame.h"
#include "gui/display/terv_data_view.h"
#include "gui/model/tervalon_doc.h"

namespace tervalon::gui {

namespace {
constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 600;
constexpr int kMargin = 20;
}  // namespace

QPoint CMainFrame::NextCascadePosition(QSize size) const {
  // Cascaded as QMdiArea::cascadeSubWindows lays them out: one title bar down and right of the
  // window opened last, starting again at the top left where the window would leave the workspace.
  const int step = std::max(8, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, mdi_));
  const QSize port = mdi_->viewport()->size();
  QMdiSubWindow* last = nullptr;
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder))
    if (w->isVisible() && !w->isMinimized() && !w->isMaximized()) last = w;
  if (!last) return {0, 0};
  const QPoint next = last->pos() + QPoint(step, step);
  if (next.x() < 0 || next.y() < 0 || next.x() + size.width() > port.width() ||
      next.y() + size.height() > port.height())
    return {0, 0};
  return next;
}

void CMainFrame::AddChildFrame(CTervalonDoc* doc) {
  auto* child = new CChildFrame(doc);
  const QPoint at = [&] {
    const QSize port = mdi_->viewport()->size();
    const QSize size(std::max(200, std::min(kDefaultWidth, port.width() - kMargin)),
                     std::max(150, std::min(kDefaultHeight, port.height() - kMargin)));
    child->resize(size);
    return NextCascadePosition(size);  // before the window joins the list
  }();
  mdi_->addSubWindow(child);
  child->move(at);  // QMdiArea's own placement puts windows where they overlap least: often out of sight
  if (auto* view = qobject_cast<CTervDataView*>(child->View())) {
    connect(view, &CTervDataView::StatusTextChanged, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(view, &CTervDataView::CommandsChanged, this, &CMainFrame::UpdateCommands);
  }
  connect(doc, &CTervalonDoc::TitleChanged, this, &CMainFrame::UpdateWindowMenu);
  connect(child, &QObject::destroyed, this, &CMainFrame::UpdateWindowMenu, Qt::QueuedConnection);
  connect(child, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::UpdateTitle, Qt::QueuedConnection);
  child->show();
  child->widget()->setFocus();
  UpdateWindowMenu();
  UpdateCommands();
}

void CMainFrame::UpdateWindowMenu() {
  if (destroying_) return;
  // The entries of the windows are made afresh; one may be the action being triggered right now,
  // so the old ones are deleted later, not here.
  for (QAction* a : window_menu_->actions()) {
    window_menu_->removeAction(a);
    if (a->parent() == window_menu_) a->deleteLater();
  }
  window_menu_->addAction(act_.cascade);
  window_menu_->addAction(act_.tile);
  window_menu_->addSeparator();
  window_menu_->addAction(act_.next_pane);
  window_menu_->addAction(act_.previous_pane);
  const QList<QMdiSubWindow*> windows = mdi_->subWindowList(QMdiArea::CreationOrder);
  QMdiSubWindow* active = mdi_->activeSubWindow();
  int number = 0;
  for (QMdiSubWindow* w : windows) {
    auto* child = qobject_cast<CChildFrame*>(w);
    if (!child || !child->Document()) continue;  // closing
    if (number == 0) window_menu_->addSeparator();
    ++number;
    auto* entry = new QAction(QStringLiteral("&%1 %2").arg(number).arg(child->Document()->Title()), window_menu_);
    entry->setCheckable(true);
    entry->setChecked(w == active);
    connect(entry, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(w)] {
      if (!target) return;
      if (target->isMinimized()) target->showNormal();
      mdi_->setActiveSubWindow(target);
    });
    window_menu_->addAction(entry);
  }
  const bool any = number > 0;
  for (QAction* a : {act_.cascade, act_.tile, act_.next_pane, act_.previous_pane}) a->setEnabled(any);
}

void CMainFrame::OnCascade() {
  // QMdiArea::cascadeSubWindows shrinks every window to its size hint, which for a view is a few
  // cells: here each keeps the size a new window gets, cut so that the whole cascade stays inside
  // the workspace, one title bar apart, the window in front on top.
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::StackingOrder))
    if (!w->isMinimized() && !w->isHidden()) windows << w;
  if (windows.isEmpty()) return;
  const int step = std::max(8, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, mdi_));
  const QSize port = mdi_->viewport()->size();
  const int offsets = static_cast<int>(windows.size()) - 1;
  const QSize size(std::max(200, std::min(kDefaultWidth, port.width() - kMargin - offsets * step)),
                   std::max(150, std::min(kDefaultHeight, port.height() - kMargin - offsets * step)));
  // When even the smallest windows cannot all be a step apart, the cascade starts again at the top.
  const int fit =
      1 + std::max(0, std::min((port.width() - size.width()) / step, (port.height() - size.height()) / step));
  for (int i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* w = windows[i];
    if (w->isMaximized()) w->showNormal();
    w->setGeometry(QRect(QPoint((i % fit) * step, (i % fit) * step), size));
    w->raise();
  }
}

void CMainFrame::OnTile() {
  mdi_->tileSubWindows();
}

QString CMainFrame::TitleText() const {
  const QString program = QStringLiteral("Tervalon");
  if (!project_.IsOpen()) return program;
  QString title = QString::fromStdString(project_.Name());
  // QMdiSubWindow leaves a title alone that already holds " - [its title]".
  if (CChildFrame* active = ActiveChild(); active && active->isMaximized() && !active->windowTitle().isEmpty())
    title += QStringLiteral(" - [%1]").arg(active->windowTitle());
  return title + QStringLiteral(" \u2014 ") + program;
}

void CMainFrame::UpdateTitle() {
  if (destroying_ || setting_title_) return;
  const QString title = TitleText();
  if (windowTitle() == title) return;
  setting_title_ = true;
  setWindowTitle(title);
  setting_title_ = false;
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A maximized document window writes its own form of the title into this window's.
  if (event->type() == QEvent::WindowTitleChange) UpdateTitle();
}

}  // namespace tervalon::gui
