#include "platform/assets/resources.h"

#include "platform/assets/download_cache.h"
#include "platform/io/files.h"

namespace platform {

std::optional<Bytes> Resources::LoadText(std::string_view name) {
  if (!IsPlainFileName(name)) return std::nullopt;
  const auto folder = Paths::ReadOnlyData() / "Resources";
  for (const char* extension : {".txt", ".bytes"}) {
    if (auto bytes = ReadFileBytes(folder / (std::string(name) + extension))) return bytes;
  }
  return std::nullopt;
}

}  // namespace platform
