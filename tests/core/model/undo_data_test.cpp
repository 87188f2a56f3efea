#include "core/model/undo_data.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace tervalon {
namespace {

// A view's state, numbered: its one cell, its low display value and its history all say k.
struct Document {
  DataGrid grid;
  DisplaySettings settings;
  FilterHistory history;

  void Become(int k) {
    if (!grid.HasCells()) grid.Allocate(1, 1);
    grid.SetValue(0, 0, k, kCellValid);
    settings.low_value = k;
    history.Clear();
    for (int i = 1; i <= k; ++i) history.AddLine("step " + std::to_string(i), false);
  }
};

// The state number `d` holds, after checking that grid, settings and history agree on it.
int StateOf(const DataGrid& grid, const DisplaySettings& settings, const FilterHistory& history) {
  const int k = grid.GetValue(0, 0).value;
  EXPECT_EQ(settings.low_value, k);
  EXPECT_EQ(history.Size(), static_cast<size_t>(k));
  return k;
}
int StateOf(const Document& d) {
  return StateOf(d.grid, d.settings, d.history);
}
// The state a slot holds (-1 for a slot without cells).
int SlotState(const UndoData& undo, int i) {
  const UndoData::Snapshot& s = undo.Slot(i);
  return s.grid.HasCells() ? StateOf(s.grid, s.settings, s.history) : -1;
}

// A change as the view makes it: snapshot first, then the change.
void Change(UndoData& undo, Document& d, int k) {
  undo.Push(d.grid, d.settings, d.history);
  d.Become(k);
}

TEST(UndoData, StartsEmpty) {
  UndoData undo;
  Document d;
  d.Become(3);
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_FALSE(undo.Undo(d.grid, d.settings, d.history));
  EXPECT_FALSE(undo.Redo(d.grid, d.settings, d.history));
  EXPECT_EQ(StateOf(d), 3);
}

TEST(UndoData, SixPushesKeepFive) {
  UndoData undo;
  Document d;
  d.Become(0);
  for (int k = 1; k <= 6; ++k) Change(undo, d, k);
  EXPECT_EQ(undo.Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SlotState(undo, i), 5 - i);
  for (int n = 1; n <= 5; ++n) {
    ASSERT_TRUE(undo.Undo(d.grid, d.settings, d.history));
    EXPECT_EQ(StateOf(d), 6 - n);
  }
  EXPECT_EQ(StateOf(d), 1);  // the state before the second push
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_FALSE(undo.Undo(d.grid, d.settings, d.history));
  EXPECT_EQ(StateOf(d), 1);
}

TEST(UndoData, ChangeAfterUndoDiscardsRedo) {
  UndoData undo;
  Document d;
  d.Become(0);
  Change(undo, d, 1);
  Change(undo, d, 2);
  ASSERT_TRUE(undo.Undo(d.grid, d.settings, d.history));
  EXPECT_EQ(StateOf(d), 1);
  Change(undo, d, 3);
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_EQ(undo.Count(), 2);
  EXPECT_EQ(SlotState(undo, 0), 1);
  EXPECT_EQ(SlotState(undo, 1), 0);
  EXPECT_FALSE(undo.Slot(2).grid.HasCells());  // the undone state 2 is gone
}

TEST(UndoData, UndoThenRedoReturnsToTheChange) {
  UndoData undo;
  Document d;
  d.Become(0);
  Change(undo, d, 1);
  ASSERT_TRUE(undo.Undo(d.grid, d.settings, d.history));
  EXPECT_EQ(StateOf(d), 0);
  EXPECT_FALSE(undo.CanUndo());
  ASSERT_TRUE(undo.Redo(d.grid, d.settings, d.history));
  EXPECT_EQ(StateOf(d), 1);
  EXPECT_TRUE(undo.CanUndo());
  EXPECT_FALSE(undo.CanRedo());
}

// Every sequence of up to eight pushes, undos and redos against a plain model: a list of earlier
// states (at most five kept together with the undone ones) and a list of undone states.
TEST(UndoData, EverySequenceMatchesTheModel) {
  const char ops[] = {'P', 'U', 'R'};
  constexpr int kLength = 8;
  int sequences = 1;
  for (int i = 0; i < kLength; ++i) sequences *= 3;
  for (int code = 0; code < sequences; ++code) {
    UndoData undo;
    Document d;
    d.Become(0);
    std::deque<int> past, future;  // newest at the back
    int current = 0, next = 1;
    std::string trace;
    for (int i = 0, c = code; i < kLength; ++i, c /= 3) {
      const char op = ops[c % 3];
      trace += op;
      if (op == 'P') {
        Change(undo, d, next);
        future.clear();
        past.push_back(current);
        if (past.size() > 5) past.pop_front();
        current = next++;
      } else if (op == 'U') {
        const bool can = !past.empty();
        ASSERT_EQ(undo.Undo(d.grid, d.settings, d.history), can) << trace;
        if (can) {
          future.push_back(current);
          current = past.back();
          past.pop_back();
        }
      } else {
        const bool can = !future.empty();
        ASSERT_EQ(undo.Redo(d.grid, d.settings, d.history), can) << trace;
        if (can) {
          past.push_back(current);
          current = future.back();
          future.pop_back();
        }
      }
      ASSERT_EQ(StateOf(d), current) << trace;
      ASSERT_EQ(undo.Count(), static_cast<int>(past.size() + future.size())) << trace;
      ASSERT_EQ(undo.Undone(), static_cast<int>(future.size())) << trace;
      ASSERT_EQ(undo.CanUndo(), !past.empty()) << trace;
      ASSERT_EQ(undo.CanRedo(), !future.empty()) << trace;
      // The slots hold the undone states (most recent last), then the earlier ones newest first.
      for (int s = 0; s < undo.Undone(); ++s) ASSERT_EQ(SlotState(undo, s), future[static_cast<size_t>(s)]) << trace;
      for (int s = undo.Undone(); s < undo.Count(); ++s)
        ASSERT_EQ(SlotState(undo, s), past[past.size() - 1 - static_cast<size_t>(s - undo.Undone())]) << trace;
      for (int s = undo.Count(); s < UndoData::kSlots; ++s) ASSERT_FALSE(undo.Slot(s).grid.HasCells()) << trace;
    }
  }
}

TEST(UndoData, CellsMoveWithoutCopying) {
  UndoData undo;
  Document d;
  d.grid.Allocate(200, 100);
  d.Become(0);
  const DataPoint* original = d.grid.PointAt(0, 0);

  undo.Push(d.grid, d.settings, d.history);
  const DataPoint* snapshot = undo.Slot(0).grid.PointAt(0, 0);
  EXPECT_NE(snapshot, original);  // the one copy a push makes
  EXPECT_EQ(undo.Slot(0).grid.Width(), 200);
  EXPECT_EQ(undo.Slot(0).grid.Height(), 100);
  EXPECT_EQ(d.grid.PointAt(0, 0), original);  // the document keeps its own cells

  d.Become(1);
  undo.Push(d.grid, d.settings, d.history);
  EXPECT_EQ(undo.Slot(1).grid.PointAt(0, 0), snapshot);  // moved up a slot, not copied
  const DataPoint* second = undo.Slot(0).grid.PointAt(0, 0);

  d.Become(2);
  d.grid.colours_stale = 0;
  ASSERT_TRUE(undo.Undo(d.grid, d.settings, d.history));
  EXPECT_EQ(d.grid.PointAt(0, 0), second);               // the snapshot's array is the document's now
  EXPECT_EQ(undo.Slot(0).grid.PointAt(0, 0), original);  // and the document's went into the slot
  EXPECT_EQ(d.grid.colours_stale, 1);
  EXPECT_EQ(StateOf(d), 1);

  d.grid.colours_stale = 0;
  ASSERT_TRUE(undo.Redo(d.grid, d.settings, d.history));
  EXPECT_EQ(d.grid.PointAt(0, 0), original);
  EXPECT_EQ(d.grid.colours_stale, 1);
  EXPECT_EQ(StateOf(d), 2);
}

TEST(UndoData, UndoRestoresTheGridShape) {
  UndoData undo;
  Document d;
  d.grid.Allocate(4, 3, 2, 1);
  d.Become(0);
  undo.Push(d.grid, d.settings, d.history);
  d.grid.Allocate(8, 3, 4, 1);  // as an interpolation along x would leave it
  d.Become(1);
  ASSERT_TRUE(undo.Undo(d.grid, d.settings, d.history));
  EXPECT_EQ(d.grid.Width(), 4);
  EXPECT_EQ(d.grid.read_per_h_unit_adj, 2);
  ASSERT_TRUE(undo.Redo(d.grid, d.settings, d.history));
  EXPECT_EQ(d.grid.Width(), 8);
  EXPECT_EQ(d.grid.read_per_h_unit_adj, 4);
}

TEST(UndoData, ResetDiscardsEverything) {
  UndoData undo;
  Document d;
  d.Become(0);
  Change(undo, d, 1);
  Change(undo, d, 2);
  undo.Undo(d.grid, d.settings, d.history);
  undo.Reset();
  EXPECT_EQ(undo.Count(), 0);
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_FALSE(undo.Slot(0).grid.HasCells());
}

}  // namespace
}  // namespace tervalon
