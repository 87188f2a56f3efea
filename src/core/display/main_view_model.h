#pragma once
// The document model of a main view without a window: the view grid, display settings, data
// order and filter history of its file, the undo snapshots, and the modified flag. The desktop
// program's main view document wraps one; the command line uses one directly.
//
// Every change goes through one of the operations below, each of which takes the undo snapshot
// only once the change is accepted, so a refused or stopped change leaves grid, history and undo
// stack exactly as they were:
//   ChangeDisplayIf            a display change worked out on a copy of the settings;
//   ApplyImmediate             an immediate filter (validated first, then snapshot, line, change);
//   CommitFilterResult         the end of a worker filter (snapshot, line, copy-back, display);
//   BeginInPlace / EndInPlace  a worker that changes the grid in place (destripe);
//   ApplyRun                   toolbar clicks that make one history line and one undo step per run.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/display/view_doc_model.h"
#include "core/display/view_selection.h"
#include "core/model/undo_data.h"

namespace tervalon {

class FilterProgress;
class ProjectFile;

// How a worker filter's result grid goes back into the view grid.
enum class ResultPlacement {
  kCopy,           // same size: the result's cells become the view's
  kLeaveResolved,  // resolved readings kept: the view grid takes the result's size and readings per unit
  kResampleBack,   // resolved readings mapped back (MapBack): the view grid keeps its size
};

class MainViewModel {
 public:
  MainViewModel() = default;
  explicit MainViewModel(MainViewFile&& file) : file_(std::move(file)) {}
  MainViewModel(const MainViewModel&) = delete;
  MainViewModel& operator=(const MainViewModel&) = delete;

  // Opens a view file (its project first) and starts with an empty undo stack, unmodified.
  // The model changes only on success; on failure `error`, when given, says where and why.
  MainViewReadResult Open(ProjectFile& project, const std::filesystem::path& path, ReadError* error = nullptr);
  // Writes the whole file with its parent (MainViewFile::Write, which replaces it safely); clears
  // the modified flag on success.
  bool Save(const std::filesystem::path& path);

  MainViewFile& File() { return file_; }
  const MainViewFile& File() const { return file_; }
  DataGrid& Grid() { return file_.grid; }
  const DataGrid& Grid() const { return file_.grid; }
  DisplaySettings& Settings() { return file_.settings; }
  const DisplaySettings& Settings() const { return file_.settings; }
  FilterHistory& History() { return file_.history; }
  const FilterHistory& History() const { return file_.history; }
  const DataOrder& Order() const { return file_.order; }
  // The view has a data order record (DATAORDER).
  bool HasDataOrder() const { return file_.order.set != 0; }
  const UndoData& Undo() const { return undo_; }
  bool Modified() const { return modified_; }
  void SetModified(bool modified);

  // ---- undo and redo (not marking the document modified; the grid is left colours-stale)
  bool CanUndo() const { return undo_.CanUndo(); }
  bool CanRedo() const { return undo_.CanRedo(); }
  bool UndoChange();
  bool RedoChange();

  // ---- changes
  // Works the change out on a copy of the display settings; only when it gives true is the
  // snapshot taken and the copy kept. Marks the document modified unless told not to (a change
  // of magnification alone does not).
  bool ChangeDisplayIf(const std::function<bool(DisplaySettings&)>& change, bool mark_modified = true);

  // An immediate filter: `accept` (when given) may refuse before anything happens; then the
  // snapshot, the history line (none when empty), the change, the display recalculation (unless
  // told not to: a rearrangement of the readings leaves the bounds alone) and the modified flag.
  // Gives false (nothing changed) when refused.
  bool ApplyImmediate(const std::function<bool(const MainViewModel&)>& accept,
                      const std::function<void(DataGrid&, DisplaySettings&)>& change, std::string_view history_line,
                      bool only_if_different = false, bool recalculate_display = true);

  // An immediate change that makes a new grid of the whole view (a turn or flip): the view's cells
  // become the snapshot (not copied), `result`'s cells the view's, then `adjust` changes display
  // settings and data order. No history line, no display recalculation; marks modified.
  void ReplaceGrid(DataGrid& result, const std::function<void(DisplaySettings&, DataOrder&)>& adjust);

  // Steps 5 to 9 of a worker filter, once it can no longer be stopped: snapshot, history line,
  // the result into the view grid (`progress` rising by its 20), display recalculation (20 more,
  // in quarters), modified. `result` is consumed: its cells are handed over, not copied, and the
  // view's previous cells become the snapshot (resampling back copies them, as it must keep them).
  void CommitFilterResult(DataGrid& result, ResultPlacement placement, std::string_view history_line,
                          FilterProgress* progress);

  // A worker that changes the grid in place: BeginInPlace takes the snapshot; EndInPlace adds the
  // history line, recalculates the display (share 20 from `percent`) and marks modified.
  void BeginInPlace();
  void EndInPlace(std::string_view history_line, FilterProgress* progress, int32_t percent);

  // A toolbar command clicked repeatedly on one selection (manual destripe, manual destagger):
  // the first click of a run takes the snapshot and adds `history_line` (only when it differs
  // from the last line); later clicks of the same run only change the grid. A run is the clicks
  // of one `kind` on the same selection with no other change of the view in between (an undo, a
  // redo, a filter or a display change ends it). Then the display is recalculated and
  // the document marked modified.
  void ApplyRun(std::string_view kind, const SelectionRect& selection, std::string_view history_line,
                const std::function<void(DataGrid&)>& change);

  // Recomputes the display bounds when automatic recalculation is on (AutoRange), moving
  // `progress` (when given) from `base` through `share` in quarters. Gives whether they changed.
  bool RecalculateDisplay(FilterProgress* progress, int32_t base, int32_t share);

 private:
  void PushSnapshot();
  void Changed();  // any change of the document's state: ends a run of clicks

  MainViewFile file_;
  UndoData undo_;
  bool modified_ = false;
  uint64_t serial_ = 0;  // counts changes, undos and redos
  struct Run {
    std::string kind;
    SelectionRect selection;
    uint64_t serial = 0;  // serial_ right after the run's last click
  } run_;
};

}  // namespace tervalon
