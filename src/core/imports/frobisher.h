#pragma once
// Frobisher data files: blocks of numbered readings, one block a grid, each opened by
// "++ Start of Grid ++" and giving its readings per metre and size before its reading lines. The
// whole file is checked before any grid is made; the readings of a block are laid onto its grid in
// the data order the user chose.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/imports/importer.h"

namespace tervalon {

inline constexpr std::string_view kFrobisherErrorMessage = "Error Processing Frobisher File";
inline constexpr std::string_view kFrobisherImportFailedMessage = "Import failed";
// Shown with the number of grids after a successful import.
inline constexpr std::string_view kFrobisherImportedFormat = "%d grids imported";
inline constexpr size_t kFrobisherMaxLine = 299;

// One block's header as the check read it.
struct FrobisherBlock {
  int readings_x = 0;  // "X dir="
  int readings_y = 0;  // "Y dir="
  int size_x = 0;      // "X size=", metres
  int size_y = 0;      // "Y size="
  int64_t readings = 0;
  int64_t Expected() const { return int64_t{size_x} * size_y * readings_x * readings_y; }
};

// The order the data order selector starts with: zig-zag traverses along x from the bottom left.
DataOrder FrobisherDefaultOrder();

// The grids' names: "%s%d" with the prefix and the smallest number from `number` on that is
// neither the project's name, a document's, nor one of `taken`. `number` is left at it.
std::string FrobisherGridName(const ProjectFile& project, const std::vector<std::string>& taken,
                              const std::string& prefix, int& number);

// "3 grids imported".
std::string FrobisherImportedMessage(int grids);

// --start tl|tr|bl|br, --along x|y, --zigzag | --parallel into `order` (kept where not given).
bool TakeFrobisherOrder(const CommandArgs& options, DataOrder& order, ImportFailure& failure);
void PutFrobisherOrder(const DataOrder& order, CommandArgs& options);

// Checks the whole file and, with `out` given, makes one grid per block (names from `prefix`,
// readings laid in `order`). False with failure set ("Error Processing Frobisher File" with the
// line and cause in the detail).
bool ReadFrobisherBlocks(const std::filesystem::path& file, const ImportContext& context, const std::string& prefix,
                         const DataOrder& order, std::vector<FrobisherBlock>* blocks, ImportOutput* out,
                         ImportFailure& failure);

bool ReadFrobisherFile(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                       ImportOutput& out, ImportFailure& failure);

const ImporterInfo& FrobisherImporter();

}  // namespace tervalon
