/*
 * Builds the baseline's objects as separate heap allocations behind base-class pointers, so
 * callers reach the one-increment Update through a virtual call.
 */
#include "plain_calls.h"

namespace hrx::bench {
namespace {

class CountingPlainUpdatable : public PlainUpdatable {
 public:
  void Update() override { ++count; }
};

}  // namespace

std::vector<std::unique_ptr<PlainUpdatable>> MakePlainUpdatables(int count) {
  std::vector<std::unique_ptr<PlainUpdatable>> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(std::make_unique<CountingPlainUpdatable>());
  return out;
}

}  // namespace hrx::bench
