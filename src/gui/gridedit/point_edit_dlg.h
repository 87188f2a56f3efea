#pragma once
// "Data Edit": one cell of a data grid. The reading is typed into a value edit box; "&Invalid"
// marks the position as having no usable reading. During keyboard entry of a whole grid the
// dialog also offers "&Fill with" n and "In&valid Values", which ends the dialog asking the caller
// to mark this cell and the next n - 1 of the walk invalid.

#include <QDialog>
#include <QString>
#include <cstdint>

#include "core/gridedit/value_edit.h"
#include "core/model/data_point.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tervalon::gui {

class CValueEditBox;

// How the dialog is used: one cell from the spreadsheet, or one step of keyboard entry.
enum class PointEditMode { kSingleCell, kKeyboardEntry };

class CPointEditDlg : public QDialog {
  Q_OBJECT
 public:
  // For cell (x, y) (counted from 0; the label shows them from 1) holding `point` as stored (an
  // invalid cell may hold the reading typed with it). An empty cell opens with 0. `decimals` and `range` are those of
  // the value edit box.
  CPointEditDlg(int x, int y, const DataPoint& point, int decimals, const ValueEditRange& range,
                PointEditMode mode = PointEditMode::kSingleCell, QWidget* parent = nullptr);

  // Text typed before the dialog opened (a key pressed on a cell): it replaces the value shown
  // and goes through the box's rules like any other typing.
  void SetFirstInput(const QString& text);
  // Keyboard entry: the number "&Fill with" opens with (the cells left in the traverse).
  void SetFillCount(int count);

  // After exec() returned Accepted and FillRequested() is false: the cell to store, value as
  // typed with state 2 when "&Invalid" is ticked, else state 0. When neither the box nor the tick
  // was changed it is the cell as it came: the box shows readings with the application's decimal
  // places, and OK on 35.01 shown as 35.0 must not round the reading.
  DataPoint Result() const;
  // True when "In&valid Values" closed the dialog; the cell is then not to be stored from Result()
  // and FillCount() (at least 1) cells from this one on are to be made invalid.
  bool FillRequested() const { return fill_requested_; }
  int FillCount() const;

  // The dialog's parts, for tests and for callers that preset them.
  QLabel* PositionLabel() const { return position_; }
  CValueEditBox* DataBox() const { return data_; }
  QCheckBox* InvalidBox() const { return invalid_; }
  QSpinBox* FillCountBox() const { return fill_count_; }
  QPushButton* InvalidValuesButton() const { return invalid_values_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateEnabling();
  void OnInvalidValues();
  // The caret after a first input, or a zero selected after its sign as the box leaves it.
  void PlaceCaret();

  QLabel* position_;
  CValueEditBox* data_;
  QCheckBox* invalid_;
  QSpinBox* fill_count_;
  QPushButton* invalid_values_;
  bool fill_requested_ = false;
  bool keep_caret_ = false;  // the first input stays unselected when the box gets the focus, until a key
  DataPoint original_;
  int32_t shown_value_ = 0;  // what the box held on opening
};

}  // namespace tervalon::gui
