// Feeds the decoration layer's three readers (the header, the all-tiles file and a per-tile file, picked by the
// first byte; the second gives the layer's size) arbitrary bytes. A raised platform error is the expected answer to
// damage; a file a reader accepts must read back the same after its writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "map/layers/decoration/decoration_tile_files.h"
#include "platform/core/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::span<const std::uint8_t> bytes{data + 2, size - 2};
  const std::int32_t rows = data[1] % 8;
  const std::int32_t cols = (data[1] / 8) % 8;
  using namespace HRX::Map;
  try {
    switch (data[0] % 3) {
      case 0: {
        const DecorationHeaderFile header = DecorationHeaderFile::Read(bytes, rows, cols);
        const platform::Bytes written = header.Write();
        if (DecorationHeaderFile::Read(written, rows, cols).Write() != written) std::abort();
        break;
      }
      case 1: {
        const DecorationAllTilesFile tiles = DecorationAllTilesFile::Read(bytes);
        const platform::Bytes written = tiles.Write();
        if (DecorationAllTilesFile::Read(written).Write() != written) std::abort();
        break;
      }
      default: {
        // Compared as bytes: a NaN coordinate equals nothing.
        const platform::Bytes written = DecorationTileFile::Write(DecorationTileFile::Read(bytes));
        if (DecorationTileFile::Write(DecorationTileFile::Read(written)) != written) std::abort();
        break;
      }
    }
  } catch (const platform::Error&) {
  }
  return 0;
}
