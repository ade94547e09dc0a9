#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/pools/memory_stream_pool.h"
#include "framework/pools/object_pools.h"
#include "support/client_test.h"

namespace HRX {
namespace {

struct Thing {
  int uses = 0;
  int releases = 0;
};

TEST(ObjectPoolTest, ReleasedObjectIsHandedOutAgain) {
  HRXObjectPool<Thing> pool([](Thing& t) { ++t.uses; }, [](Thing& t) { ++t.releases; });
  Thing* first = pool.Get();
  EXPECT_EQ(pool.CountAll(), 1);
  pool.Release(first);
  Thing* again = pool.Get();
  EXPECT_EQ(again, first);
  EXPECT_EQ(pool.CountAll(), 1);
  EXPECT_EQ(again->uses, 2);
  EXPECT_EQ(again->releases, 1);
  EXPECT_NE(pool.Get(), first);  // none idle: a new one
  EXPECT_EQ(pool.CountAll(), 2);
  pool.Release(nullptr);  // ignored
  EXPECT_EQ(pool.CountIdle(), 0);
}

TEST(ListPoolTest, ListsComeBackEmptyWithTheirStorage) {
  auto* list = HRXListPool<std::string>::Get();
  list->assign({"a", "b", "c"});
  const auto* storage = list->data();
  HRXListPool<std::string>::Release(list);
  auto* again = HRXListPool<std::string>::Get();
  EXPECT_EQ(again, list);
  EXPECT_TRUE(again->empty());
  EXPECT_EQ(again->data(), storage);
  EXPECT_NE(HRXListPool<int>::Get(), nullptr);  // a pool per element type
}

TEST(MemoryStreamPoolTest, StreamIsReusedEmptyAndClosingDoesNotBreakIt) {
  PooledMemoryStream* ms = MemoryStreamPool::Get();
  const std::vector<std::uint8_t> bytes(1000, 7);
  ms->Write(bytes);
  ms->Close();  // a habit of callers; the stream stays usable
  EXPECT_EQ(ms->Length(), 1000);
  const std::size_t capacity = ms->Capacity();
  MemoryStreamPool::Release(ms);
  MemoryStreamPool::Release(ms);  // a second release is ignored
  PooledMemoryStream* again = MemoryStreamPool::Get();
  EXPECT_EQ(again, ms);
  EXPECT_EQ(again->Length(), 0);
  EXPECT_EQ(again->Position(), 0);
  EXPECT_EQ(again->ReadByte(), -1);
  EXPECT_EQ(again->Capacity(), capacity);
  EXPECT_NE(MemoryStreamPool::Get(), ms);  // it was queued once only

  // A stream the pool never made is not taken: a later Get would hand out memory its owner frees.
  auto own = std::make_unique<PooledMemoryStream>();
  MemoryStreamPool::Release(own.get());
  MemoryStreamPool::Release(again);
  EXPECT_EQ(MemoryStreamPool::Get(), again);
  EXPECT_NE(MemoryStreamPool::Get(), own.get());
}

TEST(MemoryStreamPoolTest, ThreadsShareThePoolWithoutHandingOneStreamToTwo) {
  MemoryStreamPool::Release(MemoryStreamPool::Get());  // the pool state is made here
  constexpr int kThreads = 6;
  constexpr int kRounds = 2000;
  std::atomic<bool> shared{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &shared] {
      for (int i = 0; i < kRounds; ++i) {
        PooledMemoryStream* ms = MemoryStreamPool::Get();
        const auto mark = static_cast<std::uint8_t>(t);
        ms->WriteByte(mark);
        ms->WriteByte(mark);
        if (ms->Length() != 2 || ms->Data()[0] != mark || ms->Data()[1] != mark) shared = true;
        MemoryStreamPool::Release(ms);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(shared);
}

}  // namespace
}  // namespace HRX
