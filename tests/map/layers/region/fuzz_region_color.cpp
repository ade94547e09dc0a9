// Feeds the region properties reader arbitrary bytes. A raised platform error is the expected answer to damage; a
// file it accepts must come back the same through the writer and the reader. Anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "map/layers/region_color/runtime_region_color_layer.h"
#include "platform/core/error.h"
#include "region_color_writer.h"

namespace {

bool Same(const HRX::Map::RegionColorProperties& a, const HRX::Map::RegionColorProperties& b) {
  if (a.version != b.version || a.blocks.size() != b.blocks.size()) return false;
  for (std::size_t i = 0; i < a.blocks.size(); ++i) {
    if (a.blocks[i].size() != b.blocks[i].size()) return false;
    for (std::size_t j = 0; j < a.blocks[i].size(); ++j) {
      const auto& [idA, propsA] = a.blocks[i][j];
      const auto& [idB, propsB] = b.blocks[i][j];
      if (idA != idB || propsA.GetPropertyCount() != propsB.GetPropertyCount()) return false;
      for (int k = 0; k < propsA.GetPropertyCount(); ++k) {
        if (propsA.GetProperty(k)->name() != propsB.GetProperty(k)->name() ||
            propsA.GetProperty(k)->type() != propsB.GetProperty(k)->type()) {
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto read = HRX::Map::RegionColorProperties::Read({data, size});
    const platform::Bytes written = HRX::Map::tools::WriteRegionColorProperties(read);
    if (!Same(read, HRX::Map::RegionColorProperties::Read(written))) std::abort();
  } catch (const platform::Error&) {
  }
  return 0;
}
