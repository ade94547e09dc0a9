// Feeds any bytes to the archive reader of texture tiling curves, as they are and laid over a valid curve: a raised
// platform error is the expected answer to damage; a crash, a sanitizer report or a huge allocation is a finding.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "map/core/model/model_template.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/error.h"

namespace {

// Two keys: (30, 12) and (800, 2).
constexpr std::string_view kCurve{"\x02\0\0\0\0\0\xF0\x41\0\0\x40\x41\0\0\x48\x44\0\0\0\x40", 20};

void Decode(std::span<const std::uint8_t> bytes) {
  static const bool quiet = [] {
    platform::Console::SetEnabled(false);
    return true;
  }();
  (void)quiet;
  auto& curve = dynamic_cast<HRX::Map::TextureTilingConfig&>(
      platform::DecodeAsset("HRX::Map::TextureTilingConfig", bytes, "fuzz.asset", {}));
  if (curve.curveKeys.size() * 8 > bytes.size()) __builtin_trap();  // each key takes bytes of its own
  (void)curve.GetValue(100);
  platform::AssetStore::Release(&curve);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    Decode(bytes);
  } catch (const platform::Error&) {
  }
  platform::Bytes overlaid(kCurve.begin(), kCurve.end());
  for (std::size_t i = 0; i < size && i < overlaid.size(); ++i) overlaid[i] ^= data[i];
  try {
    Decode(overlaid);
  } catch (const platform::Error&) {
  }
  return 0;
}
