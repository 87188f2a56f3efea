/*
 * Loads and saves one geophysics data document through a TagFile. Reading gathers header, order
 * and grid in locals and hands them to the members only at the document end, so an early return
 * leaves the record untouched. Writing checks the names, then sends header, order and grid in that
 * order and takes its result from closing the file.
 */
#include "core/model/geo_data_file.h"

#include <utility>

#include "core/model/doc_header.h"
#include "core/model/read_error.h"
#include "core/model/tag_file.h"

namespace tervalon {

GeoDataReadResult GeoDataFile::Read(const std::filesystem::path& path, ReadError* error) {
  TagFile file;
  if (!file.Open(path, kGeoDataRoot, 'r')) {
    if (error) *error = OpenFailureCause(path, kGeoDataRoot);
    return GeoDataReadResult::OpenFailed;
  }
  DocHeader header;
  DataOrder order_read;
  DataGrid grid_read;
  std::string tag, value;
  // A break below leaves only the switch and goes on to the next tag; the loop itself ends only by
  // a return.
  for (;;) {
    const TagKind kind = file.ReadTag(tag, value);
    switch (kind) {
      case TagKind::Element:
        // Header elements are accepted between and after the sections too, since nothing here
        // depends on their position.
        header.Take(tag, value);  // other elements are passed over
        break;
      case TagKind::SectionClose:
        break;
      case TagKind::SectionOpen:
        if (tag == kDataOrderSection) {
          if (!order_read.ReadOrderSection(file)) {
            SetReadError(error, file, "the DATAORDER section is damaged");
            return GeoDataReadResult::ReadFailed;
          }
        } else if (tag == kGridDataSection) {
          if (!grid_read.ReadGridSection(file)) {
            SetReadError(error, file, "the GRIDDATA section is damaged");
            return GeoDataReadResult::ReadFailed;
          }
        } else {
          SetReadError(error, file, "<" + tag + "> is no section of a geophysics data file");
          return GeoDataReadResult::ReadFailed;
        }
        break;
      case TagKind::DocumentEnd:
        // The only place where members change; a new field needs its own local and a line here.
        name = std::move(header.name);
        parent = std::move(header.parent);
        version = header.version;
        order = order_read;
        grid = std::move(grid_read);
        return GeoDataReadResult::Ok;
      case TagKind::DataLine:
        SetReadError(error, file, "a data line outside the file's sections");
        return GeoDataReadResult::ReadFailed;
      default:
        SetReadError(error, file, "a malformed or over-long line, or the file ends before </TERVALONRESDATA>");
        return GeoDataReadResult::ReadFailed;
    }
  }
}

// PARENT comes from the argument; the member read earlier is neither written nor updated.
bool GeoDataFile::Write(const std::filesystem::path& path, std::string_view parent_name) const {
  // Tested before the file is opened, so an unstorable name never starts a save.
  if (!IsStorableValue(name) || !IsStorableValue(parent_name)) return false;
  TagFile file;
  if (!file.Open(path, kGeoDataRoot, 'w')) return false;
  file.WriteHeader(name, parent_name);
  order.WriteOrderSection(file);
  grid.WriteGridSection(file);
  return file.Close();
}

}  // namespace tervalon
