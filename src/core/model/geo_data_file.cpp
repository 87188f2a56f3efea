#include "core/model/geo_data_file.h"

#include <utility>

#include "core/model/tag_file.h"

namespace tervalon {

namespace {
// A header value reads back unchanged only when it fits the format and holds no '<' or line break.
bool Storable(std::string_view value) {
  return value.size() <= TagFile::kMaxValue && value.find_first_of("<\r\n") == std::string_view::npos;
}
}  // namespace

GeoDataReadResult GeoDataFile::Read(const std::filesystem::path& path) {
  TagFile file;
  if (!file.Open(path, kGeoDataRoot, 'r')) return GeoDataReadResult::OpenFailed;
  GeoDataFile read;
  std::string tag, value;
  for (;;) {
    switch (file.ReadTag(tag, value)) {
      case TagKind::Element:
        if (tag == "NAME") {
          read.name = value;
        } else if (tag == "PARENT") {
          read.parent = value;
        } else if (tag == "VERSION") {
          ParseVersion(value, read.version, false);
        }
        break;
      case TagKind::SectionClose:
        break;
      case TagKind::SectionOpen:
        if (tag == kDataOrderSection) {
          if (!read.order.ReadOrderSection(file)) return GeoDataReadResult::ReadFailed;
        } else if (tag == kGridDataSection) {
          if (!read.grid.ReadGridSection(file)) return GeoDataReadResult::ReadFailed;
        } else {
          return GeoDataReadResult::ReadFailed;
        }
        break;
      case TagKind::DocumentEnd:
        name = std::move(read.name);
        parent = std::move(read.parent);
        version = read.version;
        order = read.order;
        grid = std::move(read.grid);
        return GeoDataReadResult::Ok;
      default:  // a data line, an error or the end of the file
        return GeoDataReadResult::ReadFailed;
    }
  }
}

bool GeoDataFile::Write(const std::filesystem::path& path, std::string_view parent_name) const {
  if (!Storable(name) || !Storable(parent_name)) return false;
  TagFile file;
  if (!file.Open(path, kGeoDataRoot, 'w')) return false;
  file.WriteHeader(name, parent_name);
  order.WriteOrderSection(file);
  grid.WriteGridSection(file);
  return file.Close();
}

}  // namespace tervalon
