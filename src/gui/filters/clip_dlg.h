#pragma once
// "Clip Data": the area (all data or the selection), the range in value edit boxes opened with
// the view's display bounds, and the effect. OK is refused with "Invalid Value Range" unless
// From < To.

#include <QDialog>

#include "core/filters/clip_modify.h"
#include "core/gridedit/value_edit.h"

class QRadioButton;

namespace tervalon::gui {

class CValueEditBox;

class CClipDataDlg : public QDialog {
  Q_OBJECT
 public:
  // `low` and `high`: the view's LOWVAL and HIGHVAL; `has_selection` chooses "&Selection Only"
  // (else it is disabled and "&All Data" chosen).
  CClipDataDlg(int32_t low, int32_t high, bool has_selection, int decimals, const ValueEditRange& range,
               QWidget* parent = nullptr);

  // The choices; the caller adds the selection rectangle.
  ClipParams Params() const;

  CValueEditBox* FromBox() const { return from_; }
  CValueEditBox* ToBox() const { return to_; }
  QRadioButton* AllData() const { return all_; }
  QRadioButton* SelectionOnly() const { return selection_; }
  QRadioButton* ToMaxMin() const { return max_min_; }
  QRadioButton* Invalid() const { return invalid_; }

  void accept() override;

 private:
  QRadioButton* all_;
  QRadioButton* selection_;
  CValueEditBox* from_;
  CValueEditBox* to_;
  QRadioButton* max_min_;
  QRadioButton* invalid_;
};

}  // namespace tervalon::gui
