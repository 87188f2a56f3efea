#pragma once
// "View Grid Settings" (the display grid and the physical grid) and "Image Properties" (north and
// the readings per metre): the two dialogs of a view's geometry, run from the display settings
// dialog on its working copy of the settings. The rules and messages are core's
// (view_grid_rules.h); these classes show the fields and refuse in accept().

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace tervalon {
class DataGrid;
class DisplaySettings;
}  // namespace tervalon

namespace tervalon::gui {

class CViewGridDlg : public QDialog {
  Q_OBJECT
 public:
  // `default_x_cells`, `default_y_cells`: the new-view square size, shown when a size is 0.
  CViewGridDlg(DisplaySettings& working, int default_x_cells, int default_y_cells, QWidget* parent = nullptr);

  QCheckBox* GridEnabled() const { return grid_enabled_; }
  QCheckBox* PhysicalEnabled() const { return physical_enabled_; }
  // Offset X, offset Y, size X, size Y.
  QLineEdit* GridField(int k) const { return grid_[static_cast<size_t>(k)]; }
  // TL E, TL N, TR E, TR N, BL E, BL N, BR E, BR N.
  QLineEdit* CornerField(int k) const { return corners_[static_cast<size_t>(k)]; }

  void accept() override;

 private:
  void UpdateEnabling();

  DisplaySettings& working_;
  QCheckBox* grid_enabled_ = nullptr;
  QCheckBox* physical_enabled_ = nullptr;
  std::array<QLineEdit*, 4> grid_{};
  std::array<QLineEdit*, 8> corners_{};
};

class CViewPropDlg : public QDialog {
  Q_OBJECT
 public:
  // North from the working settings; readings per metre from the view grid, whose adjusted
  // values take "Current" on OK.
  CViewPropDlg(DisplaySettings& working, DataGrid& grid, QWidget* parent = nullptr);

  QLineEdit* North() const { return north_; }
  // Original X, original Y, current X, current Y.
  QLineEdit* ScaleField(int k) const { return scale_[static_cast<size_t>(k)]; }

  void accept() override;

 private:
  DisplaySettings& working_;
  DataGrid& grid_;
  QLineEdit* north_ = nullptr;
  std::array<QLineEdit*, 4> scale_{};
};

}  // namespace tervalon::gui
