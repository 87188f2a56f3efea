#pragma once
// How an instrument's stream of readings maps onto the cells of a grid: where the first reading
// lies, which way the traverses run, and how many sensors are read at each position. Stored in
// ".srd" and ".svw" files as the DATAORDER section.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tervalon {

class Prompter;
class TagFile;

inline constexpr std::string_view kDataOrderSection = "DATAORDER";
inline constexpr std::string_view kOrderReadMessage = "Error reading Order Data";

// Corners of the first reading (start_point).
inline constexpr int16_t kStartTopLeft = 0;
inline constexpr int16_t kStartTopRight = 1;
inline constexpr int16_t kStartBottomLeft = 2;
inline constexpr int16_t kStartBottomRight = 3;

struct DataOrder {
  int32_t set = 0;                      // chosen; an order that is not set is neither written nor walked
  int32_t bi_directional = 0;           // DBACK: 1 zig-zag traverses, 0 parallel traverses
  int32_t horizontal = 1;               // HORVERT: 1 traverses run along x, 0 along y
  int16_t start_point = kStartTopLeft;  // STARTPOINT: 0 top left, 1 top right, 2 bottom left, 3 bottom right
  int16_t sensors = 1;                  // SENSORS: sensors read at each position
  int16_t sensor_spacing = 0;           // SENSORSPACING: hundredths of the unit of distance
  int16_t sensor_counter = 0;           // walk state only: the sensor of the current group

  // Writes the DATAORDER section; false and nothing written when the order is not set.
  bool WriteOrderSection(TagFile& file) const;
  // Reads the section after its open line. Every element marks the order set. On failure the
  // order is left exactly as it was.
  bool ReadOrderSection(TagFile& file);

  friend bool operator==(const DataOrder&, const DataOrder&) = default;
};

// Reads the first DATAORDER section of any document file that reads successfully. Shows
// "Error reading Order Data" when the file does not open; gives false without a message when it
// holds no readable section. `order` changes only on success.
bool ExtractOrderData(const std::filesystem::path& path, DataOrder& order, Prompter& prompter);

// The corner words of the command line: "tl", "tr", "bl", "br" give start points 0 to 3; false
// (and `start` unchanged) for any other word.
bool ParseStartCorner(std::string_view word, int16_t& start);

}  // namespace tervalon
