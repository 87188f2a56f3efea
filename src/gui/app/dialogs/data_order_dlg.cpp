/*
 * Lets the user compose a DataOrder and draws the walk that it gives. The controls and corner_
 * hold the working state: Shown builds an order from them, and Refresh hands it to the picture
 * after a change. COrderPicture walks a small DataGrid in that order, keeps the cells in walk_ and
 * paints from them. The member order_ changes only in accept, so after Cancel the caller still
 * gets the order it passed in.
 */
#include "gui/app/dialogs/data_order_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/imports/import_split.h"
#include "core/model/data_grid.h"
#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

namespace {
// The picture's grid: small enough to read, large enough to show the pattern.
constexpr int kPictureColumns = 6;
constexpr int kPictureRows = 5;
}  // namespace

COrderPicture::COrderPicture(QWidget* parent) : QWidget(parent) {
  setMinimumSize(160, 130);
  setObjectName("picture");
}

void COrderPicture::SetOrder(const DataOrder& order) {
  walk_.clear();
  DataGrid grid;
  if (!grid.Allocate(kPictureColumns, kPictureRows)) return;
  // The picture shows traverses, one reading per position.
  DataOrder o = order;
  o.set = 1;
  o.sensors = 1;
  o.sensor_spacing = 0;
  int x = 0, y = 0;
  // The first call gets the order, the later ones null with the last x and y. The walk ends after
  // 6 x 5 = 30 cells at the latest, whatever NextInOrder reports.
  for (bool more = grid.NextInOrder(&o, x, y);
       more && grid.Contains(x, y) && walk_.size() < kPictureColumns * kPictureRows;
       more = grid.NextInOrder(nullptr, x, y))
    walk_.emplace_back(x, y);
  update();
}

void COrderPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), palette().base());
  const double cw = width() / double(kPictureColumns + 1);
  // One more than the count leaves a margin of one step at both edges: at a height of 150 the step
  // is 150 / 6 = 25, so rows 0 to 4 lie at 25 to 125.
  const double ch = height() / double(kPictureRows + 1);
  const auto centre = [&](QPoint c) { return QPointF(cw * (c.x() + 1), ch * (c.y() + 1)); };
  p.setPen(QPen(palette().mid().color(), 1));
  for (int x = 0; x < kPictureColumns; ++x)
    for (int y = 0; y < kPictureRows; ++y) p.drawEllipse(centre({x, y}), 1.5, 1.5);
  // The grid dots are shown even without a walk, but the start mark below needs a first cell.
  if (walk_.empty()) return;
  const QPen traverse(palette().text().color(), 2);
  QPen jump(palette().mid().color(), 1, Qt::DashLine);
  for (size_t i = 1; i < walk_.size(); ++i) {
    const QPoint a = walk_[i - 1], b = walk_[i];
    // True for a step to the next cell across or down. From (5,0) to (5,1) the sum is 1 and the
    // line is solid; from (5,0) to (0,1) it is 5 + 1 = 6 and the line is dashed.
    const bool neighbours = std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()) == 1;
    p.setPen(neighbours ? traverse : jump);
    p.drawLine(centre(a), centre(b));
    // An arrow head halfway along each step of a traverse.
    if (neighbours) {
      const QPointF m = (centre(a) + centre(b)) / 2;
      const QPointF d = centre(b) - centre(a);
      const double len = std::hypot(d.x(), d.y());
      // The unit vector u points along the step and n is u turned by a right angle. The tip lies 5
      // pixels beyond the midpoint, the base 3 pixels behind it and 4 to either side.
      const QPointF u = d / len, n(-u.y(), u.x());
      QPainterPath head;
      head.moveTo(m + u * 5);
      head.lineTo(m - u * 3 + n * 4);
      head.lineTo(m - u * 3 - n * 4);
      head.closeSubpath();
      p.fillPath(head, palette().text());
    }
  }
  // The start mark comes last so that the lines do not cover it.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 30, 30));
  p.drawEllipse(centre(walk_.front()), 5, 5);
}

CDataOrderDlg::CDataOrderDlg(const DataOrder& order, int sensors, bool fixed_pattern, QWidget* parent)
    : QDialog(parent),
      order_(order),
      sensors_(sensors),
      fixed_(fixed_pattern),
      horizontal_(new QCheckBox("Horizontal Progression", this)),
      bi_directional_(new QCheckBox("Bi-Directional", this)),
      picture_(new COrderPicture(this)) {
  setWindowTitle("Data Order Selector");
  horizontal_->setObjectName("horizontal");
  bi_directional_->setObjectName("biDirectional");
  const DataOrder initial = SelectorInitialOrder(order, sensors, fixed_pattern);
  // The value indexes corners_, so a start point outside 0 to 3 is replaced by the top left
  // corner.
  corner_ = initial.start_point >= 0 && initial.start_point <= 3 ? initial.start_point : kStartTopLeft;
  horizontal_->setChecked(initial.horizontal != 0);
  bi_directional_->setChecked(initial.bi_directional != 0);
  // Locking only keeps the user from changing a tick; ChooseCorner can still set a disabled box
  // from code.
  const bool locked = sensors > 1 || fixed_pattern;
  horizontal_->setEnabled(!locked);
  bi_directional_->setEnabled(!fixed_pattern);

  // The index in these arrays is also the start point that ChooseCorner stores, so the three must
  // keep the same order.
  static const char* const kNames[4] = {"topLeft", "topRight", "bottomLeft", "bottomRight"};
  static const char* const kTexts[4] = {"Top Left", "Top Right", "Bottom Left", "Bottom Right"};
  static const Qt::ArrowType kArrows[4] = {Qt::UpArrow, Qt::UpArrow, Qt::DownArrow, Qt::DownArrow};
  auto* grid = new QGridLayout;
  for (int16_t c = 0; c < 4; ++c) {
    auto* b = new QToolButton(this);
    b->setObjectName(kNames[c]);
    b->setText(kTexts[c]);
    b->setToolTip(QStringLiteral("First reading at the %1 corner").arg(QString(kTexts[c]).toLower()));
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setArrowType(kArrows[c]);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The clicked signal comes from the user's click and not from setChecked, so ChooseCorner can
    // check the button without calling itself again.
    connect(b, &QToolButton::clicked, this, [this, c] { ChooseCorner(c); });
    corners_[c] = b;
  }
  grid->addWidget(corners_[0], 0, 0, Qt::AlignLeft);
  grid->addWidget(corners_[1], 0, 2, Qt::AlignRight);
  grid->addWidget(picture_, 1, 0, 1, 3);
  grid->addWidget(corners_[2], 2, 0, Qt::AlignLeft);
  grid->addWidget(corners_[3], 2, 2, Qt::AlignRight);
  corners_[corner_]->setChecked(true);
  // Tab goes round the corners first, then the two ticks, as they are laid out.
  setTabOrder(corners_[0], corners_[1]);
  setTabOrder(corners_[1], corners_[2]);
  setTabOrder(corners_[2], corners_[3]);
  setTabOrder(corners_[3], horizontal_);
  setTabOrder(horizontal_, bi_directional_);

  // Connected after the ticks have their initial values, so those draw nothing; the Refresh at the
  // end draws the first picture.
  connect(horizontal_, &QCheckBox::toggled, this, &CDataOrderDlg::Refresh);
  connect(bi_directional_, &QCheckBox::toggled, this, &CDataOrderDlg::Refresh);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(horizontal_);
  layout->addWidget(bi_directional_);
  layout->addWidget(MakeDialogButtons(this, "resdat"));
  Refresh();
}

DataOrder CDataOrderDlg::Shown() const {
  // Starting from order_ carries over the fields that have no control here, such as sensors and
  // sensor_spacing.
  DataOrder o = order_;
  o.start_point = corner_;
  o.horizontal = horizontal_->isChecked() ? 1 : 0;
  o.bi_directional = bi_directional_->isChecked() ? 1 : 0;
  o.set = 1;
  return o;
}

void CDataOrderDlg::ChooseCorner(int16_t corner) {
  corner_ = corner;
  corners_[corner]->setChecked(true);
  if (sensors_ > 1 || fixed_) {
    // Shown reads corner_, so the new corner must be stored before this. With one sensor and no
    // fixed pattern the ticks stay as the user left them.
    const DataOrder ruled = SelectorOrder(Shown(), sensors_, fixed_);
    horizontal_->setChecked(ruled.horizontal != 0);
    bi_directional_->setChecked(ruled.bi_directional != 0);
  }
  // The ticks signal only when their state changes, so a change of the corner alone needs this
  // call.
  Refresh();
}

void CDataOrderDlg::Refresh() {
  picture_->SetOrder(Shown());
}

void CDataOrderDlg::accept() {
  // Stored before the base call ends the dialog, so that Order already gives the choice when the
  // caller sees the result.
  order_ = Shown();
  QDialog::accept();
}

}  // namespace tervalon::gui
