// Any bytes as an archive index, and as a whole archive: refused or read, never a crash or a read out of bounds.
#include <cstddef>
#include <cstdint>

#include "platform/assets/archive.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Console::SetEcho(false);
  try {
    platform::ArchiveIndex::Deserialize({data, size});
  } catch (const platform::Error&) {
  }
  if (auto archive = platform::AssetArchive::OpenMemory(platform::Bytes(data, data + size))) {
    for (const auto& name : archive->AllAssetNames()) archive->LoadAsset(name);
    archive->Unload(true);
  }
  platform::EndRun();
  return 0;
}
