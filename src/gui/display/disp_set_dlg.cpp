/*
 * Lets the user set how a grid's readings are displayed, with a graph that follows the choices.
 * Run is the way in: it turns away a grid without valid readings and returns the settings only
 * when the dialog is accepted. Edits go into a working copy, while the two bounds, the percentage
 * and the magnification have fields of their own that take precedence over it. Bounds come from
 * typing, from the sliders or from the percentage, and each way ends in RefreshGraph. While code
 * moves a control, updating_ keeps the handlers from taking the move for the user's.
 */
#include "gui/display/disp_set_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/display/colour_mapping.h"
#include "core/display/palette.h"
#include "core/model/numbers.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/display/histogram_widget.h"
#include "gui/display/nonlinear_dlg.h"
#include "gui/display/relief_dlg.h"
#include "gui/display/view_grid_dlg.h"
#include "gui/gridedit/value_edit_box.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

namespace {

// These numbers are the index in the process list plus one, so they depend on the order of the
// texts given to that list in the constructor.
constexpr int kRelief = 2;
constexpr int kNonLinear = 3;

// Text that is not a number counts as 0. No limit is applied here; accept limits the values when
// it stores them.
int TypedInt(const QLineEdit* e) {
  return ParseIntStrict(e->text().trimmed().toStdString()).value_or(0);
}

// The boxes take the application's valid range, widened to the readings and the bounds, so that
// opening the dialog never clips a bound that the view already holds.
ValueEditRange BoundsRange(const ValueEditRange& app, const DisplayReadings& r, const DisplaySettings& s) {
  // Bounds and readings are in hundredths, the range in whole units. Rounding outwards keeps the
  // extremes inside: -1234 becomes -13 and 1234 becomes 13, where integer division would give -12
  // and 12 and cut both off.
  const auto units_down = [](int32_t v) { return static_cast<int32_t>(std::floor(v / 100.0)); };
  const auto units_up = [](int32_t v) { return static_cast<int32_t>(std::ceil(v / 100.0)); };
  ValueEditRange range = app;
  if (range.lo > range.hi) std::swap(range.lo, range.hi);
  // Both bounds count on both sides, because nothing here ensures that the low one is the smaller.
  range.lo = std::min({range.lo, units_down(r.smallest), units_down(s.low_value), units_down(s.high_value)});
  range.hi = std::max({range.hi, units_up(r.largest), units_up(s.low_value), units_up(s.high_value)});
  return range;
}

QComboBox* List(const char* name, std::initializer_list<std::string_view> texts, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromUtf8(name));
  // A string_view need not end in a null character, so the size is passed along. The position of
  // each text becomes the stored setting; changing the order changes what existing settings mean.
  for (std::string_view t : texts) list->addItem(QString::fromUtf8(t.data(), static_cast<int>(t.size())));
  return list;
}

QSlider* Slider(const char* name, int lo, int hi, QWidget* parent) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(QString::fromUtf8(name));
  s->setRange(lo, hi);
  return s;
}

}  // namespace

// Returns nothing in two cases: the grid has no valid cell, which is reported by a message, or the
// user cancels. The readings taken here serve only this test, since the constructor takes its own.
std::optional<DisplayDialogResult> CDispSetDlg::Run(const DisplaySettings& settings, const DataGrid& grid,
                                                    const DispSetOptions& options, QWidget* parent) {
  DisplayReadings readings;
  if (ReadDisplayReadings(grid, options.decimals, readings) == DisplayReadingsResult::kNoValidCell) {
    AppPrompter().Message(kGridEmptyMessage);
    return std::nullopt;
  }
  CDispSetDlg dlg(settings, grid, options, parent);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.Result();
}

CDispSetDlg::CDispSetDlg(const DisplaySettings& settings, const DataGrid& grid, const DispSetOptions& options,
                         QWidget* parent)
    : QDialog(parent), grid_(grid), options_(options), working_(settings) {
  setWindowTitle(QStringLiteral("Display Settings"));
  working_.bands = settings.bands;
  // The scales are copied for the Image Properties dialog. Only the two adjusted ones are handed
  // back, through result_ in accept.
  scale_.read_per_h_unit = grid.read_per_h_unit;
  scale_.read_per_v_unit = grid.read_per_v_unit;
  scale_.read_per_h_unit_adj = grid.read_per_h_unit_adj;
  scale_.read_per_v_unit_adj = grid.read_per_v_unit_adj;
  // Without a valid reading (Run does not open the dialog then) the readings stay at 0 with no
  // step, so nothing below divides by zero.
  ReadDisplayReadings(grid_, options_.decimals, readings_);
  // Counted once here and used again by each RefreshGraph, which would otherwise have to go
  // through the grid for every change.
  histogram_ = DisplayHistogram(grid_, readings_);

  const ValueEditRange range = BoundsRange(options_.range, readings_, working_);
  low_box_ = new CValueEditBox(options_.decimals, range, this);
  low_box_->setObjectName(QStringLiteral("low"));
  high_box_ = new CValueEditBox(options_.decimals, range, this);
  high_box_->setObjectName(QStringLiteral("high"));
  // The sliders count steps across the readings, not values; SliderPosition turns a value into a
  // step.
  low_slider_ = Slider("lowSlider", 0, readings_.steps, this);
  high_slider_ = Slider("highSlider", 0, readings_.steps, this);
  percentage_ = new QLineEdit(this);
  percentage_->setObjectName(QStringLiteral("percentage"));
  percentage_->installEventFilter(this);
  set_ = new QPushButton(QStringLiteral("&Set"), this);
  // Push buttons in a dialog are auto-default unless told otherwise, so Enter in an edit box could
  // press this one instead of OK.
  set_->setAutoDefault(false);
  magnification_box_ = new QLineEdit(this);
  magnification_box_->setObjectName(QStringLiteral("magnification"));
  magnification_slider_ = Slider("magnificationSlider", kMinMagnification, kMaxMagnification, this);
  auto_recalc_ = new QCheckBox(QStringLiteral("&Auto Recalc Using Above"), this);
  invalid_ = List("invalid", {"Red", "Yellow", "Green", "Blue", "Black", "White"}, this);
  process_ = List("process", {"LINEAR", "RELIEF PLOT", "NON LINEAR"}, this);
  type_ = List("type", {"GREYSCALE", "EXT GREYSCALE", "RGB", "EXT RGB", "RAINBOW", "GREYSCALE 64"}, this);
  reverse_ = new QCheckBox(QStringLiteral("&Reverse Display"), this);
  info_ = new QCheckBox(QStringLiteral("In&fo On Screen"), this);
  centre_ = new QCheckBox(QStringLiteral("Centre on Zero"), this);
  grid_settings_ = new QPushButton(QStringLiteral("&Grid Settings"), this);
  image_properties_ = new QPushButton(QStringLiteral("Image &Properties"), this);
  relief_ = new QPushButton(QStringLiteral("R&elief Plot"), this);
  nonlinear_ = new QPushButton(QStringLiteral("&NonLinear Plot"), this);
  for (QPushButton* b : {grid_settings_, image_properties_, relief_, nonlinear_}) b->setAutoDefault(false);
  graph_ = new CHistogramWidget(this);

  // ---- layout: the graph on the left, the controls on the right, the sub-dialogs below
  auto* controls = new QGridLayout;
  // The grid has four columns: label, field, and two more that a slider fills together. Each block
  // leaves row at the next free line.
  int row = 0;
  auto add_bound = [&](const QString& text, CValueEditBox* box, QSlider* slider) {
    controls->addWidget(MakeLabel(text, box, this), row, 0);
    controls->addWidget(box, row, 1);
    controls->addWidget(slider, row, 2, 1, 2);
    ++row;
  };
  add_bound(QStringLiteral("&Low"), low_box_, low_slider_);
  add_bound(QStringLiteral("&High"), high_box_, high_slider_);
  controls->addWidget(MakeLabel(QStringLiteral("Display &Using"), percentage_, this), row, 0);
  controls->addWidget(percentage_, row, 1);
  controls->addWidget(new QLabel(QStringLiteral("% Of Readings"), this), row, 2);
  controls->addWidget(set_, row, 3);
  ++row;
  controls->addWidget(auto_recalc_, row++, 0, 1, 4);
  controls->addWidget(centre_, row++, 0, 1, 4);
  controls->addWidget(MakeLabel(QStringLiteral("&Magnification"), magnification_box_, this), row, 0);
  controls->addWidget(magnification_box_, row, 1);
  controls->addWidget(magnification_slider_, row, 2, 1, 2);
  ++row;
  const std::pair<QString, QComboBox*> lists[] = {{QStringLiteral("&Invalid"), invalid_},
                                                  {QStringLiteral("Displa&y Process"), process_},
                                                  {QStringLiteral("Display &Type"), type_}};
  for (const auto& [text, list] : lists) {
    controls->addWidget(MakeLabel(text, list, this), row, 0);
    controls->addWidget(list, row++, 1, 1, 3);
  }
  controls->addWidget(reverse_, row++, 0, 1, 4);
  controls->addWidget(info_, row++, 0, 1, 4);
  // The empty row after the last control takes the spare height, which keeps the controls together
  // at the top.
  controls->setRowStretch(row, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(graph_, 1);
  top->addLayout(controls);
  auto* subs = new QHBoxLayout;
  for (QPushButton* b : {grid_settings_, image_properties_, relief_, nonlinear_}) subs->addWidget(b);
  subs->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(subs);
  layout->addWidget(MakeDialogButtons(this, QStringLiteral("dispset")));

  // ---- opening: the controls from the working settings
  updating_ = true;
  magnification_ = working_.cell_size;
  magnification_box_->setText(QString::number(magnification_));
  // The box shows the stored number as it is, while the slider stops at the nearest end of its
  // range.
  magnification_slider_->setValue(std::clamp(magnification_, kMinMagnification, kMaxMagnification));
  low_ = working_.low_value;
  high_ = working_.high_value;
  percentage_value_ = working_.display_percentage;
  percentage_->setText(QString::number(percentage_value_));
  reverse_->setChecked(working_.reverse_display != 0);
  auto_recalc_->setChecked(working_.auto_recalc != 0);
  // Palette and process are stored from 1 and the lists count from 0, so palette 3 selects index
  // 2, "RGB". A stored 0 selects the first entry, and accept then stores 1. The invalid colour is
  // stored from 0 and needs no shift.
  type_->setCurrentIndex(std::clamp(working_.palette - 1, 0, kPaletteCount - 1));
  process_->setCurrentIndex(std::clamp(working_.process - 1, 0, 2));
  invalid_->setCurrentIndex(std::clamp(working_.invalid_colour, 0, kInvalidColourCount - 1));
  info_->setChecked(working_.info_on_screen != 0);
  centre_->setChecked(working_.centre_on_zero != 0);
  updating_ = false;
  ShowBounds();
  UpdateEnabling();
  // With auto recalc on, the stored bounds are replaced at once by those worked out from the
  // percentage.
  if (working_.auto_recalc) ApplySet();
  RefreshGraph();

  // ---- control actions
  connect(magnification_box_, &QLineEdit::textEdited, this, &CDispSetDlg::MagnificationTyped);
  // While the handle is dragged, the box and the field keep their old value; the new one is taken
  // on release.
  connect(magnification_slider_, &QSlider::sliderReleased, this, [this] {
    magnification_ = magnification_slider_->value();
    magnification_box_->setText(QString::number(magnification_));
  });
  connect(magnification_slider_, &QSlider::valueChanged, this, [this](int v) {
    // Keys and clicks beside the handle move it without a release.
    if (updating_ || magnification_slider_->isSliderDown()) return;
    magnification_ = v;
    magnification_box_->setText(QString::number(magnification_));
  });
  // textEdited reports only the user's typing, so the setText call in ApplySet does not lead back
  // here.
  connect(percentage_, &QLineEdit::textEdited, this, &CDispSetDlg::PercentageTyped);
  connect(set_, &QPushButton::clicked, this, &CDispSetDlg::ApplySet);
  // Switching off keeps the bounds last worked out and opens the boxes for editing; switching on
  // replaces them straight away.
  connect(auto_recalc_, &QCheckBox::toggled, this, [this](bool on) {
    if (updating_) return;
    working_.auto_recalc = on ? 1 : 0;
    UpdateEnabling();
    if (on) ApplySet();
    RefreshGraph();
  });
  // The handlers capture `low` by value because they outlive the loop.
  for (const bool low : {true, false}) {
    CValueEditBox* box = low ? low_box_ : high_box_;
    QSlider* slider = low ? low_slider_ : high_slider_;
    connect(box, &CValueEditBox::ValueChanged, this, [this, low](int32_t v) {
      if (updating_) return;
      // Typed bounds are taken as they are; only the slider follows.
      ShowBound(low, v, SliderPosition(readings_, v));
    });
    connect(slider, &QSlider::sliderReleased, this, [this, low] { SliderReleased(low); });
    connect(slider, &QSlider::valueChanged, this, [this, low, slider] {
      if (!updating_ && !slider->isSliderDown()) SliderReleased(low);
    });
  }
  connect(type_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (updating_) return;
    working_.palette = i + 1;
    RefreshGraph();
  });
  // The process must be in the working copy before the graph is refreshed, as RefreshGraph decides
  // by it whether to build the band table.
  connect(process_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (updating_) return;
    working_.process = i + 1;
    UpdateEnabling();
    RefreshGraph();
  });
  connect(reverse_, &QCheckBox::toggled, this, [this](bool on) {
    if (updating_) return;
    working_.reverse_display = on ? 1 : 0;
    RefreshGraph();
  });
  connect(grid_settings_, &QPushButton::clicked, this, [this] {
    CViewGridDlg dlg(working_, options_.default_x_cells, options_.default_y_cells, this);
    dlg.exec();
  });
  connect(image_properties_, &QPushButton::clicked, this, [this] {
    CViewPropDlg dlg(working_, scale_, this);
    dlg.exec();
  });
  connect(relief_, &QPushButton::clicked, this, [this] {
    CReliefDlg dlg(working_, this);
    dlg.exec();
  });
  connect(nonlinear_, &QPushButton::clicked, this, [this] {
    CNonLinearDlg dlg(working_, this);
    // The refresh also rebuilds the band table, since this button is enabled only for the
    // non-linear process.
    if (dlg.exec() == QDialog::Accepted) RefreshGraph();
  });
}

// The base class result is returned, so the box still handles the focus event itself. The timer
// has the box as its context and does not fire once the box is gone.
bool CDispSetDlg::eventFilter(QObject* watched, QEvent* event) {
  // The percentage box selects its whole text when it gets the focus (after the click that
  // brought it would have placed the caret).
  if (watched == percentage_ && event->type() == QEvent::FocusIn)
    QTimer::singleShot(0, percentage_, [box = percentage_] { box->selectAll(); });
  return QDialog::eventFilter(watched, event);
}

// Reads the process and auto recalc from the controls, not from the working copy, so it must run
// after they have changed. A disabled Reverse box keeps its tick, and accept still stores it.
void CDispSetDlg::UpdateEnabling() {
  const int process = process_->currentIndex() + 1;
  reverse_->setEnabled(process != kRelief);
  relief_->setEnabled(process == kRelief);
  nonlinear_->setEnabled(process == kNonLinear);
  const bool manual = !auto_recalc_->isChecked();
  low_box_->setEnabled(manual);
  high_box_->setEnabled(manual);
  // With fewer than 16 steps the sliders could not keep the bounds apart: the boxes alone set them.
  low_slider_->setEnabled(manual && readings_.SlidersUsable());
  high_slider_->setEnabled(manual && readings_.SlidersUsable());
  // Centring is offered only with auto recalc, and only when readings go below zero or the setting
  // is already on, so that it can still be switched off.
  centre_->setEnabled(!manual && (readings_.smallest < 0 || working_.centre_on_zero != 0));
}

// Without the flag, moving a slider here would run SliderReleased, which would replace an exact
// bound by the value of the slider's step. The flag does not nest: it is false on return, so a
// caller that sets it must clear it before calling this or ShowBound.
void CDispSetDlg::ShowBounds() {
  updating_ = true;
  low_box_->SetValue(low_);
  high_box_->SetValue(high_);
  low_slider_->setValue(SliderPosition(readings_, low_));
  high_slider_->setValue(SliderPosition(readings_, high_));
  updating_ = false;
}

void CDispSetDlg::RefreshGraph() {
  // The band table is built from the bounds in the working copy, so they are brought up to date
  // first. For the other processes that copy may lag behind low_ and high_, which is why the
  // layout call is given both directly.
  if (working_.process == kNonLinear) {
    working_.low_value = low_;
    working_.high_value = high_;
    BuildBandTable(grid_, working_);
  }
  graph_->SetLayout(LayOutDisplayGraph(readings_, histogram_, low_, high_, working_));
}

void CDispSetDlg::ApplySet() {
  // The percentage that comes back can differ from the one passed in; it is kept and shown. The
  // bounds are then read from the working copy.
  percentage_value_ = ApplyDisplayPercentage(grid_, working_, percentage_value_);
  const QString shown = QString::number(percentage_value_);
  // setText moves the caret to the end, so the box is left alone when its text is already right
  // and typing can go on undisturbed.
  if (percentage_->text() != shown) percentage_->setText(shown);
  low_ = working_.low_value;
  high_ = working_.high_value;
  ShowBounds();
  // With the 0 selected, the next digit replaces it: typing 7 gives "7", not "07".
  if (percentage_value_ == 0) percentage_->selectAll();
  RefreshGraph();
}

void CDispSetDlg::PercentageTyped() {
  percentage_value_ = TypedInt(percentage_);
  // Without auto recalc the typed number waits for the Set button, and the bounds stay as they
  // are.
  if (auto_recalc_->isChecked()) ApplySet();
}

void CDispSetDlg::MagnificationTyped() {
  // The number is kept as typed, even outside the slider's range. Without the flag, the slider's
  // handler would write its limited value into the box in the middle of typing.
  magnification_ = TypedInt(magnification_box_);
  updating_ = true;
  magnification_slider_->setValue(std::clamp(magnification_, kMinMagnification, kMaxMagnification));
  updating_ = false;
}

void CDispSetDlg::SliderReleased(bool low) {
  // The opposite bound goes into the calculation, and the position that comes back may differ from
  // where the handle was left; ShowBound moves it there.
  const SliderBound b = low ? LowFromSlider(readings_, low_slider_->value(), high_)
                            : HighFromSlider(readings_, high_slider_->value(), low_);
  updating_ = true;
  (low ? low_box_ : high_box_)->SetValue(b.value);
  updating_ = false;
  ShowBound(low, b.value, b.position);
}

// Leaves the value box alone, so typing is not disturbed; SliderReleased fills the box before it
// calls this.
void CDispSetDlg::ShowBound(bool low, int32_t value, int position) {
  (low ? low_ : high_) = value;
  updating_ = true;
  (low ? low_slider_ : high_slider_)->setValue(position);
  updating_ = false;
  RefreshGraph();
}

void CDispSetDlg::accept() {
  // Everything is gathered in a copy, so a refused range leaves the working settings and result_
  // unchanged and the dialog open.
  DisplaySettings s = working_;
  s.auto_recalc = auto_recalc_->isChecked() ? 1 : 0;
  s.cell_size = LimitMagnification(magnification_);
  // Limiting comes before the narrowing cast: 150 becomes 100, and 70000 cannot wrap round in 16
  // bits. A percentage typed without pressing Set is stored too, beside unchanged bounds.
  s.display_percentage = static_cast<int16_t>(std::clamp(percentage_value_, 0, 100));
  s.reverse_display = reverse_->isChecked() ? 1 : 0;
  s.high_value = high_;
  s.low_value = low_;
  s.palette = type_->currentIndex() + 1;
  s.process = process_->currentIndex() + 1;
  s.invalid_colour = invalid_->currentIndex();
  s.info_on_screen = info_->isChecked() ? 1 : 0;
  s.centre_on_zero = centre_->isChecked() ? 1 : 0;
  s.in_use = 1;
  // This check has to come before result_ is filled and the dialog closes; Run reads result_ only
  // after acceptance.
  if (const std::string_view m = CheckDisplayRange(low_, high_); !m.empty()) return Refuse(m, low_box_);
  result_.settings = s;
  result_.read_per_h_unit_adj = scale_.read_per_h_unit_adj;
  result_.read_per_v_unit_adj = scale_.read_per_v_unit_adj;
  QDialog::accept();
}

}  // namespace tervalon::gui
