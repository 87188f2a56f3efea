/*
 * Surveys an EPE file and asks how its lines are to be cut into grids, then passes the name and
 * the layout on as command options. Layout turns the three number fields into one value, and both
 * the live "Readings Expected Per Line" text and the checks in accept work from it, so they agree
 * on what was entered. RunEpeImportDialog opens the dialog only after a successful survey and adds
 * options only once it is accepted.
 */
#include "gui/imports/epe_import_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/model/project_file.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/imports/import_runner.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

namespace {

// The number fields take whole numbers only, and may be left empty (the checks on OK refuse that).
QLineEdit* MakeWholeNumberEdit(const char* name, int value, QWidget* parent) {
  auto* edit = new QLineEdit(QString::number(value), parent);
  edit->setObjectName(name);
  // The validator blocks letters, signs and numbers above 999999 while typing, but an empty field
  // can still be left behind, and zero is allowed.
  edit->setValidator(new QIntValidator(0, 999999, edit));
  edit->setAlignment(Qt::AlignRight);
  return edit;
}

// Empty text does not convert and gives 0, the same as a typed "0"; UpdateExpected therefore looks
// at the text itself to tell an empty field.
int32_t FieldValue(const QLineEdit* edit) {
  bool ok = false;
  const int v = edit->text().toInt(&ok);
  return ok ? v : 0;
}

QLabel* MakeShownValue(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

// The survey is copied, but the project is held by reference and must outlive the dialog.
CEpeImportDlg::CEpeImportDlg(const ProjectFile& project, const EpeSurvey& survey, const QString& name, QWidget* parent)
    : QDialog(parent), project_(project), survey_(survey), name_(new CNameEdit(this)) {
  setWindowTitle("EPE Magnetometer Import");
  name_->setObjectName("name");
  name_->SetInitialText(name);
  // A default-constructed layout supplies the starting numbers, so they are kept in one place.
  const EpeLayout defaults;
  lines_per_grid_ = MakeWholeNumberEdit("linesPerGrid", defaults.lines_per_grid, this);
  line_length_ = MakeWholeNumberEdit("lineLength", defaults.line_length, this);
  readings_per_metre_ = MakeWholeNumberEdit("readingsPerMetre", defaults.readings_per_metre, this);
  expected_ = MakeShownValue("readingsExpected", {}, this);

  auto* form = new QFormLayout;
  form->addRow(MakeLabel("&Filename To Import To:", name_, this), name_);
  form->addRow("Number of Lines Found:", MakeShownValue("linesFound", QString::number(survey.lines), this));
  // Shown with one decimal, so an average of 60 reads "60.0".
  form->addRow("Average Number of Readings Per Line:",
               MakeShownValue("averageReadings", QString::number(survey.AveragePerLine(), 'f', 1), this));
  form->addRow(MakeLabel("&Lines Per Grid:", lines_per_grid_, this), lines_per_grid_);
  form->addRow(MakeLabel("Line Length in &Metres:", line_length_, this), line_length_);
  form->addRow(MakeLabel("&Readings Per Metre Along Line:", readings_per_metre_, this), readings_per_metre_);
  form->addRow("Readings Expected Per Line:", expected_);

  buttons_ = MakeDialogButtons(this, "fileover");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons_);

  // Lines per grid is not connected, so editing it leaves the expected count as it is.
  connect(line_length_, &QLineEdit::textChanged, this, &CEpeImportDlg::UpdateExpected);
  connect(readings_per_metre_, &QLineEdit::textChanged, this, &CEpeImportDlg::UpdateExpected);
  // The fields got their text before the connections were made, so no signal has filled the label
  // yet.
  UpdateExpected();
}

std::string CEpeImportDlg::Name() const {
  return name_->Name();
}

EpeLayout CEpeImportDlg::Layout() const {
  EpeLayout layout;
  layout.lines_per_grid = FieldValue(lines_per_grid_);
  layout.line_length = FieldValue(line_length_);
  layout.readings_per_metre = FieldValue(readings_per_metre_);
  return layout;
}

void CEpeImportDlg::UpdateExpected() {
  const int32_t n = Layout().ReadingsPerLine();
  // The label goes blank instead of showing 0 or a negative count while either number is missing
  // or zero.
  const bool shown = !line_length_->text().isEmpty() && !readings_per_metre_->text().isEmpty() && n > 0;
  expected_->setText(shown ? QString::number(n) : QString());
}

// The layout is checked before the name, and the first failure ends the attempt with the dialog
// still open, so the user meets one refusal at a time.
void CEpeImportDlg::accept() {
  const EpeLayout layout = Layout();
  // An empty refusal means the layout fits the survey. Otherwise its text is compared with the
  // known messages to choose the field; one that matches none of them points at lines per grid.
  if (const std::string_view refusal = CheckEpeLayout(layout, survey_); !refusal.empty()) {
    // The field to put right: the one the check names, the line's length for too many readings.
    QWidget* field = lines_per_grid_;
    if (refusal == kEpeBadLineLengthMessage || refusal == kEpeTooManyReadingsMessage) {
      field = line_length_;
    } else if (refusal == kEpeBadReadingsMessage) {
      field = readings_per_metre_;
    }
    Refuse(refusal, field);
    return;
  }
  const std::string name = Name();
  if (name.empty()) {
    Refuse(kEpeInvalidNameMessage, name_);
    return;
  }
  // The project's own name is refused as well as the name of an entry already in it.
  if (name == project_.Name() || project_.FindEntry(name)) {
    Refuse(kNameTakenMessage, name_);
    return;
  }
  QDialog::accept();
}

bool RunEpeImportDialog(QWidget* parent, const std::filesystem::path& file, const ProjectFile& project,
                        const OptionsBlock& app_options, CommandArgs& options) {
  (void)app_options;
  EpeSurvey survey;
  ImportFailure failure;
  if (!SurveyEpeFile(file, survey, failure)) {
    ShowImportFailure(AppPrompter(), failure);
    return false;
  }
  CEpeImportDlg dlg(project, survey, QString::fromStdString(ImportNameFromFile(file)), parent);
  if (dlg.exec() != QDialog::Accepted) return false;
  options.emplace_back("--name", dlg.Name());
  PutEpeLayout(dlg.Layout(), options);
  return true;
}

}  // namespace tervalon::gui
