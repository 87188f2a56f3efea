#pragma once
// The importers of other programs' files, behind one small interface. Each format is one unit of
// this folder that fills an ImporterInfo; the table (importer_table.cpp) lists them in menu order,
// and the desktop program's "Import From File" menu, its file dialogs' filters, the command line's
// `import file` and `import formats` are all built from it.
//
// An import runs in two steps, in the desktop program and on the command line alike:
//   1. read: the format's reader checks the file and reads it whole into an ImportOutput (data
//      grids, or an import of raw readings), with the dialog's answers (or the command line's
//      options) as CommandArgs. Nothing is written; a failure gives the format's message.
//   2. CommitImport writes every document and enters it into the project, all or nothing.
// So a bad file never leaves a half-written document or a project entry behind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/command_option.h"
#include "core/model/data_grid.h"
#include "core/model/data_order.h"
#include "core/model/data_point.h"
#include "core/model/import_data.h"

namespace tervalon {

class ProjectFile;

// ---------------------------------------------------------------- the reading conversion

// The "Dummy Value" choice of the import dialogs.
enum class DummyMode : int32_t {
  kAllOfTheBelow = 0,   // zero, and 2047.5
  kNonNumericOnly = 1,  // none besides non-numeric text
  kZero = 2,            // zero
  kGeoplot = 3,         // 2047.5
  kOther = 4,           // the rule's other dummy value
};

struct DummyRule {
  int32_t other = 0;  // hundredths; used by kOther
  DummyMode mode = DummyMode::kAllOfTheBelow;
};

// The import valid range in whole units: IMPRANGELOW and IMPRANGEHIGH of the project's current
// grid defaults. Readings outside it are dummies.
struct ImportRange {
  int32_t low = -3000;
  int32_t high = 3000;
};
ImportRange ImportRangeOf(const ProjectFile& project);

// The text of one reading as a stored reading (value in hundredths and state), with the dummy
// rule (null: none) and the valid range. Shared by every reader and by loading readings into an
// existing grid.
DataPoint ConvertReading(std::string_view text, const DummyRule* rule, const ImportRange& range);
// The conversion in its two halves, for readers that look at the number before the rules do (the
// ESRI no-data value). Steps 1 to 4: the reading in hundredths, saturated at +-10^15, or nothing
// when the text does not begin with a digit, "-" or "." or takes more than 50 characters.
std::optional<int64_t> ReadingHundredths(std::string_view text);
// Steps 5 to 9: the stored reading for a number in hundredths (nothing: invalid).
DataPoint ConvertHundredths(std::optional<int64_t> hundredths, const DummyRule* rule, const ImportRange& range);

// ---------------------------------------------------------------- what a reader makes

struct ImportedGrid {
  std::string name;
  DataGrid grid;
  DataOrder order;  // order.set == 0: none
};

struct ImportedReadings {
  std::string name;
  ImportData data;
};

struct ImportOutput {
  std::vector<ImportedGrid> grids;         // data grids, in the order they are entered
  std::optional<ImportedReadings> import;  // or an import document (EPE)
  // Shown as information once the documents are entered ("3 grids imported"); may be empty.
  std::string done_message;
};

struct ImportFailure {
  std::string message;  // the format's words ("Not an ESRI ASCII Grid File"); empty: cancelled, say nothing
  std::string general;  // the frame's message after it, or empty ("Error Processing ESRI ASCII GRID File")
  std::string detail;   // where and why, for the command line and the message's details; may be empty
};

// ---------------------------------------------------------------- the table

struct ImportFileFilter {
  std::string_view text;     // "Composite Files (*.cmp)"
  std::string_view pattern;  // "*.cmp"
};

struct ImportContext {
  const ProjectFile& project;
  ImportRange range;
};

// Reads the whole file with the options (the dialog's answers, or the command line's); fills
// `out` and gives true, or gives false with `failure` set and `out` left empty.
using ImportReadFn = bool (*)(const std::filesystem::path& file, const CommandArgs& options,
                              const ImportContext& context, ImportOutput& out, ImportFailure& failure);
// A quick look at the file's start: whether this reader is likely to take it.
using ImportProbeFn = bool (*)(const std::filesystem::path& file);

struct ImporterInfo {
  std::string_view cli_name;   // "esri"
  std::string_view menu_text;  // "Import ESRI ASCII Grid"
  std::string_view help_text;  // one paragraph for `import formats`
  std::span<const ImportFileFilter> filters;
  std::string_view default_extension;      // "asc"
  std::span<const CommandOption> options;  // besides --name, which every importer takes
  ImportProbeFn can_read = nullptr;
  ImportReadFn read = nullptr;
};

// In the order of the "Import From File" menu.
std::span<const ImporterInfo* const> ImporterTable();
const ImporterInfo* FindImporter(std::string_view cli_name);
// Every format, what it does and its options, for `import formats`.
std::string ImportFormatsHelp();

// ---------------------------------------------------------------- shared by the readers

inline constexpr std::string_view kNameTakenMessage = "Error: A File By That Name Already Exists";

// The document name an importer gives by default: the file's title cut to 30 characters, without
// a final four-character extension, reduced to letters, digits and underscores.
std::string ImportNameFromFile(const std::filesystem::path& file);
// The name to use: --name when given, else `fallback`. False (failure set to kNameTakenMessage, or
// "Invalid Filename" for an empty name) when the project or one of its documents has it.
bool TakeImportName(const ProjectFile& project, const CommandArgs& options, const std::string& fallback,
                    std::string& name, ImportFailure& failure);
// --dummy all|non-numeric|zero|geoplot|other:V (V a reading in data units); `rule` keeps its value
// when the option is not given. False with failure set for an unknown mode.
bool TakeDummyRule(const CommandArgs& options, DummyRule& rule, ImportFailure& failure);
inline constexpr CommandOption kDummyOption{
    "--dummy", "all|non-numeric|zero|geoplot|other:V",
    "which readings become dummies besides non-numeric text: zero and 2047.5, none, zero, 2047.5, or the value V; "
    "default all"};

// ---------------------------------------------------------------- committing

// Writes every document of `out` into the project's folder and enters it into the project (data
// grids as geophysics data documents with their data order; an import as an import document),
// then saves the project. All or nothing: when one write fails, the documents already written by
// this call are removed again, their entries taken out, "Failed to create new data grid" (or
// "Failed to import file") given, and the project left as it was. `made` lists the names entered.
bool CommitImport(ProjectFile& project, ImportOutput& out, std::vector<std::string>& made, ImportFailure& failure);

}  // namespace tervalon
