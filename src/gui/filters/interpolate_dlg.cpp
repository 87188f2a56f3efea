/*
 * Offers the interpolation modes in a list, turning a mode into a list position on opening and a
 * position back into a mode on reading; the two directions have to agree.
 */
#include "gui/filters/interpolate_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

CInterpolateDlg::CInterpolateDlg(InterpolateMode initial, QWidget* parent)
    : QDialog(parent), mode_(new QComboBox(this)) {
  setWindowTitle("Interpolate");
  mode_->setObjectName("mode");
  // Entry i is mode i.
  for (std::string_view text : kInterpolateModeTexts)
    mode_->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  const int index = static_cast<int>(initial);
  // A mode with no entry in the list selects the first one.
  mode_->setCurrentIndex(index >= 0 && index < mode_->count() ? index : 0);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(mode_);
  layout->addSpacing(8);
  layout->addWidget(MakeDialogButtons(this, "filters"));
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Position 0 and the -1 of an empty selection both give kBoth, and so would any added entry
// without its own case.
InterpolateMode CInterpolateDlg::Mode() const {
  switch (mode_->currentIndex()) {
    case 1:
      return InterpolateMode::kXOnly;
    case 2:
      return InterpolateMode::kYOnly;
    default:
      return InterpolateMode::kBoth;
  }
}

}  // namespace tervalon::gui
