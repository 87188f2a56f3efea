#pragma once
// "Select Data Source": the data grid to place in a map cell, or the empty text to clear it.

#include <QDialog>
#include <string>

#include "core/maps/map_series.h"

class QListWidget;

namespace tervalon::gui {

class CMapSelDlg : public QDialog {
  Q_OBJECT
 public:
  // Lists `choices.names` with `choices.selected` chosen.
  explicit CMapSelDlg(const MapSourceChoices& choices, QWidget* parent = nullptr);

  // The chosen entry.
  std::string Chosen() const;

 private:
  QListWidget* list_;
};

}  // namespace tervalon::gui
