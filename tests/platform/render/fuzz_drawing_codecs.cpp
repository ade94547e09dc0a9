// Any bytes as a sprite (plain or late-bound), an atlas, a material or a mesh, with every reference resolving to a
// texture or a sprite: refused or read, never a crash or a read out of bounds.
#include <cstddef>
#include <cstdint>

#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Console::SetEcho(false);
  {
    platform::Texture& texture = platform::Texture::Create(8, 8);
    platform::Sprite& sprite = platform::Sprite::Create(texture);
    const platform::AssetResolver resolve = [&](const std::string& path) -> platform::Handle<platform::Object> {
      if (path.empty()) return {};
      return path[0] == 's' ? platform::Handle<platform::Object>(&sprite)
                            : platform::Handle<platform::Object>(&texture);
    };
    for (const char* type : {"platform::Sprite", "platform::SpriteAtlas", "platform::Material", "platform::Mesh"}) {
      try {
        platform::DecodeAsset(type, {data, size}, "fuzzed", resolve);
      } catch (const platform::Error&) {
      }
    }
  }
  platform::EndRun();
  return 0;
}
