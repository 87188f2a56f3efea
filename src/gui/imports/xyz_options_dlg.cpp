/*
 * Provides the origin and dummy value groups and a dialog that combines them. The groups keep
 * their state in their radio buttons and translate it to and from the core's enums.
 * CXyzOptionsDlg::accept() asks the dummy group for a rule and stores it only if the typed value
 * can be used. The origin needs no such step and is read straight from its group.
 */
#include "gui/imports/xyz_options_dlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/model/numbers.h"
#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

namespace {

constexpr std::string_view kInvalidDummyMessage = "Invalid dummy value";

// The other dummy value in data units with `decimals` places (the stored value is in hundredths).
QString ShowHundredths(int32_t hundredths, int decimals) {
  // Digits are cut off, not rounded: "-12.34" has its point at index 3, so one decimal keeps 5
  // characters, "-12.3", and none keeps 3, "-12".
  const std::string two = FormatHundredths(hundredths);  // "-12.34"
  if (decimals >= 2) return QString::fromStdString(two);
  const size_t dot = two.find('.');
  return QString::fromStdString(decimals <= 0 ? two.substr(0, dot) : two.substr(0, dot + 1 + decimals));
}

}  // namespace

COriginBox::COriginBox(PointOrigin origin, QWidget* parent)
    : QGroupBox("0,0 Origin", parent),
      top_left_(new QRadioButton("&Top-Left", this)),
      bottom_left_(new QRadioButton("&Bottom-Left", this)) {
  setObjectName("origin");
  top_left_->setObjectName("topLeft");
  bottom_left_->setObjectName("bottomLeft");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(top_left_);
  layout->addWidget(bottom_left_);
  // Leaves one button checked from the start. Radio buttons with the same parent exclude each
  // other, so checking one clears the other.
  SetOrigin(origin);
}

PointOrigin COriginBox::Origin() const {
  return bottom_left_->isChecked() ? PointOrigin::kBottomLeft : PointOrigin::kTopLeft;
}

void COriginBox::SetOrigin(PointOrigin origin) {
  (origin == PointOrigin::kBottomLeft ? bottom_left_ : top_left_)->setChecked(true);
}

CDummyValueBox::CDummyValueBox(const DummyRule& rule, int data_decimals, const ImportRange& range, QWidget* parent)
    : QGroupBox("Dummy Value", parent), range_(range), modes_(new QButtonGroup(this)), other_(new QLineEdit(this)) {
  setObjectName("dummy");
  // The order is binding: a text's index becomes its button's id, which is cast to and from
  // DummyMode. Reordering the texts, the names or the enum alone would select the wrong rule.
  static constexpr const char* kModeTexts[] = {"&All Of The Below", "&Non-Numeric Only", "&Zero", "&2047.5 (Geoplot)",
                                               "&Other Dummy Value"};
  static constexpr const char* kModeNames[] = {"dummyAll", "dummyNonNumeric", "dummyZero", "dummyGeoplot",
                                               "dummyOther"};
  auto* layout = new QVBoxLayout(this);
  for (int mode = 0; mode < 5; ++mode) {
    auto* button = new QRadioButton(kModeTexts[mode], this);
    button->setObjectName(kModeNames[mode]);
    modes_->addButton(button, mode);
    // The fifth button is left out here because it shares a row with its text field below.
    if (mode < 4) layout->addWidget(button);
  }
  other_->setObjectName("otherDummy");
  // Digits and a minus sign; the decimal point lets the shown value be edited as it stands.
  other_->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]{0,9}(\\.[0-9]{0,2})?"), other_));
  other_->setText(ShowHundredths(rule.other, data_decimals));
  auto* other_row = new QHBoxLayout;
  other_row->addWidget(modes_->button(4));
  other_row->addWidget(other_);
  layout->addLayout(other_row);
  modes_->button(static_cast<int>(rule.mode))->setChecked(true);
  // Connected after the initial mode is checked, so that first change is not signalled here and
  // UpdateEnabling() has to be called once by hand.
  connect(modes_, &QButtonGroup::idToggled, this, [this](int, bool) { UpdateEnabling(); });
  UpdateEnabling();
}

DummyMode CDummyValueBox::Mode() const {
  return static_cast<DummyMode>(modes_->checkedId());
}

std::optional<DummyRule> CDummyValueBox::Rule() const {
  DummyRule rule;
  rule.mode = Mode();
  // The text field matters only for the "other" mode. With the remaining modes its content is not
  // even parsed, so leftover text there cannot block OK.
  if (rule.mode != DummyMode::kOther) return rule;
  const std::optional<int32_t> other = OtherDummyValue(other_->text().toStdString(), range_);
  if (!other) return std::nullopt;
  rule.other = *other;
  return rule;
}

void CDummyValueBox::UpdateEnabling() {
  other_->setEnabled(Mode() == DummyMode::kOther);
}

CXyzOptionsDlg::CXyzOptionsDlg(int data_decimals, const ImportRange& range, QWidget* parent)
    : QDialog(parent),
      origin_(new COriginBox(PointOrigin::kTopLeft, this)),
      dummy_(new CDummyValueBox(DummyRule{}, data_decimals, range, this)) {
  setWindowTitle("XYZ Import Options");
  auto* groups = new QHBoxLayout;
  groups->addWidget(origin_);
  groups->addWidget(dummy_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(MakeDialogButtons(this, "resdat"));
}

// On a refusal rule_ keeps its previous value, which is a default DummyRule until OK first
// succeeds.
void CXyzOptionsDlg::accept() {
  const std::optional<DummyRule> rule = dummy_->Rule();
  if (!rule) {
    Refuse(kInvalidDummyMessage, dummy_->OtherField());
    return;
  }
  rule_ = *rule;
  QDialog::accept();
}

}  // namespace tervalon::gui
