#pragma once
// Readings as they arrived from an instrument download or another program's file: one stream of
// readings, the instrument that produced it, the multiplexer mode, and up to 100 block headers
// telling where each block of the stream (usually one survey grid) begins and how it is laid out.
// Stored as the IMPORTDATA section of import files (".sim").

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/data_point.h"
#include "core/model/numbers.h"

namespace tervalon {

class Prompter;
class TagFile;
struct ReadError;

// One block of the stream. All fields are 32-bit and start at 0.
struct IDHeader {
  int32_t width = 0;            // WIDTH: readings across the block
  int32_t height = 0;           // HEIGHT: readings along the block
  int32_t read_per_h_unit = 0;  // READPERHUNIT
  int32_t read_per_v_unit = 0;  // READPERVUNIT
  int32_t start_pos = 0;        // STARTPOS: stream index of the block's first reading
  int32_t sensors = 0;          // SENSORS: at least 1 after reading
  int32_t zigzag = 0;           // ZIGZAG: the block was walked bi-directionally
  int32_t sensor_spacing = 0;   // SENSORSPACING: hundredths of the unit of distance

  // Reads the IDHEADER section after its open line. Elements fill the fields they name (SENSORS
  // below 1 becomes 1; the old HSCALE / VSCALE reading intervals give 100 / interval readings
  // per unit, and an interval of 0 or less leaves the field as it was); any other line kind than
  // an element fails (`error`, when given, then says where and why). The fields read before a
  // failure are kept.
  bool ReadHeaderSection(TagFile& file, ReadError* error = nullptr);
  bool WriteHeaderSection(TagFile& file) const;
  friend bool operator==(const IDHeader&, const IDHeader&) = default;
};

class ImportData {
 public:
  static constexpr int kMaxHeaders = 100;
  static constexpr int32_t kGrowth = 4000;  // reading slots added each time the store is full
  // The most readings one import holds (1.6 GB of readings); indexes from there on are refused.
  static constexpr int32_t kMaxReadings = 1 << 27;
  static constexpr std::string_view kSection = "IMPORTDATA";
  static constexpr std::string_view kRoot = "TERVALONIMPORT";

  // Replaces the reading store by `count` readings in state 1 (-1 means 4000) and sets the
  // reading count to 0. Headers, pending readings, instrument and mode are kept. False, and
  // nothing changed, for any other count of 0 or less, or above kMaxReadings.
  bool AllocateReadings(int32_t count);
  // Stores a reading at `index`; the store grows as needed (its capacity in steps of 4000) and
  // the reading count becomes index + 1 when that is larger. Negative indexes are ignored;
  // false for them and for indexes from kMaxReadings on.
  bool SetReading(int32_t index, int32_t value, int32_t state);
  // The reading at `index`, or null outside 0 to Allocated() - 1.
  const DataPoint* Reading(int32_t index) const;
  // Appends a copy; ignored (false) once 100 headers are held.
  bool AddHeader(const IDHeader& header);
  // Header i, or null when there is no such header.
  const IDHeader* Header(int i) const;
  IDHeader* Header(int i);
  // Destroys all readings, pending readings and headers; all counts become 0.
  void ClearImport();

  void SetInstrumentType(int32_t type) { instrument_type_ = type; }
  void SetMultiplexerMode(int32_t mode) { multiplexer_mode_ = mode; }
  int32_t InstrumentType() const { return instrument_type_; }
  int32_t MultiplexerMode() const { return multiplexer_mode_; }

  int32_t ReadingCount() const { return reading_count_; }
  int32_t Capacity() const { return capacity_; }
  int32_t Allocated() const { return static_cast<int32_t>(readings_.size()); }
  int HeaderCount() const { return static_cast<int>(headers_.size()); }
  const std::vector<IDHeader>& Headers() const { return headers_; }
  const std::vector<DataPoint>& Readings() const { return readings_; }

  // Readings of the current block held back during a download until the block is closed (the
  // zero-drift correction works on them). The buffer takes at most `capacity` readings.
  void SetPendingCapacity(int32_t capacity);
  // False (the reading is dropped) when the buffer is full.
  bool AppendPending(int32_t value, int32_t state);
  int32_t PendingCount() const { return static_cast<int32_t>(pending_.size()); }
  int32_t PendingCapacity() const { return pending_capacity_; }
  DataPoint* Pending(int32_t i);
  // Stores the pending readings at `index` onward and empties the buffer. False when one could
  // not be stored.
  bool FlushPending(int32_t index);

  // Reads the section after its open line. `file_version` is the version of the file (0.0 when
  // it gave none): files of 1.2 and earlier number the multiplexer modes above 3 two lower.
  // Fails on a header whose start is not the number of readings before it, on a header section
  // that fails, on a close of another section, the document end, an error or the end of file;
  // the readings and headers are then cleared (instrument and mode keep what was read) and
  // `error`, when given, says where and why.
  bool ReadImportSection(TagFile& file, FileVersion file_version, ReadError* error = nullptr);
  bool WriteImportSection(TagFile& file) const;

 private:
  bool ReadSectionLines(TagFile& file, FileVersion file_version, ReadError* error);

  std::vector<DataPoint> readings_;  // Allocated() slots, contiguous
  int32_t capacity_ = 0;
  int32_t reading_count_ = 0;
  std::vector<DataPoint> pending_;
  int32_t pending_capacity_ = 0;
  std::vector<IDHeader> headers_;
  int32_t instrument_type_ = 0;
  int32_t multiplexer_mode_ = 0;
};

// An import file: the document header and the IMPORTDATA section. False when the file could not
// be written (or a name holds a character a value cannot); an earlier file is then left as it was.
bool WriteImportFile(const std::filesystem::path& path, const ImportData& data, std::string_view name,
                     std::string_view parent);

// What an import file says about itself before its IMPORTDATA section.
struct ImportFileHeader {
  std::string version;
  std::string name;
  std::string parent;
};

// Reads the import of an import file outside an import document: opens the file with root
// TERVALONIMPORT (showing "Error reading Import Data", with the file and the cause as its detail,
// when that fails) and takes the first IMPORTDATA section that reads successfully, with the
// version of the file's VERSION element. False without a further message when the file ends
// first; `error`, when given, then says why (the fault of the last IMPORTDATA section that
// failed, else that none was found). `data` is changed only on success.
bool ReadImportFile(const std::filesystem::path& path, ImportData& data, Prompter& prompter,
                    ImportFileHeader* header = nullptr, ReadError* error = nullptr);

// One reading as text: "%.2f" of value / 100 for a valid reading, "X" for an invalid one,
// nothing for any other state (and for no reading).
std::string ReadingText(const DataPoint* reading);
// The readings 0 to ReadingCount() - 1 as text, one line ("\n") each.
void WriteReadingsAsText(const ImportData& data, std::ostream& out);

}  // namespace tervalon
