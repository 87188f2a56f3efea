/*
 * Builds widgets that the dialogs have in common and reports input that they turn down. The Make
 * functions give each widget a Qt parent, which then owns it, so callers do not delete the result.
 * Refusals meet in Refuse: RefuseCheck first looks up the widget of the failed field,
 * AcceptDocumentName first runs the name check, and Refuse shows the message and moves the focus.
 */
#include "gui/app/dialogs/dialog_parts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/app/name_rules.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/app/help.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

QDialogButtonBox* MakeDialogButtons(QDialog* dialog, const QString& help_topic) {
  auto buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
  if (!help_topic.isEmpty()) buttons |= QDialogButtonBox::Help;
  auto* box = new QDialogButtonBox(buttons, dialog);
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // The box has a Help button only when a topic was given; without this test button() would return
  // null.
  if (!help_topic.isEmpty()) {
    box->button(QDialogButtonBox::Help)->setIcon(HelpIcon());
    // The topic is captured by value, since the reference is gone by the time the button is
    // pressed.
    QObject::connect(box, &QDialogButtonBox::helpRequested, dialog,
                     [dialog, help_topic] { ShowHelp(help_topic, dialog); });
  }
  return box;
}

void EnableOkWhileNamed(QDialogButtonBox* buttons, CNameEdit* name) {
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // Sets the starting state by hand, as textChanged reports only later edits.
  ok->setEnabled(!name->text().isEmpty());
  QObject::connect(name, &QLineEdit::textChanged, ok, [ok](const QString& text) { ok->setEnabled(!text.isEmpty()); });
}

QLabel* MakeLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

QSpinBox* MakeNumberField(const char* name, int minimum, int maximum, int value, QWidget* parent) {
  auto* field = new QSpinBox(parent);
  field->setObjectName(name);
  // The range must come before the value: a new QSpinBox spans 0 to 99, so setting 500 first would
  // leave 99.
  field->setRange(minimum, maximum);
  field->setValue(value);
  field->setButtonSymbols(QAbstractSpinBox::NoButtons);
  field->setAlignment(Qt::AlignRight);
  return field;
}

void Refuse(std::string_view message, QWidget* field) {
  AppPrompter().Message(message);
  // Without a field the message is all there is to show.
  if (!field) return;
  field->setFocus(Qt::OtherFocusReason);
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) spin->selectAll();
  if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
}

bool AcceptDocumentName(const ProjectFile& project, CNameEdit* name) {
  const std::string_view refusal = CheckNewDocumentName(project, name->Name());
  if (refusal.empty()) return true;
  Refuse(refusal, name);
  return false;
}

void RefuseCheck(const FieldCheck& check, std::initializer_list<std::pair<DialogField, QWidget*>> fields) {
  // Stays null when no pair names the failed field, and Refuse then leaves the focus alone. If a
  // field is listed twice, the last widget is taken.
  QWidget* focus = nullptr;
  for (const auto& [field, widget] : fields)
    if (field == check.field) focus = widget;
  Refuse(check.message, focus);
}

}  // namespace tervalon::gui
