// The kernel's speed promises, each as a ratio of two measurements taken in the same run:
//   pool: Spwan then UnSpwan of a pooled kernel object against making and destroying it (below 1);
//   timer: one update of a timer with 10,000 live events against one pass over 10,000 plain records (at most 2);
//   property: reading and writing a property by id through an attribute against a plain array access (at most 3);
//   objects: the object manager's look-up by id among 100,000 objects against a hash-map look-up (at most 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/data_manager.h"
#include "kernel/pool_util.h"
#include "kernel/timer.h"
#include "kernel/world/attribute.h"
#include "kernel/world/object_manager.h"
#include "platform/core/random.h"
#include "support/ratios.h"

namespace {

constexpr int kEvents = 10000;

void BM_PoolSpwanUnSpwan(benchmark::State& state) {
  GameEngine::PoolUtil pools;
  pools.NewObj<GameEngine::Data>(1);
  for (auto _ : state) {
    GameEngine::Data* obj = pools.Spwan<GameEngine::Data>();
    benchmark::DoNotOptimize(obj);
    pools.UnSpwan(obj);
  }
}
BENCHMARK(BM_PoolSpwanUnSpwan);

void BM_MakeDestroy(benchmark::State& state) {
  for (auto _ : state) {
    auto obj = std::make_unique<GameEngine::Data>();
    benchmark::DoNotOptimize(obj.get());
    obj.reset();
  }
}
BENCHMARK(BM_MakeDestroy);

// Waiting events of the periodic and delayed kinds, none due during the run.
void BM_TimerUpdate(benchmark::State& state) {
  GameEngine::Timer timer;
  std::int64_t fired = 0;
  const GameEngine::TimerEvent::onEventFunc count = [&fired](float, const std::any&, bool) { ++fired; };
  constexpr GameEngine::TimerEventType kinds[] = {GameEngine::TEVE_ONCE, GameEngine::TEVE_DELAY,
                                                  GameEngine::TEVE_UNTIL};
  for (int i = 0; i < kEvents; ++i) timer.addTimerEvent(kinds[i % 3], 1e6f, 1e5f, count);
  timer.update();  // the until events make their first call here
  for (auto _ : state) {
    timer.update();
  }
  benchmark::DoNotOptimize(fired);
  state.counters["events"] = static_cast<double>(timer.getEventCount());
}
BENCHMARK(BM_TimerUpdate);

struct PlainRecord {
  float source;
  float dest;
  float invalidTime;
  int type;
};

// The least a timer must do: read each record's times and decide whether it is due.
void BM_PlainRecordPass(benchmark::State& state) {
  std::vector<PlainRecord> records(kEvents);
  for (int i = 0; i < kEvents; ++i) records[i] = {static_cast<float>(i) * 1e-3f, 1e6f, 0, 2 + i % 3};
  float t = 1;
  for (auto _ : state) {
    int due = 0;
    for (const PlainRecord& r : records) {
      const float e = t - r.invalidTime - r.source;
      due += (r.type != 0 && e >= r.dest) ? 1 : 0;
    }
    benchmark::DoNotOptimize(due);
    t += 1e-3f;
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_PlainRecordPass);

constexpr std::int32_t kPropertyId = 40;

// A value that changes at every write, so the change reaches the attribute each time.
void BM_AttributePropertyReadWrite(benchmark::State& state) {
  GameEngine::Attribute attr;
  for (std::int32_t id = 0; id < 60; ++id) attr.addProperty<float>(id, "p", 0);
  for (auto _ : state) {
    const float v = attr.getProperty<float>(kPropertyId)->get(false);
    attr.setProperty<float>(kPropertyId, v + 1.0f);
  }
  benchmark::DoNotOptimize(attr.getProperty<float>(kPropertyId)->get(false));
}
BENCHMARK(BM_AttributePropertyReadWrite);

void BM_PlainArrayReadWrite(benchmark::State& state) {
  std::vector<float> values(60, 0.0f);
  float* data = values.data();
  for (auto _ : state) {
    benchmark::DoNotOptimize(data);
    const float v = data[kPropertyId];
    data[kPropertyId] = v + 1.0f;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainArrayReadWrite);

constexpr int kObjects = 100000;

// The same ids, in the same scattered order, for both look-ups.
std::vector<std::uint64_t> LookUpOrder() {
  platform::Random random(42);
  std::vector<std::uint64_t> ids(4096);
  for (auto& id : ids) id = 100 + static_cast<std::uint64_t>(random.Range(0, kObjects));
  return ids;
}

void BM_ObjectManagerGetObject(benchmark::State& state) {
  GameEngine::ObjectManager objects;
  for (int i = 0; i < kObjects; ++i) objects.createObject("SceneObject");
  const std::vector<std::uint64_t> ids = LookUpOrder();
  const std::string type = "SceneObject";
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(objects.getObject(ids[next], type));
    next = (next + 1) % ids.size();
  }
  objects.destroy();
}
BENCHMARK(BM_ObjectManagerGetObject);

void BM_HashMapFind(benchmark::State& state) {
  std::unordered_map<std::uint64_t, std::shared_ptr<GameEngine::BaseObject>> objects;
  for (int i = 0; i < kObjects; ++i) {
    objects.emplace(100 + i, std::make_shared<GameEngine::SceneObject>(100 + i));
  }
  const std::vector<std::uint64_t> ids = LookUpOrder();
  std::size_t next = 0;
  for (auto _ : state) {
    auto it = objects.find(ids[next]);
    benchmark::DoNotOptimize(it == objects.end() ? nullptr : it->second.get());
    next = (next + 1) % ids.size();
  }
}
BENCHMARK(BM_HashMapFind);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("pool", "BM_PoolSpwanUnSpwan", "BM_MakeDestroy", hrx::bench::Below(1));
  hrx::bench::TimeRatio("timer", "BM_TimerUpdate", "BM_PlainRecordPass", hrx::bench::AtMost(2));
  hrx::bench::TimeRatio("property", "BM_AttributePropertyReadWrite", "BM_PlainArrayReadWrite", hrx::bench::AtMost(3));
  hrx::bench::TimeRatio("objects", "BM_ObjectManagerGetObject", "BM_HashMapFind", hrx::bench::AtMost(2));
  return true;
}();

}  // namespace
