#pragma once
// A grid as a RES2DINV Wenner pseudosection: each traverse of the data order is one layer of
// readings at one electrode separation, the first layer the widest. Layer L (from 0) holds
// probes - 3 (L + 1) readings at its start and invalid cells after them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tervalon {

class DataGrid;
struct DataOrder;

inline constexpr std::string_view kRes2dinvProbesMessage = "You must be using at least 20 probes";
inline constexpr std::string_view kRes2dinvLayoutMessage = "The grid is not in the right format for RES2DINV export";
inline constexpr int kRes2dinvMinProbes = 20;

struct Res2dinvLayout {
  int probes = 0;           // cells along a traverse
  int layers = 0;           // traverses
  int64_t data_points = 0;  // the sum over the layers of probes - 3 (L + 1)
};

// The probes and layers of `order` (which must be set) over the grid.
Res2dinvLayout Res2dinvLayoutOf(const DataGrid& grid, const DataOrder& order);

// Walks the grid in `order` and gives kRes2dinvProbesMessage, kRes2dinvLayoutMessage or empty
// when the grid is a pseudosection.
std::string_view CheckRes2dinv(DataGrid& grid, const DataOrder& order);

// CheckRes2dinv must be empty. `per_unit_along` is the readings per unit along a traverse (below 1
// counts as 1). False with the cause, and no file left behind, when the file cannot be written.
bool WriteRes2dinvExport(DataGrid& grid, const DataOrder& order, int per_unit_along, const std::filesystem::path& path,
                         std::string* cause = nullptr);

}  // namespace tervalon
