#pragma once
// Up to five earlier states of a view (grid, display settings and filter history together), so
// that filters and display changes can be undone and redone. Never stored in a file.
//
// Slot order: slots 0 to Undone() - 1 hold states that were undone (the most recently undone is
// slot Undone() - 1); slots Undone() to Count() - 1 hold earlier states, newest first, so slot
// Undone() is what the next Undo restores. Snapshots own their cells: moving a snapshot between
// slots, and exchanging it with the document's state, hands the cell array over without copying
// it. Only Push copies cells, once, into a grid sized exactly for them.

#include <array>
#include <cstdint>

#include "core/model/data_grid.h"
#include "core/model/display_settings.h"
#include "core/model/filter_history.h"

namespace tervalon {

class UndoData {
 public:
  static constexpr int kSlots = 5;

  struct Snapshot {
    DataGrid grid;
    DisplaySettings settings;
    FilterHistory history;
    DataOrder order;  // kept only when the caller passes its order (a turn of the grid remaps it)
  };

  // Records the document's state from before a change. A new change after undoing discards the
  // undone states; with five snapshots held the oldest is discarded.
  void Push(const DataGrid& grid, const DisplaySettings& settings, const FilterHistory& history,
            const DataOrder* order = nullptr);
  // As Push, but the grid's cells move into the snapshot instead of being copied, and `grid` is
  // left without cells: for a change that replaces the whole grid (a filter's result).
  void PushTaking(DataGrid& grid, const DisplaySettings& settings, const FilterHistory& history,
                  const DataOrder* order = nullptr);
  // Exchanges the document's state with the next older snapshot; false (nothing changed) when
  // CanUndo is false. Redo exchanges it back; false when CanRedo is false.
  //
  // Both leave the document's grid marked colours-stale (colours_stale = 1): its cell colours
  // belong to the state it held before. The caller must recolour it with the display settings it
  // now holds (the display's Recolour) before it is drawn; colouring is not a concern of this
  // record. The settings' band table stays with each DisplaySettings object, as copies never
  // take it, so the document's bands are rebuilt by that recolouring.
  // With `order` the data order is exchanged too (pass it to every call or to none).
  bool Undo(DataGrid& grid, DisplaySettings& settings, FilterHistory& history, DataOrder* order = nullptr);
  bool Redo(DataGrid& grid, DisplaySettings& settings, FilterHistory& history, DataOrder* order = nullptr);
  bool CanUndo() const { return count_ != 0 && undone_ < count_; }
  bool CanRedo() const { return undone_ > 0; }

  int Count() const { return count_; }
  int Undone() const { return undone_; }
  // Slot i (0 to 4); slots from Count() on are empty.
  const Snapshot& Slot(int i) const { return slots_[static_cast<size_t>(i)]; }

  // Discards every snapshot.
  void Reset();

 private:
  // Makes slot 0 free for a new snapshot (the discarding and moving of Push); count unchanged.
  void FreeFirstSlot();
  // Puts a finished snapshot into slot 0 as the newest state.
  void Insert(Snapshot& taken);
  void Exchange(Snapshot& slot, DataGrid& grid, DisplaySettings& settings, FilterHistory& history, DataOrder* order);
  static void Discard(Snapshot& slot);

  std::array<Snapshot, kSlots> slots_;
  int16_t count_ = 0;
  int16_t undone_ = 0;
};

}  // namespace tervalon
