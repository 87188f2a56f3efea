#pragma once
// How DataGrid::ReadGridSection splits the reading of a large GRIDDATA section into blocks of the
// file and parts of a block (one thread each, at most as many threads as the machine has). The
// defaults suit large files; tests make the sizes small so that block and part boundaries fall
// everywhere in small files. Change it only while no section is being read.
#include <cstddef>

namespace tervalon {

struct GridSectionTuning {
  size_t min_part_bytes = size_t{1} << 18;   // smaller parts are not worth a thread
  size_t min_block_bytes = size_t{1} << 18;  // the first block, and a block after a stop
  size_t max_block_bytes = size_t{1} << 24;  // blocks double up to this while all is data
  size_t min_cells = size_t{1} << 16;        // fewer cells missing: the line reader alone
  unsigned max_parts = 8;                    // parts of a block
  unsigned min_threads = 2;                  // on fewer hardware threads the line reader is as fast
};

GridSectionTuning& GridSectionReadTuning();

}  // namespace tervalon
