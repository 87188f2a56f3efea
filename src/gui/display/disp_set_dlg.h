#pragma once
// "Display Settings": how a view's readings become colours, worked out on a copy of the view's
// display settings. The bounds with their sliders and the histogram, automatic recalculation from
// a percentage, process, palette, reversal, invalid colour, magnification and the information
// block; buttons for "View Grid Settings", "Image Properties", "Relief Plot Options" and
// "Non-Linear Display Process". The rules are core's (display_dialog.h); the view takes the
// result in one undo step.

#include <QDialog>
#include <optional>

#include "core/display/display_dialog.h"
#include "core/gridedit/value_edit.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;

namespace tervalon::gui {

class CHistogramWidget;
class CValueEditBox;

// What the dialog needs besides the settings and the grid.
struct DispSetOptions {
  int decimals = 1;         // the application's data decimal places, 0 to 2
  ValueEditRange range;     // the application's valid range in data units
  int default_x_cells = 1;  // the project's display grid square, for "View Grid Settings"
  int default_y_cells = 1;
};

class CDispSetDlg : public QDialog {
  Q_OBJECT
 public:
  // `grid` is the view grid; it is only read. The dialog opens only for a grid with a valid
  // reading (Run refuses the others).
  CDispSetDlg(const DisplaySettings& settings, const DataGrid& grid, const DispSetOptions& options,
              QWidget* parent = nullptr);

  // "Grid is empty!" and nothing for a grid without a valid reading; otherwise the dialog, and
  // on OK what the view takes.
  static std::optional<DisplayDialogResult> Run(const DisplaySettings& settings, const DataGrid& grid,
                                                const DispSetOptions& options, QWidget* parent);

  // The result of OK (valid once the dialog was accepted).
  const DisplayDialogResult& Result() const { return result_; }
  const DisplaySettings& Working() const { return working_; }
  const DisplayReadings& Readings() const { return readings_; }
  int32_t Low() const { return low_; }
  int32_t High() const { return high_; }

  CValueEditBox* LowBox() const { return low_box_; }
  CValueEditBox* HighBox() const { return high_box_; }
  QSlider* LowSlider() const { return low_slider_; }
  QSlider* HighSlider() const { return high_slider_; }
  QLineEdit* Percentage() const { return percentage_; }
  QPushButton* SetButton() const { return set_; }
  QLineEdit* Magnification() const { return magnification_box_; }
  QSlider* MagnificationSlider() const { return magnification_slider_; }
  QCheckBox* AutoRecalc() const { return auto_recalc_; }
  QComboBox* Invalid() const { return invalid_; }
  QComboBox* Process() const { return process_; }
  QComboBox* DisplayType() const { return type_; }
  QCheckBox* Reverse() const { return reverse_; }
  QCheckBox* InfoOnScreen() const { return info_; }
  QCheckBox* CentreOnZero() const { return centre_; }
  QPushButton* GridSettings() const { return grid_settings_; }
  QPushButton* ImageProperties() const { return image_properties_; }
  QPushButton* ReliefPlot() const { return relief_; }
  QPushButton* NonLinearPlot() const { return nonlinear_; }
  CHistogramWidget* Graph() const { return graph_; }

  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateEnabling();
  void RefreshGraph();
  void ShowBounds();  // both boxes and both sliders from low_ and high_
  void ApplySet();
  // The low (or high) slider released: the bound it gives, kept 16 steps from the other.
  void SliderReleased(bool low);
  // A bound taken: its slider moved to `position`, the graph refreshed.
  void ShowBound(bool low, int32_t value, int position);
  void MagnificationTyped();
  void PercentageTyped();

  const DataGrid& grid_;
  DispSetOptions options_;
  DisplaySettings working_;
  DataGrid scale_;  // holds only the readings per unit that "Image Properties" edits
  DisplayReadings readings_;
  std::vector<int64_t> histogram_;
  DisplayDialogResult result_;
  int32_t low_ = 0, high_ = 0;
  int magnification_ = 1;
  int percentage_value_ = 0;
  bool updating_ = false;  // controls being set by the dialog itself

  CValueEditBox* low_box_ = nullptr;
  CValueEditBox* high_box_ = nullptr;
  QSlider* low_slider_ = nullptr;
  QSlider* high_slider_ = nullptr;
  QLineEdit* percentage_ = nullptr;
  QPushButton* set_ = nullptr;
  QLineEdit* magnification_box_ = nullptr;
  QSlider* magnification_slider_ = nullptr;
  QCheckBox* auto_recalc_ = nullptr;
  QComboBox* invalid_ = nullptr;
  QComboBox* process_ = nullptr;
  QComboBox* type_ = nullptr;
  QCheckBox* reverse_ = nullptr;
  QCheckBox* info_ = nullptr;
  QCheckBox* centre_ = nullptr;
  QPushButton* grid_settings_ = nullptr;
  QPushButton* image_properties_ = nullptr;
  QPushButton* relief_ = nullptr;
  QPushButton* nonlinear_ = nullptr;
  CHistogramWidget* graph_ = nullptr;
};

}  // namespace tervalon::gui
