#pragma once
// "Options...": the application's options (data directory included) or, in project mode, the
// open project's own options (its directory cannot be changed here). Works on a copy; the caller
// takes Options() when the dialog closes with OK.

#include <QDialog>
#include <array>

#include "core/model/options_block.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace tervalon::gui {

class COptionsDlg : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { Application, Project };

  COptionsDlg(const OptionsBlock& options, Mode mode, QWidget* parent = nullptr);

  // The options as accepted; the starting options until OK has succeeded.
  const OptionsBlock& Options() const { return result_; }

  void accept() override;
  // Shows `group`, settings kept elsewhere than the options (the serial ports), above the buttons.
  void AddGroup(QWidget* group);

 private:
  void ShowInstrument(int index);
  // The shown instrument's fields written into `record`.
  void ReadInstrumentFields(InstrumentRecord& record) const;
  // Checks the shown instrument's fields; on a refusal shows it and focuses the field.
  bool CheckShownInstrument();
  void SettingsForChanged(int index);
  void MagnificationTyped(int value);

  Mode mode_;
  OptionsBlock edit_;    // the working copy, instrument records updated as the user moves between them
  OptionsBlock result_;  // what OK handed back
  int shown_ = 0;        // the instrument whose settings the group shows

  QLineEdit* directory_;
  QSpinBox* magnification_;
  QSlider* slider_;
  QComboBox* invalid_colour_;
  QCheckBox* invalid_trans_;
  QCheckBox* confirm_sheet_edits_;
  std::array<QRadioButton*, 3> decimals_;
  QComboBox* hardware_;
  QComboBox* settings_for_;
  QSpinBox* grid_width_;
  QSpinBox* grid_height_;
  QSpinBox* read_x_;
  QSpinBox* read_y_;
  QCheckBox* zero_drift_;
  QComboBox* com_port_;
  QComboBox* baud_rate_;
  QSpinBox* range_low_;
  QSpinBox* range_high_;
};

}  // namespace tervalon::gui
