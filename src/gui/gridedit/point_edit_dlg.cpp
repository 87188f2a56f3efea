#include "gui/gridedit/point_edit_dlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "gui/app/dialogs/dialog_parts.h"
#include "gui/gridedit/value_edit_box.h"

namespace tervalon::gui {

CPointEditDlg::CPointEditDlg(int x, int y, const DataPoint& point, int decimals, const ValueEditRange& range,
                             PointEditMode mode, QWidget* parent)
    : QDialog(parent),
      position_(new QLabel(QStringLiteral("Point At:   X: %1      Y: %2").arg(x + 1).arg(y + 1), this)),
      data_(new CValueEditBox(decimals, range, this)),
      invalid_(new QCheckBox("&Invalid", this)),
      fill_count_(MakeNumberField("fill_count", 0, std::numeric_limits<int>::max(), 0, this)),
      invalid_values_(new QPushButton("In&valid Values", this)) {
  setWindowTitle("Data Edit");
  data_->setObjectName("data");
  invalid_->setObjectName("invalid");
  invalid_values_->setObjectName("invalid_values");
  invalid_values_->setAutoDefault(false);
  // An invalid cell keeps the reading typed with it, so unticking "&Invalid" brings it back.
  data_->SetValue(point.state == kCellEmpty ? 0 : point.value);
  invalid_->setChecked(point.state == kCellInvalid);
  original_ = point;
  shown_value_ = data_->Value();

  auto* form = new QFormLayout;
  form->addRow(position_);
  form->addRow(MakeLabel("&Data:", data_, this), data_);
  form->addRow(invalid_);
  auto* fill_row = new QHBoxLayout;
  fill_row->addWidget(fill_count_);
  fill_row->addWidget(invalid_values_);
  form->addRow(MakeLabel("&Fill with", fill_count_, this), fill_row);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(MakeDialogButtons(this));
  layout->setSizeConstraint(QLayout::SetFixedSize);

  const bool keyboard = mode == PointEditMode::kKeyboardEntry;
  fill_count_->setEnabled(keyboard);
  if (!keyboard) invalid_values_->setEnabled(false);
  connect(invalid_, &QCheckBox::toggled, this, &CPointEditDlg::UpdateEnabling);
  if (keyboard) connect(fill_count_, &QSpinBox::valueChanged, this, &CPointEditDlg::UpdateEnabling);
  connect(invalid_values_, &QPushButton::clicked, this, &CPointEditDlg::OnInvalidValues);
  UpdateEnabling();
  data_->setFocus(Qt::OtherFocusReason);
}

void CPointEditDlg::SetFirstInput(const QString& text) {
  if (invalid_->isChecked()) invalid_->setChecked(false);  // typing a reading means the cell has one
  data_->setText(text);
  data_->deselect();
  data_->setCursorPosition(static_cast<int>(data_->text().size()));
  // Getting the focus when the dialog shows selects the whole text, and the next key would
  // replace the first one: the caret is put back after the text once the focus has arrived.
  if (!keep_caret_) data_->installEventFilter(this);
  keep_caret_ = true;
}

bool CPointEditDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched != data_ || !keep_caret_) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      // The box takes the focus as it always does (selecting everything, for a dialog that opens
      // or a window that is activated), then the caret goes back after the first input.
      data_->removeEventFilter(this);
      QCoreApplication::sendEvent(data_, event);
      data_->installEventFilter(this);
      PlaceCaret();
      return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
      // From the user's next key or click on, the box behaves as always.
      keep_caret_ = false;
      data_->removeEventFilter(this);
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void CPointEditDlg::PlaceCaret() {
  const int length = static_cast<int>(data_->text().size());
  if (data_->Value() == 0) {
    const int sign = data_->text().startsWith(QLatin1Char('-')) ? 1 : 0;
    data_->setSelection(sign, length - sign);
  } else {
    data_->deselect();
    data_->setCursorPosition(length);
  }
}

void CPointEditDlg::SetFillCount(int count) {
  fill_count_->setValue(count);
}

int CPointEditDlg::FillCount() const {
  return fill_count_->value();
}

DataPoint CPointEditDlg::Result() const {
  const bool invalid = invalid_->isChecked();
  if (data_->Value() == shown_value_ && invalid == (original_.state == kCellInvalid) && original_.state != kCellEmpty)
    return original_;
  DataPoint point;
  point.value = data_->Value();
  point.state = invalid ? kCellInvalid : kCellValid;
  return point;
}

void CPointEditDlg::UpdateEnabling() {
  data_->setEnabled(!invalid_->isChecked());
  if (fill_count_->isEnabled()) invalid_values_->setEnabled(fill_count_->value() > 0);
}

void CPointEditDlg::OnInvalidValues() {
  if (fill_count_->value() <= 0) return;
  fill_requested_ = true;
  accept();
}

}  // namespace tervalon::gui
