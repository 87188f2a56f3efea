#pragma once
// The commands of one kind of document window. A set is made once with the main window: it
// creates its actions, puts them into the window's menus and toolbar through a CommandHost, and
// shows and enables them for the document window in front. The main window keeps only its own
// commands (projects, files, options, windows, help).

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <string>

namespace tervalon::gui {

class CChildFrame;
class DocContext;

// Where a set's commands go in the main window.
enum class CommandPlace { FilePrint, Edit, Display, Info, Filters, Toolbar };

class CommandHost {
 public:
  virtual ~CommandHost() = default;
  // Puts the action at its place (a null action puts a separator there); its shortcuts work
  // anywhere in the main window.
  virtual void AddCommand(CommandPlace place, QAction* action) = 0;
  // The document window in front, or null.
  virtual CChildFrame* ActiveChild() const = 0;
  virtual DocContext& Context() = 0;
  // Makes a new document of the type from `source` (see CTervalonDoc::OnNewDocument) and shows it.
  virtual void NewDocumentFrom(int code, const std::string& source) = 0;
  // Something a command did changes what the commands may do: every set is updated.
  virtual void CommandsChanged() = 0;
};

class CCommandSet : public QObject {
  Q_OBJECT
 public:
  explicit CCommandSet(QObject* parent) : QObject(parent) {}
  // Shows and enables the set's commands for the document window in front (null for none).
  virtual void Update(CChildFrame* active) = 0;

 protected:
  // An action of this set with its menu text and shortcuts (the first is the one menus show),
  // triggering `slot` of the set.
  template <class Set>
  QAction* MakeAction(const QString& text, const QList<QKeySequence>& keys, void (Set::*slot)()) {
    auto* a = new QAction(text, this);
    if (!keys.isEmpty()) a->setShortcuts(keys);
    connect(a, &QAction::triggered, static_cast<Set*>(this), slot);
    return a;
  }
};

}  // namespace tervalon::gui
