#pragma once
// "Non-Linear Display Process": the target area of the non-linear display process (its equation)
// and its severity, on the display settings dialog's working copy.

#include <QDialog>
#include <array>

class QRadioButton;
class QSlider;

namespace tervalon {
class DisplaySettings;
}

namespace tervalon::gui {

class CNonLinearDlg : public QDialog {
  Q_OBJECT
 public:
  CNonLinearDlg(DisplaySettings& working, QWidget* parent = nullptr);

  // 0 "Use Data Distribution", 1 "Highlight Middle", 2 "Highlight Low", 3 "Highlight High".
  QRadioButton* Choice(int k) const { return choices_[static_cast<size_t>(k)]; }
  QSlider* Severity() const { return severity_; }

  void accept() override;

 private:
  int Chosen() const;
  void UpdateEnabling();

  DisplaySettings& working_;
  std::array<QRadioButton*, 4> choices_{};
  QSlider* severity_ = nullptr;
};

}  // namespace tervalon::gui
