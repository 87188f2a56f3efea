#pragma once
// "Sharpen": the effect on a slider from "Light" to "Heavy", and the directed pattern search with
// its angle and a diagram of the pattern.

#include <QDialog>
#include <QWidget>

#include "core/filters/sharpen.h"

class QCheckBox;
class QLineEdit;
class QSlider;

namespace tervalon::gui {

// A cross of two lines, turned by the angle while the pattern is directed.
class CSharpenPattern : public QWidget {
  Q_OBJECT
 public:
  explicit CSharpenPattern(QWidget* parent = nullptr);
  void SetPattern(bool directed, int angle);
  bool Directed() const { return directed_; }
  int Angle() const { return angle_; }
  QSize sizeHint() const override { return {64, 64}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool directed_ = false;
  int angle_ = 0;
};

class CSharpenDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CSharpenDlg(QWidget* parent = nullptr);

  // Effect 6 - slider position, the directed flag and the angle (leave_resolved is the Filter
  // Question's).
  SharpenParams Params() const;
  // The angle the text has set: its integer value, but at most 89.
  int Angle() const { return angle_; }

  // Refuses an angle of 90 or more with "Invalid angle" and keeps the dialog open.
  void accept() override;

  QSlider* Slider() const { return slider_; }
  QCheckBox* DirectedBox() const { return directed_; }
  QLineEdit* AngleEdit() const { return angle_edit_; }
  CSharpenPattern* Pattern() const { return pattern_; }

 private:
  void AngleEdited(const QString& text);
  void DirectedToggled(bool on);

  QSlider* slider_;
  QCheckBox* directed_;
  QLineEdit* angle_edit_;
  CSharpenPattern* pattern_;
  int angle_ = 0;
};

}  // namespace tervalon::gui
