// The baseline for the frame benchmark: plain objects behind a virtual call, made in a file of their own so that the
// compiler cannot see through the calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace hrx::bench {

class PlainUpdatable {
 public:
  virtual ~PlainUpdatable() = default;
  virtual void Update() = 0;
  std::uint64_t count = 0;
};

std::vector<std::unique_ptr<PlainUpdatable>> MakePlainUpdatables(int count);

}  // namespace hrx::bench
