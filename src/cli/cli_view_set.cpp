// tervalon-cli view set: the display, display-grid and physical-grid settings of a main view,
// checked as the desktop program's dialogs check them.
#include "cli/cli_view_set.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <string>

#include "cli/cli_common.h"
#include "core/display/display_dialog.h"
#include "core/display/palette.h"
#include "core/display/view_doc_model.h"
#include "core/display/view_grid_rules.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"

namespace tervalon::cli {

// A const at namespace scope is normally private to its source file; the extern declaration in the
// header is what lets the table of the view group use this text. The limits are written out by
// hand, so they must follow the checks in ViewSet when those change.
const char* const kViewSetHelp =
    "Usage:\n"
    "  tervalon-cli view set <file.svw> [--bounds LO,HI] [--palette N] [--process N]\n"
    "      [--magnification N] [--display-grid XW,YW,XO,YO | --display-grid off]\n"
    "      [--physical TLE,TLN,TRE,TRN,BLE,BLN,BRE,BRN | --physical off] [--north DEG]\n"
    "      [--info-on-screen yes|no] [--percentage N] [--reverse yes|no] [--invalid N]\n"
    "      [--centre-on-zero yes|no] [--relief VDEG,HDEG] [--false-relief yes|no]\n"
    "      [--nonlinear EQ,SEVERITY]\n"
    "      Changes a main view's display settings and saves the view. Every value is checked\n"
    "      first, with the messages of the desktop program's dialogs; when one is refused the\n"
    "      view is left exactly as it was.\n"
    "      --bounds LO,HI      the display range in data units (LO below HI); automatic\n"
    "                          recalculation of the bounds is turned off, as the bounds can only\n"
    "                          be typed in the Display Settings dialog while it is off\n"
    "      --palette N         1 GREYSCALE, 2 EXT GREYSCALE, 3 RGB, 4 EXT RGB, 5 RAINBOW,\n"
    "                          6 GREYSCALE 64\n"
    "      --process N         1 LINEAR, 2 RELIEF PLOT, 3 NON LINEAR\n"
    "      --magnification N   pixels per reading on screen and in PNG exports, 1 to 20\n"
    "      --display-grid XW,YW,XO,YO\n"
    "                          shows the display grid: square width and height, then the X and\n"
    "                          Y offsets, in readings; an offset not below its size is stored\n"
    "                          modulo the size; 'off' hides it\n"
    "      --physical TLE,TLN,TRE,TRN,BLE,BLN,BRE,BRN\n"
    "                          the easting and northing of the top-left, top-right, bottom-left\n"
    "                          and bottom-right corners; none may be 0, no edge may have zero\n"
    "                          length and opposite edges may differ by at most 2 per cent; 'off'\n"
    "                          removes the physical grid and its coordinates\n"
    "      --north DEG         the direction of north, degrees clockwise from the top, 0 to 359\n"
    "      --info-on-screen yes|no\n"
    "                          the information block (and distance ticks) below the picture\n"
    "      --percentage N      automatic recalculation on: the bounds hold N per cent of the\n"
    "                          readings (0 to 100; not with --bounds)\n"
    "      --reverse yes|no    reversed palette\n"
    "      --invalid N         colour of invalid cells: 0 Red, 1 Yellow, 2 Green, 3 Blue,\n"
    "                          4 Black, 5 White\n"
    "      --centre-on-zero yes|no\n"
    "                          recalculated bounds centred on zero\n"
    "      --relief VDEG,HDEG  the light of the relief plot: vertical 0 to 90 degrees,\n"
    "                          horizontal 0 to 359 degrees clockwise from the top\n"
    "      --false-relief yes|no\n"
    "                          false relief instead of the lit relief plot\n"
    "      --nonlinear EQ,SEVERITY\n"
    "                          the non-linear process: 0 data distribution, 1 highlight middle,\n"
    "                          2 highlight low, 3 highlight high; severity 1 to 10\n";

// Cuts the text at each comma and parses the pieces in turn. For "1.5,2" with a count of 2, the
// comma at position 3 gives "1.5", start moves to 4, and the rest "2" ends the loop as no comma
// follows.
std::optional<std::vector<double>> ParseRealList(std::string_view text, size_t count) {
  std::vector<double> values;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string_view part = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    const std::optional<double> v = ParseRealStrict(part);
    // The count is tested before the push, so a surplus piece stops the work at once: with a count
    // of 2, the third piece of "1,2,3" is refused even though it is a number.
    if (!v || values.size() >= count) return std::nullopt;
    values.push_back(*v);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Too many values were refused in the loop, so this catches lists that are too short.
  if (values.size() != count) return std::nullopt;
  return values;
}

// The caller owns project and view and must keep using them together, as the project is opened for
// this very view. Nothing is printed on success.
bool OpenViewFile(const std::filesystem::path& path, ProjectFile& project, MainViewFile& view, std::ostream& err) {
  ReadError error;
  const MainViewReadResult r = OpenMainViewFile(project, path, view, &error);
  if (r == MainViewReadResult::Ok) return true;
  const std::string_view message = MainViewReadMessage(r);
  // A result without a message stands for the project failing to open, so the file is named in a
  // line of its own instead of going through ShowReadFailure.
  if (!message.empty()) {
    ShowReadFailure(err, message, path, error);
  } else {
    err << "Cannot find project for this file: " << path.string() << "\n";
  }
  return false;
}

namespace {

constexpr const char* kPrefix = "tervalon-cli view set: ";

// A whole number within [lo, hi].
std::optional<int> ParseRanged(std::string_view text, int lo, int hi) {
  long long v = 0;
  // The range is tested while the number is still a long long. Narrowing first could turn a large
  // number into one that seems to lie within lo and hi. Both ends are allowed.
  if (!ParseArgInt(text, v) || v < lo || v > hi) return std::nullopt;
  return static_cast<int>(v);
}

// Two whole numbers "A,B", each brought into -1 .. 1000: beyond lies outside every range they are
// checked against.
std::optional<std::array<int, 2>> ParseWholePair(std::string_view text) {
  const std::optional<std::vector<double>> v = ParseRealList(text, 2);
  if (!v) return std::nullopt;
  std::array<int, 2> pair{};
  for (size_t k = 0; k < 2; ++k) {
    // A fraction such as 45.5 changes when truncated and is refused. NaN is refused too, since it
    // never equals itself.
    if (std::trunc((*v)[k]) != (*v)[k]) return std::nullopt;
    // Clamping before the cast keeps the conversion defined for huge values. "5000,10" becomes
    // 1000 and 10, and the range checks of the callers still refuse the 1000.
    pair[k] = static_cast<int>(std::clamp((*v)[k], -1.0, 1000.0));
  }
  return pair;
}

// A bound in data units as hundredths, when it fits a reading.
std::optional<int32_t> ToHundredths(double value) {
  // Rounding is needed because a decimal fraction is seldom exact in binary: 0.29 times 100 falls
  // just short of 29, and plain truncation would store 28.
  const double h = std::round(value * 100.0);
  // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
  // refused along with values too large for 32 bits.
  if (!(h >= INT32_MIN && h <= INT32_MAX)) return std::nullopt;
  return static_cast<int32_t>(h);
}

}  // namespace

// Collects the option texts first, then opens the view, applies each option to a copy of its
// settings and writes the file once at the end. Every return before that write leaves the file
// untouched. Text of the wrong form returns kUsage; a value refused by one of the shared Check
// functions returns kFailed, as does a failure to read or write.
int ViewSet(const Args& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> path;
  std::optional<std::string> bounds, palette, process, magnification, display_grid, physical, north, info;
  std::optional<std::string> percentage, reverse, invalid, centre, relief, false_relief, nonlinear;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Maps an option to the variable that holds its text, or to null for anything else. Values are
    // only stored here, so the order on the command line has no effect on the order of the checks,
    // and a repeated option keeps its last value.
    std::optional<std::string>* slot = a == "--bounds"           ? &bounds
                                       : a == "--palette"        ? &palette
                                       : a == "--process"        ? &process
                                       : a == "--magnification"  ? &magnification
                                       : a == "--display-grid"   ? &display_grid
                                       : a == "--physical"       ? &physical
                                       : a == "--north"          ? &north
                                       : a == "--info-on-screen" ? &info
                                       : a == "--percentage"     ? &percentage
                                       : a == "--reverse"        ? &reverse
                                       : a == "--invalid"        ? &invalid
                                       : a == "--centre-on-zero" ? &centre
                                       : a == "--relief"         ? &relief
                                       : a == "--false-relief"   ? &false_relief
                                       : a == "--nonlinear"      ? &nonlinear
                                                                 : nullptr;
    if (slot) {
      if (i + 1 >= args.size()) {
        err << kPrefix << a << " needs a value\n";
        return kUsage;
      }
      *slot = args[++i];
    } else if (!path && a.rfind("--", 0) != 0) {
      path = a;
    } else {
      err << kPrefix << "unexpected argument '" << a << "'\n" << kViewSetHelp;
      return kUsage;
    }
  }
  if (!path) {
    err << kViewSetHelp;
    return kUsage;
  }
  StreamPrompter prompter(err);
  ProjectFile project(prompter);
  MainViewFile view;
  // Opening comes before the value checks because the current settings are the starting point and
  // --percentage needs the grid. An unreadable file is thus reported before a bad value.
  if (!OpenViewFile(*path, project, view, err)) return kFailed;

  // Every value is checked on a copy; the view changes only when all of them were taken.
  DisplaySettings s = view.settings;
  if (bounds) {
    const std::optional<std::vector<double>> v = ParseRealList(*bounds, 2);
    std::optional<int32_t> lo, hi;
    // The comma operator puts both assignments under the one if. When parsing failed, or a number
    // does not fit, at least one of them stays empty and the next test refuses the pair.
    if (v) lo = ToHundredths((*v)[0]), hi = ToHundredths((*v)[1]);
    if (!lo || !hi) {
      err << kPrefix << "--bounds takes two numbers LO,HI, not '" << *bounds << "'\n";
      return kUsage;
    }
    // The check works on the stored form: "-2,2" arrives here as -200 and 200.
    if (const std::string_view m = CheckDisplayRange(*lo, *hi); !m.empty()) {
      err << m << "\n";
      return kFailed;
    }
    s.low_value = *lo;
    s.high_value = *hi;
    s.auto_recalc = 0;
  }
  // The choices of a list: a whole number within its range.
  const struct {
    const std::optional<std::string>& text;
    const char* option;
    int lo, hi;
    int32_t* as_int;
    int16_t* as_int16;
  } choices[] = {{palette, "--palette", 1, 6, &s.palette, nullptr},
                 {process, "--process", 1, 3, &s.process, nullptr},
                 {magnification, "--magnification", kMinMagnification, kMaxMagnification, nullptr, &s.cell_size},
                 {invalid, "--invalid", 0, kInvalidColourCount - 1, &s.invalid_colour, nullptr}};
  for (const auto& c : choices) {
    // An option that was not given leaves its setting as it was read from the file.
    if (!c.text) continue;
    const std::optional<int> v = ParseRanged(*c.text, c.lo, c.hi);
    if (!v) {
      err << kPrefix << c.option << " takes " << c.lo << " to " << c.hi << ", not '" << *c.text << "'\n";
      return kUsage;
    }
    if (c.as_int) *c.as_int = *v;
    if (c.as_int16) *c.as_int16 = static_cast<int16_t>(*v);
  }
  if (display_grid) {
    // The option lists sizes before offsets, while this structure takes the offsets first, hence
    // the swapped indexes below: "20,10,5,0" becomes {true, 5, 0, 20, 10}. With "off" the
    // structure keeps its initial values and still passes through the same check and apply calls.
    DisplayGridInput in;
    if (*display_grid != "off") {
      const std::optional<std::vector<double>> v = ParseRealList(*display_grid, 4);
      bool whole = v.has_value();
      // Testing whole first keeps the list from being read when parsing failed. The limit of 1e9
      // makes the later casts to int fit and also refuses infinity. Negative numbers pass this
      // test and are left to CheckDisplayGrid.
      for (size_t k = 0; whole && k < 4; ++k) whole = std::trunc((*v)[k]) == (*v)[k] && std::fabs((*v)[k]) <= 1e9;
      if (!whole) {
        err << kPrefix << "--display-grid takes four whole numbers XW,YW,XO,YO or 'off', not '" << *display_grid
            << "'\n";
        return kUsage;
      }
      in = {true, static_cast<int>((*v)[2]), static_cast<int>((*v)[3]), static_cast<int>((*v)[0]),
            static_cast<int>((*v)[1])};
    }
    if (const std::string_view m = CheckDisplayGrid(in); !m.empty()) {
      err << m << "\n";
      return kFailed;
    }
    ApplyDisplayGrid(in, s);
  }
  if (physical) {
    // The corners are typed easting first but stored northing first. For a list that begins
    // "100,200", the top-left corner becomes {1, 200, 100}. "off" leaves the structure at its
    // initial values.
    PhysicalGridInput in;
    if (*physical != "off") {
      const std::optional<std::vector<double>> v = ParseRealList(*physical, 8);
      if (!v) {
        err << kPrefix << "--physical takes eight numbers TLE,TLN,TRE,TRN,BLE,BLN,BRE,BRN or 'off', not '" << *physical
            << "'\n";
        return kUsage;
      }
      const std::vector<double>& c = *v;
      in.active = true;
      in.top_left = {1, c[1], c[0]};
      in.top_right = {1, c[3], c[2]};
      in.bottom_left = {1, c[5], c[4]};
      in.bottom_right = {1, c[7], c[6]};
    }
    if (const std::string_view m = CheckPhysicalGridInput(in); !m.empty()) {
      err << m << "\n";
      return kFailed;
    }
    ApplyPhysicalGrid(in, s);
  }
  if (north) {
    long long v = 0;
    if (!ParseArgInt(*north, v)) {
      err << kPrefix << "--north takes whole degrees, not '" << *north << "'\n";
      return kUsage;
    }
    // Every number outside 0 to 359 is handed over as -1, so a value too large for an int is never
    // narrowed and the message for a bad angle comes from the shared check.
    if (const std::string_view m = CheckNorthAngle(v < 0 || v > 359 ? -1 : static_cast<int>(v)); !m.empty()) {
      err << m << "\n";
      return kFailed;
    }
    // The cast depends on the check above having refused the -1; v itself still holds the number
    // as typed.
    s.north_degrees = static_cast<int16_t>(v);
  }

  // The field member is a reference into s. The array being const does not stop the loop from
  // writing through it.
  const struct {
    const std::optional<std::string>& text;
    const char* option;
    int32_t& field;
  } switches[] = {{info, "--info-on-screen", s.info_on_screen},
                  {reverse, "--reverse", s.reverse_display},
                  {centre, "--centre-on-zero", s.centre_on_zero},
                  {false_relief, "--false-relief", s.faux_relief}};
  for (const auto& c : switches) {
    if (!c.text) continue;
    // Only the exact lower-case words count; "Yes" or "1" is refused.
    if (*c.text != "yes" && *c.text != "no") {
      err << kPrefix << c.option << " takes yes or no, not '" << *c.text << "'\n";
      return kUsage;
    }
    c.field = *c.text == "yes" ? 1 : 0;
  }
  if (relief) {
    const std::optional<std::array<int, 2>> v = ParseWholePair(*relief);
    if (!v) {
      err << kPrefix << "--relief takes two whole numbers VDEG,HDEG, not '" << *relief << "'\n";
      return kUsage;
    }
    // The first number is the vertical angle and the second the horizontal one, in the order of
    // the option. Both lie within -1 to 1000 by now, so the 16-bit casts below cannot cut them.
    if (const std::string_view m = CheckReliefAngles((*v)[0], (*v)[1]); !m.empty()) {
      err << m << "\n";
      return kFailed;
    }
    s.relief_v_angle = static_cast<int16_t>((*v)[0]);
    s.relief_h_angle = static_cast<int16_t>((*v)[1]);
  }
  if (nonlinear) {
    const std::optional<std::array<int, 2>> v = ParseWholePair(*nonlinear);
    // This range is tested here and not by a shared check, so a number outside it counts as wrong
    // usage. The test for v comes first because the others read through it.
    if (!v || (*v)[0] < 0 || (*v)[0] > 3 || (*v)[1] < 1 || (*v)[1] > 10) {
      err << kPrefix << "--nonlinear takes EQ 0 to 3 and SEVERITY 1 to 10, not '" << *nonlinear << "'\n";
      return kUsage;
    }
    s.nonlinear_equation = (*v)[0];
    s.nonlinear_severity = (*v)[1];
  }
  // This step stands after the switches so that s already holds a new --centre-on-zero choice when
  // it is passed on with the grid.
  if (percentage) {
    const std::optional<int> v = ParseRanged(*percentage, 0, 100);
    // --bounds has set auto_recalc to 0 and this option sets it to 1, so the two cannot be
    // combined. Refusing this late does no harm, as only the copy has been changed.
    if (!v || bounds) {
      err << kPrefix << "--percentage takes 0 to 100 and no --bounds, not '" << *percentage << "'\n";
      return kUsage;
    }
    // "&Set" of the Display Settings dialog with automatic recalculation on.
    s.auto_recalc = 1;
    ApplyDisplayPercentage(view.grid, s, *v);
  }

  // Reached even when a path was the only argument; the file is then rewritten with this mark set
  // and the other settings as they were.
  s.in_use = 1;
  view.settings = s;
  // The view keeps the parent it was read with.
  if (!view.Write(*path, view.parent)) {
    err << kMainViewWriteMessage << ": " << *path << "\n";
    return kFailed;
  }
  out << *path << "\n";
  return 0;
}

}  // namespace tervalon::cli
