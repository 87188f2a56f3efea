#pragma once
// "B-Scan Display Settings": the four channels of a B-scan's picture, edited on a copy of its
// display record. Per channel the process type, palette usage, palette, the two bounds with their
// sliders and whether the channel is active; for the record the invalid colour. The histogram of
// the current channel's data set fills the rest of the dialog. Every rule is core's
// (core/gpr/bscan_dialog.h); the dialog only shows and hands back the copy on OK.

#include <QDialog>

#include "core/gpr/bscan_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;
class QWidget;

namespace tervalon {
class Prompter;
}

namespace tervalon::gui {

class CBScanDisplayDlg : public QDialog {
  Q_OBJECT
 public:
  // `sets` must hold all four data sets (GPRBScanDoc::BuildAllDataSets); they are only read.
  // "Channel data incorrect" goes to `prompter`.
  CBScanDisplayDlg(const GPRBScanDisplay& display, const BScanDataSets& sets, Prompter& prompter,
                   QWidget* parent = nullptr);

  // The copy as OK left it (valid once the dialog was accepted); the copy while it is open.
  const GPRBScanDisplay& Result() const { return copy_; }
  int CurrentChannel() const { return current_; }
  const BScanHistogram& Histogram() const { return histogram_; }
  // The histogram as drawn on the dialog's present client area.
  BScanHistogramDrawing Drawing() const;

  QComboBox* Channel() const { return channel_; }
  QGroupBox* Group() const { return group_; }
  QComboBox* Process() const { return process_; }
  QComboBox* Usage() const { return usage_; }
  QComboBox* Palette() const { return palette_; }
  QLineEdit* Low() const { return low_; }
  QLineEdit* High() const { return high_; }
  QLabel* LowLabel() const { return low_label_; }
  QLabel* HighLabel() const { return high_label_; }
  QCheckBox* Active() const { return active_; }
  QComboBox* Invalid() const { return invalid_; }
  QSlider* LowSlider() const { return low_slider_; }
  QSlider* HighSlider() const { return high_slider_; }

  void accept() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The current channel's fields from the controls into the copy.
  void StoreFields();
  // The controls, labels, sliders and histogram of a channel from the copy.
  void ShowChannel(int channel);
  void ShowActive();
  void ChannelChosen(int channel);
  void ProcessChosen(int type);
  void ActiveToggled(bool on);
  void BoundTyped(bool low);
  void SliderReleased(bool low);
  void SetSlider(QSlider* slider, int position);

  const BScanDataSets& sets_;
  Prompter& prompter_;
  GPRBScanDisplay copy_;
  int current_ = kChannelNormal;
  BScanSliderRange range_;
  BScanHistogram histogram_;
  bool updating_ = false;  // controls being set by the dialog itself

  QWidget* controls_ = nullptr;  // the left third
  QWidget* bottom_ = nullptr;    // below the histogram's axis
  QComboBox* channel_ = nullptr;
  QGroupBox* group_ = nullptr;
  QComboBox* process_ = nullptr;
  QComboBox* usage_ = nullptr;
  QComboBox* palette_ = nullptr;
  QLineEdit* low_ = nullptr;
  QLineEdit* high_ = nullptr;
  QLabel* low_label_ = nullptr;
  QLabel* high_label_ = nullptr;
  QCheckBox* active_ = nullptr;
  QComboBox* invalid_ = nullptr;
  QSlider* low_slider_ = nullptr;
  QSlider* high_slider_ = nullptr;
};

}  // namespace tervalon::gui
