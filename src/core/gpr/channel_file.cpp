/*
 * Loads, saves and creates the channel document, a tagged text file with three channel sections
 * and a few top-level elements. Reading fills a scratch record tag by tag and hands it over only
 * at the document's end. Writing goes the other way through the same table, kChannelSections,
 * whose order ties a section name to its channel index. Creating works on a copy, writes it, and
 * only then lists it in the project. The results are enums, which two small functions turn into
 * the texts to show.
 */
#include "core/gpr/channel_file.h"

#include <system_error>
#include <utility>

#include "core/app/name_rules.h"
#include "core/display/view_layout.h"
#include "core/model/doc_header.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/model/tag_file.h"

namespace tervalon {

uint32_t ChannelInvalidColour(int index) {
  switch (index) {
    case kNoDataBlack:
      return 0x000000u;
    case kNoDataRed:
      return 0xFF0000u;
    case kNoDataGreen:
      return 0x00FF00u;
    case kNoDataBlue:
      return 0x0000FFu;
    default:
      return 0xFFFFFFu;
  }
}

std::string_view ChannelReadMessage(ChannelReadResult result) {
  switch (result) {
    case ChannelReadResult::OpenFailed:
      return kChannelOpenMessage;
    case ChannelReadResult::ReadFailed:
      return kChannelReadMessage;
    default:
      return {};
  }
}

namespace {

// The channel a section name stands for, or -1.
int ChannelOfSection(std::string_view tag) {
  // The match is exact, and the position in the table is the channel: CHANNELDATAG is found at 1,
  // which is kGreenChannel.
  for (int c = 0; c < kChannelCount; ++c)
    if (tag == kChannelSections[c]) return c;
  return -1;
}

}  // namespace

ChannelReadResult ChannelFile::Read(const std::filesystem::path& path, ReadError* error) {
  TagFile file;
  if (!file.Open(path, kChannelRoot, 'r')) {
    if (error) *error = OpenFailureCause(path, kChannelRoot);
    return ChannelReadResult::OpenFailed;
  }
  ChannelFile read;
  DocHeader header;
  std::string tag, value;
  for (;;) {
    switch (file.ReadTag(tag, value)) {
      case TagKind::Element:
        // The header gets the first look at each element, and what it takes skips the tests below.
        // This break leaves only the switch, so the loop goes on with the next line.
        if (header.Take(tag, value)) break;
        if (tag == "CELLSIZE") read.cell_size = static_cast<int16_t>(EffectiveCellSize(ParseInt16(value)));
        // Kept as stored, without a range check: an index with no colour of its own, such as 9,
        // stays in the record and is drawn white by ChannelInvalidColour.
        if (tag == "INVALIDIDX") read.invalid_index = ParseInt16(value);
        break;
      // An unknown name gives -1, so c must be tested before it indexes the channels. No section
      // is required: a channel whose section is absent keeps its default values and the read still
      // succeeds.
      case TagKind::SectionOpen:
        // A section of another name is not read as one: its lines are taken as they come.
        if (const int c = ChannelOfSection(tag); c >= 0 && !read.channels[c].ReadSection(file, tag, error))
          return ChannelReadResult::ReadFailed;
        break;
      case TagKind::DocumentEnd:
        // The only successful way out. The whole record is replaced, so nothing of an earlier
        // document survives in a channel or element this file lacks.
        read.name = std::move(header.name);
        read.parent = std::move(header.parent);
        *this = std::move(read);
        return ChannelReadResult::Ok;
      case TagKind::SectionClose:
        SetReadError(error, file, "</" + tag + "> outside its section");
        return ChannelReadResult::ReadFailed;
      case TagKind::DataLine:
        SetReadError(error, file, "a data line outside any section");
        return ChannelReadResult::ReadFailed;
      default:
        SetReadError(error, file, "a malformed or over-long line, or the file ends before </TERVALONCHANNEL>");
        return ChannelReadResult::ReadFailed;
    }
  }
}

// PARENT is written from parent_name and not from the member parent, so a caller that wants to
// keep the parent it read must pass it in.
bool ChannelFile::Write(const std::filesystem::path& path, std::string_view parent_name) const {
  TagFile file;
  if (!file.Open(path, kChannelRoot, 'w')) return false;
  file.WriteHeader(name, parent_name);
  for (int c = 0; c < kChannelCount; ++c) channels[c].WriteSection(file, kChannelSections[c]);
  file.WriteInt("CELLSIZE", cell_size);
  file.WriteInt("INVALIDIDX", invalid_index);
  return file.Close();  // false when any line was refused or a write failed; the old file stays
}

ChannelReadResult OpenChannelFile(ProjectFile& project, const std::filesystem::path& path, ChannelFile& file,
                                  ReadError* error) {
  // Returns before the file is touched, so `file` keeps its content when the project cannot be
  // opened.
  if (!project.EnsureProjectOf(path) || !project.IsOpen()) return ChannelReadResult::NoProject;
  return file.Read(path, error);
}

// An empty text does not mean success, since InvalidName gives one too; test the result itself.
std::string_view ChannelCreateMessage(ChannelCreateResult result) {
  switch (result) {
    case ChannelCreateResult::EmptyName:
      return "Error: You must enter a filename";
    case ChannelCreateResult::NameTaken:
      return "Error: A File By That Name Already Exists";
    case ChannelCreateResult::WriteFailed:
      return kChannelWriteMessage;
    default:
      return {};
  }
}

ChannelCreateResult CreateChannelFile(ProjectFile& project, std::string_view name, ChannelFile& file) {
  if (name.empty()) return ChannelCreateResult::EmptyName;
  // Checked before DocumentPath builds a path from the name, so a name with a separator or a dot
  // never reaches the file system.
  if (!IsValidDocumentName(name)) return ChannelCreateResult::InvalidName;
  const std::filesystem::path path = project.DocumentPath(name, kChannel);
  // Passed to exists so that a file system error does not throw.
  std::error_code ec;
  // A file of that name that the project does not list would be lost by writing over it.
  if (!CheckNewDocumentName(project, name).empty() || std::filesystem::exists(path, ec))
    return ChannelCreateResult::NameTaken;
  // All changes go to a copy, so `file` keeps its name, parent and magnification if the write
  // fails.
  ChannelFile made = file;
  made.name = std::string(name);
  made.parent.clear();
  made.cell_size = static_cast<int16_t>(EffectiveCellSize(project.Options().default_display.cell_size));
  if (!made.Write(path, "")) return ChannelCreateResult::WriteFailed;
  const InstrumentRecord& defaults = project.Options().GridDefaults();
  project.AddEntry(kChannel, made.name, path, {}, static_cast<int16_t>(defaults.default_grid_width),
                   static_cast<int16_t>(defaults.default_grid_height), 0, 0);
  file = std::move(made);
  return ChannelCreateResult::Ok;
}

}  // namespace tervalon
