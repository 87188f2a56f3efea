#pragma once
// "Interpolate": which axes to double, one drop-down list.

#include <QDialog>

#include "core/filters/interpolate.h"

class QComboBox;

namespace tervalon::gui {

class CInterpolateDlg : public QDialog {
  Q_OBJECT
 public:
  CInterpolateDlg(InterpolateMode initial, QWidget* parent = nullptr);

  InterpolateMode Mode() const;

  QComboBox* ModeList() const { return mode_; }

 private:
  QComboBox* mode_;
};

}  // namespace tervalon::gui
