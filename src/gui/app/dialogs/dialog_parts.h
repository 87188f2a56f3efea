#pragma once
// Pieces the shell's dialogs share: the button row, number fields, and showing a refusal.

#include <QString>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/app/dialog_rules.h"

class QDialog;
class QDialogButtonBox;
class QLabel;
class QSpinBox;
class QWidget;

namespace tervalon {
class ProjectFile;
}

namespace tervalon::gui {

class CNameEdit;

// Limits of the number fields; the checks on OK decide what is acceptable within them.
inline constexpr int kMaxFieldMetres = 32767;
inline constexpr int kMaxFieldReadings = 99;
inline constexpr int kMaxFieldGrids = 999;

// OK and Cancel, plus Help opening `help_topic` when there is one, wired to the dialog.
QDialogButtonBox* MakeDialogButtons(QDialog* dialog, const QString& help_topic = {});
// OK is enabled only while `name` holds text.
void EnableOkWhileNamed(QDialogButtonBox* buttons, CNameEdit* name);
// A label whose accelerator focuses `buddy`.
QLabel* MakeLabel(const QString& text, QWidget* buddy, QWidget* parent);
// A whole-number field from `minimum` to `maximum` starting at `value`, named `name`.
QSpinBox* MakeNumberField(const char* name, int minimum, int maximum, int value, QWidget* parent);
// Shows `message` and puts the focus (with its text selected) on `field`, when given.
void Refuse(std::string_view message, QWidget* field);
// Refuses a failed check, putting the focus on the dialog's field that the check names.
void RefuseCheck(const FieldCheck& check, std::initializer_list<std::pair<DialogField, QWidget*>> fields);
// The name check of every document dialog; shows the refusal and focuses the name. True when free.
bool AcceptDocumentName(const ProjectFile& project, CNameEdit* name);

}  // namespace tervalon::gui
