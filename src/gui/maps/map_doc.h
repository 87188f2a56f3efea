#pragma once
// A map document (".smp"): a table of cells, each naming the data grid placed there or empty.
// Views of the map compose the placed grids into one grid; the composition is cached in the map
// and thrown away by every change of its cells or size.

#include <optional>
#include <string>

#include "core/maps/map_series.h"
#include "core/model/map_grid.h"
#include "gui/model/tervalon_doc.h"

namespace tervalon::gui {

class CMapDoc : public CTervalonDoc {
  Q_OBJECT
 public:
  CMapDoc();

  // "New Map" dialog, then CreateNew.
  bool OnNewDocument(const std::string& source) override;
  // A map of width x height empty cells, listed in the project and written at once.
  bool CreateNew(const std::string& name, int width, int height);
  bool OnOpenDocument(const std::filesystem::path& path) override;
  bool OnSaveDocument(const std::filesystem::path& path) override;
  QWidget* CreateView(QWidget* parent) override;
  const DocMessages& Messages() const override;
  QString HelpTopic() const override { return QStringLiteral("mapfile"); }

  MapGrid& Map() { return map_; }
  const MapGrid& Map() const { return map_; }

  // What the "Select Data Source" list offers for a cell, by the grids of the project.
  MapSourceChoices SourceChoices(int x, int y) const;
  // The grid a right click on a cell places after `last_placed`; nothing when it changes nothing.
  std::optional<std::string> NextInSeries(const std::string& last_placed, int x, int y) const;
  // Puts `name` into the cell; marks the map changed and tells its views. False off the map.
  bool SetCell(int x, int y, const std::string& name);
  // Marks the map changed and tells its views (after a change of its size).
  void CellsChanged();

 private:
  MapGrid map_;
};

}  // namespace tervalon::gui
