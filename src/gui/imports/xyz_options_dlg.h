#pragma once
// "XYZ Import Options" (the origin and the dummy rule, asked when an XYZ file is read into an
// existing grid) and the two groups it shares with the other point-import dialogs.

#include <QDialog>
#include <QGroupBox>
#include <optional>

#include "core/imports/importer.h"
#include "core/imports/xyz_import.h"

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace tervalon::gui {

// "0,0 Origin": "Top-Left" or "Bottom-Left".
class COriginBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit COriginBox(PointOrigin origin, QWidget* parent = nullptr);
  PointOrigin Origin() const;
  void SetOrigin(PointOrigin origin);

 private:
  QRadioButton* top_left_;
  QRadioButton* bottom_left_;
};

// "Dummy Value": the five modes and the other dummy value, a field enabled only for "Other Dummy
// Value" that shows the value with the project's data decimal places and takes digits and a
// minus sign, brought into the import valid range when read.
class CDummyValueBox : public QGroupBox {
  Q_OBJECT
 public:
  CDummyValueBox(const DummyRule& rule, int data_decimals, const ImportRange& range, QWidget* parent = nullptr);
  // The rule as chosen; nothing when "Other Dummy Value" is chosen and its field holds no number.
  std::optional<DummyRule> Rule() const;
  DummyMode Mode() const;
  QLineEdit* OtherField() const { return other_; }

 private:
  void UpdateEnabling();

  ImportRange range_;
  QButtonGroup* modes_;
  QLineEdit* other_;
};

class CXyzOptionsDlg : public QDialog {
  Q_OBJECT
 public:
  CXyzOptionsDlg(int data_decimals, const ImportRange& range, QWidget* parent = nullptr);

  PointOrigin Origin() const { return origin_->Origin(); }
  DummyRule Rule() const { return rule_; }

  void accept() override;

 private:
  COriginBox* origin_;
  CDummyValueBox* dummy_;
  DummyRule rule_;
};

}  // namespace tervalon::gui
