#pragma once
// The command-line forms of clip, modify selection, flip, rotate, cut and paste: their options
// and the runs the table of filters points at.

#include "core/filters/filter_table.h"

namespace tervalon {

extern const FilterOption kClipOptions[5];
extern const FilterOption kModifyOptions[6];
extern const FilterOption kFlipOptions[3];
extern const FilterOption kRotateOptions[3];
extern const FilterOption kCutOptions[1];
extern const FilterOption kPasteOptions[5];

FilterCommandResult ClipCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange& range,
                                FilterProgress& progress, std::string& message);
FilterCommandResult ModifyCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange& range,
                                  FilterProgress& progress, std::string& message);
FilterCommandResult FlipCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange& range,
                                FilterProgress& progress, std::string& message);
FilterCommandResult RotateCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange& range,
                                  FilterProgress& progress, std::string& message);
FilterCommandResult CutCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange& range,
                               FilterProgress& progress, std::string& message);
// The command line has no clipboard: the readings come from another view or data grid file
// (--from), all of it or a selection of it (--from-select), copied as "&Copy" would.
FilterCommandResult PasteCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange& range,
                                 FilterProgress& progress, std::string& message);

}  // namespace tervalon
