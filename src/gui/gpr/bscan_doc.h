#pragma once
// A GPR B-scan document (".sbs"): one radar profile read from a SEG-Y file and the display record
// of its picture. B-scans are made only by "Import SEGY File"; "New" refuses. The derived data
// sets and the picture live here beside the profile, are rebuilt when the view first shows the
// document and after every change of the display record, and are never stored.

#include <string>

#include "core/gpr/bscan_file.h"
#include "core/gpr/bscan_process.h"
#include "gui/model/tervalon_doc.h"

namespace tervalon::gui {

class GPRBScanDoc : public CTervalonDoc {
  Q_OBJECT
 public:
  GPRBScanDoc();

  // "Can only create by importing"; nothing is made.
  bool OnNewDocument(const std::string& source) override;
  bool OnOpenDocument(const std::filesystem::path& path) override;
  bool OnSaveDocument(const std::filesystem::path& path) override;
  QWidget* CreateView(QWidget* parent) override;
  const DocMessages& Messages() const override;
  QString HelpTopic() const override { return QStringLiteral("bscan"); }

  const GPRBScan& BScan() const { return file_.bscan; }
  const GPRBScanDisplay& Display() const { return file_.display; }
  const BScanDataSets& Sets() const { return sets_; }
  const BScanPicture& Picture() const { return picture_; }

  // The first showing: the data sets of the active channels (a record without an active channel
  // shows NORMAL alone) and the picture. Later calls do nothing.
  void EnsureShown();
  // Before the display dialog opens: all four data sets.
  void BuildAllDataSets();
  // The dialog's OK: the record replaces the document's, the document is marked modified, the
  // data sets the active channels need are built and the picture is recomposed.
  void ApplyDisplay(const GPRBScanDisplay& display);

 private:
  void Recompose();

  BScanFile file_;
  BScanDataSets sets_;
  BScanPicture picture_;
  bool shown_ = false;
};

}  // namespace tervalon::gui
