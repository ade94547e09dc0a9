// The save file's reader against any bytes: it takes the one record shape or nothing, and what it takes writes back
// to the same record. Besides the raw input, the input's byte pairs (place, value) edit a good stream, and a tail
// cuts or lengthens it, so the deep checks see near misses too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "minigames/puzzle/stickfigure/save_data.h"

namespace {

void Check(std::span<const std::uint8_t> bytes) {
  if (auto record = mq::KRTHuoChaiRen::DecodeSaveData(bytes)) {
    const platform::Bytes again = mq::KRTHuoChaiRen::EncodeSaveData(*record);
    if (mq::KRTHuoChaiRen::DecodeSaveData(again) != record) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check({data, size});
  platform::Bytes edited = mq::KRTHuoChaiRen::EncodeSaveData({});
  std::size_t i = 0;
  for (; i + 1 < size && data[i] != 0xFF; i += 2) edited[data[i] % edited.size()] = data[i + 1];
  if (i < size) {
    const std::size_t keep = i + 1 < size ? data[i + 1] % (edited.size() + 8) : edited.size();
    edited.resize(keep, 0);
  }
  Check(edited);
  return 0;
}
