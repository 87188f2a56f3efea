#include "core/model/display_settings.h"

#include <string>

#include "core/model/tag_file.h"

namespace tervalon {

namespace {
constexpr std::string_view kSection = "DISPSETTINGS";

struct CornerTags {
  const char* valid;
  const char* northing;
  const char* easting;
};
constexpr CornerTags kCornerTags[4] = {
    {"PHYSICALGRID_TOPLEFT_VALID", "PHYSICALGRID_TOPLEFT_NORTHING", "PHYSICALGRID_TOPLEFT_EASTING"},
    {"PHYSICALGRID_TOPRIGHT_VALID", "PHYSICALGRID_TOPRIGHT_NORTHING", "PHYSICALGRID_TOPRIGHT_EASTING"},
    {"PHYSICALGRID_BOTTOMLEFT_VALID", "PHYSICALGRID_BOTTOMLEFT_NORTHING", "PHYSICALGRID_BOTTOMLEFT_EASTING"},
    {"PHYSICALGRID_BOTTOMRIGHT_VALID", "PHYSICALGRID_BOTTOMRIGHT_NORTHING", "PHYSICALGRID_BOTTOMRIGHT_EASTING"},
};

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
}  // namespace

bool DisplaySettings::WriteSettingsSection(TagFile& f) const {
  if (!in_use) return false;
  bool ok = f.WriteSectionOpen(kSection);
  ok = f.WriteInt("CELLSIZE", cell_size) && ok;
  ok = f.WriteInt("AUTORECALC", auto_recalc) && ok;
  ok = f.WriteInt("INFOONSCREEN", info_on_screen) && ok;
  ok = f.WriteInt("DISPPERC", display_percentage) && ok;
  ok = f.WriteInt("REVDISP", reverse_display) && ok;
  ok = f.WriteInt("HIGHVAL", high_value) && ok;
  ok = f.WriteInt("LOWVAL", low_value) && ok;
  ok = f.WriteInt("OUTPUT", static_cast<int16_t>(palette)) && ok;
  ok = f.WriteInt("PROCESS", static_cast<int16_t>(process)) && ok;
  ok = f.WriteInt("GRIDACTIVE", grid_active) && ok;
  ok = f.WriteInt("GRIDXOFFSET", grid_x_offset) && ok;
  ok = f.WriteInt("GRIDYOFFSET", grid_y_offset) && ok;
  ok = f.WriteInt("GRIDXWIDTH", grid_x_width) && ok;
  ok = f.WriteInt("GRIDYWIDTH", grid_y_width) && ok;
  ok = f.WriteInt("NORTHDEG", north_degrees) && ok;
  ok = f.WriteInt("INVALIDCOLOUR", invalid_colour) && ok;
  ok = f.WriteInt("RELIEFHANGLE", relief_h_angle) && ok;
  ok = f.WriteInt("RELIEFVANGLE", relief_v_angle) && ok;
  ok = f.WriteInt("FAUXRELIEF", static_cast<int16_t>(faux_relief)) && ok;
  ok = f.WriteInt("NONLINEARSEV", nonlinear_severity) && ok;
  // The equation goes under the tag the reader already knows, so a chosen equation survives a save.
  ok = f.WriteInt("NONLEQ", nonlinear_equation) && ok;
  ok = f.WriteInt("CENTREONZERO", centre_on_zero) && ok;
  ok = f.WriteInt("PHYSICALGRID_ACTIVE", physical_grid_active) && ok;
  const PhysicalCorner* corners[4] = {&top_left, &top_right, &bottom_left, &bottom_right};
  for (int i = 0; i < 4; ++i) {
    ok = f.WriteInt(kCornerTags[i].valid, corners[i]->valid) && ok;
    ok = f.WriteReal(kCornerTags[i].northing, corners[i]->northing) && ok;
    ok = f.WriteReal(kCornerTags[i].easting, corners[i]->easting) && ok;
  }
  ok = f.WriteSectionClose(kSection) && ok;
  return ok;
}

bool DisplaySettings::ReadSettingsSection(TagFile& f, FileVersion ver, int default_grid_x_cells,
                                          int default_grid_y_cells) {
  PhysicalCorner* corners[4] = {&top_left, &top_right, &bottom_left, &bottom_right};
  std::string name, v;
  for (;;) {
    switch (f.ReadTag(name, v)) {
      case TagKind::Element:
        break;
      case TagKind::SectionOpen:
        continue;
      case TagKind::SectionClose:
        return name == kSection;
      default:
        return false;
    }
    auto i16 = [&] { return ParseInt16(v); };
    auto i32 = [&] { return ParseInt(v); };
    if (name == "CELLSIZE")
      cell_size = i16();
    else if (name == "AUTORECALC")
      auto_recalc = i32();
    else if (name == "INFOONSCREEN")
      info_on_screen = i32();
    else if (name == "DISPPERC")
      display_percentage = i16();
    else if (name == "REVDISP")
      reverse_display = i32();
    else if (name == "HIGHVAL")
      high_value = i32();
    else if (name == "LOWVAL")
      low_value = i32();
    else if (name == "OUTPUT")
      ConvertOldPalette(i16(), ver, palette, process);
    else if (name == "PROCESS")
      process = i16();
    else if (name == "GRIDACTIVE")
      grid_active = i32();
    else if (name == "GRIDXOFFSET")
      grid_x_offset = i16();
    else if (name == "GRIDYOFFSET")
      grid_y_offset = i16();
    else if (name == "GRIDXWIDTH")
      grid_x_width = static_cast<int16_t>(i16() == 0 ? default_grid_x_cells : i16());
    else if (name == "GRIDYWIDTH")
      grid_y_width = static_cast<int16_t>(i16() == 0 ? default_grid_y_cells : i16());
    else if (name == "SCALE") {
      if (ver.major == 0 && ver.minor < 5) legacy_scale = i16();
    } else if (name == "NORTHDEG")
      north_degrees = i16();
    else if (name == "INVALIDCOLOUR")
      invalid_colour = i32();
    else if (name == "RELIEFHANGLE")
      relief_h_angle = i16();
    else if (name == "RELIEFVANGLE")
      relief_v_angle = i16();
    else if (name == "FAUXRELIEF")
      faux_relief = i16();
    else if (name == "NONLSEV" || name == "NONLINEARSEV")
      nonlinear_severity = i32();
    else if (name == "NONLEQ")
      nonlinear_equation = i32();
    else if (name == "CENTREONZERO")
      centre_on_zero = i32();
    else if (name == "PHYSICALGRID_ACTIVE")
      physical_grid_active = i32();
    else {
      for (int c = 0; c < 4; ++c) {
        if (name == kCornerTags[c].valid)
          corners[c]->valid = i32();
        else if (name == kCornerTags[c].northing)
          corners[c]->northing = ParseReal(v);
        else if (name == kCornerTags[c].easting)
          corners[c]->easting = ParseReal(v);
      }
    }
  }
}

}  // namespace tervalon
