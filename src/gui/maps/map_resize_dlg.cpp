/*
 * Asks for a change at each side of a map and shows the size that results, without touching the
 * map itself. The constructor takes the map's size and its empty borders once, and every later
 * check works from those figures. An edit in a field reaches BorderChanged, which checks the four
 * values together, puts back a corrected one if needed, and then refreshes the limits and the new
 * size. The caller reads Borders() once the dialog is accepted.
 */
#include "gui/maps/map_resize_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/model/map_grid.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

namespace {

// The right and top borders step the other way round: their up arrow takes a column or row away.
class CReversedSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  // With the sign turned, one step up from 0 gives -1, and the value still means columns or rows
  // added.
  void stepBy(int steps) override { QSpinBox::stepBy(-steps); }

 protected:
  // The arrows must be enabled to match the reversed steps: at the maximum, up still works because
  // it lowers the value. The base version would switch off the wrong arrow at either end.
  StepEnabled stepEnabled() const override {
    StepEnabled e = StepNone;
    if (value() > minimum()) e |= StepUpEnabled;
    if (value() < maximum()) e |= StepDownEnabled;
    return e;
  }
};

// The range starts wide on both sides; only its maximum is narrowed later, by UpdateLimitsAndSize.
QSpinBox* MakeBorderField(const char* name, bool reversed, QWidget* parent) {
  QSpinBox* field = reversed ? new CReversedSpinBox(parent) : new QSpinBox(parent);
  field->setObjectName(name);
  field->setRange(-kMaxFieldGrids, kMaxFieldGrids);
  field->setValue(0);
  field->setAlignment(Qt::AlignRight);
  return field;
}

}  // namespace

CMapResizeDlg::CMapResizeDlg(const MapGrid& map, QWidget* parent)
    : QDialog(parent),
      old_width_(map.Width()),
      old_height_(map.Height()),
      empty_(CountEmptyBorders(map)),
      left_(MakeBorderField("leftBorder", false, this)),
      right_(MakeBorderField("rightBorder", true, this)),
      top_(MakeBorderField("topBorder", true, this)),
      bottom_(MakeBorderField("bottomBorder", false, this)),
      new_width_(new QLabel(this)),
      new_height_(new QLabel(this)) {
  setWindowTitle("Map Resize");
  new_width_->setObjectName("newWidth");
  new_height_->setObjectName("newHeight");
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Old", this), 0, 1);
  grid->addWidget(new QLabel("New", this), 0, 2);
  grid->addWidget(new QLabel("Width", this), 1, 0);
  grid->addWidget(new QLabel(QString::number(old_width_), this), 1, 1);
  grid->addWidget(new_width_, 1, 2);
  grid->addWidget(new QLabel("Height", this), 2, 0);
  grid->addWidget(new QLabel(QString::number(old_height_), this), 2, 1);
  grid->addWidget(new_height_, 2, 2);
  grid->addWidget(MakeLabel("&Left Border", left_, this), 3, 0);
  grid->addWidget(left_, 3, 1);
  grid->addWidget(MakeLabel("&Right Border", right_, this), 4, 0);
  grid->addWidget(right_, 4, 1);
  grid->addWidget(MakeLabel("&Top Border", top_, this), 5, 0);
  grid->addWidget(top_, 5, 1);
  grid->addWidget(MakeLabel("&Bottom Border", bottom_, this), 6, 0);
  grid->addWidget(bottom_, 6, 1);
  // Connected once all four fields exist and hold 0, so building the dialog triggers no border
  // check.
  for (MapSide side : {MapSide::Left, MapSide::Right, MapSide::Top, MapSide::Bottom})
    connect(Field(side), &QSpinBox::valueChanged, this, [this, side] { BorderChanged(side); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(MakeDialogButtons(this, "mapfile"));
  UpdateLimitsAndSize();
}

QSpinBox* CMapResizeDlg::Field(MapSide side) const {
  switch (side) {
    case MapSide::Left:
      return left_;
    case MapSide::Right:
      return right_;
    case MapSide::Top:
      return top_;
    case MapSide::Bottom:
      return bottom_;
  }
  return left_;
}

MapBorders CMapResizeDlg::Borders() const {
  MapBorders b;
  b.left = left_->value();
  b.right = right_->value();
  b.top = top_->value();
  b.bottom = bottom_->value();
  return b;
}

// Borders carry their sign: a width of 10 with left 2 and right -3 gives 9.
int CMapResizeDlg::NewWidth() const {
  return old_width_ + left_->value() + right_->value();
}
int CMapResizeDlg::NewHeight() const {
  return old_height_ + top_->value() + bottom_->value();
}

void CMapResizeDlg::BorderChanged(MapSide side) {
  int corrected = 0;
  const std::string_view refusal = CheckMapBorder(empty_, old_width_, old_height_, Borders(), side, corrected);
  if (!refusal.empty()) {
    AppPrompter().Message(refusal);
    // Without the block, setValue would emit valueChanged and enter BorderChanged again. The
    // limits and sizes are therefore refreshed below, for accepted and corrected values alike.
    const QSignalBlocker block(Field(side));
    Field(side)->setValue(corrected);
  }
  UpdateLimitsAndSize();
}

// A map keeps within the largest size the "New Map" dialog allows, whichever borders grow it.
void CMapResizeDlg::UpdateLimitsAndSize() {
  auto limit = [](QSpinBox* field, int old_size, int opposite) {
    const QSignalBlocker block(field);
    // QSpinBox cuts a value above a new maximum down to it, so the maximum never goes below the
    // value shown. With an old width of 10 and a right border of -2, the left field may go up to
    // kMaxFieldGrids - 8.
    field->setMaximum(std::max(field->value(), kMaxFieldGrids - old_size - opposite));
  };
  // Opposite borders share the same room, so a change in one moves the other's maximum.
  limit(left_, old_width_, right_->value());
  limit(right_, old_width_, left_->value());
  limit(top_, old_height_, bottom_->value());
  limit(bottom_, old_height_, top_->value());
  new_width_->setText(QString::number(NewWidth()));
  new_height_->setText(QString::number(NewHeight()));
}

}  // namespace tervalon::gui
