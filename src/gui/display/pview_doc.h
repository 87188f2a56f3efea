#pragma once
// A data preview document (".spv"): a look at a data grid or a map through display settings of
// its own. Its grid is rebuilt from the source each time it opens and follows every edit of an
// open source data grid; it is never stored and never filtered. The file holds only the name,
// the source (the project parent) and the display settings.

#include <QPointer>

#include "gui/display/view_doc.h"

namespace tervalon::gui {

class CPViewDoc : public CViewDoc {
  Q_OBJECT
 public:
  CPViewDoc();

  // With a source (a data grid or map of the project) makes its preview; without one the user
  // chooses the source from the "Select Data Source" list of those without a preview.
  bool OnNewDocument(const std::string& source) override;
  bool OnOpenDocument(const std::filesystem::path& path) override;
  bool OnSaveDocument(const std::filesystem::path& path) override;
  // The first showing rebuilds the grid from the source (reading it when it is not open).
  QWidget* CreateView(QWidget* parent) override;
  const DocMessages& Messages() const override;
  QString HelpTopic() const override { return QStringLiteral("view"); }
  // A source data grid opened after the preview is followed from then on.
  void DocumentOpened(CTervalonDoc& other) override;

  // The source: the preview's parent in the project.
  std::string Source() const;
  // Fills the grid from the source: an open source lends its content; otherwise the source is
  // read only when `load_allowed`. Shows the messages of a source that cannot be read.
  void Rebuild(bool load_allowed);

  // Undo and redo step through display changes only: the readings are the source's and stay.
  bool UndoChange() override;
  bool RedoChange() override;

 private:
  // Follows the edits of the source grid while it is open.
  void Follow(CTervalonDoc* source);
  bool ChooseSource(std::string& source);

  QPointer<CTervalonDoc> followed_;
};

}  // namespace tervalon::gui
