#pragma once
// TerraSurveyor grid (".xgd") and composite (".xcp") files: XML-like text read line by line as
// plain text, not parsed as a document. A grid file lists its readings one <XYV> element a
// line; a composite file gives them one <Row> a line.

#include <string_view>

#include "core/imports/importer.h"

namespace tervalon {

inline constexpr std::string_view kTerraSurveyorErrorMessage = "Error Processing TerraSurveyor File";
// Lines are read into a 10000-byte buffer.
inline constexpr size_t kTerraSurveyorMaxLine = 9999;
// A grid may have more cells than its file could fill (cells without a reading stay empty), but
// not beyond this many or, above it, more than one a byte of the file.
inline constexpr int64_t kTerraSurveyorSparseCells = int64_t{1} << 20;

// The dummy rule of a `Dummy` text: a number is matched in hundredths against the readings as
// the conversion reads them (a dummy of 0 makes zero readings the dummies); any other text
// leaves non-numeric readings as the only dummies.
DummyRule TerraSurveyorDummyRule(std::string_view text);

bool ReadTerraSurveyorFile(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                           ImportOutput& out, ImportFailure& failure);

const ImporterInfo& TerraSurveyorImporter();

}  // namespace tervalon
