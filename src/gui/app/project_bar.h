#pragma once
// The dockable "Project Bar": the project's documents as a tree, with a pop-up menu per kind of
// item. The tree is rebuilt from the project after every change; only the expanded items are
// remembered between rebuilds, by their text.

#include <QDockWidget>
#include <QIcon>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

namespace tervalon {
class ProjectFile;
struct ProjectTreeNode;
}  // namespace tervalon

namespace tervalon::gui {

class CMainFrame;

class CProjectBar : public QDockWidget {
  Q_OBJECT
 public:
  CProjectBar(CMainFrame& frame, QWidget* parent = nullptr);

  QTreeWidget* Tree() const { return tree_; }
  void Rebuild(const ProjectFile& project);
  // The next rebuild expands the project's root item.
  void ExpandRootOnRebuild() { expand_root_ = true; }
  // Text of the selected item; empty when nothing is selected.
  QString SelectedText() const;
  // The selected item's document name, when it names a document of the project.
  QString SelectedDocument() const;
  bool SelectByText(const QString& text);
  // The pop-up for an item (null when the item has none); exposed for tests.
  QMenu* PopupFor(QTreeWidgetItem* item);

  static QIcon ImageIcon(int image);

 private:
  void Insert(QTreeWidgetItem* parent, const ProjectTreeNode& node);
  void ShowPopup(const QPoint& pos);

  CMainFrame& frame_;
  QTreeWidget* tree_;
  QMenu* popup_ = nullptr;
  bool expand_root_ = false;
};

}  // namespace tervalon::gui
