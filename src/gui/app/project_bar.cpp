/*
 * Shows the open project as a tree and turns double clicks, the Enter key and pop-up menus on its
 * items into commands, most of them run by the main frame. Rebuild throws the whole tree away and
 * fills it again from the project, carrying the expanded items and the selection across by their
 * text. Insert and Rebuild store two values on each item, a document flag and a type, by which the
 * click handlers and PopupFor later choose what to do. Menu commands keep a copy of the item's
 * text, not the item, because a command such as delete or rename rebuilds the tree and destroys
 * its items.
 */
#include "gui/app/project_bar.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTreeWidget>
#include <functional>

#include "core/app/project_tree.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "gui/app/main_frame.h"
#include "gui/exports/export_runner.h"
#include "gui/imports/import_commands.h"

namespace tervalon::gui {

namespace {
constexpr int kDocRole = Qt::UserRole;       // true for document items
constexpr int kTypeRole = Qt::UserRole + 1;  // document type, 0 for the root, -1 for sections

// One 16 x 16 image per kind of item: a page with the type's colour and letter.
QPixmap DrawImage(int image) {
  // Colours and letters are parallel tables of eight, indexed by image % 8, so an entry added to
  // one needs its partner and a new divisor. The tests for image 0 below use the number before the
  // remainder: image 8 would get the first colour and letter, but on a pale page.
  static const QColor kColours[] = {QColor(60, 90, 160),  QColor(40, 130, 60),  QColor(120, 120, 120),
                                    QColor(170, 80, 30),  QColor(150, 120, 20), QColor(110, 60, 150),
                                    QColor(30, 120, 140), QColor(140, 40, 60)};
  static const char* kLetters[] = {"P", "G", "p", "V", "M", "I", "C", "B"};
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = kColours[image % 8];
  p.setBrush(image == 0 ? c : c.lighter(170));
  p.setPen(c);
  // The half-pixel edges put the one-pixel outline on whole pixels, which keeps it sharp under
  // antialiasing.
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
  QFont f;
  // The size is in pixels, not points, so the letter fits the 16-pixel image whatever the screen's
  // resolution.
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  p.setPen(image == 0 ? Qt::white : c.darker(130));
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, kLetters[image % 8]);
  return pm;
}

// Only the text is kept, not the path, so items with equal texts share one remembered state.
void CollectExpanded(QTreeWidgetItem* item, QStringList& out) {
  if (item->isExpanded()) out << item->text(0);
  for (int i = 0; i < item->childCount(); ++i) CollectExpanded(item->child(i), out);
}

// This only opens items. Those of a fresh tree start closed, so an item whose text is not listed
// stays closed.
void ExpandRemembered(QTreeWidgetItem* item, const QStringList& texts) {
  if (texts.contains(item->text(0))) item->setExpanded(true);
  for (int i = 0; i < item->childCount(); ++i) ExpandRemembered(item->child(i), texts);
}
}  // namespace

QIcon CProjectBar::ImageIcon(int image) {
  return QIcon(DrawImage(image));
}

CProjectBar::CProjectBar(CMainFrame& frame, QWidget* parent)
    : QDockWidget("Project Bar", parent), frame_(frame), tree_(new QTreeWidget(this)) {
  // QMainWindow's saved layouts identify a dock by its object name, so a layout saved under
  // another name would not place this one.
  setObjectName("ProjectBar");
  tree_->setObjectName("ProjectTree");
  tree_->setHeaderHidden(true);
  tree_->setIconSize(QSize(16, 16));
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The double-click handler below toggles sections itself. With Qt's own toggling left on, an
  // item would open and close again at once.
  tree_->setExpandsOnDoubleClick(false);
  setWidget(tree_);
  connect(tree_, &QTreeWidget::customContextMenuRequested, this, &CProjectBar::ShowPopup);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item->data(0, kDocRole).toBool()) {
      frame_.OpenItem(item->text(0));
    } else {
      item->setExpanded(!item->isExpanded());
    }
  });
  // This serves the Enter key. Where the platform also activates on a double click, OpenItem runs
  // twice for a document, and the second call just brings the window already open forward.
  connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    if (item->data(0, kDocRole).toBool()) frame_.OpenItem(item->text(0));
  });
}

void CProjectBar::Insert(QTreeWidgetItem* parent, const ProjectTreeNode& node) {
  auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(node.text)));
  item->setIcon(0, ImageIcon(node.image));
  const bool is_doc = node.kind == ProjectTreeNode::Kind::Document;
  item->setData(0, kDocRole, is_doc);
  // Only document nodes have their document read. All sections share -1, which is why PopupFor
  // tells them apart by their text.
  item->setData(0, kTypeRole, is_doc ? node.document->type : -1);
  for (const auto& child : node.children) Insert(item, child);
}

void CProjectBar::Rebuild(const ProjectFile& project) {
  QStringList expanded;
  // The expanded texts, and the selection below, must be read before clear() destroys the items.
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) CollectExpanded(tree_->topLevelItem(i), expanded);
  if (expand_root_) {
    // A project just opened shows its root and its sections, so its documents are in sight.
    expand_root_ = false;
    // The items do not exist yet, so the names join the remembered list and ExpandRemembered opens
    // them later.
    expanded << QString::fromStdString(project.Name());
    // The type codes from kGeoData to kBScan must be consecutive and each must have a section,
    // since the result is used at once.
    for (int type = kGeoData; type <= kBScan; ++type) expanded << QString::fromUtf8(SectionOf(type)->name.data());
  }
  const QString selected = SelectedText();
  tree_->clear();
  if (!project.IsOpen()) return;
  const ProjectTreeNode root = BuildProjectTree(project);
  // The root is not made by Insert, which would give it type -1: its 0 selects the project's own
  // pop-up.
  auto* root_item = new QTreeWidgetItem(tree_, QStringList(QString::fromStdString(root.text)));
  root_item->setIcon(0, ImageIcon(0));
  root_item->setData(0, kDocRole, false);
  root_item->setData(0, kTypeRole, 0);
  for (const auto& child : root.children) Insert(root_item, child);
  ExpandRemembered(root_item, expanded);
  // A text that has gone, such as a deleted document's, is not found and nothing is selected.
  // After a rename the frame selects the new name itself.
  if (!selected.isEmpty()) SelectByText(selected);
}

QString CProjectBar::SelectedText() const {
  auto items = tree_->selectedItems();
  return items.isEmpty() ? QString() : items.first()->text(0);
}

// Unlike SelectedText, this gives an empty string for the root and for sections too.
QString CProjectBar::SelectedDocument() const {
  auto items = tree_->selectedItems();
  if (items.isEmpty() || !items.first()->data(0, kDocRole).toBool()) return {};
  return items.first()->text(0);
}

bool CProjectBar::SelectByText(const QString& text) {
  // Documents lie below the root and its sections, so the search must be recursive. With equal
  // texts the first one found wins.
  auto found = tree_->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  if (found.isEmpty()) return false;
  tree_->setCurrentItem(found.first());
  return true;
}

// Gives null when the item has no pop-up. The menu stays owned here and lasts until the next call,
// so the caller shows it but must not delete it.
QMenu* CProjectBar::PopupFor(QTreeWidgetItem* item) {
  delete popup_;
  popup_ = nullptr;
  if (!item) return nullptr;
  const QString text = item->text(0);
  const int type = item->data(0, kTypeRole).toInt();
  const bool is_doc = item->data(0, kDocRole).toBool();
  // The unique_ptr frees the half-built menu on the paths that return null.
  auto menu = std::make_unique<QMenu>(this);
  auto add = [&](const QString& label, std::function<void()> fn) { menu->addAction(label, this, std::move(fn)); };
  auto open = [this, text] { frame_.OpenItem(text); };
  auto del = [this, text] { frame_.DeleteItem(text); };
  auto rename = [this, text] { frame_.RenameItem(text); };
  auto spawn = [this, text] { frame_.SpawnMainView(text); };
  auto preview = [this, text] { frame_.PreviewItem(text); };
  // "Open" is offered for the document types this program can open.
  const bool can_open = frame_.CanOpenType(type);
  if (is_doc) {
    switch (type) {
      case kGeoData:
      case kMap:
        menu->setObjectName(type == kGeoData ? "ProjectBar Resdata Popup" : "Projectbar Map Popup");
        if (can_open) add("Open", open);
        // The preview entry is tested for twice because its place differs: before "Spawn Main
        // View" for a data grid, after it for a map.
        if (type == kGeoData) add("Preview Window", preview);
        add("Spawn Main View", spawn);
        if (type == kMap) add("Preview Window", preview);
        add("Delete File", del);
        if (type == kGeoData) {
          QMenu* data = menu->addMenu("Export Data");
          auto run = [this, text](ExportKind kind) {
            RunDocumentExport(frame_.Context(), &frame_, text.toStdString(), kind);
          };
          // Each entry holds its own copy of run, which is gone by the time the entry is chosen.
          data->addAction("To Text File", this, [run] { run(ExportKind::kText); });
          data->addAction("To XYZ File", this, [run] { run(ExportKind::kXyz); });
          data->addAction("To RES2DINV File", this, [run] { run(ExportKind::kRes2dinv); });
        } else {
          add("Export Map As Text File",
              [this, text] { RunMapTextExport(frame_.Context(), &frame_, text.toStdString()); });
        }
        add("Rename File", rename);
        break;
      case kMainView:
      case kChannel:
        if (type == kChannel) menu->setObjectName("Projectbar Channel Popup");
        if (can_open) add("Open", open);
        add("Delete File", del);
        add("Rename File", rename);
        break;
      case kPreview:
        if (can_open) add("Open", open);
        add("Delete File", del);
        break;
      case kImport:
        menu->setObjectName("ProjectBar Import Popup");
        add("Create Data Grids", [this, text] { CreateDataGrids(frame_, text); });
        add("Export To Text File", [this, text] { ExportImportText(frame_, text); });
        add("Rename File", rename);
        break;
      default:
        return nullptr;  // B-scans have no pop-up
    }
  } else if (type == 0) {
    menu->setObjectName("ProjectBar Project Popup");
    // These are the frame's own actions, so they bring their enabled state with them, and deleting
    // the pop-up leaves them alive. The text must equal the frame's menu text without '&'.
    menu->addAction(frame_.Action("Project Options..."));
    menu->addAction(frame_.Action("Project MetaData..."));
  } else if (text == "Geophysics Data") {
    menu->setObjectName("ProjectBar Resdata Section Popup");
    // The entry has its own label but triggers the frame's action, so both ways of making a file
    // run the same code.
    add("New Geophysics Data File", [this] { frame_.Action("Geophysics Data File")->trigger(); });
  } else if (text == "Maps") {
    menu->setObjectName("ProjectBar Map Section Popup");
    add("New Map File", [this] { frame_.Action("Map File")->trigger(); });
  } else if (text == "Main Views") {
    menu->setObjectName("ProjectBar View Section Popup");
    add("New View File", [this] { frame_.Action("View File")->trigger(); });
  } else if (text == "Imported Data") {
    menu->setObjectName("ProjectBar Import Section Popup");
    add("New Import File", [this] { frame_.Action("Import File")->trigger(); });
  } else if (text == "Channel Files") {
    menu->setObjectName("ProjectBar Channel Section Popup");
    add("New Channel File", [this] { frame_.Action("Channel File")->trigger(); });
  } else {
    return nullptr;  // sections whose documents cannot be created here yet, and "Previews" / "GPR B-Scans"
  }
  popup_ = menu.release();
  return popup_;
}

void CProjectBar::ShowPopup(const QPoint& pos) {
  QTreeWidgetItem* item = tree_->itemAt(pos);
  if (!item) return;
  tree_->setCurrentItem(item);  // the item under the mouse is selected first
  // The position is relative to the viewport, not to the tree widget, and is mapped from there.
  // popup() returns at once, so the menu has to outlive this call.
  if (QMenu* menu = PopupFor(item)) menu->popup(tree_->viewport()->mapToGlobal(pos));
}

}  // namespace tervalon::gui
