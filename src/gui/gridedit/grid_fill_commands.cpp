/*
 * Loads readings from the keyboard, a file or another import into the grid of the active
 * spreadsheet. A menu entry goes through Run(), which finds the sheet and calls one of the
 * loaders. The file loaders read or survey their source and ask their questions before they touch
 * the grid, so a cancelled dialog leaves it as it was; CellsChanged() follows only when cells were
 * filled. Keyboard entry stores each confirmed cell at once, so cancelling keeps what was entered
 * before.
 */
#include "gui/gridedit/grid_fill_commands.h"

#include <QMenu>
#include <QScrollBar>
#include <algorithm>

#include "core/gridedit/grid_fill.h"
#include "core/gridedit/spreadsheet_layout.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/app/child_frame.h"
#include "gui/app/command_set.h"
#include "gui/app/dialogs/data_order_dlg.h"
#include "gui/gridedit/point_edit_dlg.h"
#include "gui/gridedit/res_dat_import_dlg.h"
#include "gui/gridedit/res_data.h"
#include "gui/gridedit/res_data_doc.h"
#include "gui/imports/import_runner.h"
#include "gui/imports/xyz_options_dlg.h"
#include "gui/maps/map_sel_dlg.h"

namespace tervalon::gui {

namespace {

constexpr ImportFileFilter kTextFilters[] = {{"Text Files (*.txt)", "*.txt"}, {"All Files (*.*)", "*.*"}};
constexpr ImportFileFilter kGeoplotFilters[] = {{"Geoplot Composite (*.cmp)", "*.cmp"},
                                                {"Geoplot Data Grid (*.dat)", "*.dat"}};

// The file dialog of a source: its filters and default extension, in the project's folder.
std::filesystem::path ChooseSourceFile(CResData& sheet, std::span<const ImportFileFilter> filters,
                                       std::string_view extension) {
  ImporterInfo source;
  source.filters = filters;
  source.default_extension = extension;
  return ChooseImportFile(&sheet, source, sheet.Document()->Project().Directory());
}

// The Data Order Selector with `order`; false when cancelled.
bool ChooseOrder(CResData& sheet, DataOrder& order) {
  // The dialog gets a sensor count of at least 1, even when the order holds less. `order` is
  // overwritten only on OK.
  CDataOrderDlg dlg(order, std::max<int>(1, order.sensors), false, &sheet);
  if (dlg.exec() != QDialog::Accepted) return false;
  order = dlg.Order();
  return true;
}

void ShowFailure(Prompter& prompter, const ImportFailure& failure) {
  prompter.Message(failure.message, failure.detail);
}

// The readings of a text or Geoplot file, read and checked whole against the space in the grid.
using StreamReader = bool (*)(const std::filesystem::path&, int64_t, const ImportRange&, StreamReadings&,
                              ImportFailure&);
// A cancelled dialog returns false silently and a failed read returns false after its message, so
// callers just stop. The number of empty cells goes to the reader as the space available.
bool ReadStream(CResData& sheet, StreamReader read, std::span<const ImportFileFilter> filters,
                std::string_view extension, StreamReadings& readings) {
  CResDataDoc& doc = *sheet.Document();
  const std::filesystem::path file = ChooseSourceFile(sheet, filters, extension);
  if (file.empty()) return false;
  ImportFailure failure;
  if (!read(file, doc.Grid().CountEmpty(), ImportRangeOf(doc.Project()), readings, failure)) {
    ShowFailure(doc.Prompt(), failure);
    return false;
  }
  return true;
}

// The project's import to read from: the only one, or the one chosen from the list.
bool ChooseImport(CResData& sheet, std::filesystem::path& path) {
  CResDataDoc& doc = *sheet.Document();
  MapSourceChoices choices;
  choices.names = ImportSourceNames(doc.Project());
  if (choices.names.empty()) {
    doc.Prompt().Message(kNoImportFilesMessage);
    return false;
  }
  std::string name = choices.names.front();
  // The list is shown only when there are two or more imports. The chosen name is then looked up
  // in the project, and a missing entry ends the load without a message.
  if (choices.names.size() > 1) {
    CMapSelDlg dlg(choices, &sheet);
    if (dlg.exec() != QDialog::Accepted || dlg.Chosen().empty()) return false;
    name = dlg.Chosen();
  }
  const DocList* entry = doc.Project().FindEntry(name);
  if (!entry) return false;
  path = entry->path;
  return true;
}

// Scrolls the sheet the least that brings cell (x, y) into sight: keyboard entry walks whole
// traverses, far beyond one screen on a large grid.
void ShowCell(CResData& sheet, int x, int y) {
  const SheetRect r = SpreadsheetLayout::CellRect(x, y);
  const QSize port = sheet.viewport()->size();
  // Works alike for both axes. With 300 pixels visible and the bar at 0, a cell at 320 of length
  // 60 ends at 380, so the bar goes to 80 and the cell touches the far edge. A cell before the
  // bar's value becomes the first thing shown, and one already in sight moves nothing.
  auto bring = [](QScrollBar* bar, int start, int length, int visible) {
    if (start < bar->value()) {
      bar->setValue(start);
    } else if (start + length > bar->value() + visible) {
      bar->setValue(start + length - visible);
    }
  };
  bring(sheet.horizontalScrollBar(), r.left, r.width, port.width());
  bring(sheet.verticalScrollBar(), r.top, r.height, port.height());
}

// One cell of keyboard entry; false when the entry ends here.
bool EnterCell(CResData& sheet, KeyboardWalk& walk) {
  CResDataDoc& doc = *sheet.Document();
  const DataPoint* point = doc.Grid().PointAt(walk.X(), walk.Y());
  if (!point) return true;  // a sensor position past the edge: nothing to type
  sheet.SetSelection({walk.X(), walk.Y(), walk.X(), walk.Y()});
  ShowCell(sheet, walk.X(), walk.Y());
  CPointEditDlg dlg(walk.X(), walk.Y(), *point, sheet.DecimalPlaces(), sheet.ValidRange(),
                    PointEditMode::kKeyboardEntry, &sheet);
  dlg.SetFillCount(walk.Remaining());
  // Cancelling ends the whole entry, not just this cell.
  if (dlg.exec() != QDialog::Accepted) return false;
  if (dlg.FillRequested()) {
    // The count includes the present cell, so nothing is stored from Result() in this case.
    walk.FillInvalid(dlg.FillCount());
  } else {
    const DataPoint typed = dlg.Result();
    doc.Grid().SetValue(walk.X(), walk.Y(), typed.value, typed.state);
  }
  // Reported after each step, so the change is announced before the dialog for the next cell
  // opens.
  doc.CellsChanged();
  return true;
}

}  // namespace

void FillFromKeyboard(CResData& sheet) {
  CResDataDoc& doc = *sheet.Document();
  DataOrder order = KeyboardOrder(doc.Order());
  // A full grid is refused before the order is asked for, as there would be nothing to type into.
  if (doc.Grid().CountEmpty() == 0) {
    doc.Prompt().Message(kGridFullMessage);
    return;
  }
  if (!ChooseOrder(sheet, order)) return;
  KeyboardWalk walk(doc.Grid(), order);
  // Start() finds the first cell and Next() the following one, each false when there is none. A
  // cancelled cell stops the loop before Next() is called.
  for (bool more = walk.Start(); more && EnterCell(sheet, walk);) more = walk.Next();
  sheet.SetSelection({});
  // The order is kept in the document even when the entry was broken off, but not when the order
  // dialog itself was cancelled.
  doc.Order() = order;
  doc.CellsChanged();
}

void FillFromTextFile(CResData& sheet) {
  StreamReadings readings;
  if (!ReadStream(sheet, &ReadTextReadings, kTextFilters, "txt", readings)) return;
  CResDataDoc& doc = *sheet.Document();
  // A copy: the order chosen here serves this load and is not written back, unlike in keyboard
  // entry.
  DataOrder order = doc.Order();
  if (!ChooseOrder(sheet, order)) return;
  if (LayReadings(doc.Grid(), order, readings.readings) > 0) doc.CellsChanged();
}

void FillFromGeoplotFile(CResData& sheet) {
  StreamReadings readings;
  if (!ReadStream(sheet, &ReadGeoplotReadings, kGeoplotFilters, "cmp", readings)) return;
  CResDataDoc& doc = *sheet.Document();
  // No order dialog here, since GeoplotFillOrder() supplies the order.
  if (LayReadings(doc.Grid(), GeoplotFillOrder(), readings.readings) > 0) doc.CellsChanged();
}

void FillFromXyzFile(CResData& sheet) {
  CResDataDoc& doc = *sheet.Document();
  const ImporterInfo& xyz = XyzImporter();
  const std::filesystem::path file = ChooseSourceFile(sheet, xyz.filters, xyz.default_extension);
  if (file.empty()) return;
  XyzSurvey survey;
  ImportFailure failure;
  // The file is gone through twice. This pass gives the survey that is compared with the grid, so
  // a mismatch is reported before any options are asked for; FillFromXyz() then reads the values
  // using the same survey.
  if (!SurveyXyzFile(file, survey, failure)) {
    doc.Prompt().Message(kXyzNotValidMessage, failure.detail);
    return;
  }
  if (!XyzMatchesGrid(survey, doc.Grid())) {
    doc.Prompt().Message(kXyzDimensionsMessage, file.filename().string());
    return;
  }
  const ImportRange range = ImportRangeOf(doc.Project());
  CXyzOptionsDlg dlg(sheet.DecimalPlaces(), range, &sheet);
  if (dlg.exec() != QDialog::Accepted) return;
  const XyzFillOptions options{dlg.Origin(), dlg.Rule()};
  int64_t filled = 0;
  if (!FillFromXyz(file, survey, options, range, doc.Grid(), filled, failure)) {
    ShowFailure(doc.Prompt(), failure);
    return;
  }
  if (filled > 0) doc.CellsChanged();
}

void FillFromImportFile(CResData& sheet) {
  CResDataDoc& doc = *sheet.Document();
  std::filesystem::path path;
  if (!ChooseImport(sheet, path)) return;
  ImportData data;
  if (!ReadImportSource(path, data, doc.Prompt())) return;
  CResDatImportDlg position(&sheet);
  if (position.exec() != QDialog::Accepted) return;
  int64_t first = 0;
  std::string message;
  // Turns the grid or reading number, counted from 1, into the index where filling starts. A
  // position that does not suit the data or the grid is refused with the text left in `message`.
  if (!ImportStartIndex(data, doc.Grid(), position.Position(), first, message)) {
    doc.Prompt().Message(message);
    return;
  }
  // The selector opens with an order derived from the import and the document; the choice is
  // combined with the import's data again before filling.
  DataOrder order = ImportSelectorOrder(data, doc.Order());
  if (!ChooseOrder(sheet, order)) return;
  if (FillFromImport(doc.Grid(), ImportFillOrder(data, order), data, first) > 0) doc.CellsChanged();
}

CGridFillCommands::CGridFillCommands(CommandHost& host, QMenu& menu, QObject* parent) : QObject(parent), host_(host) {
  const struct {
    const char* text;
    const char* name;
    void (*load)(CResData&);
  } entries[] = {
      {"From Keyboard", "fillKeyboard", &FillFromKeyboard},       {"From Text File", "fillText", &FillFromTextFile},
      {"From Geoplot File", "fillGeoplot", &FillFromGeoplotFile}, {"From XYZ File", "fillXyz", &FillFromXyzFile},
      {"From Import File", "fillImport", &FillFromImportFile},
  };
  for (const auto& e : entries) {
    // A menu does not own actions added this way; they belong to this object and vanish from the
    // menu with it.
    auto* a = new QAction(e.text, this);  // found by name from the main window
    a->setObjectName(e.name);
    menu.addAction(a);
    // The function pointer is copied into the lambda because the table is local and gone by the
    // time an entry is triggered.
    connect(a, &QAction::triggered, this, [this, load = e.load] { Run(load); });
  }
}

// The window in front may be missing or show another kind of view; the cast then gives null and
// nothing is loaded, but the host is still told to refresh its commands.
void CGridFillCommands::Run(void (*load)(CResData&)) {
  CChildFrame* child = host_.ActiveChild();
  auto* sheet = child ? qobject_cast<CResData*>(child->View()) : nullptr;
  if (sheet && sheet->Document()) load(*sheet);
  host_.CommandsChanged();
}

}  // namespace tervalon::gui
