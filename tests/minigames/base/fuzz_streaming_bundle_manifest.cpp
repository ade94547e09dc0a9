// The bundle manifest from arbitrary bytes: it is refused with an error of the family, or it reads, and then it
// writes back to the same bytes.
#include <cstdint>
#include <span>

#include "platform/assets/bundle_manifest.h"
#include "platform/core/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::Console::SetEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    const auto entries = platform::AssetBundleManifest::Deserialize(bytes);
    const auto again = platform::AssetBundleManifest::Serialize(entries);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
  } catch (const platform::Error&) {
  }
  return 0;
}
