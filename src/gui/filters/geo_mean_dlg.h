#pragma once
// "Mean Sample Size": the disc radius of Remove Geology on a slider from 1 to 10.

#include <QDialog>

class QSlider;

namespace tervalon::gui {

class CGeoMeanDlg : public QDialog {
  Q_OBJECT
 public:
  CGeoMeanDlg(int radius, QWidget* parent = nullptr);

  // The slider's radius, clamped to 1 .. 10.
  int Radius() const;

  QSlider* Slider() const { return slider_; }

 private:
  QSlider* slider_;
};

}  // namespace tervalon::gui
