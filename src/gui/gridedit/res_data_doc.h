#pragma once
// A geophysics data document (".srd"): one data grid as surveyed and the order its readings
// were taken in. Its window is the spreadsheet view.

#include "core/model/data_order.h"
#include "gui/model/tervalon_doc.h"

namespace tervalon::gui {

class CResDataDoc : public CTervalonDoc {
  Q_OBJECT
 public:
  CResDataDoc();

  // "New Geophysics Data" dialog, then CreateNew.
  bool OnNewDocument(const std::string& source) override;
  // The creation step every maker of grids uses: a grid of width x height metres at the given
  // readings per metre, all cells empty, listed in the project and written at once.
  bool CreateNew(const std::string& name, int width_m, int height_m, int read_per_x, int read_per_y,
                 const std::string& parent = {});
  bool OnOpenDocument(const std::filesystem::path& path) override;
  bool OnSaveDocument(const std::filesystem::path& path) override;
  QWidget* CreateView(QWidget* parent) override;
  const DocMessages& Messages() const override;
  QString HelpTopic() const override { return QStringLiteral("resdat"); }

  DataOrder& Order() { return order_; }
  const DataOrder& Order() const { return order_; }
  // Marks the document changed and tells its views.
  void CellsChanged();

 private:
  DataOrder order_;
};

}  // namespace tervalon::gui
