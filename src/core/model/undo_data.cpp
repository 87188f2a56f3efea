#include "core/model/undo_data.h"

#include <utility>

namespace tervalon {

void UndoData::Discard(Snapshot& slot) {
  slot.grid = DataGrid();  // releases the cells; Clear alone may keep the array's capacity
  slot.settings = DisplaySettings();
  slot.history.Clear();
  slot.order = DataOrder();
}

void UndoData::Reset() {
  for (Snapshot& slot : slots_) Discard(slot);
  count_ = 0;
  undone_ = 0;
}

void UndoData::FreeFirstSlot() {
  if (undone_ > 0) {
    // A change after undoing: the undone states go, the earlier ones move down behind slot 0.
    for (int i = 0; i < undone_; ++i) Discard(slots_[static_cast<size_t>(i)]);
    const int kept = count_ - undone_;
    for (int k = 0; k < kept; ++k) {
      if (1 + k != undone_ + k) std::swap(slots_[static_cast<size_t>(1 + k)], slots_[static_cast<size_t>(undone_ + k)]);
    }
    // What the swaps left above the kept states are discarded slots; slot 0 is free.
    count_ = static_cast<int16_t>(kept);
    undone_ = 0;
  } else {
    if (count_ == kSlots) {
      Discard(slots_[kSlots - 1]);
      count_ = kSlots - 1;
    }
    for (int i = count_ - 1; i >= 0; --i) std::swap(slots_[static_cast<size_t>(i + 1)], slots_[static_cast<size_t>(i)]);
    // The unused slot count_ has travelled down to slot 0.
  }
}

void UndoData::Push(const DataGrid& grid, const DisplaySettings& settings, const FilterHistory& history,
                    const DataOrder* order) {
  // The copies are made before any slot moves: running out of memory leaves the stack as it was.
  Snapshot taken;
  taken.grid.CopyFrom(grid);
  taken.settings = settings;
  taken.history.CopyFrom(history);
  if (order) taken.order = *order;
  Insert(taken);
}

void UndoData::PushTaking(DataGrid& grid, const DisplaySettings& settings, const FilterHistory& history,
                          const DataOrder* order) {
  Snapshot taken;
  if (order) taken.order = *order;
  taken.history.CopyFrom(history);
  taken.settings = settings;
  taken.grid.TakeOver(grid);
  Insert(taken);
}

void UndoData::Insert(Snapshot& taken) {
  FreeFirstSlot();
  std::swap(slots_[0], taken);
  ++count_;
}

void UndoData::Exchange(Snapshot& slot, DataGrid& grid, DisplaySettings& settings, FilterHistory& history,
                        DataOrder* order) {
  if (order) std::swap(slot.order, *order);
  std::swap(slot.grid, grid);  // DataGrid's moves hand over the cell array
  DisplaySettings held = settings;
  settings = slot.settings;
  slot.settings = held;
  slot.history.Swap(history);
  grid.colours_stale = 1;
}

bool UndoData::Undo(DataGrid& grid, DisplaySettings& settings, FilterHistory& history, DataOrder* order) {
  if (!CanUndo()) return false;
  Exchange(slots_[static_cast<size_t>(undone_)], grid, settings, history, order);
  ++undone_;
  return true;
}

bool UndoData::Redo(DataGrid& grid, DisplaySettings& settings, FilterHistory& history, DataOrder* order) {
  if (!CanRedo()) return false;
  --undone_;
  Exchange(slots_[static_cast<size_t>(undone_)], grid, settings, history, order);
  return true;
}

}  // namespace tervalon
