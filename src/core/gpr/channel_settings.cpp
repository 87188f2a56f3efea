/*
 * Works out what the channel dialog's lists offer and select, and checks its numbers. Row 0 of a
 * source list is the no-source entry, which the other functions rely on. Colour rows move as
 * channels become active, so a row and a stored colour index are matched through the colour's
 * name.
 */
#include "core/gpr/channel_settings.h"

#include "core/model/doc_types.h"
#include "core/model/project_file.h"

namespace tervalon {

std::vector<std::string> ChannelSourceChoices(const ProjectFile& project) {
  std::vector<std::string> out{std::string(kNoChannelSource)};
  for (const DocList& d : project.Documents())
    if (d.type == kMainView) out.push_back(d.name);
  return out;
}

int InitialSourceChoice(const std::vector<std::string>& choices, const ChannelData& channel) {
  if (channel.filename.empty()) return 0;
  // The search starts after the no-source row; a view no longer in the project ends up back on
  // that row.
  for (size_t i = 1; i < choices.size(); ++i)
    if (choices[i] == channel.filename) return static_cast<int>(i);
  return 0;
}

NoDataList NoDataColourList(const std::array<bool, kChannelCount>& active, int stored) {
  NoDataList list;
  list.texts = {kNoDataColourNames[0], kNoDataColourNames[1]};
  for (int c = 0; c < kChannelCount; ++c)
    if (!active[c]) list.texts.push_back(kNoDataColourNames[2 + c]);
  // A stored colour the list cannot show (its channel is active, or no colour of the list) is White.
  list.stored = stored >= 0 && stored <= 1 ? stored : stored >= 2 && stored <= 4 && !active[stored - 2] ? stored : 0;
  // With only red active and 3 (green) stored, the list is White, Black, Green, Blue: stored stays
  // 3 while selected becomes 2.
  for (size_t i = 0; i < list.texts.size(); ++i)
    if (list.texts[i] == kNoDataColourNames[list.stored]) list.selected = static_cast<int>(i);
  return list;
}

int NoDataIndexOfText(std::string_view text) {
  for (size_t i = 0; i < kNoDataColourNames.size(); ++i)
    if (text == kNoDataColourNames[i]) return static_cast<int>(i);
  return 0;
}

std::string_view CheckChannelNumbers(const ChannelSet& channels) {
  for (const ChannelData& c : channels)
    for (int32_t v :
         {c.data_start_x, c.data_start_y, c.display_start_x, c.display_start_y, c.data_width_x, c.data_width_y})
      if (v < 0) return kNegativeChannelValueMessage;
  return {};
}

}  // namespace tervalon
