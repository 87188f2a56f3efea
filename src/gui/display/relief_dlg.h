#pragma once
// "Relief Plot Options": the light of the relief plot (vertical and horizontal angle, eight
// direction buttons around a square showing the direction) and false relief, on the display
// settings dialog's working copy.

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tervalon {
class DisplaySettings;
}

namespace tervalon::gui {

class CReliefCompass;

class CReliefDlg : public QDialog {
  Q_OBJECT
 public:
  CReliefDlg(DisplaySettings& working, QWidget* parent = nullptr);

  QLineEdit* Vertical() const { return vertical_; }
  QLineEdit* Horizontal() const { return horizontal_; }
  QCheckBox* FalseRelief() const { return false_relief_; }
  // 0 top left, 1 top, 2 top right, 3 right, 4 bottom right, 5 bottom, 6 bottom left, 7 left.
  QPushButton* Direction(int k) const { return directions_[static_cast<size_t>(k)]; }
  // Whether the compass draws its line, and the angle it draws.
  bool LineShown() const;

  void accept() override;

 private:
  void UpdateEnabling();
  void AngleTyped();

  DisplaySettings& working_;
  QLineEdit* vertical_ = nullptr;
  QLineEdit* horizontal_ = nullptr;
  QCheckBox* false_relief_ = nullptr;
  std::array<QPushButton*, 8> directions_{};
  CReliefCompass* compass_ = nullptr;
};

}  // namespace tervalon::gui
