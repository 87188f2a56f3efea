#include "core/model/import_data.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "core/model/doc_header.h"
#include "core/model/read_error.h"
#include "core/model/tag_file.h"
#include "core/platform/prompter.h"

namespace tervalon {

namespace {
constexpr std::string_view kHeaderSection = "IDHEADER";

// The fields of a header by tag, in the order they are written.
struct HeaderField {
  std::string_view tag;
  int32_t IDHeader::*field;
};
constexpr HeaderField kHeaderFields[] = {
    {"HEIGHT", &IDHeader::height},
    {"WIDTH", &IDHeader::width},
    {"STARTPOS", &IDHeader::start_pos},
    {"READPERHUNIT", &IDHeader::read_per_h_unit},
    {"READPERVUNIT", &IDHeader::read_per_v_unit},
    {"SENSORS", &IDHeader::sensors},
    {"ZIGZAG", &IDHeader::zigzag},
    {"SENSORSPACING", &IDHeader::sensor_spacing},
};

// A DATACOUNT read from a file is a promise, not a fact: reserve at most this many readings for
// it up front, and let the data lines that actually follow grow the store.
constexpr int32_t kMostReservedOnRead = 1 << 20;

DataPoint MakePoint(int32_t value, int32_t state) {
  DataPoint p;
  p.value = value;
  p.state = state;
  return p;
}

std::string EndCause(TagKind kind, std::string_view section) {
  if (kind == TagKind::DocumentEnd)
    return "the file's end line comes before the " + std::string(section) + " section is closed";
  return "a malformed or over-long line, or the file ends, inside the " + std::string(section) + " section";
}
}  // namespace

// ---------------------------------------------------------------- IDHeader

bool IDHeader::ReadHeaderSection(TagFile& file, ReadError* error) {
  *this = IDHeader{};
  std::string name, value;
  for (;;) {
    const TagKind kind = file.ReadTag(name, value);
    switch (kind) {
      case TagKind::Element: {
        const int32_t v = ParseInt(value);
        for (const HeaderField& f : kHeaderFields)
          if (name == f.tag) this->*f.field = v;
        if (name == "SENSORS") sensors = std::max(v, int32_t{1});
        // Old files give the reading interval in hundredths of the unit; an interval of 0 or
        // less has no readings per unit, so the field keeps what it had.
        if (name == "HSCALE" && v > 0) read_per_h_unit = 100 / v;
        if (name == "VSCALE" && v > 0) read_per_v_unit = 100 / v;
        break;
      }
      case TagKind::SectionClose:
        if (sensors < 1) sensors = 1;
        if (name == kHeaderSection) return true;
        SetReadError(error, file, "</" + name + "> where </IDHEADER> was expected");
        return false;
      case TagKind::SectionOpen:
        if (sensors < 1) sensors = 1;
        SetReadError(error, file, "<" + name + "> inside an IDHEADER section");
        return false;
      case TagKind::DataLine:
        if (sensors < 1) sensors = 1;
        SetReadError(error, file, "a data line inside an IDHEADER section");
        return false;
      default:
        if (sensors < 1) sensors = 1;
        SetReadError(error, file, EndCause(kind, kHeaderSection));
        return false;
    }
  }
}

bool IDHeader::WriteHeaderSection(TagFile& file) const {
  bool ok = file.WriteSectionOpen(kHeaderSection);
  for (const HeaderField& f : kHeaderFields) ok = file.WriteInt(f.tag, this->*f.field) && ok;
  return file.WriteSectionClose(kHeaderSection) && ok;
}

// ---------------------------------------------------------------- ImportData

bool ImportData::AllocateReadings(int32_t count) {
  if (count == -1) count = kGrowth;
  if (count <= 0 || count > kMaxReadings) return false;
  std::vector<DataPoint> fresh(static_cast<size_t>(count));
  readings_.swap(fresh);
  capacity_ = count;
  reading_count_ = 0;
  return true;
}

bool ImportData::SetReading(int32_t index, int32_t value, int32_t state) {
  if (index < 0 || index >= kMaxReadings) return false;
  if (index >= capacity_) {
    // Grow in whole steps of 4000 until the index fits (one step unless the index jumps ahead).
    const int64_t steps = (int64_t{index} - capacity_) / kGrowth + 1;
    capacity_ = static_cast<int32_t>(std::min<int64_t>(int64_t{capacity_} + steps * kGrowth, kMaxReadings));
  }
  const size_t i = static_cast<size_t>(index);
  if (i >= readings_.size()) {
    if (i >= readings_.capacity()) readings_.reserve(std::max(readings_.capacity() * 2, i + 1));
    readings_.resize(i + 1);
  }
  readings_[i].value = value;
  readings_[i].state = state;
  reading_count_ = std::max(reading_count_, index + 1);
  return true;
}

const DataPoint* ImportData::Reading(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= readings_.size()) return nullptr;
  return &readings_[static_cast<size_t>(index)];
}

bool ImportData::AddHeader(const IDHeader& header) {
  if (headers_.size() >= static_cast<size_t>(kMaxHeaders)) return false;
  headers_.push_back(header);
  return true;
}

const IDHeader* ImportData::Header(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= headers_.size()) return nullptr;
  return &headers_[static_cast<size_t>(i)];
}

IDHeader* ImportData::Header(int i) {
  return const_cast<IDHeader*>(std::as_const(*this).Header(i));
}

void ImportData::ClearImport() {
  std::vector<DataPoint>().swap(readings_);
  std::vector<DataPoint>().swap(pending_);
  headers_.clear();
  capacity_ = 0;
  reading_count_ = 0;
  pending_capacity_ = 0;
}

void ImportData::SetPendingCapacity(int32_t capacity) {
  pending_capacity_ = std::clamp(capacity, int32_t{0}, kMaxReadings);
  pending_.clear();
  pending_.reserve(static_cast<size_t>(std::min(pending_capacity_, kMostReservedOnRead)));
}

bool ImportData::AppendPending(int32_t value, int32_t state) {
  if (pending_.size() >= static_cast<size_t>(pending_capacity_)) return false;
  pending_.push_back(MakePoint(value, state));
  return true;
}

DataPoint* ImportData::Pending(int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= pending_.size()) return nullptr;
  return &pending_[static_cast<size_t>(i)];
}

bool ImportData::FlushPending(int32_t index) {
  bool ok = true;
  for (size_t k = 0; k < pending_.size(); ++k) {
    const int64_t at = int64_t{index} + static_cast<int64_t>(k);
    ok = at <= INT32_MAX && SetReading(static_cast<int32_t>(at), pending_[k].value, pending_[k].state) && ok;
  }
  pending_.clear();
  return ok;
}

bool ImportData::WriteImportSection(TagFile& file) const {
  bool ok = file.WriteSectionOpen(kSection);
  ok = file.WriteInt("MACHINE", instrument_type_) && ok;
  ok = file.WriteInt("RMMPMODE", multiplexer_mode_) && ok;
  ok = file.WriteInt("DATACOUNT", reading_count_) && ok;
  // Each header goes right before the reading it starts at. A header that cannot be placed so
  // (its start is out of stream order, or past the end) cannot be read back and is left out;
  // several headers at one start all go there, and headers starting at the very end go last.
  size_t h = 0;
  auto write_headers_at = [&](int32_t j) {
    while (h < headers_.size() && headers_[h].start_pos < j) ++h;
    while (h < headers_.size() && headers_[h].start_pos == j) ok = headers_[h++].WriteHeaderSection(file) && ok;
  };
  for (int32_t j = 0; j < reading_count_; ++j) {
    write_headers_at(j);
    const DataPoint& p = readings_[static_cast<size_t>(j)];
    ok = file.WriteDataLine(p.state == 0 ? FormatInt(p.value) : std::string("x")) && ok;
  }
  write_headers_at(reading_count_);
  return file.WriteSectionClose(kSection) && ok;
}

bool ImportData::ReadImportSection(TagFile& file, FileVersion file_version, ReadError* error) {
  if (ReadSectionLines(file, file_version, error)) return true;
  ClearImport();  // nothing partly read is left behind
  return false;
}

bool ImportData::ReadSectionLines(TagFile& file, FileVersion file_version, ReadError* error) {
  ClearImport();
  const bool old_modes = file_version.major < 1 || (file_version.major == 1 && file_version.minor <= 2);
  int32_t i = 0;
  std::string name, value;
  auto fail = [&](const std::string& cause) {
    SetReadError(error, file, cause);
    return false;
  };
  for (;;) {
    const TagKind kind = file.ReadTag(name, value);
    switch (kind) {
      case TagKind::Element:
        if (name == "DATACOUNT") {
          AllocateReadings(std::min(ParseInt(value), kMostReservedOnRead));
        } else if (name == "MACHINE") {
          instrument_type_ = ParseInt(value);
        } else if (name == "RMMPMODE") {
          int32_t mode = ParseInt(value);
          // Two parallel modes were added after 1.2, between the old modes 3 and 4.
          if (old_modes && mode > 3) mode = mode <= INT32_MAX - 2 ? mode + 2 : INT32_MAX;
          multiplexer_mode_ = mode;
        }
        break;
      case TagKind::SectionOpen:
        if (name == kHeaderSection) {
          IDHeader header;
          const bool header_ok = header.ReadHeaderSection(file, error);
          AddHeader(header);
          if (!header_ok) return false;
          if (header.start_pos != i)
            return fail("a block header that starts at reading " + std::to_string(header.start_pos) + " follows " +
                        std::to_string(i) + " readings");
        }
        // Other nested openings are passed over: their lines count as this section's and their
        // close then ends (and fails) the read.
        break;
      case TagKind::DataLine: {
        const bool invalid = !value.empty() && (value[0] == 'X' || value[0] == 'x');
        if (!(invalid ? SetReading(i, 0, 2) : SetReading(i, ParseInt(value), 0)))
          return fail("more readings than one import holds (" + std::to_string(kMaxReadings) + ")");
      }
        ++i;
        break;
      case TagKind::SectionClose:
        if (name == kSection) return true;
        return fail("</" + name + "> where </IMPORTDATA> was expected");
      default:  // DocumentEnd, Error, end of file
        return fail(EndCause(kind, kSection));
    }
  }
}

// ---------------------------------------------------------------- files

bool WriteImportFile(const std::filesystem::path& path, const ImportData& data, std::string_view name,
                     std::string_view parent) {
  // Refused before a file is opened: a name that cannot be stored never starts a save.
  if (!IsStorableValue(name) || !IsStorableValue(parent)) return false;
  TagFile file;
  if (!file.Open(path, ImportData::kRoot, 'w')) return false;
  bool ok = file.WriteHeader(name, parent);
  ok = data.WriteImportSection(file) && ok;
  return file.Close() && ok;
}

bool ReadImportFile(const std::filesystem::path& path, ImportData& data, Prompter& prompter, ImportFileHeader* header,
                    ReadError* error) {
  TagFile file;
  if (!file.Open(path, ImportData::kRoot, 'r')) {
    const ReadError cause = OpenFailureCause(path, ImportData::kRoot);
    if (error) *error = cause;
    prompter.Message("Error reading Import Data", ReadErrorDetail(path, cause));
    return false;
  }
  DocHeader seen(FileVersion{0, 0});  // a file without VERSION has the oldest multiplexer modes
  ImportData read;
  ReadError section_error;  // of the last IMPORTDATA section that failed: the likeliest damage
  std::string name, value;
  for (;;) {
    const TagKind kind = file.ReadTag(name, value);
    switch (kind) {
      case TagKind::Error:
      case TagKind::DocumentEnd:
        if (!error) return false;
        if (!section_error.Empty())
          *error = section_error;
        else
          SetReadError(error, file,
                       kind == TagKind::DocumentEnd
                           ? "the file has no IMPORTDATA section"
                           : "a malformed or over-long line, or the file ends, before an IMPORTDATA section");
        return false;
      case TagKind::Element:
        seen.Take(name, value);
        break;
      case TagKind::SectionOpen:
        if (name == ImportData::kSection) {
          if (read.ReadImportSection(file, seen.version, &section_error)) {
            data = std::move(read);
            if (header) *header = {seen.version_text, std::move(seen.name), std::move(seen.parent)};
            return true;
          }
        }
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------- text

std::string ReadingText(const DataPoint* reading) {
  if (!reading) return {};
  if (reading->state == 2) return "X";
  if (reading->state != 0) return {};
  return FormatHundredths(reading->value);
}

void WriteReadingsAsText(const ImportData& data, std::ostream& out) {
  for (int32_t j = 0; j < data.ReadingCount(); ++j) out << ReadingText(data.Reading(j)) << '\n';
}

}  // namespace tervalon
