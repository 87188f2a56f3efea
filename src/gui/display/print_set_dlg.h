#pragma once
// "Print Settings": the print scale with its three numbers, the information block and the
// distance ticks, edited on a copy of the application's options. The checks and messages are
// core's (print_scale.h); "System Settings" opens the platform's page set-up for the printer the
// views print on.

#include <QDialog>
#include <array>

#include "core/display/print_scale.h"

class QCheckBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace tervalon {
class OptionsBlock;
}

namespace tervalon::gui {

class CPrintSetDlg : public QDialog {
  Q_OBJECT
 public:
  // `printer` may be null: "System Settings" is then disabled.
  CPrintSetDlg(const OptionsBlock& options, QPrinter* printer, QWidget* parent = nullptr);

  // The settings taken on OK.
  const PrintSettings& Settings() const { return settings_; }

  // In PrintScale order: "MAX", "MM", "1/20 Inch", "DPI".
  QRadioButton* ScaleChoice(PrintScale scale) const { return choices_[static_cast<size_t>(scale)]; }
  // The number box beside "MM", "1/20 Inch" or "DPI".
  QLineEdit* ScaleNumber(PrintScale scale) const { return numbers_[static_cast<size_t>(scale)]; }
  QCheckBox* PrintInfo() const { return print_info_; }
  QCheckBox* DistanceTicks() const { return ticks_; }
  QLineEdit* TickValue() const { return tick_value_; }
  QPushButton* SystemSettings() const { return system_; }

  void accept() override;

 private:
  PrintScale Chosen() const;
  void UpdateEnabling();
  void OnSystemSettings();

  QPrinter* printer_ = nullptr;
  PrintSettings settings_;
  std::array<QRadioButton*, 4> choices_{};
  std::array<QLineEdit*, 4> numbers_{};  // none beside "MAX"
  QCheckBox* print_info_ = nullptr;
  QCheckBox* ticks_ = nullptr;
  QLineEdit* tick_value_ = nullptr;
  QPushButton* system_ = nullptr;
};

}  // namespace tervalon::gui
