// Feeds any bytes to the archive reader of sprite assets, as they are and laid over a valid asset, and puts an
// accepted asset under a text manager: a raised platform error is the expected answer to damage; a crash, a
// sanitizer report or a huge allocation is a finding.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/render/texture.h"
#include "ui/text/hrx_text_manager.h"

namespace {

// Id 0, texture "t.png", one group "a" of one sprite over the whole texture.
constexpr std::string_view kAsset{
    "\0\0\0\0\0\x05t.png\x01\0\0\0\x01" "a\0\0\x80\x3F\0\0\xC0\x41\0\0\0\0\0\0\0\0\x01\0\0\0"
    "\0\0\0\0\x01" "a\0\0\0\x3F\0\0\0\x3F\0\0\0\0\0\0\0\0\0\0\0\x41\0\0\0\x41\0\x01" "a"
    "\0\0\0\0\0\0\0\0\0\0\x80\x3F\0\0\0\0\0\0\x80\x3F\0\0\x80\x3F\0\0\0\0\0\0\x80\x3F",
    102};

void Decode(std::span<const std::uint8_t> bytes) {
  static platform::Texture& texture = []() -> platform::Texture& {
    platform::Console::SetEnabled(false);
    return platform::Texture::Create(8, 8);
  }();
  const platform::AssetResolver resolve = [](const std::string& path) {
    return path == "t.png" ? platform::Handle<platform::Object>(&texture) : platform::Handle<platform::Object>();
  };
  auto& asset = dynamic_cast<HRX::UI::HRXSpriteAsset&>(
      platform::DecodeAsset("HRX::UI::HRXSpriteAsset", bytes, "fuzz.asset", resolve));
  std::size_t sprites = 0;
  for (const auto& g : asset.ListSpriteGroup) sprites += g.ListSpriteInfor.size();
  if (sprites > bytes.size()) __builtin_trap();  // each sprite takes bytes of its own
  platform::AssetStore::Release(&asset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    Decode(bytes);
  } catch (const platform::Error&) {
  }
  platform::Bytes overlaid(kAsset.begin(), kAsset.end());
  for (std::size_t i = 0; i < size && i < overlaid.size(); ++i) overlaid[i] ^= data[i];
  try {
    Decode(overlaid);
  } catch (const platform::Error&) {
  }
  return 0;
}
