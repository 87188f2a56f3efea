#pragma once
// A channel file document (".sch"): three channel descriptions, the magnification and the
// no-data colour, and the composite built from the project's main views (the document's grid,
// never stored), rebuilt on open and after every edit of the channels.

#include "core/gpr/channel_file.h"
#include "gui/model/tervalon_doc.h"

namespace tervalon::gui {

class CChannelDoc : public CTervalonDoc {
  Q_OBJECT
 public:
  CChannelDoc();

  // The "New File" dialog names the file; it starts with no channels and the project's
  // default magnification.
  bool OnNewDocument(const std::string& source) override;
  bool OnOpenDocument(const std::filesystem::path& path) override;
  bool OnSaveDocument(const std::filesystem::path& path) override;
  QWidget* CreateView(QWidget* parent) override;
  const DocMessages& Messages() const override;
  QString HelpTopic() const override { return QStringLiteral("channel"); }

  const ChannelSet& Channels() const { return file_.channels; }
  int InvalidIndex() const { return file_.invalid_index; }
  int CellSize() const { return file_.cell_size; }
  // +1 or -1 within 1 to 20; does not mark the document modified. False at the limits.
  bool StepMagnification(int step);
  bool CanIncreaseMagnification() const;
  bool CanDecreaseMagnification() const;

  // The dialog's OK: the channels and no-data colour replace the document's, the document is
  // marked modified and the composite rebuilt.
  void SetChannels(const ChannelSet& channels, int invalid_index);
  // Builds the composite from the views as they are now (messages to the document's prompter).
  void Rebuild();

 private:
  ChannelFile file_;
};

}  // namespace tervalon::gui
