#pragma once
// The common part of the documents that show a view of readings (main views and previews): the
// view grid (the document's grid) with the display settings that colour it, its data order, the
// undo snapshots and the filter history.

#include <functional>

#include "core/model/data_order.h"
#include "core/model/display_settings.h"
#include "core/model/filter_history.h"
#include "core/model/undo_data.h"
#include "gui/model/tervalon_doc.h"

namespace tervalon::gui {

class CViewDoc : public CTervalonDoc {
  Q_OBJECT
 public:
  explicit CViewDoc(int type);

  DisplaySettings& Settings() { return settings_; }
  const DisplaySettings& Settings() const { return settings_; }
  DataOrder& Order() { return order_; }
  const DataOrder& Order() const { return order_; }
  UndoData& Undo() { return undo_; }
  FilterHistory& History() { return history_; }
  const FilterHistory& History() const { return history_; }

  // Marking the document changed also marks its colours stale, so the next drawing recolours
  // every cell.
  void SetModifiedFlag(bool modified = true) override;
  // A change of the display settings: an undo snapshot first, then `change`, then modified and
  // repainted.
  void ChangeDisplay(const std::function<void(DisplaySettings&)>& change);
  // The same for a change that may be refused (`change` returns false): a refused change leaves
  // settings, undo and redo steps as they were; an accepted one takes the snapshot, is marked
  // modified and repainted.
  bool ChangeDisplayIf(const std::function<bool(DisplaySettings&)>& change);
  // A change of the magnification: an undo snapshot, `change`, repainted; the document is not
  // marked modified and its colours stay as they are.
  void ChangeMagnification(const std::function<void(DisplaySettings&)>& change);
  // Undo and Redo of the last change of readings or display: the state is exchanged with the
  // snapshot, recoloured when next drawn and repainted; the document is not marked modified.
  bool UndoChange();
  bool RedoChange();

 private:
  DisplaySettings settings_;
  DataOrder order_;
  UndoData undo_;
  FilterHistory history_;
};

}  // namespace tervalon::gui
