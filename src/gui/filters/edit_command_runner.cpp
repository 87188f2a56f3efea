/*
 * Carries out the edit commands that need no worker thread. Each handler takes the view's
 * selection before it changes the readings, shows its dialog if it has one, and then edits the
 * model inside ChangeModel. RunEditCommand is the way in, and its bool says whether the id
 * belonged here, not whether anything changed. Pasting alters no readings at this point; it only
 * puts the view into a paste mode.
 */
#include "gui/filters/edit_command_runner.h"

#include <QDialog>
#include <QString>
#include <algorithm>

#include "core/display/main_view_model.h"
#include "core/display/view_doc_model.h"
#include "core/filters/clip_modify.h"
#include "core/filters/cut_paste.h"
#include "core/filters/rotate_flip.h"
#include "core/model/options_block.h"
#include "core/platform/prompter.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_view.h"
#include "gui/filters/clip_dlg.h"
#include "gui/filters/modify_dlg.h"
#include "gui/model/doc_context.h"

namespace tervalon::gui {

namespace {

// The option is held to 0 to 2 decimals, so a stored 5 gives 2.
int AppDecimals(const CViewDoc& doc) {
  return std::clamp(static_cast<int>(doc.AppOptions().data_dp), 0, 2);
}

ValueEditRange AppRange(const CViewDoc& doc) {
  const OptionsBlock& options = doc.AppOptions();
  return {options.GridDefaults().imp_range_low, options.GridDefaults().imp_range_high};
}

void OnClip(CViewDoc& doc, CMainViewView& view, QWidget* parent) {
  const SelectionRect selection = view.Selection().Selection();
  CClipDataDlg dlg(doc.Settings().low_value, doc.Settings().high_value, !selection.IsNone(), AppDecimals(doc),
                   AppRange(doc), parent);
  if (dlg.exec() != QDialog::Accepted) return;
  ClipParams params = dlg.Params();
  // Unless the dialog asks for the selection only, kNoSelection replaces the rectangle even when
  // one is selected.
  params.selection = params.selection_only ? selection : kNoSelection;
  // Starting at -1 keeps "no count given" apart from "nothing was clipped": 0 and positive counts
  // each have a message below, a negative one shows none.
  int64_t count = -1;
  doc.ChangeModel([&](MainViewModel& model) { count = RunClip(model, params, AppDecimals(doc)); });
  if (count == 0) doc.Prompt().Message(kNothingToClipMessage);
  if (count > 0) doc.Prompt().Message(ClippedMessage(count));
}

void OnModify(CViewDoc& doc, CMainViewView& view, QWidget* parent) {
  const SelectionRect selection = view.Selection().Selection();
  // The mean offered by the dialog is taken over the selected rectangle, so there has to be one
  // before it opens.
  if (selection.IsNone()) return;
  CModifySelDlg dlg(view.Selection().remembered_mean, SelectionMeanOf(doc.Grid(), selection), AppDecimals(doc),
                    AppRange(doc), parent);
  if (dlg.exec() != QDialog::Accepted) return;
  doc.ChangeModel([&](MainViewModel& model) { RunModify(model, selection, dlg.Choice(), dlg.Value()); });
}

void OnGeometry(CViewDoc& doc, CMainViewView& view, GeometryOp op) {
  const SelectionRect selection = view.Selection().Selection();
  // A quarter turn swaps width and height, so a 4 by 2 block would become 2 by 4 and may be
  // refused; the flips and the half turn keep the block's shape and go ahead untested.
  if (op == GeometryOp::kRotate90 && QuarterTurnRefused(doc.Grid(), selection)) {
    doc.Prompt().Message(kRotateRefusedMessage);
    return;
  }
  doc.ChangeModel([&](MainViewModel& model) { RunGeometry(model, op, selection); });
  // The moved readings are shown as they now are, not under the selection's highlight.
  view.Selection().SetModified(true);
}

// The view's copy comes before RunCut, so it takes the readings as they were before the cut.
void OnCut(CViewDoc& doc, CMainViewView& view) {
  // "&Copy" fills the internal clipboard (and puts the picture on the system's); the cut's own
  // copy then only serves its rule that nothing changes when the copy cannot be made.
  view.Copy();
  const SelectionRect selection = view.Selection().Selection();
  ViewClipboard copied;
  doc.ChangeModel([&](MainViewModel& model) { RunCut(model, selection, copied); });
  view.Selection().SetModified(true);
}

}  // namespace

// Cancelled dialogs and refused turns still give true, which stops the caller from looking for a
// handler of its own.
bool RunEditCommand(FilterId id, CViewDoc& doc, CMainViewView& view, DocContext& context, QWidget* parent) {
  switch (id) {
    case FilterId::kClipData:
      OnClip(doc, view, parent);
      return true;
    case FilterId::kModifySelection:
      OnModify(doc, view, parent);
      return true;
    case FilterId::kCut:
      OnCut(doc, view);
      return true;
    case FilterId::kPaste:
    case FilterId::kTransparentPaste: {
      // With no clipboard, or one that cannot be pasted, the view keeps the mode it had.
      const ViewClipboard* clip = context.Clipboard();
      if (clip && CanPasteToNewView(*clip))
        view.SetMode(id == FilterId::kPaste ? CMainViewView::kModePaste : CMainViewView::kModeTransparentPaste);
      return true;
    }
    case FilterId::kFlipHorizontal:
      OnGeometry(doc, view, GeometryOp::kFlipHorizontal);
      return true;
    case FilterId::kFlipVertical:
      OnGeometry(doc, view, GeometryOp::kFlipVertical);
      return true;
    case FilterId::kRotate90:
      OnGeometry(doc, view, GeometryOp::kRotate90);
      return true;
    case FilterId::kRotate180:
      OnGeometry(doc, view, GeometryOp::kRotate180);
      return true;
    default:
      return false;
  }
}

// Without a tab, find gives npos and the substr keeps the whole text. With one, "Cu&t\tCtrl+X"
// gives "Cu&t".
QString EditMenuText(std::string_view menu_text) {
  menu_text = menu_text.substr(0, menu_text.find('\t'));
  return QString::fromUtf8(menu_text.data(), static_cast<qsizetype>(menu_text.size()));
}

// The same "Cu&t\tCtrl+X" gives "Ctrl+X" here. A text that ends in its tab gives an empty string,
// since a substr starting at the size is allowed.
QString EditMenuShortcut(std::string_view menu_text) {
  const size_t tab = menu_text.find('\t');
  if (tab == std::string_view::npos) return {};
  menu_text = menu_text.substr(tab + 1);
  return QString::fromUtf8(menu_text.data(), static_cast<qsizetype>(menu_text.size()));
}

}  // namespace tervalon::gui
