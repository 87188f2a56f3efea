#pragma once
// What the readers of gridded text files (ESRI and Surfer ASCII grids) share: the dummy option
// and the name, the header read line by line with its messages, the size checks before the grid
// is made, and the body's values, parsed over threads and read again one at a time for the cause
// when they do not fit.
//
// A format derives from GridTextImport<Format> and gives:
//   static constexpr std::string_view kNotGridMessage, kDataSizeMessage, kGeneralMessage;
//   static constexpr size_t kMaxHeaderLine;
//   bool ReadHeader();                        sets columns_, rows_, per_metre_x_, per_metre_y_
//   DataPoint Convert(std::string_view) const;
//   size_t CellOf(size_t i) const;            the cell of the i-th value of the body

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/imports/grid_text_reader.h"
#include "core/imports/importer.h"
#include "core/imports/parallel_values.h"
#include "core/model/grid_limits.h"

namespace tervalon {

template <typename Format>
class GridTextImport {
 public:
  GridTextImport(const ImportContext& context, ImportFailure& failure) : context_(context), failure_(failure) {}

  // The format's ImportReadFn: `out` is filled only when the whole file was read.
  static bool ReadFile(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                       ImportOutput& out, ImportFailure& failure) {
    out = {};
    failure = {};
    ImportOutput read;
    Format reader(context, failure);
    if (!reader.Read(file, options, read)) return false;
    out = std::move(read);
    return true;
  }

  // Reads the whole file into `out` (one grid) or fails with `failure` set and `out` untouched.
  bool Read(const std::filesystem::path& file, const CommandArgs& options, ImportOutput& out) {
    rule_.mode = DummyMode::kAllOfTheBelow;
    if (!TakeDummyRule(options, rule_, failure_)) return false;
    std::string name;
    if (!TakeImportName(context_.project, options, ImportNameFromFile(file), name, failure_)) {
      failure_.general = std::string(Format::kGeneralMessage);
      return false;
    }
    GridTextReader text;
    text_ = &text;
    file_ = file.string();
    if (!OpenAndReadHeader(file)) return false;

    const int64_t cells = int64_t{columns_} * rows_;
    if (!FitsGridLimits(columns_, rows_)) {
      return Fail(kGridFailedMessage,
                  file_ + ": " + std::to_string(columns_) + " x " + std::to_string(rows_) + " cells are too many");
    }
    // Each value takes a character and a blank: a short file cannot justify the grid.
    if (text_->Remaining() + 1 < static_cast<uint64_t>(2 * cells)) {
      return Fail(Format::kDataSizeMessage, file_ + ": " + std::to_string(text_->Remaining()) +
                                                " bytes after the header cannot hold " + std::to_string(cells) +
                                                " values");
    }
    ImportedGrid imported;
    imported.name = std::move(name);
    if (!imported.grid.Allocate(columns_, rows_, per_metre_x_, per_metre_y_, false))
      return Fail(kGridFailedMessage, file_ + ": no memory for the grid");
    if (!FillInParallel(imported.grid)) {
      // Read again one value at a time, to find what is wrong with the values and where.
      GridTextReader again;
      text_ = &again;
      if (!OpenAndReadHeader(file) || !Fill(imported.grid)) return false;
    }
    out.grids.push_back(std::move(imported));
    return true;
  }

 protected:
  static constexpr std::string_view kGridFailedMessage = "Failed to create new data grid";

  bool Fail(std::string_view message, std::string detail) {
    failure_.message = std::string(message);
    failure_.general = std::string(Format::kGeneralMessage);
    failure_.detail = std::move(detail);
    return false;
  }
  // "<file>: line N: ", for the cause of a fault at the line just read.
  std::string At() const { return file_ + ": line " + std::to_string(text_->LineNumber()) + ": "; }

  // The next header line; false with `message` and the cause when there is none.
  bool NextHeaderLine(std::string_view message, std::string_view& line) {
    const GridTextReader::Result r = text_->NextLine(Format::kMaxHeaderLine, line);
    if (r == GridTextReader::Result::kOk) return true;
    if (r == GridTextReader::Result::kEnd)
      return Fail(message, file_ + ": line " + std::to_string(text_->LineNumber()) + ": the file ends");
    return Fail(message, file_ + ": " + text_->Cause(r, Format::kMaxHeaderLine));
  }

  const ImportContext& context_;
  ImportFailure& failure_;
  GridTextReader* text_ = nullptr;  // the reading of the file under way
  std::string file_;
  DummyRule rule_;
  int columns_ = 0;
  int rows_ = 0;
  int per_metre_x_ = 1;
  int per_metre_y_ = 1;

 private:
  Format& Self() { return static_cast<Format&>(*this); }

  bool OpenAndReadHeader(const std::filesystem::path& file) {
    std::string cause;
    if (!text_->Open(file, cause)) return Fail(Format::kNotGridMessage, file_ + ": " + cause);
    return Self().ReadHeader();
  }

  // The values over several threads, a large block of the file at a time; false when they are
  // not exactly one a cell or the text is damaged.
  bool FillInParallel(DataGrid& grid) {
    const std::span<DataPoint> cells = grid.Cells();
    const Format& format = Self();
    const auto store = [&](size_t i, std::string_view token) { cells[format.CellOf(i)] = format.Convert(token); };
    size_t index = 0;
    std::string_view block;
    for (;;) {
      const GridTextReader::Result r = text_->NextBlock(block);
      if (r == GridTextReader::Result::kEnd) break;
      size_t stored = 0;
      if (r != GridTextReader::Result::kOk || !StoreValuesInParallel(block, index, cells.size(), store, stored))
        return false;
      index += stored;
    }
    return index == cells.size();
  }

  // The values in order, one at a time, whatever the line breaks; exactly one a cell.
  bool Fill(DataGrid& grid) {
    const std::span<DataPoint> cells = grid.Cells();
    const std::string size = std::to_string(columns_) + " x " + std::to_string(rows_);
    size_t i = 0;
    std::string_view token;
    for (;;) {
      const GridTextReader::Result r = text_->NextToken(token);
      if (r == GridTextReader::Result::kEnd) break;
      if (r != GridTextReader::Result::kOk)
        return Fail(Format::kDataSizeMessage, file_ + ": " + text_->Cause(r, GridTextReader::kMaxToken));
      if (i == cells.size()) return Fail(Format::kDataSizeMessage, At() + "more values than " + size);
      cells[Self().CellOf(i++)] = Self().Convert(token);
    }
    if (i != cells.size())
      return Fail(Format::kDataSizeMessage, file_ + ": " + std::to_string(i) + " values for " + size + " cells");
    return true;
  }
};

}  // namespace tervalon
