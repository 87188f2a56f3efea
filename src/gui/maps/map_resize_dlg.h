#pragma once
// "Map Resize": columns and rows to add to (or take from) each side of a map, with the old and the
// resulting size. Each border is checked as soon as it changes; a refused value is replaced by the
// least one allowed.

#include <QDialog>

#include "core/maps/map_resize.h"

class QLabel;
class QSpinBox;

namespace tervalon::gui {

class CMapResizeDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CMapResizeDlg(const MapGrid& map, QWidget* parent = nullptr);

  MapBorders Borders() const;
  int NewWidth() const;
  int NewHeight() const;

 private:
  QSpinBox* Field(MapSide side) const;
  void BorderChanged(MapSide side);
  void UpdateLimitsAndSize();

  int old_width_;
  int old_height_;
  MapEmptyBorders empty_;
  QSpinBox* left_;
  QSpinBox* right_;
  QSpinBox* top_;
  QSpinBox* bottom_;
  QLabel* new_width_;
  QLabel* new_height_;
};

}  // namespace tervalon::gui
