/*
 * Edits the channels' sources, positions and active flags, together with the no-data colour, in
 * controls that hold the input until OK. Entered gathers the controls into a channel set, and
 * accept stores it in the members only after the number check has passed. Which colours are
 * offered depends on the active channels, so a changed source or tick rebuilds that list, with
 * stored_colour_ carrying the choice from one rebuild to the next. The position fields are built
 * and read back through one table of member pointers, which keeps both directions in agreement.
 */
#include "gui/gpr/channel_edit_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "core/gpr/channel_settings.h"
#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

namespace {

// The three rows of X and Y fields, with the channel fields they edit.
struct FieldRow {
  const char* label;
  // A member pointer names the field without a channel; it is applied as channels_[c].*row.x, so
  // one table serves all channels.
  int32_t ChannelData::*x;
  int32_t ChannelData::*y;
};
// The order fixes the field numbers: row r has X at 2r and Y at 2r + 1, so the last row holds
// fields 4 and 5. MakeGroup and Entered both count this way.
constexpr std::array<FieldRow, 3> kRows = {{
    {"Start Position In Original File (Metres):", &ChannelData::data_start_x, &ChannelData::data_start_y},
    {"Start Position In Channel (Metres):", &ChannelData::display_start_x, &ChannelData::display_start_y},
    {"Maximum Width From Original File (Metres):", &ChannelData::data_width_x, &ChannelData::data_width_y},
}};

QString Q(std::string_view s) {
  // The length is passed because a string_view need not end in a null character.
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

ChannelEditDlg::ChannelEditDlg(const ProjectFile& project, const ChannelSet& channels, int invalid_index,
                               QWidget* parent)
    : QDialog(parent), choices_(ChannelSourceChoices(project)), channels_(channels), invalid_index_(invalid_index) {
  setWindowTitle(QStringLiteral("Channel Settings"));
  auto* layout = new QVBoxLayout(this);
  // MakeGroup reads choices_ and channels_, which the initialiser list has already filled.
  for (int c = 0; c < kChannelCount; ++c) layout->addWidget(MakeGroup(c));

  auto* no_data = new QGroupBox(QStringLiteral("No Data"), this);
  auto* no_data_row = new QHBoxLayout(no_data);
  colour_ = new QComboBox(no_data);
  colour_->setObjectName(QStringLiteral("colour"));
  no_data_row->addWidget(MakeLabel(QStringLiteral("Select &Colour:"), colour_, no_data));
  no_data_row->addWidget(colour_, 1);
  layout->addWidget(no_data);
  layout->addWidget(MakeDialogButtons(this, QStringLiteral("channel")));

  // Opening: each list shows its channel's source; one without a source is not active.
  for (int c = 0; c < kChannelCount; ++c) {
    const int choice = InitialSourceChoice(choices_, channels[c]);
    groups_[c].filename->setCurrentIndex(choice);
    // Choice 0 means no source, and it overrides an active flag stored in the file.
    groups_[c].active->setChecked(choice != 0 && channels[c].active);
  }
  // Must be set before the first rebuild, which starts from it.
  stored_colour_ = invalid_index;
  RebuildColourList();
  for (const Group& g : groups_) {
    // Connected only after the opening values are in, so that setting them does not rebuild the
    // colour list early. The activated signal reports the user's choices, not setCurrentIndex.
    connect(g.filename, &QComboBox::activated, this, [this, g](int choice) {
      g.active->setChecked(ActiveAfterChoice(choice));
      // A tick that stays as it was emits no toggled signal, so the rebuild is called here as
      // well.
      RebuildColourList();
    });
    connect(g.active, &QCheckBox::toggled, this, [this] { RebuildColourList(); });
  }
  connect(colour_, &QComboBox::activated, this,
          [this] { stored_colour_ = NoDataIndexOfText(colour_->currentText().toStdString()); });
  groups_[kRedChannel].filename->setFocus(Qt::OtherFocusReason);
}

QWidget* ChannelEditDlg::MakeGroup(int c) {
  auto* box = new QGroupBox(Q(kChannelGroupCaptions[c]), this);
  Group& g = groups_[c];
  auto* grid = new QGridLayout(box);
  g.filename = new QComboBox(box);
  g.filename->setObjectName(QStringLiteral("filename%1").arg(c));
  for (const std::string& choice : choices_) g.filename->addItem(QString::fromStdString(choice));
  g.active = new QCheckBox(QStringLiteral("Active"), box);
  g.active->setObjectName(QStringLiteral("active%1").arg(c));
  grid->addWidget(MakeLabel(QStringLiteral("&Filename:"), g.filename, box), 0, 0);
  // Spans columns 1 to 3, above the X label, the X field and the Y label; the Active box then sits
  // over the Y field in column 4.
  grid->addWidget(g.filename, 0, 1, 1, 3);
  grid->addWidget(g.active, 0, 4);
  for (int r = 0; r < static_cast<int>(kRows.size()); ++r) {
    grid->addWidget(new QLabel(QString::fromUtf8(kRows[r].label), box), r + 1, 0);
    for (int axis = 0; axis < 2; ++axis) {
      const int field = 2 * r + axis;
      const int32_t value = channels_[c].*(axis == 0 ? kRows[r].x : kRows[r].y);
      // The full int range keeps stored values from being clipped on opening; the limits are
      // checked in accept.
      g.fields[field] = MakeNumberField(axis == 0 ? "x" : "y", INT_MIN, INT_MAX, value, box);
      // For channel 1, last row, Y, the name is "field1_5".
      g.fields[field]->setObjectName(QStringLiteral("field%1_%2").arg(c).arg(field));
      grid->addWidget(new QLabel(axis == 0 ? QStringLiteral("X") : QStringLiteral("Y"), box), r + 1, 1 + 2 * axis,
                      Qt::AlignRight);
      // The axis picks the column: X has its label in 1 and its field in 2, Y in 3 and 4. Row 0
      // belongs to the file name, hence r + 1.
      grid->addWidget(g.fields[field], r + 1, 2 + 2 * axis);
    }
  }
  return box;
}

void ChannelEditDlg::RebuildColourList() {
  std::array<bool, kChannelCount> active{};
  for (int c = 0; c < kChannelCount; ++c) active[c] = groups_[c].active->isChecked();
  const NoDataList list = NoDataColourList(active, stored_colour_);
  // The list may return another colour than the one passed in, and the next rebuild must start
  // from that one.
  stored_colour_ = list.stored;
  // Clearing and refilling move the current index, and those passing states should not be
  // signalled.
  const QSignalBlocker block(colour_);
  colour_->clear();
  for (std::string_view text : list.texts) colour_->addItem(Q(text));
  colour_->setCurrentIndex(list.selected);
}

ChannelSet ChannelEditDlg::Entered() const {
  // Starting from the stored set keeps whatever a channel holds that has no control here.
  ChannelSet out = channels_;
  for (int c = 0; c < kChannelCount; ++c) {
    const Group& g = groups_[c];
    for (int r = 0; r < static_cast<int>(kRows.size()); ++r) {
      out[c].*kRows[r].x = g.fields[2 * r]->value();
      out[c].*kRows[r].y = g.fields[2 * r + 1]->value();
    }
    const int choice = g.filename->currentIndex();
    // Both 0, the entry for no source, and -1, no selection, give an empty name, so the text of
    // entry 0 does not end up as a file name.
    out[c].filename = choice > 0 ? choices_[static_cast<size_t>(choice)] : std::string();
    out[c].active = g.active->isChecked();
  }
  return out;
}

void ChannelEditDlg::accept() {
  const ChannelSet entered = Entered();
  if (const std::string_view refusal = CheckChannelNumbers(entered); !refusal.empty()) {
    Refuse(refusal, nullptr);
    // The dialog stays open with the input intact, and the members still hold the earlier values.
    return;
  }
  channels_ = entered;
  invalid_index_ = NoDataIndexOfText(colour_->currentText().toStdString());
  // Called last because it ends the dialog with Accepted, after which the caller may read the
  // results.
  QDialog::accept();
}

}  // namespace tervalon::gui
