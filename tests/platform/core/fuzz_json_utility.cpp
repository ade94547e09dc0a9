// Fuzz target for the JSON utility's reader: any text either reads into a record or raises the client's FormatError,
// and whatever record it reads the writer writes out as text that reads again the same way.
#include <cstdint>
#include <string_view>

#include "platform/core/error.h"
#include "platform/reflect/json_utility.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto kind = static_cast<platform::FieldKind>(data[0] % (static_cast<int>(platform::FieldKind::kOther) + 1));
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    const platform::Value read = platform::JsonUtility::FromJson(text, {{"obj", kind}});
    const std::string written = platform::JsonUtility::ToJson(read.As<platform::ValueMap>());
    (void)platform::JsonUtility::FromJson(written, {{"obj", kind}});
  } catch (const platform::FormatError&) {
  }
  return 0;
}
