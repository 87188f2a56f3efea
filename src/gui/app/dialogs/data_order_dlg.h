#pragma once
// "Data Order Selector": where the first reading lies (four corner buttons), which way the
// traverses run and whether they zig-zag, with a picture of the resulting traverses. Imports and
// the data-grid spreadsheet choose a DataOrder through it.

#include <QDialog>
#include <QPoint>
#include <QWidget>
#include <vector>

#include "core/model/data_order.h"

class QCheckBox;
class QToolButton;

namespace tervalon::gui {

// The traverses of a small grid walked in an order: a line along each traverse, a dot at the
// first reading, arrows showing the direction.
class COrderPicture : public QWidget {
  Q_OBJECT
 public:
  explicit COrderPicture(QWidget* parent = nullptr);
  void SetOrder(const DataOrder& order);
  // The cells in walk order (exposed for tests).
  const std::vector<QPoint>& Walk() const { return walk_; }
  QSize sizeHint() const override { return {180, 150}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<QPoint> walk_;
};

class CDataOrderDlg : public QDialog {
  Q_OBJECT
 public:
  // `order` is the previously chosen order (used when set). With several `sensors` or a
  // `fixed_pattern` the corner decides the direction; with a fixed pattern the traverses are
  // always bi-directional.
  CDataOrderDlg(const DataOrder& order, int sensors = 1, bool fixed_pattern = false, QWidget* parent = nullptr);

  // The chosen order: start point, horizontal progression and bi-directional from the dialog,
  // the rest as given, marked set.
  const DataOrder& Order() const { return order_; }
  // The order the controls show now.
  DataOrder Shown() const;

  void accept() override;

 private:
  void ChooseCorner(int16_t corner);
  void Refresh();

  DataOrder order_;
  int sensors_;
  bool fixed_;
  int16_t corner_ = kStartTopLeft;
  QToolButton* corners_[4] = {};
  QCheckBox* horizontal_;
  QCheckBox* bi_directional_;
  COrderPicture* picture_;
};

}  // namespace tervalon::gui
