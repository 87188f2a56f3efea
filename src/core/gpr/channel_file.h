#pragma once
// The channel file (".sch", root TERVALONCHANNEL): three channel descriptions, the magnification
// and the colour of places without data. The combined picture is never stored; it is rebuilt
// from the source views on every open and every edit (channel_composite.h).
//
//   ChannelFile file;
//   ReadError error;
//   if (OpenChannelFile(project, path, file, &error) == ChannelReadResult::ReadFailed) show kChannelReadMessage
//   BuildChannelComposite(project, file.channels, file.invalid_index, composite, prompter);

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/gpr/channel_data.h"
#include "core/model/numbers.h"

namespace tervalon {

class ProjectFile;
struct ReadError;

inline constexpr std::string_view kChannelRoot = "TERVALONCHANNEL";
inline constexpr std::string_view kChannelOpenMessage = "Error Opening Channel File";
inline constexpr std::string_view kChannelReadMessage = "Error reading Channel File";
inline constexpr std::string_view kChannelWriteMessage = "Error Writing To Channel File";

// The colours of composite cells without data (INVALIDIDX), in the order of the dialog's list.
inline constexpr int kNoDataWhite = 0;
inline constexpr int kNoDataBlack = 1;
inline constexpr int kNoDataRed = 2;
inline constexpr int kNoDataGreen = 3;
inline constexpr int kNoDataBlue = 4;
// 0x00RRGGBB of an INVALIDIDX: white, black, red, green, blue; any other value white.
uint32_t ChannelInvalidColour(int index);

enum class ChannelReadResult {
  Ok,
  NoProject,   // the project of the file could not be opened (the project has said why; no message here)
  OpenFailed,  // not a channel file: kChannelOpenMessage
  ReadFailed,  // anything else: kChannelReadMessage
};
// The text the caller shows for a result; empty for Ok and NoProject.
std::string_view ChannelReadMessage(ChannelReadResult result);

class ChannelFile {
 public:
  // Reads the whole file: CHANNELDATAR, CHANNELDATAG and CHANNELDATAB sections, NAME, CELLSIZE and
  // INVALIDIDX; other elements are ignored, and a section of any other name is not read as a
  // section, so its lines count as top-level lines (its close then fails the read). A stray
  // section close, a data line, a damaged line or a file that ends early fails the read. A stored
  // CELLSIZE outside 1 to 20 is brought into that range. The record changes only on success; on
  // failure `error`, when given, says where and why.
  ChannelReadResult Read(const std::filesystem::path& path, ReadError* error = nullptr);
  // Root, header (VERSION, NAME, `parent_name` as PARENT), the three sections, CELLSIZE and
  // INVALIDIDX, the root's close; the previous file is replaced only when all of it was written.
  bool Write(const std::filesystem::path& path, std::string_view parent_name) const;

  std::string name;
  std::string parent;
  ChannelSet channels;
  int16_t cell_size = 10;     // CELLSIZE: pixels per cell on screen, 1 to 20
  int16_t invalid_index = 0;  // INVALIDIDX
};

// Makes sure the file's project is open, then reads the file.
ChannelReadResult OpenChannelFile(ProjectFile& project, const std::filesystem::path& path, ChannelFile& file,
                                  ReadError* error = nullptr);

enum class ChannelCreateResult {
  Ok,
  EmptyName,    // "Error: You must enter a filename"
  InvalidName,  // not a document name (letters, digits, underscore, 1 to 30)
  NameTaken,    // "Error: A File By That Name Already Exists" (also for an unlisted file of that name)
  WriteFailed,  // kChannelWriteMessage; no entry was added
};
std::string_view ChannelCreateMessage(ChannelCreateResult result);

// A new channel file `name` in the project: CELLSIZE the project's default magnification
// (DEFCELLSIZE), the channels and INVALIDIDX of `file` (all empty for the desktop's "New"), written
// at once; then the project entry (type 135, no parent, the project's default grid width and
// height). `file` is the new document's content on Ok; nothing is written or added otherwise.
ChannelCreateResult CreateChannelFile(ProjectFile& project, std::string_view name, ChannelFile& file);

}  // namespace tervalon
