#pragma once
// "New File" (a name for a new document, with the caller's proposal) and, in rename mode,
// "Rename File" (the document's current name, all selected). The name must be free in the project.

#include <QDialog>
#include <string>

class QDialogButtonBox;

namespace tervalon {
class ProjectFile;
}

namespace tervalon::gui {

class CNameEdit;

class CNewFileDlg : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { New, Rename };

  // `name` is the proposed name (New) or the document's current name (Rename).
  CNewFileDlg(const ProjectFile& project, const QString& name, Mode mode = Mode::New, QWidget* parent = nullptr);

  std::string Name() const;

  void accept() override;

 private:
  const ProjectFile& project_;
  CNameEdit* name_;
  QDialogButtonBox* buttons_;
};

}  // namespace tervalon::gui
