// Feeds the reader of the ground's generated levels arbitrary bytes. A raised platform error is the expected answer
// to damage; a file it accepts must be written back byte for byte. Anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "map/layers/ground/terrain_lod_file.h"
#include "platform/core/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto read = HRX::Map::TerrainLODFile::Read({data, size});
    const platform::Bytes written = read.Write();
    if (written.size() != size || !std::equal(written.begin(), written.end(), data)) std::abort();
  } catch (const platform::Error&) {
  }
  return 0;
}
