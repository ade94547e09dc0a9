// Feeds arbitrary text to the SDK settings reader: no input may crash, hang or read out of bounds; whatever it
// accepts is a settings object.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/sdk/sdk_macro_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto settings = HRX::SDKSettings::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (settings) {
    for (const auto& node : settings->mMacroNodeList) {
      for (const auto& root : node.macroRoots) (void)root.macros.size();
    }
  }
  return 0;
}
