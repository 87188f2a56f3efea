#include "core/model/display_settings.h"

#include <cmath>
#include <string>

#include "core/model/read_error.h"
#include "core/model/tag_file.h"

namespace tervalon {

namespace {
constexpr std::string_view kSection = "DISPSETTINGS";

using Fields = DisplaySettingsFields;

// How a tag's value is written and read back.
enum class Form : uint8_t {
  Int16,      // a 16-bit field, "%hd"
  Int32,      // a 32-bit field, "%d"
  Int32As16,  // a 32-bit field written as "%hd" and read back narrowed to 16 bits
  Real,       // a corner coordinate, "%Lf"
};

// What reading does beyond storing the value.
enum class Rule : uint8_t {
  None,
  Palette,       // OUTPUT: old files number the palettes differently and kept relief as one
  DefaultGridX,  // GRIDXWIDTH 0: the project's default grid width in cells
  DefaultGridY,  // GRIDYWIDTH 0: likewise the height
  OldFilesOnly,  // SCALE: taken only from files before 0.5
};

// One tag of the section and the field it stores. Exactly one of the field pointers is set (for
// corners, `corner` and one of `valid` / `coordinate`).
struct SettingTag {
  std::string_view tag;
  Form form;
  Rule rule = Rule::None;
  int16_t Fields::*i16 = nullptr;
  int32_t Fields::*i32 = nullptr;
  PhysicalCorner Fields::*corner = nullptr;
  int32_t PhysicalCorner::*valid = nullptr;
  double PhysicalCorner::*coordinate = nullptr;
};

constexpr SettingTag Short(std::string_view tag, int16_t Fields::*field, Rule rule = Rule::None) {
  return {tag, Form::Int16, rule, field};
}
constexpr SettingTag Long(std::string_view tag, int32_t Fields::*field) {
  return {tag, Form::Int32, Rule::None, nullptr, field};
}
constexpr SettingTag LongAsShort(std::string_view tag, int32_t Fields::*field, Rule rule = Rule::None) {
  return {tag, Form::Int32As16, rule, nullptr, field};
}
constexpr SettingTag Valid(std::string_view tag, PhysicalCorner Fields::*corner) {
  return {tag, Form::Int32, Rule::None, nullptr, nullptr, corner, &PhysicalCorner::valid};
}
constexpr SettingTag Coordinate(std::string_view tag, PhysicalCorner Fields::*corner,
                                double PhysicalCorner::*coordinate) {
  return {tag, Form::Real, Rule::None, nullptr, nullptr, corner, nullptr, coordinate};
}

// Every tag that is written, in the order it is written.
constexpr SettingTag kWrittenTags[] = {
    Short("CELLSIZE", &Fields::cell_size),
    Long("AUTORECALC", &Fields::auto_recalc),
    Long("INFOONSCREEN", &Fields::info_on_screen),
    Short("DISPPERC", &Fields::display_percentage),
    Long("REVDISP", &Fields::reverse_display),
    Long("HIGHVAL", &Fields::high_value),
    Long("LOWVAL", &Fields::low_value),
    LongAsShort("OUTPUT", &Fields::palette, Rule::Palette),
    LongAsShort("PROCESS", &Fields::process),
    Long("GRIDACTIVE", &Fields::grid_active),
    Short("GRIDXOFFSET", &Fields::grid_x_offset),
    Short("GRIDYOFFSET", &Fields::grid_y_offset),
    Short("GRIDXWIDTH", &Fields::grid_x_width, Rule::DefaultGridX),
    Short("GRIDYWIDTH", &Fields::grid_y_width, Rule::DefaultGridY),
    Short("NORTHDEG", &Fields::north_degrees),
    Long("INVALIDCOLOUR", &Fields::invalid_colour),
    Short("RELIEFHANGLE", &Fields::relief_h_angle),
    Short("RELIEFVANGLE", &Fields::relief_v_angle),
    LongAsShort("FAUXRELIEF", &Fields::faux_relief),
    Long("NONLINEARSEV", &Fields::nonlinear_severity),
    // The equation goes under the tag the reader already knows, so a chosen equation survives a save.
    Long("NONLEQ", &Fields::nonlinear_equation),
    Long("CENTREONZERO", &Fields::centre_on_zero),
    Long("PHYSICALGRID_ACTIVE", &Fields::physical_grid_active),
    Valid("PHYSICALGRID_TOPLEFT_VALID", &Fields::top_left),
    Coordinate("PHYSICALGRID_TOPLEFT_NORTHING", &Fields::top_left, &PhysicalCorner::northing),
    Coordinate("PHYSICALGRID_TOPLEFT_EASTING", &Fields::top_left, &PhysicalCorner::easting),
    Valid("PHYSICALGRID_TOPRIGHT_VALID", &Fields::top_right),
    Coordinate("PHYSICALGRID_TOPRIGHT_NORTHING", &Fields::top_right, &PhysicalCorner::northing),
    Coordinate("PHYSICALGRID_TOPRIGHT_EASTING", &Fields::top_right, &PhysicalCorner::easting),
    Valid("PHYSICALGRID_BOTTOMLEFT_VALID", &Fields::bottom_left),
    Coordinate("PHYSICALGRID_BOTTOMLEFT_NORTHING", &Fields::bottom_left, &PhysicalCorner::northing),
    Coordinate("PHYSICALGRID_BOTTOMLEFT_EASTING", &Fields::bottom_left, &PhysicalCorner::easting),
    Valid("PHYSICALGRID_BOTTOMRIGHT_VALID", &Fields::bottom_right),
    Coordinate("PHYSICALGRID_BOTTOMRIGHT_NORTHING", &Fields::bottom_right, &PhysicalCorner::northing),
    Coordinate("PHYSICALGRID_BOTTOMRIGHT_EASTING", &Fields::bottom_right, &PhysicalCorner::easting),
};

// Tags that old files hold and that are read but never written.
constexpr SettingTag kReadOnlyTags[] = {
    Short("SCALE", &Fields::legacy_scale, Rule::OldFilesOnly),
    Long("NONLSEV", &Fields::nonlinear_severity),
};

const SettingTag* FindTag(std::string_view tag) {
  for (const SettingTag& t : kWrittenTags)
    if (t.tag == tag) return &t;
  for (const SettingTag& t : kReadOnlyTags)
    if (t.tag == tag) return &t;
  return nullptr;
}

// Palette numbers of old files: the early versions had fewer palettes and kept relief as a palette.
void ConvertOldPalette(int32_t v, FileVersion ver, int32_t& palette, int32_t& process) {
  if (ver.major == 0 && ver.minor < 4) {
    if (v == 3) {
      palette = 1;
      process = 2;
    } else {
      palette = v > 3 ? 2 : v;
    }
  } else if ((ver.major == 0 && ver.minor >= 4) || (ver.major == 1 && ver.minor == 0)) {
    palette = v == 2 ? 1 : (v >= 3 ? v - 1 : v);
  } else {
    palette = v;
  }
}

std::string LineCause(TagKind kind, std::string_view name) {
  switch (kind) {
    case TagKind::DataLine:
      return "a data line inside the DISPSETTINGS section";
    case TagKind::DocumentEnd:
      return "the file's end line comes before the DISPSETTINGS section is closed";
    case TagKind::SectionClose:
      return "</" + std::string(name) + "> where </DISPSETTINGS> was expected";
    default:
      return "a malformed or over-long line, or the file ends, inside the DISPSETTINGS section";
  }
}
}  // namespace

bool IsStorableCoordinate(double value) {
  // The bound keeps the rule simple to state; the length of the written text is checked as well,
  // so that no rounding of the bound's double can let an unstorable value through.
  return std::isfinite(value) && std::fabs(value) < kMaxPhysicalCoordinate &&
         FormatReal(value).size() <= TagFile::kMaxValue;
}

std::string_view CheckPhysicalGrid(const PhysicalCorner& tl, const PhysicalCorner& tr, const PhysicalCorner& bl,
                                   const PhysicalCorner& br) {
  const PhysicalCorner* corners[4] = {&tl, &tr, &bl, &br};
  for (const PhysicalCorner* c : corners)
    if (c->northing == 0.0 || c->easting == 0.0) return kPhysicalGridZeroMessage;
  for (const PhysicalCorner* c : corners)
    if (!IsStorableCoordinate(c->northing) || !IsStorableCoordinate(c->easting)) return kPhysicalGridTooLargeMessage;
  auto length = [](const PhysicalCorner& a, const PhysicalCorner& b) {
    return std::hypot(b.easting - a.easting, b.northing - a.northing);
  };
  const double top = length(tl, tr), bottom = length(bl, br), left = length(tl, bl), right = length(tr, br);
  if (top == 0.0 || bottom == 0.0 || left == 0.0 || right == 0.0) return kPhysicalGridZeroEdgeMessage;
  if (std::fabs(top - bottom) / top > 0.02 || std::fabs(left - right) / left > 0.02)
    return kPhysicalGridBaselineMessage;
  return {};
}

bool DisplaySettings::WriteSettingsSection(TagFile& f) const {
  if (!in_use) return false;
  bool ok = f.WriteSectionOpen(kSection);
  for (const SettingTag& t : kWrittenTags) {
    switch (t.form) {
      case Form::Int16:
        ok = f.WriteInt(t.tag, this->*t.i16) && ok;
        break;
      case Form::Int32:
        ok = f.WriteInt(t.tag, t.corner ? (this->*t.corner).*t.valid : this->*t.i32) && ok;
        break;
      case Form::Int32As16:
        ok = f.WriteInt(t.tag, static_cast<int16_t>(this->*t.i32)) && ok;
        break;
      case Form::Real:
        ok = f.WriteReal(t.tag, (this->*t.corner).*t.coordinate) && ok;
        break;
    }
  }
  ok = f.WriteSectionClose(kSection) && ok;
  return ok;
}

bool DisplaySettings::ReadSettingsSection(TagFile& f, FileVersion ver, int default_grid_x_cells,
                                          int default_grid_y_cells, ReadError* error) {
  std::string name, v;
  for (;;) {
    const TagKind kind = f.ReadTag(name, v);
    switch (kind) {
      case TagKind::Element:
        break;
      case TagKind::SectionOpen:
        continue;
      case TagKind::SectionClose:
        if (name == kSection) return true;
        SetReadError(error, f, LineCause(kind, name));
        return false;
      default:
        SetReadError(error, f, LineCause(kind, name));
        return false;
    }
    const SettingTag* t = FindTag(name);
    if (!t) continue;  // tags of later versions are passed over
    switch (t->form) {
      case Form::Int16: {
        const int16_t value = ParseInt16(v);
        if (t->rule == Rule::DefaultGridX)
          this->*t->i16 = static_cast<int16_t>(value == 0 ? default_grid_x_cells : value);
        else if (t->rule == Rule::DefaultGridY)
          this->*t->i16 = static_cast<int16_t>(value == 0 ? default_grid_y_cells : value);
        else if (t->rule != Rule::OldFilesOnly || (ver.major == 0 && ver.minor < 5))
          this->*t->i16 = value;
        break;
      }
      case Form::Int32:
        (t->corner ? (this->*t->corner).*t->valid : this->*t->i32) = ParseInt(v);
        break;
      case Form::Int32As16:
        if (t->rule == Rule::Palette)
          ConvertOldPalette(ParseInt16(v), ver, palette, process);
        else
          this->*t->i32 = ParseInt16(v);
        break;
      case Form::Real: {
        // A coordinate whose text could not be written again would make the view unsaveable.
        const double value = ParseReal(v);
        if (!IsStorableCoordinate(value)) {
          SetReadError(error, f, std::string(t->tag) + " " + v + " is not a coordinate a view can store");
          return false;
        }
        (this->*t->corner).*t->coordinate = value;
        break;
      }
    }
  }
}

}  // namespace tervalon
