#include "gui/app/dialogs/name_edit.h"

#include <QValidator>

#include "core/app/dialog_rules.h"
#include "core/app/name_rules.h"

namespace tervalon::gui {

namespace {

// Rewrites every edit at once: the line edit takes the fixed text and cursor as they come back.
class NameValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    const EditedName e = FilterEditedName(input.left(pos).toStdString(), input.mid(pos).toStdString());
    input = QString::fromStdString(e.text);
    pos = static_cast<int>(e.cursor);
    return Acceptable;
  }
};

}  // namespace

CNameEdit::CNameEdit(QWidget* parent) : QLineEdit(parent) {
  setObjectName("name");
  setValidator(new NameValidator(this));
}

void CNameEdit::SetInitialText(const QString& text) {
  setText(QString::fromStdString(CutExtension(text.toStdString())));
}

std::string CNameEdit::Name() const {
  return text().toStdString();
}

}  // namespace tervalon::gui
