#pragma once
// "Apply Filter History From..." of a main view's Filters menu: the user chooses another main view
// of the project, sees its filter history (the recipe) and applies it to this view behind the
// "Processing..." dialog, one undo step per filter. A history with a line that cannot be repeated
// is refused with the line named, and the view is left as it was; so is a view on which one of
// the filters cannot run (the recipe is tried on a copy first).

#include <QDialog>
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QPushButton;
class QListWidget;
class QPlainTextEdit;

namespace tervalon::gui {

class CChildFrame;
class CommandHost;
class CViewDoc;

class CApplyHistoryDlg : public QDialog {
  Q_OBJECT
 public:
  // Lists `names`; choosing one shows `history_of(name)` (the lines, or the reason it cannot be read).
  CApplyHistoryDlg(const std::vector<std::string>& names,
                   std::function<std::vector<std::string>(const std::string&, std::string& failure)> history_of,
                   QWidget* parent = nullptr);
  std::string Chosen() const;
  QListWidget* Views() const { return list_; }
  QPlainTextEdit* RecipeText() const { return text_; }

 private:
  void Show(const std::string& name);

  std::function<std::vector<std::string>(const std::string&, std::string&)> history_of_;
  QListWidget* list_;
  QPlainTextEdit* text_;
  QPushButton* ok_ = nullptr;
};

// The menu item: added to the Filters menu, enabled for a main view in front while no filter runs.
class CApplyHistoryCommand : public QObject {
  Q_OBJECT
 public:
  CApplyHistoryCommand(CommandHost& host, QObject* parent);
  void Update(CChildFrame* active);
  QAction* Action() const { return action_; }

 private:
  void Trigger();

  CommandHost& host_;
  QAction* action_;
};

// The lines of `name`'s history for `doc`'s project: the open document's as it is now, else its
// saved file's. Empty with `failure` set when the file cannot be read.
std::vector<std::string> HistoryOfView(const CViewDoc& doc, const std::string& name, std::string& failure);

// Parses `lines` and applies them to `doc` (see the file comment); false when nothing changed.
bool ApplyHistoryLines(CViewDoc& doc, const std::vector<std::string>& lines, QWidget* parent);

}  // namespace tervalon::gui
