#pragma once
// The name field of every creation and rename dialog: only letters, digits and underscore survive
// typing or pasting, at most 30 of them, and a starting text loses its 4-character extension.

#include <QLineEdit>
#include <string>

namespace tervalon::gui {

class CNameEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CNameEdit(QWidget* parent = nullptr);

  // Shows `text` as the starting name: "survey1.srd" shows as "survey1".
  void SetInitialText(const QString& text);
  // The name as entered (always obeys the name rule).
  std::string Name() const;
};

}  // namespace tervalon::gui
