#pragma once
// The graph of the "Display Settings" dialog: the colour scale with its 17 value labels, the
// histogram of the readings and the colour strip, painted from the layout core computed in its
// 750 x 465 virtual space, scaled to the widget.

#include <QWidget>

#include "core/display/display_dialog.h"

namespace tervalon::gui {

class CHistogramWidget : public QWidget {
  Q_OBJECT
 public:
  explicit CHistogramWidget(QWidget* parent = nullptr);

  void SetLayout(GraphLayout layout);
  const GraphLayout& Layout() const { return layout_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  GraphLayout layout_;
};

}  // namespace tervalon::gui
