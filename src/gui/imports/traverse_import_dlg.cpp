/*
 * Collects the columns, resolution and origin for turning a file of x, y, value points into a
 * grid, and previews the grid's size. ReadPositions() loads the points into data_ and records
 * success in have_data_; UpdateSize() derives the size text from them without touching the file.
 * accept() repeats the size check before closing. RunTraverseImportDialog() wraps this: it
 * inspects the file first and turns the accepted answers into command options.
 */
#include "gui/imports/traverse_import_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/model/project_file.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/imports/xyz_options_dlg.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

// The project is held by reference and must outlive the dialog. The path is copied because the
// file is read again while the dialog is open.
CTraverseImportDlg::CTraverseImportDlg(const ProjectFile& project, const std::filesystem::path& file,
                                       const TraverseLayout& layout, const QString& name, QWidget* parent)
    : QDialog(parent),
      project_(project),
      file_(file),
      name_(new CNameEdit(this)),
      readings_x_(MakeNumberField("readingsX", 1, kTraverseMaxReadingsPerMetre, 1, this)),
      readings_y_(MakeNumberField("readingsY", 1, kTraverseMaxReadingsPerMetre, 1, this)),
      origin_(new COriginBox(PointOrigin::kBottomLeft, this)),
      size_(new QLabel(this)) {
  setWindowTitle("Import Traverse Data");
  name_->setObjectName("name");
  name_->SetInitialText(name);
  static constexpr const char* kNames[3] = {"xColumn", "yColumn", "valueColumn"};
  const TraverseSettings defaults;
  for (int i = 0; i < 3; ++i) {
    columns_[i] = new QComboBox(this);
    columns_[i]->setObjectName(kNames[i]);
    for (size_t c = 0; c < layout.columns; ++c) columns_[i]->addItem(QString::fromStdString(layout.ColumnName(c)));
    // A default column beyond the file's last one falls back to the last: index 2 in a two-column
    // file becomes 1. The test also keeps layout.columns - 1 from wrapping round when there are no
    // columns.
    if (layout.columns > 0)
      columns_[i]->setCurrentIndex(
          static_cast<int>(std::min(defaults.columns[static_cast<size_t>(i)], layout.columns - 1)));
  }
  size_->setObjectName("gridSize");
  size_->setWordWrap(true);

  auto* form = new QFormLayout;
  form->addRow(MakeLabel("&Name", name_, this), name_);
  form->addRow(MakeLabel("&X Column", columns_[0], this), columns_[0]);
  form->addRow(MakeLabel("&Y Column", columns_[1], this), columns_[1]);
  form->addRow(MakeLabel("&Value Column", columns_[2], this), columns_[2]);
  form->addRow(MakeLabel("Readings/Metre Along X", readings_x_, this), readings_x_);
  form->addRow(MakeLabel("Readings/Metre Along Y", readings_y_, this), readings_y_);
  form->addRow("Grid Size:", size_);
  auto* layout_box = new QVBoxLayout(this);
  layout_box->addLayout(form);
  layout_box->addWidget(origin_);
  layout_box->addWidget(MakeDialogButtons(this));

  // Connected only after the combo boxes are filled, as adding the first item already changes the
  // current index and would start a read with half the widgets missing.
  connect(columns_[0], &QComboBox::currentIndexChanged, this, &CTraverseImportDlg::ReadPositions);
  connect(columns_[1], &QComboBox::currentIndexChanged, this, &CTraverseImportDlg::ReadPositions);
  connect(readings_x_, &QSpinBox::valueChanged, this, &CTraverseImportDlg::UpdateSize);
  connect(readings_y_, &QSpinBox::valueChanged, this, &CTraverseImportDlg::UpdateSize);
  // Gives have_data_ and the size label their first values. It must stay after the widgets are
  // made, because Settings() reads the combo boxes, spin boxes and origin.
  ReadPositions();
}

std::string CTraverseImportDlg::Name() const {
  return name_->Name();
}

TraverseSettings CTraverseImportDlg::Settings() const {
  TraverseSettings s;
  // An empty combo box reports index -1, which would become a huge size_t; it is taken as column
  // 0.
  for (size_t i = 0; i < 3; ++i) s.columns[i] = static_cast<size_t>(std::max(0, columns_[i]->currentIndex()));
  s.readings_x = readings_x_->value();
  s.readings_y = readings_y_->value();
  s.origin = origin_->Origin();
  return s;
}

QString CTraverseImportDlg::SizeText() const {
  return size_->text();
}

// The positions are read again only when the x or y column changes; the size follows the
// readings per metre from them.
void CTraverseImportDlg::ReadPositions() {
  // Clears the reason left by an earlier failed read, so the label and accept() cannot show a
  // stale one.
  read_failure_ = {};
  have_data_ = ReadTraverseReadings(file_, Settings(), ImportRangeOf(project_), data_, read_failure_);
  UpdateSize();
}

void CTraverseImportDlg::UpdateSize() {
  // Without points there is nothing to measure, so the label gives the reason the read failed
  // instead of a size.
  if (!have_data_) {
    size_->setText(QString::fromStdString(read_failure_.detail));
    return;
  }
  const TraverseSettings s = Settings();
  const TraverseGridSize size = TraverseGridSizeOf(data_, s.readings_x, s.readings_y);
  const std::string why = CheckTraverseGridSize(size, data_.count);
  if (!why.empty()) {
    size_->setText(QString::fromStdString(why));
    return;
  }
  size_->setText(
      QString("%1 x %2 m (%3 x %4 cells)").arg(size.metres_x).arg(size.metres_y).arg(size.columns).arg(size.rows));
}

// Checks in order the name, the points and the grid size, and stops at the first failure. A failed
// read puts the focus on the x column, an unusable size on the readings along x, as changing these
// can cure it.
void CTraverseImportDlg::accept() {
  if (!AcceptDocumentName(project_, name_)) return;
  if (!have_data_) {
    AppPrompter().Message(read_failure_.message, read_failure_.detail);
    columns_[0]->setFocus();
    return;
  }
  const TraverseSettings s = Settings();
  // Computed afresh from the current spin box values with the same check as UpdateSize(), so OK
  // refuses just the sizes for which the label shows a reason.
  const std::string why = CheckTraverseGridSize(TraverseGridSizeOf(data_, s.readings_x, s.readings_y), data_.count);
  if (!why.empty()) {
    AppPrompter().Message(kCreateGridFailedMessage, why);
    readings_x_->setFocus();
    return;
  }
  QDialog::accept();
}

// Returns false both when the file cannot be understood, after a message, and when the user
// cancels. In either case options is left as it was, since it is only added to after the dialog is
// accepted.
bool RunTraverseImportDialog(QWidget* parent, const std::filesystem::path& file, const ProjectFile& project,
                             const OptionsBlock& app_options, CommandArgs& options) {
  (void)app_options;
  TraverseLayout layout;
  ImportFailure failure;
  if (!LookAtTraverseFile(file, layout, failure)) {
    AppPrompter().Message(failure.message, failure.detail);
    return false;
  }
  CTraverseImportDlg dlg(project, file, layout, QString::fromStdString(ImportNameFromFile(file)), parent);
  if (dlg.exec() != QDialog::Accepted) return false;
  options.emplace_back("--name", dlg.Name());
  PutTraverseSettings(dlg.Settings(), options);
  return true;
}

}  // namespace tervalon::gui
