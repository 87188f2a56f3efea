#pragma once
// "Destagger": lines, sensors, the movement slider above a picture of the stagger it removes, and
// the area. OK is disabled while the slider is at the centre (no movement).

#include <QDialog>

#include "core/filters/destagger.h"

class QButtonGroup;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QSlider;

namespace tervalon::gui {

class CDestaggerDlg : public QDialog {
  Q_OBJECT
 public:
  CDestaggerDlg(const DestaggerDialogStart& start, QWidget* parent = nullptr);

  DestaggerParams Params() const;

  QSlider* Slider() const { return slider_; }
  QRadioButton* Horizontal() const { return horizontal_; }
  QRadioButton* Vertical() const { return vertical_; }
  QRadioButton* One() const { return one_; }
  QRadioButton* Two() const { return two_; }
  QRadioButton* SelectionButton() const { return selection_; }
  QRadioButton* EntireImage() const { return entire_; }
  QLabel* Picture() const { return picture_; }
  QDialogButtonBox* Buttons() const { return buttons_; }
  // Which of the six pictures is shown: 0..2 horizontal (left of, at, right of the centre), 3..5 vertical.
  int PictureIndex() const { return picture_index_; }

 private:
  void Update();

  DestaggerParams start_;
  QRadioButton *horizontal_, *vertical_, *one_, *two_, *selection_, *entire_;
  QSlider* slider_;
  QLabel* picture_;
  QDialogButtonBox* buttons_;
  int picture_index_ = -1;
};

}  // namespace tervalon::gui
