#pragma once
// Readings as a plain list, one a line: a grid walked in its data order (the instrument's order
// of readings) and the readings of an import in the order they arrived. A valid reading is
// "%.2lf" of value / 100, an invalid one "X"; a grid's empty cells write nothing.

#include <filesystem>
#include <string>

namespace tervalon {

class DataGrid;
class ImportData;
struct DataOrder;

// Walks `grid` in `order` (which must be set) from its start. False with the cause, and no file
// left behind, when the file cannot be written.
bool WriteTextExport(DataGrid& grid, const DataOrder& order, const std::filesystem::path& path,
                     std::string* cause = nullptr);

// The readings 0 .. ReadingCount() - 1 of an import, as WriteReadingsAsText gives them.
bool WriteImportText(const ImportData& data, const std::filesystem::path& path, std::string* cause = nullptr);

}  // namespace tervalon
