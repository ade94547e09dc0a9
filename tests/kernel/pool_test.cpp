/*
 * Checks that pooled objects are reused, counted and returned to the right place. Spwan hands out
 * an idle object or constructs one; UnSpwan frees the object, puts it back in the pool of its
 * run-time type and clears the caller's pointer; NewObj fills a pool ahead of use. The small types
 * here make that visible by numbering constructions and counting frees. The last two tests cover
 * ObjectPool and the list and dictionary pools, which are used without PoolUtil.
 */
#include "kernel/pool_util.h"

#include <gtest/gtest.h>

#include <thread>

#include "kernel/log_manager.h"
#include "kernel_fixture.h"

namespace hrx_pool_test {

// Numbers its constructions and counts its frees.
class Pooled : public GameEngine::AllocatedObject {
 public:
  Pooled() : serial(made++) {}
  void free() override {
    // Counts the call and clears the value, then lets the base do its part, which isFree reports
    // afterwards.
    ++frees;
    value = 0;
    AllocatedObject::free();
  }
  static inline int made = 0;
  int serial;
  int frees = 0;
  int value = 0;
};

// Adds to the same construction counter as Pooled, but its own run-time type gives it a pool of
// its own.
class DerivedPooled : public Pooled {};

// A record outside the kernel's object base that only keeps the pool contract.
class Record : public GameEngine::IPoolObject {
 public:
  void alloc() override {}
  void free() override { disposed = true; }
  // Stays true once set, so a record taken again can be told from a new one.
  bool disposed = false;
};

// No test asks the pools for this type, so no pool exists for it.
class Unpooled : public GameEngine::AllocatedObject {};

}  // namespace hrx_pool_test

namespace {

using namespace hrx_pool_test;
using GameEngine::PoolUtil;

class PoolTest : public hrx::test::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // The counter is static and would carry over from the test before.
    Pooled::made = 0;
    // Fetched after the base has made the engine root.
    pools = PoolUtil::getSingletonPtr();
  }
  PoolUtil* pools = nullptr;
};

TEST_F(PoolTest, FirstTakeMakesThePoolAndLeavesNothingIdle) {
  Pooled* obj = pools->Spwan<Pooled>();
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(Pooled::made, 1);
  pools->NewObj<Record>(2);
  pools->NewObj<DerivedPooled>(1);
  // Earlier lines are already in the log, so the checks count from here.
  const std::size_t before = log.lines.size();
  pools->Log();
  // One line a pool, in the order the pools were made.
  ASSERT_EQ(log.lines.size(), before + 3);
  EXPECT_EQ(log.lines[before].message, "Type:hrx_pool_test::Pooled unactiveCount:0");
  EXPECT_EQ(log.lines[before + 1].message, "Type:hrx_pool_test::Record unactiveCount:2");
  EXPECT_EQ(log.lines[before + 2].message, "Type:hrx_pool_test::DerivedPooled unactiveCount:1");
  EXPECT_EQ(log.lines.back().level, GameEngine::LML_NORMAL);
}

TEST_F(PoolTest, ObjectsOutOnLoanOutliveTheEngineRootAndTheNextRootFindsThePools) {
  Pooled* lent = pools->Spwan<Pooled>();
  // With the lent object this makes three constructions, the number checked again under the next
  // root.
  pools->NewObj<Pooled>(2);
  engine->destroy();
  engine.reset();  // the root goes while `lent` is still in use
  lent->serial = 41;
  EXPECT_EQ(lent->serial, 41);
  engine = std::make_unique<GameEngine::Engine>();
  PoolUtil* next = PoolUtil::getSingletonPtr();
  ASSERT_NE(next, nullptr);
  Pooled* fromIdle = next->Spwan<Pooled>();
  EXPECT_NE(fromIdle, lent);
  EXPECT_EQ(Pooled::made, 3);  // the idle objects made before are still there
  // UnSpwan clears the pointer it is given, so a copy is needed for the comparison.
  Pooled* const returned = lent;
  next->UnSpwan(lent);
  EXPECT_EQ(next->Spwan<Pooled>(), returned);  // taken back by the pool that made it
}

TEST_F(PoolTest, PreMadeObjectsComeLastMadeFirstThenNewOnes) {
  pools->NewObj<Pooled>(3);
  std::vector<int> serials;
  for (int i = 0; i < 4; ++i) serials.push_back(pools->Spwan<Pooled>()->serial);
  // Serials 0, 1 and 2 come back in reverse, then the empty pool constructs number 3.
  EXPECT_EQ(serials, (std::vector<int>{2, 1, 0, 3}));
}

TEST_F(PoolTest, ReturnFreesTheObjectAndClearsTheReference) {
  Pooled* obj = pools->Spwan<Pooled>();
  obj->value = 7;
  Pooled* kept = obj;
  pools->UnSpwan(obj);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(kept->frees, 1);
  EXPECT_TRUE(kept->isFree());
  // Not reset on take: the next taker gets what free left.
  Pooled* again = pools->Spwan<Pooled>();
  EXPECT_EQ(again, kept);
  EXPECT_EQ(again->value, 0);
  EXPECT_TRUE(again->isFree());
}

TEST_F(PoolTest, ObjectsNoPoolTakesKeepTheirReference) {
  Unpooled unpooled;
  Unpooled* noPool = &unpooled;
  pools->UnSpwan(noPool);
  EXPECT_EQ(noPool, &unpooled);

  // Its type has a pool, but the object was made elsewhere and has an owner there.
  pools->NewObj<Pooled>(1);
  auto foreign = std::make_unique<Pooled>();
  // A second pointer, because UnSpwan takes its argument by reference. The unique_ptr still owns
  // the object, so a pool that accepted it would leave it with two owners.
  Pooled* ref = foreign.get();
  pools->UnSpwan(ref);
  EXPECT_EQ(ref, foreign.get());
  EXPECT_EQ(foreign->frees, 0);

  Pooled* none = nullptr;
  pools->UnSpwan(none);
  EXPECT_EQ(none, nullptr);
}

TEST_F(PoolTest, ObjectReturnedThroughItsBaseGoesToItsOwnTypesPool) {
  Pooled* asBase = pools->Spwan<DerivedPooled>();
  Pooled* kept = asBase;
  // Makes a pool for the base type too, so a return by static type would have somewhere wrong to
  // go.
  pools->Spwan<Pooled>();
  pools->UnSpwan(asBase);
  EXPECT_EQ(asBase, nullptr);
  // The latest return is handed out first, so this take would give kept if it had gone to the base
  // pool.
  EXPECT_NE(pools->Spwan<Pooled>(), kept);
  EXPECT_EQ(pools->Spwan<DerivedPooled>(), kept);
}

TEST_F(PoolTest, RecordsOutsideTheKernelBaseArePooledToo) {
  pools->NewObj<Record>(1);
  Record* record = pools->Spwan<Record>();
  pools->UnSpwan(record);
  EXPECT_EQ(record, nullptr);
  Record* again = pools->Spwan<Record>();
  // A newly constructed record would have false here.
  EXPECT_TRUE(again->disposed);
}

TEST_F(PoolTest, TakesAndReturnsFromSeveralThreads) {
  // The pool exists before the threads start.
  pools->NewObj<Pooled>(1);
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this] {
      for (int i = 0; i < kRounds; ++i) {
        Pooled* obj = pools->Spwan<Pooled>();
        pools->UnSpwan(obj);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Each thread holds at most one object at a time, so four threads never need more than four.
  // After the joins everything is back, and idle equals made.
  EXPECT_LE(Pooled::made, kThreads);
  EXPECT_EQ(pools->findPool(typeid(Pooled))->idleCount(), static_cast<std::size_t>(Pooled::made));
}

TEST_F(PoolTest, ObjectPoolReusesAndCountsOnlyConstructions) {
  int gets = 0;
  int releases = 0;
  GameEngine::ObjectPool<std::string> pool([&](std::string&) { ++gets; }, [&](std::string& s) {
    ++releases;
    s = "released";
  });
  std::string* a = pool.Get();
  pool.Release(a);
  std::string* b = pool.Get();
  EXPECT_EQ(a, b);
  EXPECT_EQ(*b, "released");
  pool.Get();
  // Three takes with one reuse make two constructions, while the get callback runs on each take.
  EXPECT_EQ(pool.countAll(), 2);
  EXPECT_EQ(gets, 3);
  EXPECT_EQ(releases, 1);
}

TEST_F(PoolTest, ListsComeBackEmptyAndADoubleReleaseIsRefused) {
  using Floats = GameEngine::ListPool<float>;
  auto* list = Floats::Get();
  list->assign(100, 1.0f);
  Floats::Release(list);
  // The second release is logged as critical and leaves the pool unchanged.
  Floats::Release(list);
  EXPECT_EQ(log.Count("Internal error. Trying to destroy object that is already released to pool."), 1);
  EXPECT_EQ(log.lines.back().level, GameEngine::LML_CRITICAL);
  auto* again = Floats::Get();
  EXPECT_EQ(again, list);
  EXPECT_TRUE(again->empty());
  // The list is emptied but keeps its storage, which is what reuse gains.
  EXPECT_GE(again->capacity(), 100u);
  // Refused once, it is handed out once: the next take is a new list.
  EXPECT_NE(Floats::Get(), again);

  using Dict = GameEngine::DictPool<int, std::string>;
  auto* dict = Dict::Get();
  dict->Add(1, "one");
  Dict::Release(dict);
  EXPECT_EQ(Dict::Get()->size(), 0u);
}

}  // namespace
