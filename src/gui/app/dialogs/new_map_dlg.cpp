/*
 * Collects the name and size of a new map, and closes with OK only when the name is accepted and
 * both sides are above zero.
 */
#include "gui/app/dialogs/new_map_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/app/dialog_rules.h"
#include "gui/app/dialogs/dialog_parts.h"
#include "gui/app/dialogs/name_edit.h"

namespace tervalon::gui {

namespace {
constexpr int kInitialMapSide = 3;
}

CNewMapDlg::CNewMapDlg(const ProjectFile& project, QWidget* parent)
    : QDialog(parent),
      project_(project),
      name_(new CNameEdit(this)),
      width_(MakeNumberField("mapWidth", 0, kMaxFieldGrids, kInitialMapSide, this)),
      height_(MakeNumberField("mapHeight", 0, kMaxFieldGrids, kInitialMapSide, this)) {
  setWindowTitle("New Map");
  auto* form = new QFormLayout;
  form->addRow("Map &Name", name_);
  form->addRow("Map &Width", width_);
  form->addRow("Map &Height", height_);
  buttons_ = MakeDialogButtons(this, "mapfile");
  EnableOkWhileNamed(buttons_, name_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons_);
}

std::string CNewMapDlg::Name() const {
  return name_->Name();
}
int CNewMapDlg::MapWidth() const {
  return width_->value();
}
int CNewMapDlg::MapHeight() const {
  return height_->value();
}

void CNewMapDlg::accept() {
  if (!AcceptDocumentName(project_, name_)) return;
  // The fields allow 0, so it has to be caught here. The first bad side is the one reported: 0 by
  // 0 points at the width, 3 by 0 at the height. The name has been checked before this, so a bad
  // name is reported ahead of a bad size.
  if (MapWidth() <= 0 || MapHeight() <= 0) {
    Refuse(kBadSizeMessage, MapWidth() <= 0 ? width_ : height_);
    return;
  }
  QDialog::accept();
}

}  // namespace tervalon::gui
