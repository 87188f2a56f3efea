#pragma once
// "Despike": the threshold (a value edit box) and how strongly a spike is flattened.

#include <QDialog>

#include "core/filters/despike.h"
#include "core/gridedit/value_edit.h"

class QRadioButton;

namespace tervalon::gui {

class CValueEditBox;

class CDespikeDlg : public QDialog {
  Q_OBJECT
 public:
  CDespikeDlg(const DespikeParams& initial, int decimals, const ValueEditRange& range, QWidget* parent = nullptr);

  // The threshold as the box holds it (any value it accepts, zero and negative included) and the
  // chosen action.
  DespikeParams Params() const;

  CValueEditBox* ThresholdBox() const { return threshold_; }
  QRadioButton* ActionButton(DespikeAction action) const;

 private:
  CValueEditBox* threshold_;
  QRadioButton* light_;
  QRadioButton* normal_;
  QRadioButton* moose_;
};

}  // namespace tervalon::gui
