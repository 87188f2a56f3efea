#pragma once
// The composite of a channel file: up to three greyscale main views of the project, each giving
// one colour component of a false-colour picture.
//
// For each active channel with a source (red, green, blue in turn) the source view is read from
// its file; its size in whole metres, the rectangle taken (start and largest size) and its place in
// the picture give the channel's extent. A channel counts only when something is left of its view
// after the start positions and the view shows a greyscale palette. The picture is then sized
// from the largest end of the counted channels at the finest sampling met (d x b readings per
// metre), every cell starts invalid, and each channel ORs its grey into its own component of the
// cells it covers (making them valid); cells no channel covers get the no-data colour.
//
// Sources sampled more coarsely than the picture: a source with px readings per metre along x
// fills d / px picture columns with each of its cells. Picture column i of the channel's rectangle
// (i = 0 .. d x used width - 1, from its display start) takes source column
// px x DATASTARTX + floor(i x px / d), and rows likewise with py and b; at the picture's own
// sampling that is the source column d x DATASTARTX + i.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/gpr/channel_data.h"

namespace tervalon {

class DataGrid;
class DisplaySettings;
class ProjectFile;
class Prompter;

// The colour component each channel fills, over 0x00RRGGBB colours.
inline constexpr std::array<uint32_t, kChannelCount> kChannelComponentMask = {0xFF0000u, 0x00FF00u, 0x0000FFu};

// A source view's picture may feed a channel only in a greyscale palette: "GREYSCALE",
// "EXT GREYSCALE" or "GREYSCALE 64".
bool IsGreyscalePalette(int palette);

// A composite larger than this many cells is refused unless its channels justify it (see
// ChannelCompositeFits): 16 Mi cells, a 4096 x 4096 picture.
inline constexpr int64_t kChannelFreeCells = int64_t{1} << 24;
// How many times the cells its channels fill a composite may hold at most, beyond kChannelFreeCells.
inline constexpr int64_t kChannelSpreadFactor = 4;
// A composite of width x height cells whose channels fill `filled` cells (the sum of their
// rectangles at the composite's sampling) fits when both sides are 1 to 32767 and it holds at most
// max(kChannelFreeCells, kChannelSpreadFactor x filled) cells, within the grid limits: positions in
// a damaged or hostile file cannot make the program allocate more than the views justify.
bool ChannelCompositeFits(int64_t width, int64_t height, int64_t filled);

inline constexpr std::string_view kChannelTooLargeMessage = "The channels make a picture too large to show";

enum class CompositeResult {
  Built,         // the composite holds the new picture
  NothingValid,  // no channel counted: the composite is left as it was
  TooLarge,      // the channels' extent breaks ChannelCompositeFits: kChannelTooLargeMessage, left as it was
  NoMemory,      // the composite's cells could not be had: left as it was
};

// Builds the composite as described above. Updates each channel's computed fields (and its valid
// flag) and empties the FILENAME of a channel whose source does not open as a main view (the main
// view's message, with the file and the cause, goes to `prompter`). Sources missing from the
// project are skipped without a message. For TooLarge, `detail` (when given) names the size.
CompositeResult BuildChannelComposite(ProjectFile& project, ChannelSet& channels, int invalid_index,
                                      DataGrid& composite, Prompter& prompter, std::string* detail = nullptr);

// The same followed by the message for TooLarge (with its detail) to `prompter`.
CompositeResult RebuildChannelComposite(ProjectFile& project, ChannelSet& channels, int invalid_index,
                                        DataGrid& composite, Prompter& prompter);

}  // namespace tervalon
