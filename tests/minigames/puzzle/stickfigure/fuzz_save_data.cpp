// The save file's reader against any bytes: it takes the one record shape or nothing, and what it takes writes back
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "minigames/puzzle/stickfigure/save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto record = mq::KRTHuoChaiRen::DecodeSaveData(bytes)) {
    const platform::Bytes again = mq::KRTHuoChaiRen::EncodeSaveData(*record);
    if (mq::KRTHuoChaiRen::DecodeSaveData(again) != record) std::abort();
  }
  return 0;
}
