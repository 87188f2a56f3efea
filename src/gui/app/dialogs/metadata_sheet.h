#pragma once
// "Project MetaData": the project's descriptive strings on three pages, "Survey", "Geographical"
// and "Instrument". Works on a copy; on OK the caller puts Metadata() into the project and marks
// the project modified.

#include <QDialog>
#include <string_view>
#include <vector>

#include "core/model/project_file.h"

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace tervalon::gui {

class CMetadataSheet : public QDialog {
  Q_OBJECT
 public:
  explicit CMetadataSheet(const ProjectMetadata& metadata, QWidget* parent = nullptr);

  // The strings as accepted (comment lines end in CR LF); the starting strings until OK.
  const ProjectMetadata& Metadata() const { return result_; }

  void accept() override;

 private:
  struct Field {
    std::string_view tag;
    QLineEdit* edit;
  };

  ProjectMetadata result_;
  std::vector<Field> fields_;
  QPlainTextEdit* comments_;
};

}  // namespace tervalon::gui
