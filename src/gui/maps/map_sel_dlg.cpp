/*
 * Offers the source names in a list with one row preselected, and gives back the text of the
 * current row. The caller runs the dialog and reads Chosen() after it was accepted.
 */
#include "gui/maps/map_sel_dlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

CMapSelDlg::CMapSelDlg(const MapSourceChoices& choices, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
  setWindowTitle("Select Data Source");
  list_->setObjectName("sources");
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const std::string& name : choices.names) list_->addItem(QString::fromStdString(name));
  list_->setCurrentRow(choices.selected);
  // Double-clicking an entry chooses it, as OK does.
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(MakeDialogButtons(this, "mapfile"));
}

std::string CMapSelDlg::Chosen() const {
  // There is no current item when the list is empty or the preselected row was not a valid one;
  // the result is then the empty text.
  const QListWidgetItem* item = list_->currentItem();
  return item ? item->text().toStdString() : std::string();
}

}  // namespace tervalon::gui
