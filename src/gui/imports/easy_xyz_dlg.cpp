/*
 * Surveys an XYZ file, shows the spacing it found and turns the user's answers into command
 * options. RunEasyXyzDialog does the survey first and opens the dialog only when that succeeds.
 * The dialog's accept then checks the spacing, the name and the dummy value in that order, and
 * keeps the rule only when all three pass. The options are written after the dialog is accepted,
 * so a failure or a cancel leaves them as they were.
 */
#include "gui/imports/easy_xyz_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/model/project_file.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/imports/xyz_options_dlg.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

namespace {

QLabel* ShownValue(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFrameShape(QFrame::StyledPanel);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QString ReadingsText(const XyzAxis& axis) {
  const int r = axis.ReadingsPerMetre();
  return r < 1 ? QString("???") : QString::number(r);
}

}  // namespace

// The project and the survey are held by reference, so both must outlive the dialog. The dummy box
// opens on the mode the survey proposes.
CEasyXyzDlg::CEasyXyzDlg(const ProjectFile& project, const XyzSurvey& survey, const QString& name, QWidget* parent)
    : QDialog(parent),
      project_(project),
      survey_(survey),
      name_(new CNameEdit(this)),
      origin_(new COriginBox(PointOrigin::kTopLeft, this)),
      dummy_(new CDummyValueBox(DummyRule{0, survey.ProposedMode()}, project.Options().data_dp, ImportRangeOf(project),
                                this)) {
  setWindowTitle("Easy XYZ Import");
  name_->setObjectName("name");
  name_->SetInitialText(name);

  auto* dimensions = new QGroupBox("Dimensions", this);
  auto* grid = new QGridLayout(dimensions);
  grid->addWidget(new QLabel("Metres", dimensions), 0, 1);
  grid->addWidget(new QLabel("Readings/Metre", dimensions), 0, 2);
  grid->addWidget(new QLabel("X Dimensions", dimensions), 1, 0);
  grid->addWidget(ShownValue("xMetres", QString::number(survey.x.Extent()), dimensions), 1, 1);
  grid->addWidget(ShownValue("xReadings", ReadingsText(survey.x), dimensions), 1, 2);
  grid->addWidget(new QLabel("Y Dimensions", dimensions), 2, 0);
  grid->addWidget(ShownValue("yMetres", QString::number(survey.y.Extent()), dimensions), 2, 1);
  grid->addWidget(ShownValue("yReadings", ReadingsText(survey.y), dimensions), 2, 2);

  auto* form = new QFormLayout;
  form->addRow(MakeLabel("&Name", name_, this), name_);
  auto* groups = new QHBoxLayout;
  groups->addWidget(origin_);
  groups->addWidget(dummy_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(groups);
  layout->addWidget(dimensions);
  layout->addWidget(MakeDialogButtons(this));
}

std::string CEasyXyzDlg::Name() const {
  return name_->Name();
}

PointOrigin CEasyXyzDlg::Origin() const {
  return origin_->Origin();
}

void CEasyXyzDlg::accept() {
  // The spacing comes from the file and cannot be edited here, so no field is passed to Refuse,
  // and OK keeps being refused until the user cancels.
  if (survey_.x.ReadingsPerMetre() < 1 || survey_.y.ReadingsPerMetre() < 1) {
    Refuse(kXyzBadReadingsMessage, nullptr);
    return;
  }
  if (!AcceptDocumentName(project_, name_)) return;
  // An empty result means the box holds no usable rule; the refusal then points at its free entry
  // field.
  const std::optional<DummyRule> rule = dummy_->Rule();
  if (!rule) {
    Refuse("Invalid dummy value", dummy_->OtherField());
    return;
  }
  // Stored before closing, because Rule() returns this copy and does not read the box again.
  rule_ = *rule;
  QDialog::accept();
}

bool RunEasyXyzDialog(QWidget* parent, const std::filesystem::path& file, const ProjectFile& project,
                      const OptionsBlock& app_options, CommandArgs& options) {
  (void)app_options;
  // Declared before the dialog, which refers to it until it is destroyed.
  XyzSurvey survey;
  ImportFailure failure;
  if (!SurveyXyzFile(file, survey, failure)) {
    AppPrompter().Message(failure.message, failure.detail);
    // Some failures carry a second, general message, shown after the specific one.
    if (!failure.general.empty()) AppPrompter().Message(failure.general);
    return false;
  }
  CEasyXyzDlg dlg(project, survey, QString::fromStdString(ImportNameFromFile(file)), parent);
  if (dlg.exec() != QDialog::Accepted) return false;
  options.emplace_back("--name", dlg.Name());
  PutOrigin(dlg.Origin(), options);
  PutDummyRule(dlg.Rule(), options);
  return true;
}

}  // namespace tervalon::gui
