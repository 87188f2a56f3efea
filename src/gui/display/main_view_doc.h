#pragma once
// A main view document (".svw"): a view grid copied once from its source (a data grid, a map, the
// internal clipboard, or nothing for an empty view) that from then on belongs to the view and is
// stored in its file with the display settings, data order and filter history.

#include "gui/display/view_doc.h"

namespace tervalon {
class MainViewFile;
}

namespace tervalon::gui {

class CMainViewDoc : public CViewDoc {
  Q_OBJECT
 public:
  CMainViewDoc();

  // Without a source the "New View" dialog makes an empty view; with one (a data grid or map of
  // the project, or "clip") the "New File" dialog names a view filled from that source.
  bool OnNewDocument(const std::string& source) override;
  bool OnOpenDocument(const std::filesystem::path& path) override;
  bool OnSaveDocument(const std::filesystem::path& path) override;
  QWidget* CreateView(QWidget* parent) override;
  const DocMessages& Messages() const override;
  QString HelpTopic() const override { return QStringLiteral("view"); }

 private:
  bool NewEmptyView(QWidget* parent);
  bool NewViewFromSource(const std::string& source, QWidget* parent);
  // Takes over the content of a view file just created or read.
  void Adopt(MainViewFile& view);
};

}  // namespace tervalon::gui
