// Following a Handle<T> against dereferencing a raw pointer, over many objects: in a scattered order, as handles kept
// all over the client are followed, and in the order the objects were made.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/scene/object.h"
#include "support/ratios.h"

namespace hrx::bench {
namespace {

constexpr int kObjects = 10000;

class Item : public platform::Object {
 public:
  int value = 1;
};

// One set of objects seen three ways: owned keeps them alive, while pointers and handles list them
// in one shared order. Members are destroyed in reverse, so the handles go before the objects they
// refer to.
struct Items {
  std::vector<std::unique_ptr<Item>> owned;
  std::vector<Item*> pointers;
  std::vector<platform::Handle<Item>> handles;

  explicit Items(bool scattered) {
    for (int i = 0; i < kObjects; ++i) owned.push_back(std::make_unique<Item>());
    for (auto& item : owned) pointers.push_back(item.get());
    // Must come before handles is filled, since that copies this order. The fixed seed gives both
    // benchmarks the same permutation.
    if (scattered) std::shuffle(pointers.begin(), pointers.end(), std::mt19937(7));
    for (Item* item : pointers) handles.emplace_back(item);
  }
};

void BM_FollowHandles(benchmark::State& state) {
  auto items = std::make_unique<Items>(state.range(0) != 0);
  for (auto _ : state) {
    int sum = 0;
    for (const auto& handle : items->handles) sum += handle->value;
    // Each value is 1, so sum reaches 10,000; using it here keeps the compiler from dropping the
    // loop.
    benchmark::DoNotOptimize(sum);
  }
  // Destroys the items before EndRun; left to the end of the scope, they would outlive that call.
  items.reset();
  platform::EndRun();
}
// ArgName becomes part of the run's name, as in BM_FollowHandles/scattered:1, which the ratios
// below must match exactly.
BENCHMARK(BM_FollowHandles)->ArgName("scattered")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FollowPointers(benchmark::State& state) {
  auto items = std::make_unique<Items>(state.range(0) != 0);
  for (auto _ : state) {
    int sum = 0;
    for (Item* item : items->pointers) sum += item->value;
    benchmark::DoNotOptimize(sum);
  }
  items.reset();
  platform::EndRun();
}
BENCHMARK(BM_FollowPointers)->ArgName("scattered")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool kScattered =
    TimeRatio("following a Handle<T> / a raw pointer, scattered", "BM_FollowHandles/scattered:1",
              "BM_FollowPointers/scattered:1", AtMost(2.0), TimeOf::kCpu);
[[maybe_unused]] const bool kInOrder =
    TimeRatio("following a Handle<T> / a raw pointer, in order", "BM_FollowHandles/scattered:0",
              "BM_FollowPointers/scattered:0", AtMost(2.0), TimeOf::kCpu);

}  // namespace
}  // namespace hrx::bench
