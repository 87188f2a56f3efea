#pragma once
// One channel of a channel file: which main view of the project it takes its grey picture from,
// which rectangle of that view (a start and a largest size in metres) and where the rectangle is
// placed in the combined picture (in metres). The document holds three, red, green and blue in
// that order; each is stored as its own section (CHANNELDATAR, CHANNELDATAG, CHANNELDATAB).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tervalon {

class TagFile;
struct ReadError;

inline constexpr int kChannelCount = 3;
enum ChannelIndex : int { kRedChannel = 0, kGreenChannel = 1, kBlueChannel = 2 };
// The section of each channel, in channel order.
inline constexpr std::array<std::string_view, kChannelCount> kChannelSections = {"CHANNELDATAR", "CHANNELDATAG",
                                                                                 "CHANNELDATAB"};

struct ChannelData {
  // ---- stored
  int32_t display_start_x = 0;  // DISPLAYSTARTX: metres from the composite's left edge
  int32_t display_start_y = 0;  // DISPLAYSTARTY
  int32_t data_start_x = 0;     // DATASTARTX: metres from the source view's left edge
  int32_t data_start_y = 0;     // DATASTARTY
  int32_t data_width_x = 0;     // DATAWIDTHX: largest width taken; 0 = up to the source's edge
  int32_t data_width_y = 0;     // DATAWIDTHY
  std::string filename;         // FILENAME: a main view of the project; empty = no source
  bool active = false;          // ACTIVE

  // ---- computed by the last build that opened the source (never stored)
  int32_t source_width = 0;  // the source view's size in whole metres
  int32_t source_height = 0;
  int32_t used_width = 0;  // the rectangle actually taken, metres
  int32_t used_height = 0;
  int32_t end_x = 0;  // display start + used size
  int32_t end_y = 0;
  bool valid = false;  // the channel contributed to the last build

  // The stored fields only: what a dialog edits and a file keeps.
  bool SameStored(const ChannelData& o) const {
    return display_start_x == o.display_start_x && display_start_y == o.display_start_y &&
           data_start_x == o.data_start_x && data_start_y == o.data_start_y && data_width_x == o.data_width_x &&
           data_width_y == o.data_width_y && filename == o.filename && active == o.active;
  }

  // Reads the rest of a channel section after its open line: the six numbers as integers,
  // FILENAME as text, ACTIVE true exactly when its value begins with 'Y'; other elements are
  // skipped. The numbers start at 0 and the name empty. Succeeds at the first section close when it
  // names `section`; any other line (another section, a data line, the document's end, a damaged
  // line) fails, with `error` (when given) saying where.
  bool ReadSection(TagFile& file, std::string_view section, ReadError* error = nullptr);
  // The section with its open and close lines; false when a line was refused (the file is then
  // not committed).
  bool WriteSection(TagFile& file, std::string_view section) const;
};

using ChannelSet = std::array<ChannelData, kChannelCount>;

}  // namespace tervalon
