#pragma once
// "Multiplexor Split": which depth readings of a MultiDepth import go into a new import, and the
// size of the grids they make.

#include <QDialog>
#include <array>

#include "core/imports/import_split.h"

class QCheckBox;
class QSpinBox;

namespace tervalon {
class ProjectFile;
}

namespace tervalon::gui {

class CNameEdit;

class CMultiplexorSplitDlg : public QDialog {
  Q_OBJECT
 public:
  CMultiplexorSplitDlg(const ProjectFile& project, const MultiplexorSetup& setup, QWidget* parent = nullptr);
  // The choice as entered.
  MultiplexorChoice Choice() const;
  void accept() override;

 private:
  const ProjectFile& project_;
  MultiplexorSetup setup_;
  CNameEdit* name_;
  std::array<QCheckBox*, 16> readings_{};
  QSpinBox* metres_along_;
  QSpinBox* read_per_metre_;
  QSpinBox* metres_across_;
  QSpinBox* lines_per_metre_;
};

}  // namespace tervalon::gui
