// Feeds the spline file reader arbitrary bytes. A raised platform error is the expected answer to damage; a file it
// accepts must come back the same through the writer and the reader. Anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "map/layers/spline/spline_file.h"
#include "platform/core/error.h"
#include "splines_writer.h"

namespace {

bool Same(const HRX::Map::SplineFileData& a, const HRX::Map::SplineFileData& b) {
  if (!(a.version == b.version) || a.pieces.size() != b.pieces.size() || a.lods.size() != b.lods.size()) return false;
  for (std::size_t i = 0; i < a.pieces.size(); ++i) {
    if (a.pieces[i].prefabPath != b.pieces[i].prefabPath) return false;
  }
  for (std::size_t i = 0; i < a.lods.size(); ++i) {
    if (a.lods[i].hideObject != b.lods[i].hideObject || a.lods[i].shaderLOD != b.lods[i].shaderLOD) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto read = HRX::Map::SplineFileData::Read({data, size});
    const platform::Bytes written = HRX::Map::tools::WriteSplines(read);
    if (!Same(read, HRX::Map::SplineFileData::Read(written))) std::abort();
  } catch (const platform::Error&) {
  }
  return 0;
}
