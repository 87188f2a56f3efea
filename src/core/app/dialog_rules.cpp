/*
 * Checks what the creation and options dialogs collect before it is used. The FieldCheck functions
 * test in a fixed order and stop at the first refusal, so the user gets one message and one field
 * at a time; a default FieldCheck means accepted. They share CheckReadings, and the two size
 * checks also share SideFits, which needs readings that have already passed. ChooseDataDirectory
 * differs in that it questions the user and may create folders.
 */
#include "core/app/dialog_rules.h"

#include <cstdint>
#include <system_error>

#include "core/app/name_rules.h"
#include "core/model/data_grid.h"
#include "core/platform/prompter.h"

namespace tervalon {

namespace fs = std::filesystem;

bool IsReadingsPerMetre(int value) {
  return value == 1 || value == 2 || value == 4 || value == 8 || value == 16 || value == 32;
}

namespace {

FieldCheck CheckReadings(int read_x, int read_y) {
  if (!IsReadingsPerMetre(read_x)) return {kBadReadingsMessage, DialogField::ReadX};
  if (!IsReadingsPerMetre(read_y)) return {kBadReadingsMessage, DialogField::ReadY};
  return {};
}

// A grid side of `metres` at `per_metre` readings must fit the 16-bit cell coordinates.
bool SideFits(int64_t metres, int per_metre) {
  return metres * per_metre <= kMaxGridSide;
}

}  // namespace

FieldCheck CheckNewGrid(int width, int height, int read_x, int read_y) {
  if (width <= 0) return {kBadSizeMessage, DialogField::GridWidth};
  if (height <= 0) return {kBadSizeMessage, DialogField::GridHeight};
  // Readings are checked before the products below, since a zero or negative factor would let
  // SideFits accept a side of any length. A 20 m side at 8 readings gives 160 cells.
  if (FieldCheck r = CheckReadings(read_x, read_y); !r.Ok()) return r;
  if (!SideFits(width, read_x)) return {kBadSizeMessage, DialogField::GridWidth};
  if (!SideFits(height, read_y)) return {kBadSizeMessage, DialogField::GridHeight};
  return {};
}

FieldCheck CheckNewView(int view_width, int view_height, int grid_width, int grid_height, int read_x, int read_y) {
  if (view_width <= 0) return {kBadSizeMessage, DialogField::ViewWidth};
  if (view_height <= 0) return {kBadSizeMessage, DialogField::ViewHeight};
  if (grid_width <= 0) return {kBadSizeMessage, DialogField::GridWidth};
  if (grid_height <= 0) return {kBadSizeMessage, DialogField::GridHeight};
  if (FieldCheck r = CheckReadings(read_x, read_y); !r.Ok()) return r;
  // Widening before the first multiplication keeps the product of two int sizes out of 32-bit
  // arithmetic.
  if (!SideFits(int64_t{view_width} * grid_width, read_x)) return {kBadSizeMessage, DialogField::ViewWidth};
  if (!SideFits(int64_t{view_height} * grid_height, read_y)) return {kBadSizeMessage, DialogField::ViewHeight};
  return {};
}

FieldCheck CheckInstrumentSettings(const InstrumentRecord& r) {
  if (r.imp_range_low < -kImportRangeLimit) return {kBadImportRangeMessage, DialogField::RangeLow};
  if (r.imp_range_high > kImportRangeLimit) return {kBadImportRangeMessage, DialogField::RangeHigh};
  // This also completes the two one-sided tests above: a high of -2000000 passes them, but no
  // accepted low lies below it. Equal bounds are refused too.
  if (r.imp_range_low >= r.imp_range_high) return {kBadImportRangeMessage, DialogField::RangeLow};
  if (r.default_grid_width <= 0) return {kBadGridSizeMessage, DialogField::GridWidth};
  if (r.default_grid_height <= 0) return {kBadGridSizeMessage, DialogField::GridHeight};
  return CheckReadings(r.read_per_h_unit, r.read_per_v_unit);
}

std::optional<fs::path> ChooseDataDirectory(Prompter& prompter, const fs::path& old_directory,
                                            const fs::path& entered) {
  std::error_code ec;
  if (fs::is_directory(entered, ec)) return entered;
  switch (prompter.AskYesNoCancel(kCreateDirectoryQuestion)) {
    case Answer::Cancel:
      return std::nullopt;
    case Answer::Yes:
      if (!entered.empty()) fs::create_directories(entered, ec);
      // The folder itself is tested because create_directories also returns false when there was
      // nothing left to create.
      if (!entered.empty() && fs::is_directory(entered, ec)) return entered;
      prompter.Message(kCannotCreateDirectoryMessage);
      return old_directory;
    default:
      prompter.Message(kUsingOldDirectoryMessage);
      return old_directory;
  }
}

EditedName FilterEditedName(std::string_view before, std::string_view after) {
  EditedName out;
  std::string head = FilterDocumentName(before);
  std::string tail = FilterDocumentName(after);
  // Each side is already capped at 30, so the excess never exceeds the head. With 20 characters
  // before the cursor and 15 after, the excess is 5: the head shrinks to 15, the tail stays whole
  // and the cursor lands at 15.
  size_t excess = head.size() + tail.size() > kMaxDocumentName ? head.size() + tail.size() - kMaxDocumentName : 0;
  const size_t from_head = excess < head.size() ? excess : head.size();
  head.resize(head.size() - from_head);
  tail.resize(tail.size() - (excess - from_head));
  out.cursor = head.size();
  out.text = head + tail;
  return out;
}

}  // namespace tervalon
