/*
 * Lets the user pick depth readings and a grid size for a new import. The constructor fills the
 * widgets from the setup, and Choice() gathers them back into a plain struct. accept() passes that
 * struct to CheckMultiplexorChoice and closes the dialog only when the returned message is empty.
 * Otherwise it hands the message to Refuse with the widget that matches the failing field.
 */
#include "gui/imports/multiplexor_split_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/app/dialogs/dialog_parts.h"
#include "gui/app/dialogs/name_edit.h"

namespace tervalon::gui {

namespace {
// A spin box cannot hold a value outside its range, so the setup's numbers are clamped first: -3
// becomes 0. The readings-per-metre fields share the same upper limit.
int Field(int32_t v) {
  return std::clamp<int32_t>(v, 0, kMaxFieldMetres);
}
}  // namespace

// The project is kept by reference and must outlive the dialog; the setup is copied.
CMultiplexorSplitDlg::CMultiplexorSplitDlg(const ProjectFile& project, const MultiplexorSetup& setup, QWidget* parent)
    : QDialog(parent),
      project_(project),
      setup_(setup),
      name_(new CNameEdit(this)),
      metres_along_(MakeNumberField("metresAlong", 0, kMaxFieldMetres, Field(setup.metres_along), this)),
      read_per_metre_(MakeNumberField("readPerMetre", 0, kMaxFieldMetres, Field(setup.read_per_metre), this)),
      metres_across_(MakeNumberField("metresAcross", 0, kMaxFieldMetres, Field(setup.metres_across), this)),
      lines_per_metre_(MakeNumberField("linesPerMetre", 0, kMaxFieldMetres, Field(setup.lines_per_metre), this)) {
  setWindowTitle("Multiplexor Split");
  name_->setObjectName("name");

  auto* name_row = new QHBoxLayout;
  name_row->addWidget(MakeLabel("New Import Name:", name_, this));
  name_row->addWidget(name_, 1);

  auto* ticks = new QGroupBox("Readings", this);
  auto* tick_grid = new QGridLayout(ticks);
  // The upper limit matches the size of readings_. A setup with 1 depth still enables two boxes,
  // and one with 20 enables sixteen.
  const int depths = std::clamp(setup.depths, 2, 16);
  for (int i = 0; i < 16; ++i) {
    auto* box = new QCheckBox(QStringLiteral("Reading %1").arg(i + 1), ticks);
    box->setObjectName(QStringLiteral("reading%1").arg(i + 1));
    box->setEnabled(i < depths);  // only the mode's depth readings exist
    // Fills downwards, eight boxes to a column: i = 9, "Reading 10", lands in row 1, column 1.
    tick_grid->addWidget(box, i % 8, i / 8);
    readings_[static_cast<size_t>(i)] = box;
  }

  auto* sizes = new QGridLayout;
  sizes->addWidget(new QLabel("Metres", this), 0, 1);
  sizes->addWidget(new QLabel("Readings Per Metre", this), 0, 2);
  sizes->addWidget(MakeLabel("Along Line", metres_along_, this), 1, 0);
  sizes->addWidget(metres_along_, 1, 1);
  sizes->addWidget(read_per_metre_, 1, 2);
  sizes->addWidget(MakeLabel("Lines In Grid", metres_across_, this), 2, 0);
  sizes->addWidget(metres_across_, 2, 1);
  sizes->addWidget(lines_per_metre_, 2, 2);

  // The fields are made before the tick boxes; Tab goes through them as they are laid out.
  QWidget* previous = name_;
  for (QCheckBox* next : readings_) {
    setTabOrder(previous, next);
    previous = next;
  }
  for (QWidget* next : {static_cast<QWidget*>(metres_along_), static_cast<QWidget*>(read_per_metre_),
                        static_cast<QWidget*>(metres_across_), static_cast<QWidget*>(lines_per_metre_)}) {
    setTabOrder(previous, next);
    previous = next;
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(name_row);
  layout->addWidget(ticks);
  layout->addLayout(sizes);
  layout->addWidget(MakeDialogButtons(this));
}

MultiplexorChoice CMultiplexorSplitDlg::Choice() const {
  MultiplexorChoice c;
  c.name = name_->Name();
  // Index i stands for "Reading i + 1". A disabled box counts as not chosen, even if it is ticked.
  for (size_t i = 0; i < readings_.size(); ++i) c.readings[i] = readings_[i]->isEnabled() && readings_[i]->isChecked();
  c.metres_along = metres_along_->value();
  c.metres_across = metres_across_->value();
  c.read_per_metre = read_per_metre_->value();
  c.lines_per_metre = lines_per_metre_->value();
  return c;
}

void CMultiplexorSplitDlg::accept() {
  const MultiplexorCheck check = CheckMultiplexorChoice(project_, setup_, Choice());
  if (check.message.empty()) {
    QDialog::accept();
    return;
  }
  // The first tick box can take the focus because at least two are enabled. A size refusal goes to
  // the first of the four size fields, whichever is wrong, and a field without a match here
  // focuses nothing.
  QWidget* focus = check.field == MultiplexorField::Name       ? static_cast<QWidget*>(name_)
                   : check.field == MultiplexorField::Readings ? static_cast<QWidget*>(readings_[0])
                   : check.field == MultiplexorField::Sizes    ? static_cast<QWidget*>(metres_along_)
                                                               : nullptr;
  Refuse(check.message, focus);
}

}  // namespace tervalon::gui
