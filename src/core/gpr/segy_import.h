#pragma once
// "Import SEGY File" without its window: the SEG-Y file read twice (check, then build), the new
// B-scan document named, written into the project and listed there (type 136, no parent). The
// desktop command asks for the file and then calls ImportSegyFile; `tervalon-cli bscan import`
// does the same. Nothing in the project changes unless the result is Created.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tervalon {

class ProjectFile;

enum class SegyImportResult {
  Created,      // the document was written and listed
  NotSegy,      // the reader refused the file: `cause` says why (the desktop shows nothing)
  NoTraces,     // a valid file without traces: nothing created, nothing shown
  NameInvalid,  // the name is empty (nothing of the file name is allowed) or breaks the name rule
  NameTaken,    // a document of that name exists, or it is the project's name (nothing shown)
  WriteFailed,  // the file could not be written: kBScanWriteMessage (`cause` says why); no entry
  NoProject,    // no project is open
};

struct SegyImportOutcome {
  SegyImportResult result = SegyImportResult::NoProject;
  std::string name;            // the document name used
  std::filesystem::path path;  // the .sbs written (Created)
  std::string cause;           // reader's refusal or the write failure
  int32_t traces = 0;          // of the profile read
  int32_t samples_per_trace = 0;
  int16_t format_code = 0;
  int16_t sample_interval = 0;
};

// The document name of a SEG-Y file: its name without folder and extension, filtered to the
// characters of a document name (letters, digits, underscore) and cut to 30 characters, as the
// name field of a new document keeps typed text. "line07.sgy" gives "line07", "Line 7-b.sgy"
// gives "Line7b"; a name with none of them left is empty (and nothing is imported).
std::string SegyDocumentName(const std::filesystem::path& segy_file);

// Imports `segy_file` into the open project as a new B-scan document named `name`, or, when
// `name` is empty, SegyDocumentName(segy_file). The document holds the profile and a display
// record with every field 0. The file is written before the entry is added, so a failed write
// leaves the project as it was. The caller rebuilds the project bar.
SegyImportOutcome ImportSegyFile(ProjectFile& project, const std::filesystem::path& segy_file,
                                 std::string_view name = {});

// A one-line description of an outcome for the command line (and a log): "Created line07 ...",
// "Not a SEG-Y file this program reads: data sample format code 4", ...
std::string SegyImportText(const SegyImportOutcome& outcome, const std::filesystem::path& segy_file);

}  // namespace tervalon
