#pragma once
// The checks behind the creation and options dialogs, in the order the dialogs apply them, with
// the words they show. Each check names the field it refuses so the dialog can focus it.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/instrument.h"

namespace tervalon {

class Prompter;

inline constexpr std::string_view kBadSizeMessage = "Please enter a correct size";
inline constexpr std::string_view kBadReadingsMessage = "Readings per metre must be 1,2,4,8,16,32";
inline constexpr std::string_view kBadImportRangeMessage = "Invalid import range";
inline constexpr std::string_view kBadGridSizeMessage = "Invalid grid size";
inline constexpr std::string_view kCreateDirectoryQuestion = "Default Directory does not exist, create?";
inline constexpr std::string_view kCannotCreateDirectoryMessage = "Cannot create directory, using old one";
inline constexpr std::string_view kUsingOldDirectoryMessage = "Using old directory";

// The lowest and highest bound the import valid range may have.
inline constexpr int kImportRangeLimit = 999999;

// Readings per metre the user may choose: 1, 2, 4, 8, 16 or 32.
bool IsReadingsPerMetre(int value);

// The field a refusal is about.
enum class DialogField {
  None,
  ViewWidth,
  ViewHeight,
  GridWidth,
  GridHeight,
  ReadX,
  ReadY,
  RangeLow,
  RangeHigh,
  TickValue,  // "Print Settings"
  ScaleMm,
  ScaleInch,
  ScaleDpi,
};

struct FieldCheck {
  std::string_view message;  // empty when the values are accepted
  DialogField field = DialogField::None;
  bool Ok() const { return message.empty(); }
  friend bool operator==(const FieldCheck&, const FieldCheck&) = default;
};

// A new data grid of width x height metres at read_x x read_y readings per metre: both sizes
// above 0, then X and Y readings per metre from the allowed set, then the cell counts within
// the largest grid a document can hold.
FieldCheck CheckNewGrid(int width, int height, int read_x, int read_y);

// A new view of view_width x view_height grids of grid_width x grid_height metres: all four sizes
// above 0, then the readings per metre, then the view's cell counts within the largest grid.
FieldCheck CheckNewView(int view_width, int view_height, int grid_width, int grid_height, int read_x, int read_y);

// One instrument's settings as the options dialog checks them: the import range (low below high,
// both within +-999999), then the grid size above 0, then X and Y readings per metre.
FieldCheck CheckInstrumentSettings(const InstrumentRecord& record);

// The data directory the options take on OK. An existing folder is taken as entered. Otherwise
// the user is asked whether to create it: Yes creates it (or, when that fails, says so and keeps
// `old_directory`), No keeps `old_directory` and says so, Cancel gives no directory at all (the
// dialog stays open).
std::optional<std::filesystem::path> ChooseDataDirectory(Prompter& prompter, const std::filesystem::path& old_directory,
                                                         const std::filesystem::path& entered);

// The invalid-cell colours in the order of their index.
inline constexpr std::array<std::string_view, 6> kInvalidColourNames = {"Red",  "Yellow", "Green",
                                                                        "Blue", "Black",  "White"};

// What the name field holds after an edit that left the cursor between `before` and `after`:
// only the allowed characters, and at most 30 of them, dropping first the characters just before
// the cursor (the ones just typed or pasted). `cursor` is where the cursor goes.
struct EditedName {
  std::string text;
  size_t cursor = 0;
};
EditedName FilterEditedName(std::string_view before, std::string_view after);

}  // namespace tervalon
