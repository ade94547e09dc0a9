// The game root's path record against any bytes: it reads whole or raises a format error, and what it reads writes
// back to bytes that read as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "minigames/arcade/zevo/config_mgr.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/binary_io.h"
#include "platform/core/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using RaruzaDevi::Zevo::ArcadeVariant;
  const std::span<const std::uint8_t> bytes(data, size);
  platform::Object* read = nullptr;
  try {
    read = &platform::DecodeAsset(ArcadeVariant::kZelGamePath, bytes, "fuzz/path.asset", {});
  } catch (const platform::Error&) {
    return 0;
  }
  platform::BinaryWriter writer;
  platform::EncodeAsset(*read, writer);
  auto& first = dynamic_cast<RaruzaDevi::Zevo::ZelGamePath&>(*read);
  auto& again = dynamic_cast<RaruzaDevi::Zevo::ZelGamePath&>(
      platform::DecodeAsset(ArcadeVariant::kZelGamePath, writer.Data(), "fuzz/again.asset", {}));
  if (again.gameName != first.gameName || again.savePath != first.savePath) std::abort();
  platform::ReleaseAsset(again);
  platform::ReleaseAsset(*read);
  return 0;
}
