// The behaviour that the frame benchmark runs, kept in a shared library of its own as the client's behaviours are in
// their areas' libraries. Called from the frame loop's library, code in the executable sits far from it in the
// address space, and on some processors each such call costs a few cycles that a call within the libraries (and the
// baseline's call within the executable) does not pay.
#pragma once

#include <cstdint>

#include "platform/scene/scene_object.h"

namespace hrx::bench {

class Counting : public platform::Behaviour {
  HRX_OBJECT(Counting, platform::Behaviour, "bench::Counting")

 public:
  std::uint64_t count = 0;

 private:
  void OnFrame() override;
};

}  // namespace hrx::bench
