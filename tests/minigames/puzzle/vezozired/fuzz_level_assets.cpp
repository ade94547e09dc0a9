// The archive forms of the grid-file list and the element factory against any bytes: a raised platform error is the
// expected answer to damage; a crash, a sanitizer report or a list longer than its bytes is a finding. The first
// byte picks the kind.
#include <cstddef>
#include <cstdint>
#include <span>

#include "minigames/puzzle/vezozired/grid_file.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::Console::SetEnabled(false);
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const platform::AssetResolver resolve = [](const std::string&) { return platform::Handle<platform::Object>(); };
  try {
    if (data[0] & 1) {
      auto& configs = dynamic_cast<mq::VezOzired::LevelConfigs&>(
          platform::DecodeAsset(mq::VezOzired::LevelConfigs::kTypeName, bytes, "fuzz.asset", resolve));
      if (configs.maps.size() > bytes.size()) __builtin_trap();
      platform::AssetStore::Release(&configs);
    } else {
      auto& factory = dynamic_cast<mq::VezOzired::MapNodeFactory&>(
          platform::DecodeAsset(mq::VezOzired::MapNodeFactory::kTypeName, bytes, "fuzz.asset", resolve));
      if (factory.prefabs.size() > bytes.size()) __builtin_trap();
      platform::AssetStore::Release(&factory);
    }
  } catch (const platform::Error&) {
    // Refused: the codec's documented answer.
  }
  platform::AssetStore::FreeReleased();
  return 0;
}
