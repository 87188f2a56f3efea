#pragma once
// The filter commands of a main view in front: the "&Filters" menu and the view toolbar's manual
// destripe buttons, each made from its row of the table of filters (text, status prompt,
// enabling rule) in table order. Worker filters run behind the "Processing..." dialog, which is
// modal, so one filter runs at a time; while a worker runs the document belongs to it and
// nothing here reads it.

#include <QList>
#include <functional>
#include <utility>

#include "core/filters/filter_progress.h"
#include "core/filters/filter_table.h"
#include "gui/app/command_set.h"

namespace tervalon {
class MainViewModel;
}

namespace tervalon::gui {

class CMainViewView;
class CViewDoc;

class CFilterCommandSet : public CCommandSet {
  Q_OBJECT
 public:
  CFilterCommandSet(CommandHost& host, QObject* parent);
  void Update(CChildFrame* active) override;

  // The action of a filter of the table.
  QAction* ActionOf(FilterId id) const;

 private:
  CViewDoc* ActiveViewDoc() const;
  CMainViewView* ActiveMainView() const;
  QWidget* DialogParent() const;
  void Trigger(FilterId id);
  void OnRemoveGeology(CViewDoc& doc);
  void OnRemoveSpikes(CViewDoc& doc);
  void OnInterpolate(CViewDoc& doc);
  void OnSharpen(CViewDoc& doc);
  void OnDestripe(CViewDoc& doc, const CMainViewView& view);
  void OnFilterHistory(CViewDoc& doc);
  void OnManualDestripe(CViewDoc& doc, CMainViewView& view, bool add);
  void OnDestagger(CViewDoc& doc, CMainViewView& view);
  void OnManualDestagger(CViewDoc& doc, CMainViewView& view, bool up_or_left);
  // Runs `work` on a worker thread behind the "Processing..." dialog with the document handed
  // over to it; the document is back (views repainted and refitted) when this returns.
  FilterOutcome RunWorker(CViewDoc& doc, const std::function<void(MainViewModel&, FilterProgress&)>& work);

  CommandHost& host_;
  QList<std::pair<FilterId, QAction*>> actions_;
};

}  // namespace tervalon::gui
