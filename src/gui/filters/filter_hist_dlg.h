#pragma once
// "Filter History": the view's history lines, in order, in a read-only text box.

#include <QDialog>

class QPlainTextEdit;

namespace tervalon {
class FilterHistory;
}

namespace tervalon::gui {

class CFilterHistDlg : public QDialog {
  Q_OBJECT
 public:
  CFilterHistDlg(const FilterHistory& history, QWidget* parent = nullptr);

  QPlainTextEdit* Text() const { return text_; }

 private:
  QPlainTextEdit* text_;
};

}  // namespace tervalon::gui
