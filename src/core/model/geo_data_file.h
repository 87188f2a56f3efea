#pragma once
// The geophysics data file (".srd", root TERVALONRESDATA): the document header, the data order
// (when set) and the grid.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/model/data_grid.h"
#include "core/model/data_order.h"
#include "core/model/numbers.h"

namespace tervalon {

struct ReadError;

inline constexpr std::string_view kGeoDataRoot = "TERVALONRESDATA";
inline constexpr std::string_view kGeoDataReadMessage = "Error reading Geophysics data File";
inline constexpr std::string_view kGeoDataOpenMessage = "Error Opening Geophysics Data File";
inline constexpr std::string_view kGeoDataWriteMessage = "Error Writing To Geophysics Data File";

enum class GeoDataReadResult {
  Ok,
  OpenFailed,  // not a file of this type (show kGeoDataOpenMessage)
  ReadFailed,  // any other fault (show kGeoDataReadMessage)
};

class GeoDataFile {
 public:
  // Reads the whole file. Sections may come in any order; other elements and section closes at
  // the top level are ignored; any other section, a data line, an error or a failing section
  // fails the read. The record changes only when the read succeeds; on failure `error`, when
  // given, says at which line and why (ReadErrorDetail gives the detail to show).
  GeoDataReadResult Read(const std::filesystem::path& path, ReadError* error = nullptr);
  // Writes the whole file: header (VERSION, NAME, `parent_name` as PARENT), DATAORDER when set,
  // GRIDDATA when the grid has cells. The previous file is replaced only when everything was
  // written. False when the name or parent cannot be stored or a write fails.
  bool Write(const std::filesystem::path& path, std::string_view parent_name) const;

  std::string name;                       // NAME: the document's title
  std::string parent;                     // PARENT as read (the project's parent lookup is what counts)
  FileVersion version = kProgramVersion;  // VERSION as read
  DataOrder order;
  DataGrid grid;
};

}  // namespace tervalon
