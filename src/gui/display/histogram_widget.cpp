/*
 * Paints a ready-made graph layout, scaling its virtual coordinates to the current widget size on
 * each paint. SetLayout stores the layout and asks for a repaint; paintEvent then draws swatches,
 * labels, axes, histogram line and strip from it. Nothing scaled is kept, so a resize needs no
 * extra step.
 */
#include "gui/display/histogram_widget.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace tervalon::gui {

namespace {

// Reads the colour as 0xRRGGBB; bits above the low 24 are ignored.
QColor ToColor(uint32_t rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

CHistogramWidget::CHistogramWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("graph"));
  setMinimumSize(375, 233);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize CHistogramWidget::sizeHint() const {
  return {static_cast<int>(kGraphWidth * 0.8), static_cast<int>(kGraphHeight * 0.8)};
}

void CHistogramWidget::SetLayout(GraphLayout layout) {
  layout_ = std::move(layout);
  update();
}

void CHistogramWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Base));
  const double sx = width() / kGraphWidth, sy = height() / kGraphHeight;
  // Every virtual coordinate lands on the nearest pixel.
  auto X = [sx](double x) { return static_cast<int>(std::floor(x * sx + 0.5)); };
  auto Y = [sy](double y) { return static_cast<int>(std::floor(y * sy + 0.5)); };
  // Rounds both edges instead of the width, so that neighbouring rectangles meet without gap or
  // overlap. With sx 0.5, x 125 and width 3 give pixels 63 to 64, and the next band starts at 64.
  // y_after_scaling is in real pixels, so it is added after the scaling; a rectangle rounded to
  // nothing is skipped.
  auto Fill = [&](const GraphRect& r) {
    const int x0 = X(r.x), y0 = Y(r.y) + r.y_after_scaling;
    const int x1 = X(r.x + r.width), y1 = Y(r.y + r.height) + r.y_after_scaling;
    if (x1 > x0 && y1 > y0) p.fillRect(x0, y0, x1 - x0, y1 - y0, ToColor(r.colour));
  };

  for (const GraphRect& s : layout_.swatches) Fill(s);
  p.setPen(palette().color(QPalette::Text));
  QFont font = p.font();
  // Keeps the labels at 8 pixels or more when the widget is small.
  font.setPixelSize(std::max(8, Y(14)));
  p.setFont(font);
  for (size_t d = 0; d < layout_.labels.size(); ++d) {
    const int y = Y(layout_.label_y[d]);
    p.drawText(QRect(X(36), y - Y(10), X(110) - X(36), Y(20)), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(layout_.labels[d]));
  }

  p.drawLine(X(kAxisOrigin.x), Y(kAxisOrigin.y), X(kAxisRight.x), Y(kAxisRight.y));
  p.drawLine(X(kAxisOrigin.x), Y(kAxisOrigin.y), X(kAxisTop.x), Y(kAxisTop.y));
  QPolygon line;
  for (const GraphPoint& pt : layout_.histogram) line << QPoint(X(pt.x), Y(pt.y));
  if (line.size() > 1) p.drawPolyline(line);

  if (layout_.strip) {
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(X(125), Y(345)), QPoint(X(725), Y(355))));
    // The bands are filled after the outline, so they cover it where the two meet.
    for (const GraphRect& b : layout_.strip_bands) Fill(b);
  }
}

}  // namespace tervalon::gui
