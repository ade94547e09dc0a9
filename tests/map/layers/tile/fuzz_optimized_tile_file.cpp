// Feeds the front tile file reader arbitrary bytes for a layer whose size the first two bytes give. A raised platform
// error is the expected answer to damage; a file it accepts must read back the same after the writer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "map/layers/tile/optimized_tile_file.h"
#include "platform/core/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int32_t rows = data[0] % 8;
  const std::int32_t cols = data[1] % 8;
  try {
    const auto read = HRX::Map::OptimizedTileFile::Read({data + 2, size - 2}, rows, cols);
    const platform::Bytes written = read.Write();
    const platform::Bytes again = HRX::Map::OptimizedTileFile::Read(written, rows, cols).Write();
    if (written != again) std::abort();
  } catch (const platform::Error&) {
  }
  return 0;
}
