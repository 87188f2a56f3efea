/*
 * Reads and writes one channel's section of a tag file. The reader takes tags until the matching
 * close, in whatever order they come, and stores each value straight into the channel; the writer
 * emits the same tags in a fixed order. Extents, sizes and the valid flag are not stored here,
 * since building the composite computes them.
 */
#include "core/gpr/channel_data.h"

#include "core/model/doc_header.h"
#include "core/model/numbers.h"
#include "core/model/read_error.h"
#include "core/model/tag_file.h"

namespace tervalon {

namespace {

// The six numbers of a section, by tag.
int32_t* NumberField(ChannelData& c, std::string_view tag) {
  if (tag == "DISPLAYSTARTX") return &c.display_start_x;
  if (tag == "DISPLAYSTARTY") return &c.display_start_y;
  if (tag == "DATASTARTX") return &c.data_start_x;
  if (tag == "DATASTARTY") return &c.data_start_y;
  if (tag == "DATAWIDTHX") return &c.data_width_x;
  if (tag == "DATAWIDTHY") return &c.data_width_y;
  return nullptr;
}

}  // namespace

// Fields are filled as tags arrive, so a false return leaves the channel partly read. A missing
// number reads as 0 and a repeated tag keeps its last value, while active keeps its earlier value
// when the section has no ACTIVE.
bool ChannelData::ReadSection(TagFile& file, std::string_view section, ReadError* error) {
  display_start_x = display_start_y = data_start_x = data_start_y = data_width_x = data_width_y = 0;
  filename.clear();
  std::string tag, value;
  for (;;) {
    switch (file.ReadTag(tag, value)) {
      case TagKind::Element:
        // An element with an unknown tag falls through every branch and is skipped without an
        // error.
        if (int32_t* field = NumberField(*this, tag)) {
          *field = ParseInt(value);
        } else if (tag == "FILENAME") {
          // A name no view can have (a control character) would make the file impossible to save.
          if (!IsStorableValue(value)) {
            SetReadError(error, file, "a FILENAME holding a character no document name has");
            return false;
          }
          filename = value;
        } else if (tag == "ACTIVE") {
          // Only the first character counts, in upper case: "Yes" gives true, "y" or an empty
          // value false.
          active = !value.empty() && value[0] == 'Y';
        }
        break;
      case TagKind::SectionClose:
        if (tag == section) return true;
        SetReadError(error, file, "</" + tag + "> inside the " + std::string(section) + " section");
        return false;
      case TagKind::SectionOpen:
        SetReadError(error, file, "section <" + tag + "> inside the " + std::string(section) + " section");
        return false;
      case TagKind::DataLine:
        SetReadError(error, file, "a data line inside the " + std::string(section) + " section");
        return false;
      default:
        SetReadError(error, file, "the " + std::string(section) + " section is not closed");
        return false;
    }
  }
}

bool ChannelData::WriteSection(TagFile& file, std::string_view section) const {
  bool ok = file.WriteSectionOpen(section);
  // The write stands before && ok so that it still runs after an earlier failure, while ok stays
  // false once any write fails.
  ok = file.WriteInt("DISPLAYSTARTX", display_start_x) && ok;
  ok = file.WriteInt("DISPLAYSTARTY", display_start_y) && ok;
  ok = file.WriteInt("DATASTARTX", data_start_x) && ok;
  ok = file.WriteInt("DATASTARTY", data_start_y) && ok;
  ok = file.WriteInt("DATAWIDTHX", data_width_x) && ok;
  ok = file.WriteInt("DATAWIDTHY", data_width_y) && ok;
  ok = file.WriteElement("FILENAME", filename) && ok;
  ok = file.WriteElement("ACTIVE", active ? "Y" : "N") && ok;
  return file.WriteSectionClose(section) && ok;
}

}  // namespace tervalon
