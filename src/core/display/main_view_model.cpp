#include "core/display/main_view_model.h"

#include <algorithm>
#include <new>
#include <utility>

#include "core/filters/filter_progress.h"
#include "core/model/project_file.h"

namespace tervalon {

MainViewReadResult MainViewModel::Open(ProjectFile& project, const std::filesystem::path& path, ReadError* error) {
  MainViewFile read;
  const MainViewReadResult r = OpenMainViewFile(project, path, read, error);
  if (r != MainViewReadResult::Ok) return r;
  file_ = std::move(read);
  undo_.Reset();
  modified_ = false;
  Changed();
  return r;
}

bool MainViewModel::Save(const std::filesystem::path& path) {
  if (!file_.Write(path, file_.parent)) return false;
  modified_ = false;
  return true;
}

void MainViewModel::SetModified(bool modified) {
  if (modified) file_.grid.colours_stale = 1;
  modified_ = modified;
}

void MainViewModel::Changed() {
  ++serial_;
}

void MainViewModel::PushSnapshot() {
  undo_.Push(file_.grid, file_.settings, file_.history, &file_.order);
}

bool MainViewModel::UndoChange() {
  if (!undo_.Undo(file_.grid, file_.settings, file_.history, &file_.order)) return false;
  Changed();
  return true;
}

bool MainViewModel::RedoChange() {
  if (!undo_.Redo(file_.grid, file_.settings, file_.history, &file_.order)) return false;
  Changed();
  return true;
}

bool MainViewModel::ChangeDisplayIf(const std::function<bool(DisplaySettings&)>& change, bool mark_modified) {
  DisplaySettings changed = file_.settings;
  if (!change(changed)) return false;
  PushSnapshot();
  file_.settings = changed;
  file_.grid.colours_stale = 1;
  if (mark_modified) SetModified(true);
  Changed();
  return true;
}

bool MainViewModel::RecalculateDisplay(FilterProgress* progress, int32_t base, int32_t share) {
  // Without automatic recalculation this step does not run and its share is not added.
  if (!file_.settings.in_use || !file_.settings.auto_recalc) return false;
  std::function<void(int)> on_stage;
  if (progress) on_stage = [progress, base, share](int stage) { progress->SetPercent(base + share * stage / 4); };
  bool changed = false;
  try {
    changed = file_.grid.AutoRange(file_.settings, on_stage);
  } catch (const std::bad_alloc&) {
    changed = false;  // the bounds stay as they were; the change itself is complete
  }
  if (progress) progress->SetPercent(base + share);
  file_.grid.colours_stale = 1;
  return changed;
}

bool MainViewModel::ApplyImmediate(const std::function<bool(const MainViewModel&)>& accept,
                                   const std::function<void(DataGrid&, DisplaySettings&)>& change,
                                   std::string_view history_line, bool only_if_different,
                                   bool recalculate_display) {
  if (accept && !accept(*this)) return false;
  PushSnapshot();
  if (!history_line.empty()) file_.history.AddLine(history_line, only_if_different);
  change(file_.grid, file_.settings);
  file_.grid.colours_stale = 1;
  if (recalculate_display) RecalculateDisplay(nullptr, 0, 0);
  SetModified(true);
  Changed();
  return true;
}

void MainViewModel::CommitFilterResult(DataGrid& result, ResultPlacement placement, std::string_view history_line,
                                       FilterProgress* progress) {
  const int32_t base = progress ? std::max(progress->Read().percent, 0) : 0;
  DataGrid& view = file_.grid;
  if (placement == ResultPlacement::kResampleBack) {
    // The view keeps its own cells and takes the means of the result's blocks.
    PushSnapshot();
    file_.history.AddLine(history_line, false);
    if (progress) progress->SetStepShare(20);
    result.MapBack(view);
    result.Clear();
  } else {
    // The result replaces every cell, so the view's cells become the snapshot as they are and the
    // result's become the view's: no cell is copied.
    // (The hand-over comes straight after the snapshot: nothing between them can fail and leave
    // the view without cells.)
    undo_.PushTaking(view, file_.settings, file_.history, &file_.order);
    view.TakeOver(result);
    file_.history.AddLine(history_line, false);
    if (progress) progress->SetStepShare(20);
  }
  view.colours_stale = 1;
  if (progress) progress->SetPercent(base + 20);
  RecalculateDisplay(progress, base + 20, 20);
  if (progress) progress->SetStepShare(0);
  SetModified(true);
  Changed();
}

void MainViewModel::ReplaceGrid(DataGrid& result, const std::function<void(DisplaySettings&, DataOrder&)>& adjust) {
  // As for a filter's result: the view's cells become the snapshot and the result's the view's.
  undo_.PushTaking(file_.grid, file_.settings, file_.history, &file_.order);
  file_.grid.TakeOver(result);
  if (adjust) adjust(file_.settings, file_.order);
  file_.grid.colours_stale = 1;
  SetModified(true);
  Changed();
}

void MainViewModel::BeginInPlace() {
  PushSnapshot();
  Changed();
}

void MainViewModel::EndInPlace(std::string_view history_line, FilterProgress* progress, int32_t percent) {
  file_.history.AddLine(history_line, false);
  if (progress) {
    progress->SetPercent(percent);
    progress->SetStepShare(20);
  }
  file_.grid.colours_stale = 1;
  RecalculateDisplay(progress, percent, 20);
  if (progress) progress->SetStepShare(0);
  SetModified(true);
  Changed();
}

void MainViewModel::ApplyRun(std::string_view kind, const SelectionRect& selection, std::string_view history_line,
                             const std::function<void(DataGrid&)>& change) {
  const bool continues = run_.serial == serial_ && run_.kind == kind && run_.selection == selection;
  if (!continues) {
    // The snapshot is the state before the run and before its line, so one Undo gives back both
    // the readings and the history, and a click after an Undo starts a run of its own.
    PushSnapshot();
    file_.history.AddLine(history_line, true);
  }
  change(file_.grid);
  file_.grid.colours_stale = 1;
  RecalculateDisplay(nullptr, 0, 0);
  SetModified(true);
  Changed();
  run_.kind = std::string(kind);
  run_.selection = selection;
  run_.serial = serial_;
}

}  // namespace tervalon
