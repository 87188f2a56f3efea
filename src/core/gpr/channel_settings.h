#pragma once
// The rules of the "Channel Settings" dialog, without a window: the "Filename:" lists, what
// choosing an entry does to "Active", the "Select Colour:" list and OK's check.

#include <string>
#include <string_view>
#include <vector>

#include "core/gpr/channel_data.h"

namespace tervalon {

class ProjectFile;

inline constexpr std::string_view kNoChannelSource = "<NONE>";
inline constexpr std::string_view kNegativeChannelValueMessage = "Invalid negative value";
// The group captions, as the dialog has always spelt them.
inline constexpr std::array<std::string_view, kChannelCount> kChannelGroupCaptions = {"Red Chanel", "Green Chanel",
                                                                                      "Blue Chanel"};
// The no-data colours by INVALIDIDX.
inline constexpr std::array<std::string_view, 5> kNoDataColourNames = {"White", "Black", "Red", "Green", "Blue"};

// A "Filename:" list: "<NONE>" and then every main view of the project, in project order.
std::vector<std::string> ChannelSourceChoices(const ProjectFile& project);

// Opening the dialog: the list entry a channel's FILENAME selects, 0 ("<NONE>") for an empty name
// or one not in the list; a channel shown with "<NONE>" is not active.
int InitialSourceChoice(const std::vector<std::string>& choices, const ChannelData& channel);
// Choosing an entry of a "Filename:" list sets "Active" to whether it is a source.
inline bool ActiveAfterChoice(int choice) {
  return choice > 0;
}

// The "Select Colour:" list for the channels' "Active" states: "White", "Black", then "Red",
// "Green" and "Blue" each only while its channel is not active.
struct NoDataList {
  std::vector<std::string_view> texts;
  int stored = 0;    // the colour kept (INVALIDIDX): a colour whose channel is active is White
  int selected = 0;  // its row in `texts`
};
NoDataList NoDataColourList(const std::array<bool, kChannelCount>& active, int stored);
// The INVALIDIDX of a list text; 0 (White) for any other text.
int NoDataIndexOfText(std::string_view text);

// OK: every number of every channel must be 0 or more; gives kNegativeChannelValueMessage
// otherwise, empty when accepted.
std::string_view CheckChannelNumbers(const ChannelSet& channels);

}  // namespace tervalon
