#pragma once
// "Display Information": the size, cell counts and reading statistics of the whole view grid or of
// the selection. It only shows them; OK closes it.

#include <QDialog>

#include "core/display/view_selection.h"

class QLineEdit;

namespace tervalon::gui {

class CDisplayInfoDlg : public QDialog {
  Q_OBJECT
 public:
  CDisplayInfoDlg(const InformationTexts& texts, QWidget* parent = nullptr);

  // The field shown beside a label ("Grid Size:", "Average:", ...); `second` for the second
  // field of "Grid Size:" and "Size In Metres:". Null for another label.
  QLineEdit* Field(const QString& label, bool second = false) const;
};

}  // namespace tervalon::gui
