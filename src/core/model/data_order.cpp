/*
 * Moves a grid's reading order between DataOrder and the DATAORDER section of a tag file, and
 * turns corner words into start points. ReadOrderSection fills a copy tag by tag and commits it on
 * success; ExtractOrderData runs it on a file given by path. Writer and reader share five tag
 * names, which must stay in step.
 */
#include "core/model/data_order.h"

#include <string>

#include "core/model/numbers.h"
#include "core/model/tag_file.h"

namespace tervalon {

bool DataOrder::WriteOrderSection(TagFile& file) const {
  if (!set) return false;
  bool ok = file.WriteSectionOpen(kDataOrderSection);
  // The write comes before `&& ok`, so later elements are still attempted after a failure.
  ok = file.WriteInt("STARTPOINT", start_point) && ok;
  ok = file.WriteInt("DBACK", bi_directional) && ok;
  ok = file.WriteInt("HORVERT", horizontal) && ok;
  ok = file.WriteInt("SENSORS", sensors) && ok;
  ok = file.WriteInt("SENSORSPACING", sensor_spacing) && ok;
  ok = file.WriteSectionClose(kDataOrderSection) && ok;
  return ok;
}

bool DataOrder::ReadOrderSection(TagFile& file) {
  // Read into a copy so that a failed section leaves this order untouched.
  DataOrder read = *this;
  bool ok = ReadElementSection(file, kDataOrderSection, [&read](const std::string& name, const std::string& value) {
    // Even an unknown tag gets here; tags the section lacks keep this order's earlier values.
    read.set = 1;
    if (name == "STARTPOINT") {
      read.start_point = ParseInt16(value);
    } else if (name == "DBACK") {
      read.bi_directional = ParseInt(value);
    } else if (name == "HORVERT") {
      read.horizontal = ParseInt(value);
    } else if (name == "SENSORS") {
      read.sensors = ParseInt16(value);
    } else if (name == "SENSORSPACING") {
      read.sensor_spacing = ParseInt16(value);
    }
  });
  if (ok) *this = read;
  return ok;
}

bool ExtractOrderData(const std::filesystem::path& path, DataOrder& order, Prompter& prompter) {
  DataOrder read;
  bool ok = ExtractSection(
      path, kDataOrderSection,
      [&read](TagFile& file) {
        read = DataOrder{};
        return read.ReadOrderSection(file);
      },
      prompter, kOrderReadMessage);
  if (ok) order = read;
  return ok;
}

bool ParseStartCorner(std::string_view word, int16_t& start) {
  // The index becomes the start point: "bl" matches at 2, kStartBottomLeft.
  static constexpr std::string_view kWords[] = {"tl", "tr", "bl", "br"};
  for (int16_t i = 0; i < 4; ++i) {
    if (word == kWords[i]) {
      start = i;
      return true;
    }
  }
  return false;
}

}  // namespace tervalon
