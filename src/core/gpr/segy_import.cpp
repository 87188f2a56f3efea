/*
 * Brings a SEG-Y profile into the project as a new document and words the outcome. The import is a
 * chain of tests on the project, the file, its traces, the name and the write; the first to fail
 * sets the result and returns. The outcome is filled along the way, so a refusal still carries the
 * name and the header values the reader reported. Listing the document in the project comes last.
 */
#include "core/gpr/segy_import.h"

#include <utility>

#include "core/app/name_rules.h"
#include "core/gpr/bscan_file.h"
#include "core/gpr/segy_reader.h"
#include "core/model/doc_types.h"
#include "core/model/numbers.h"
#include "core/model/project_file.h"

namespace tervalon {

std::string SegyDocumentName(const std::filesystem::path& segy_file) {
  // Only the last extension is dropped by stem, so "a.b.sgy" leaves "a.b", and the filter then
  // removes the dot to give "ab".
  return FilterDocumentName(segy_file.stem().string());
}

SegyImportOutcome ImportSegyFile(ProjectFile& project, const std::filesystem::path& segy_file, std::string_view name) {
  SegyImportOutcome out;
  // A new outcome already holds NoProject, so nothing needs setting here.
  if (!project.IsOpen()) return out;
  out.name = name.empty() ? SegyDocumentName(segy_file) : std::string(name);
  // The check pass, then the build pass, as the file may only be trusted once read whole.
  SegyResult read = ReadSegyFile(segy_file, nullptr);
  BScanFile doc;
  // The second pass reads the file afresh and its result replaces the first, so a file that
  // changed in between can still be refused below.
  if (read.ok) read = ReadSegyFile(segy_file, &doc.bscan);
  out.format_code = read.format_code;
  out.sample_interval = read.sample_interval;
  out.samples_per_trace = read.samples_per_trace;
  out.traces = read.traces;
  if (!read.ok) {
    out.result = SegyImportResult::NotSegy;
    out.cause = std::move(read.cause);
    return out;
  }
  if (doc.bscan.traces.empty()) {
    out.result = SegyImportResult::NoTraces;
    return out;
  }
  // The name is judged only after the file was read, so a file that is both unreadable and badly
  // named is reported as NotSegy.
  if (!IsValidDocumentName(out.name)) {
    out.result = SegyImportResult::NameInvalid;
    return out;
  }
  if (out.name == project.Name() || project.FindEntry(out.name)) {
    out.result = SegyImportResult::NameTaken;
    return out;
  }
  doc.name = out.name;
  out.path = project.DocumentPath(out.name, kBScan);
  // Written before it is listed: a failed write leaves no entry naming a missing file.
  if (!doc.Write(out.path, {}, &out.cause)) {
    out.result = SegyImportResult::WriteFailed;
    return out;
  }
  project.AddEntry(kBScan, out.name, out.path, {}, 0, 0, 0, 0);
  out.result = SegyImportResult::Created;
  return out;
}

std::string SegyImportText(const SegyImportOutcome& o, const std::filesystem::path& segy_file) {
  const std::string file = segy_file.filename().string();
  switch (o.result) {
    case SegyImportResult::Created:
      return "Created " + o.name + " (" + o.path.filename().string() + "): " + FormatInt(o.traces) + " traces of " +
             FormatInt(o.samples_per_trace) + " samples, format code " + FormatInt(o.format_code) +
             ", sample interval " + FormatInt(o.sample_interval);
    case SegyImportResult::NotSegy:
      return std::string(kSegyRefusedMessage) + ": " + file + ": " + o.cause;
    case SegyImportResult::NoTraces:
      return file + ": the file holds no traces; nothing was created";
    case SegyImportResult::NameInvalid:
      // An empty name can only come from SegyDocumentName, since a name the caller gives is used
      // only when it is not empty; hence the text speaks of the file name.
      return o.name.empty() ? file + ": no letter, digit or underscore in the file name to name the document by"
                            : "Error: the document name " + o.name +
                                  " may hold only letters, digits and underscore, at most 30 characters";
    case SegyImportResult::NameTaken:
      return "Error: A File By That Name Already Exists: " + o.name;
    case SegyImportResult::WriteFailed:
      return std::string(kBScanWriteMessage) + ": " + o.path.filename().string() + ": " + o.cause;
    case SegyImportResult::NoProject:
      // Goes to the text after the switch. Without a default case, a compiler can warn when a new
      // result is not handled here.
      break;
  }
  return "No project is open";
}

}  // namespace tervalon
