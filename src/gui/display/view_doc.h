#pragma once
// The common part of the documents that show a view of readings (main views and previews): a
// main view model (core) holding the view grid (the document's grid) with the display settings
// that colour it, its data order, the filter history, the undo snapshots and the modified flag.
// Every change goes through the model, so display changes and filters share one undo stack.
//
// While a filter's worker thread works on the model the document belongs to that thread: the
// user-interface thread must neither read nor write it until the worker has ended. WorkerScope
// marks that time; the document's views keep showing their last picture meanwhile.

#include <functional>

#include "core/display/main_view_model.h"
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

  MainViewModel& Model();
  const MainViewModel& Model() const;
  DataGrid& Grid() override;
  const DataGrid& Grid() const override;
  DisplaySettings& Settings();
  const DisplaySettings& Settings() const;
  DataOrder& Order();
  const DataOrder& Order() const;
  const UndoData& Undo() const;
  FilterHistory& History();
  const FilterHistory& History() const;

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
  virtual bool UndoChange();
  virtual bool RedoChange();
  // A change made on the model on this thread (an immediate filter, a toolbar click); then the
  // document's modified flag follows the model's and the views repaint.
  void ChangeModel(const std::function<void(MainViewModel&)>& change);

  // The time a worker thread has the model. Opening it tells the views to keep their picture;
  // closing it (after the worker has joined) hands the document back: the modified flag follows
  // the model and the views repaint and refit.
  class WorkerScope {
   public:
    explicit WorkerScope(CViewDoc& doc);
    ~WorkerScope();
    WorkerScope(const WorkerScope&) = delete;
    WorkerScope& operator=(const WorkerScope&) = delete;
    // The model, for the worker thread only.
    MainViewModel& Model() { return model_; }

   private:
    CViewDoc& doc_;
    MainViewModel& model_;
  };
  bool WorkerRunning() const { return worker_running_; }
  // How often the document was used on its own thread while a worker had it (a fault when not 0).
  int AccessesWhileWorking() const { return accesses_while_working_; }

 signals:
  // A worker thread has the model from now on: views draw only what they already have.
  void WorkerStarted();
  // The worker has ended (ContentChanged follows).
  void WorkerEnded();

 private:
  // Counts a use of the document on the user-interface thread while a worker has it.
  void NoteAccess() const;
  // After a change through the model: the modified flag follows, the views repaint.
  void ModelChanged();

  MainViewModel model_;
  bool worker_running_ = false;
  mutable int accesses_while_working_ = 0;
};

}  // namespace tervalon::gui
