#pragma once
// The B-scan file (".sbs", root TERVALONGPRBSCAN), in the order written:
//   <TERVALONGPRBSCAN> VERSION NAME PARENT
//   <BSCANDATA> ASCANCOUNT, then per trace <ASCANDATA> XPOS YPOS ZPOS POSFORMAT SAMPLECOUNT and one
//     data line per sample </ASCANDATA> </BSCANDATA>
//   <BSCANDATADISPLAY0> .. <BSCANDATADISPLAY3>: four identical copies of the display record, each
//     holding <NORMAL> <RED> <GREEN> <BLUE> (PROCESSTYPE PALETTEUSAGE PALETTE LOWBOUND HIGHBOUND
//     CHANNELACTIVE) and then INVALIDCOLOUR; on reading the last one read wins.
//   </TERVALONGPRBSCAN>
// Samples are written with two decimals ("%.2lf") when that reads back as the same number (every
// sample of an integer SEG-Y format); any other sample (a float format's fraction) is written
// with the shortest text that reads back exactly, so saving never changes a sample.
//
//   BScanFile doc;
//   BScanReadResult r = OpenBScanFile(project, path, doc, prompter);  // shows the messages
//   doc.Write(path, project.ParentOf(doc.name));                       // false: kBScanWriteMessage

#include <filesystem>
#include <string>
#include <string_view>

#include "core/gpr/gpr_bscan.h"
#include "core/model/numbers.h"

namespace tervalon {

class Prompter;
class ProjectFile;
class TagFile;
struct ReadError;

inline constexpr std::string_view kBScanRoot = "TERVALONGPRBSCAN";
inline constexpr std::string_view kBScanOpenMessage = "Error Opening GPR BSCAN File";
inline constexpr std::string_view kBScanReadMessage = "Error reading GPRBScan File";
// The message of a failed save (the text this program has always shown for it).
inline constexpr std::string_view kBScanWriteMessage = "Error Writing To Data Preview File";
// "New" for a B-scan: refused, B-scans are made only by importing SEG-Y.
inline constexpr std::string_view kBScanNewMessage = "Can only create by importing";
inline constexpr std::string_view kBScanDataSection = "BSCANDATA";
inline constexpr std::string_view kAScanDataSection = "ASCANDATA";
inline constexpr std::string_view kBScanDisplaySectionPrefix = "BSCANDATADISPLAY";  // + 0 .. 3

enum class BScanReadResult {
  Ok,
  NoProject,      // the file's project could not be opened: the open fails without a message
  OpenFailed,     // not a B-scan file: kBScanOpenMessage
  ReadFailed,     // a malformed or over-long line at the document level, or no root close: kBScanReadMessage
  SectionFailed,  // a B-scan or display section that fails, or a section of another name: no message
};
// The message the desktop shows for a result; empty for Ok, NoProject and SectionFailed.
std::string_view BScanReadMessage(BScanReadResult result);

// The document's stored content.
class BScanFile {
 public:
  // Reads the whole file. The content changes only on Ok; otherwise `error` (when given) says
  // where and why, also for the failures that show no message.
  BScanReadResult Read(const std::filesystem::path& path, ReadError* error = nullptr);
  // Root, header (VERSION, NAME, `parent_name`), BSCANDATA, the four display sections, the
  // root's close. The old file is replaced only when all of it was written; false otherwise.
  bool Write(const std::filesystem::path& path, std::string_view parent_name, std::string* cause = nullptr) const;

  std::string name;    // NAME: the document's title
  std::string parent;  // PARENT as read
  FileVersion version = kProgramVersion;
  GPRBScan bscan;
  GPRBScanDisplay display;  // a new document's record: every field 0
};

// Makes sure the file's project is open (NoProject when it is not, no message), reads the file,
// and shows the result's message (with the file and the cause as its detail) through `prompter`.
BScanReadResult OpenBScanFile(ProjectFile& project, const std::filesystem::path& path, BScanFile& doc,
                              Prompter& prompter, ReadError* error = nullptr);

// Section readers, each called right after its section's open line; each succeeds exactly at
// its own section's close. `error` says why one failed.
//  BSCANDATA: ASCANCOUNT; one ASCANDATA section per trace; other elements skipped; any other
//   section, a data line, the document end or a malformed line fails; at the close ASCANCOUNT
//   must equal the traces read. Traces shorter than trace 0 are processed as if padded with 0;
//   a profile whose padding would exceed the samples it holds is refused (it would cost memory
//   out of all proportion to the file).
bool ReadBScanSection(TagFile& file, GPRBScan& out, ReadError* error = nullptr);
//  ASCANDATA: XPOS YPOS ZPOS (reals), POSFORMAT SAMPLECOUNT (integers), other elements skipped;
//   each data line is one sample (a real; a sample that is not finite or not below
//   kMaxSampleMagnitude fails the section); a section open, the document end or a malformed
//   line fails; at the close the samples read must equal SAMPLECOUNT. Positions, like samples,
//   must be finite and below kMaxSampleMagnitude (so the file can be saved again).
bool ReadAScanSection(TagFile& file, GPRAScan& out, ReadError* error = nullptr);
//  BSCANDATADISPLAYn (`section` is its name): channel sections NORMAL RED GREEN BLUE with their
//   six integers, INVALIDCOLOUR outside them; any other section name, a close that does not
//   close the open channel, a data line, the document end or a malformed line fails. Fields are
//   read into `out` as they come (the caller keeps the record of a failed read or not).
bool ReadBScanDisplaySection(TagFile& file, std::string_view section, GPRBScanDisplay& out, ReadError* error = nullptr);
// The display section number of a section name: 0 .. 3 for "BSCANDATADISPLAY0" .. "3", -1 for a
// name with that prefix and anything else after it (a number above 3, no digit), -2 for a name
// without the prefix.
int BScanDisplaySectionNumber(std::string_view name);

void WriteBScanSection(TagFile& file, const GPRBScan& bscan);
void WriteBScanDisplaySection(TagFile& file, std::string_view section, const GPRBScanDisplay& display);
// A sample as written in a data line.
std::string FormatBScanSample(double v);

}  // namespace tervalon
