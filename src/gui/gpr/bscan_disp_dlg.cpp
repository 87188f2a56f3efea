/*
 * Edits the display settings of a B-scan, one channel at a time, on a private copy. copy_ holds
 * the settings of all channels, and the widgets show the channel numbered current_: ShowChannel
 * loads it from copy_, and StoreFields writes it back, among other times before a channel change
 * and on OK. updating_ is set while code fills the widgets, so that their signals are not taken
 * for the user's input. The sliders and the histogram depend on the process type, so ShowChannel
 * rebuilds range_ and histogram_ too.
 */
#include "gui/gpr/bscan_disp_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>
#include <limits>

#include "core/model/numbers.h"
#include "core/platform/prompter.h"
#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

namespace {

// Where the controls end and the histogram's axis runs, in the dialog's 750 x 465 logical grid:
// the controls take the left strip up to the axis's start, the sliders and buttons the strip
// below it.
constexpr int kAxisLeft = 250;
constexpr int kControlsRight = 240;
constexpr int kBottomTop = 360;

// The row number is what the dialog stores, so the order of the texts fixes the meaning of the
// stored values.
template <size_t N>
QComboBox* List(const char* name, const std::array<std::string_view, N>& texts, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromUtf8(name));
  for (std::string_view t : texts) list->addItem(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
  return list;
}

QLineEdit* BoundField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromUtf8(name));
  // The validator still lets unfinished text such as a lone minus sign or an empty field stand, so
  // the bounds are read through TypedBound.
  field->setValidator(
      new QIntValidator(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), field));
  return field;
}

QSlider* BoundSlider(const char* name, QWidget* parent) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(QString::fromUtf8(name));
  s->setRange(0, kBScanSliderMax);
  return s;
}

// A typed bound; text that is no number (an empty field) counts as 0.
int32_t TypedBound(const QLineEdit* field) {
  return ParseIntStrict(field->text().trimmed().toStdString()).value_or(0);
}

QString FromStd(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

CBScanDisplayDlg::CBScanDisplayDlg(const GPRBScanDisplay& display, const BScanDataSets& sets, Prompter& prompter,
                                   QWidget* parent)
    : QDialog(parent), sets_(sets), prompter_(prompter), copy_(display) {
  setWindowTitle(FromStd(kBScanDialogTitle));
  setMinimumSize(kHistogramLogicalWidth, kHistogramLogicalHeight);
  // No resize event is delivered until the dialog is shown, so resizeEvent finds controls_ and
  // bottom_ already built.
  resize(900, 560);

  controls_ = new QWidget(this);
  bottom_ = new QWidget(this);
  channel_ = List("channel", kBScanChannelListNames, controls_);
  group_ = new QGroupBox(controls_);
  group_->setObjectName(QStringLiteral("channelGroup"));
  process_ = List("process", kBScanProcessNames, group_);
  usage_ = List("usage", kBScanUsageNames, group_);
  palette_ = List("palette", kBScanPaletteNames, group_);
  low_ = BoundField("low", group_);
  high_ = BoundField("high", group_);
  low_label_ = new QLabel(group_);
  low_label_->setObjectName(QStringLiteral("lowLabel"));
  high_label_ = new QLabel(group_);
  high_label_->setObjectName(QStringLiteral("highLabel"));
  active_ = new QCheckBox(group_);
  active_->setObjectName(QStringLiteral("active"));
  invalid_ = List("invalid", kBScanInvalidColourNames, controls_);
  low_slider_ = BoundSlider("lowSlider", bottom_);
  high_slider_ = BoundSlider("highSlider", bottom_);

  auto bound_row = [this](QLineEdit* field, QLabel* label) {
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(label);
    return row;
  };
  auto* form = new QFormLayout(group_);
  form->setRowWrapPolicy(QFormLayout::WrapLongRows);
  form->addRow(MakeLabel(QStringLiteral("Process Type:"), process_, group_), process_);
  form->addRow(MakeLabel(QStringLiteral("Palette Usage:"), usage_, group_), usage_);
  form->addRow(MakeLabel(QStringLiteral("Palette:"), palette_, group_), palette_);
  form->addRow(MakeLabel(QStringLiteral("Low Bound:"), low_, group_), bound_row(low_, low_label_));
  form->addRow(MakeLabel(QStringLiteral("High Bound:"), high_, group_), bound_row(high_, high_label_));
  form->addRow(MakeLabel(QStringLiteral("Channel Active:"), active_, group_), active_);

  auto* left = new QFormLayout(controls_);
  left->setRowWrapPolicy(QFormLayout::WrapLongRows);
  left->addRow(MakeLabel(QStringLiteral("Select Channel:"), channel_, controls_), channel_);
  left->addRow(group_);
  left->addRow(MakeLabel(QStringLiteral("Invalid Colour:"), invalid_, controls_), invalid_);

  auto* lower = new QVBoxLayout(bottom_);
  lower->addWidget(low_slider_);
  lower->addWidget(high_slider_);
  lower->addStretch(1);
  lower->addWidget(MakeDialogButtons(this, FromStd(kBScanHelpTopic)));

  // ---- opening: the NORMAL channel
  ShowChannel(kChannelNormal);

  // ---- control actions
  connect(channel_, &QComboBox::currentIndexChanged, this, &CBScanDisplayDlg::ChannelChosen);
  connect(process_, &QComboBox::currentIndexChanged, this, &CBScanDisplayDlg::ProcessChosen);
  connect(active_, &QCheckBox::toggled, this, &CBScanDisplayDlg::ActiveToggled);
  // The invalid colour belongs to the whole display and not to a channel, so it is stored here and
  // StoreFields leaves it out.
  connect(invalid_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!updating_) copy_.invalid_colour = static_cast<int16_t>(i);
  });
  for (QComboBox* list : {usage_, palette_})
    connect(list, &QComboBox::currentIndexChanged, this, [this] {
      if (!updating_) StoreFields();
    });
  for (const bool low : {true, false}) {
    QLineEdit* field = low ? low_ : high_;
    QSlider* slider = low ? low_slider_ : high_slider_;
    connect(field, &QLineEdit::textEdited, this, [this, low] { BoundTyped(low); });
    connect(slider, &QSlider::sliderReleased, this, [this, low] { SliderReleased(low); });
    // Keys and clicks beside the handle move it without a release.
    connect(slider, &QSlider::valueChanged, this, [this, low, slider] {
      // During a drag the work waits for sliderReleased; without the updating_ test, a position
      // set by SetSlider would come back here as a user's move.
      if (!updating_ && !slider->isSliderDown()) SliderReleased(low);
    });
  }
}

// Reads the widgets into the slot for current_, so it must run before current_ moves on.
void CBScanDisplayDlg::StoreFields() {
  const int c = current_;
  copy_.process_type[c] = static_cast<int16_t>(process_->currentIndex());
  copy_.palette_usage[c] = static_cast<int16_t>(usage_->currentIndex());
  copy_.palette[c] = static_cast<int16_t>(palette_->currentIndex());
  copy_.low_bound[c] = TypedBound(low_);
  copy_.high_bound[c] = TypedBound(high_);
  copy_.channel_active[c] = active_->isChecked() ? 1 : 0;
}

void CBScanDisplayDlg::SetSlider(QSlider* slider, int position) {
  // Puts the earlier flag back instead of clearing it, so a call made while updating_ is already
  // set leaves it set.
  const bool was = updating_;
  updating_ = true;
  slider->setValue(position);
  updating_ = was;
}

void CBScanDisplayDlg::ShowChannel(int channel) {
  current_ = channel;
  // Without the flag, setting process_ would call ProcessChosen, whose StoreFields would write the
  // previous channel's remaining widgets over the new channel's settings.
  updating_ = true;
  const int16_t type = copy_.process_type[channel];
  channel_->setCurrentIndex(channel);
  group_->setTitle(QString::fromStdString(BScanChannelGroupTitle(channel)));
  process_->setCurrentIndex(type);
  usage_->setCurrentIndex(copy_.palette_usage[channel]);
  palette_->setCurrentIndex(copy_.palette[channel]);
  low_->setText(QString::number(copy_.low_bound[channel]));
  high_->setText(QString::number(copy_.high_bound[channel]));
  const auto [low_text, high_text] = BoundLabels(sets_, type);
  low_label_->setText(QString::fromStdString(low_text));
  high_label_->setText(QString::fromStdString(high_text));
  // Must come before the two sliders, whose positions are worked out from this range.
  range_ = SliderRange(sets_, type);
  low_slider_->setValue(OpeningLowSliderPosition(range_, copy_.low_bound[channel]));
  high_slider_->setValue(SliderPosition(range_, copy_.high_bound[channel]));
  updating_ = false;
  // Called after the flag is cleared, since ShowActive sets and clears updating_ itself and would
  // end the guard early.
  ShowActive();
  histogram_ = BuildHistogram(sets_, type);
  update();
}

void CBScanDisplayDlg::ShowActive() {
  updating_ = true;
  active_->setChecked(copy_.IsActive(current_));
  invalid_->setCurrentIndex(copy_.invalid_colour);
  updating_ = false;
}

void CBScanDisplayDlg::ChannelChosen(int channel) {
  if (updating_ || channel == current_) return;
  // The fields are stored even when the check then fails: the list goes back to the old channel
  // and the typed values stay, ready to be corrected.
  StoreFields();
  if (!ChannelDataCorrect(copy_, current_)) {
    prompter_.Message(kChannelDataIncorrect);
    updating_ = true;
    channel_->setCurrentIndex(current_);
    updating_ = false;
    return;
  }
  ShowChannel(channel);
}

void CBScanDisplayDlg::ProcessChosen(int type) {
  if (updating_) return;
  // The fields as typed, with the type they were typed for, before the new type's defaults.
  const int16_t old_type = copy_.process_type[current_];
  StoreFields();
  // StoreFields has just written the new type from the list. If the list went from 0 to 2, copy_
  // holds 2 here and gets 0 back, so ChangeProcessType still finds the old type and receives 2 as
  // its argument.
  copy_.process_type[current_] = old_type;
  ChangeProcessType(copy_, current_, static_cast<int16_t>(type), sets_);
  ShowChannel(current_);
}

void CBScanDisplayDlg::ActiveToggled(bool on) {
  if (updating_) return;
  SetChannelActive(copy_, current_, on);
  // Shows again what copy_ now holds, so the box follows the result of SetChannelActive and not
  // the click.
  ShowActive();
}

void CBScanDisplayDlg::BoundTyped(bool low) {
  if (updating_) return;
  const int32_t value = TypedBound(low ? low_ : high_);
  (low ? copy_.low_bound : copy_.high_bound)[current_] = value;
  // The slider is moved and the text left alone, so the cursor stays put while typing. The
  // channel's data is not checked here but when the channel changes or OK is pressed.
  SetSlider(low ? low_slider_ : high_slider_, SliderPosition(range_, value));
  update();
}

void CBScanDisplayDlg::SliderReleased(bool low) {
  int32_t low_bound = TypedBound(low_);
  int32_t high_bound = TypedBound(high_);
  if (low) {
    // The call returns the position to show and updates the bound through its argument; setText
    // does not emit textEdited, so the new text does not run BoundTyped.
    SetSlider(low_slider_, ReleaseLowSlider(range_, low_slider_->value(), low_bound, high_bound));
    low_->setText(QString::number(low_bound));
  } else {
    SetSlider(high_slider_, ReleaseHighSlider(range_, high_slider_->value(), low_bound, high_bound));
    high_->setText(QString::number(high_bound));
  }
  copy_.low_bound[current_] = low_bound;
  copy_.high_bound[current_] = high_bound;
  update();
}

void CBScanDisplayDlg::accept() {
  // The channel on show is saved first, so the check below gets its latest fields.
  StoreFields();
  const std::vector<int> failing = ChannelsFailingOk(copy_);
  // One message for each failing channel: two bad channels bring the same text up twice, and the
  // dialog stays open.
  for (size_t i = 0; i < failing.size(); ++i) prompter_.Message(kChannelDataIncorrect);
  if (!failing.empty()) return;
  QDialog::accept();
}

BScanHistogramDrawing CBScanDisplayDlg::Drawing() const {
  return HistogramDrawing(histogram_, width(), height());
}

void CBScanDisplayDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Scales from the logical grid by whole-number division: at 900 x 560, x(240) = 288, x(250) =
  // 300 and y(360) = 433.
  auto x = [this](int units) { return units * width() / kHistogramLogicalWidth; };
  auto y = [this](int units) { return units * height() / kHistogramLogicalHeight; };
  controls_->setGeometry(0, 0, x(kControlsRight), height());
  // Width and height are taken as remainders, 600 and 127 at that size, so rounding leaves no gap
  // at the right or bottom edge.
  bottom_->setGeometry(x(kAxisLeft), y(kBottomTop), width() - x(kAxisLeft), height() - y(kBottomTop));
}

void CBScanDisplayDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  const BScanHistogramDrawing d = Drawing();
  QPainter p(this);
  p.setPen(Qt::black);
  // axis[0] is the corner that both axis lines share.
  const QPoint corner(d.axis[0].first, d.axis[0].second);
  p.drawLine(corner, QPoint(d.axis[1].first, d.axis[1].second));
  p.drawLine(corner, QPoint(d.axis[2].first, d.axis[2].second));
  QPolygon line;
  for (const auto& [px, py] : d.line) line << QPoint(px, py);
  // With fewer than two points just the axes are drawn.
  if (line.size() > 1) p.drawPolyline(line);
}

}  // namespace tervalon::gui
