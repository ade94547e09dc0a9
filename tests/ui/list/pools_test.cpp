// The UI's own pools: last released comes back first, counts, lists emptied per element type, and the singleton
// component made once until it is cleaned.
#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "support/client_test.h"
#include "ui/list/ui_pools.h"

namespace hrx::test {
namespace {

using HRX::UI::ListPool;
using HRX::UI::ObjectPool;
using HRX::UI::Pool;

struct Thing {
  int value = 0;
};

class PoolsTest : public ClientTest {};

TEST_F(PoolsTest, ObjectPoolCountsAndHandsBackTheLastReleased) {
  int got = 0;
  int released = 0;
  // The two callbacks count calls rather than objects, so a reused object still adds to both.
  ObjectPool<Thing> pool([&](Thing&) { ++got; }, [&](Thing&) { ++released; });
  EXPECT_EQ(pool.CountAll(), 0);
  auto a = pool.Get();
  auto b = pool.Get();
  EXPECT_EQ(pool.CountAll(), 2);
  EXPECT_EQ(pool.CountActive(), 2);
  Thing* last = b.get();
  pool.Release(std::move(a));
  pool.Release(std::move(b));
  EXPECT_EQ(pool.CountInactive(), 2);
  EXPECT_EQ(pool.CountActive(), 0);
  // b went back after a, so its object must come out first. The pointer is only compared, and the
  // total stays at 2 because nothing new was made.
  EXPECT_EQ(pool.Get().get(), last);
  EXPECT_EQ(pool.CountAll(), 2);
  // Two calls filled a and b, the third was the one inside the comparison above.
  EXPECT_EQ(got, 3);
  EXPECT_EQ(released, 2);
}

TEST_F(PoolsTest, ListsComeBackEmptyAndElementTypesNeverMix) {
  auto ints = ListPool<int>::Get();
  ints->assign({1, 2, 3});
  const auto* address = ints.get();
  ListPool<int>::Release(std::move(ints));
  // An int list has just gone back; if element types shared storage it would be counted here.
  EXPECT_EQ(ListPool<float>::Shared().CountInactive(), 0);
  auto again = ListPool<int>::Get();
  EXPECT_EQ(again.get(), address);
  EXPECT_TRUE(again->empty());
  // The list is emptied but keeps its buffer, so room for the three ints remains.
  EXPECT_GE(again->capacity(), 3u);

  auto thing = Pool<Thing>::Get();
  thing->value = 7;
  const Thing* kept = thing.get();
  Pool<Thing>::Release(std::move(thing));
  auto back = Pool<Thing>::Get();
  EXPECT_EQ(back.get(), kept);
  EXPECT_EQ(back->value, 7);  // as it was released
}

class Single : public HRX::UI::SingletonComponent<Single> {
  HRX_OBJECT(Single, platform::Behaviour, "HRX::UI::TestSingle")
};

TEST_F(PoolsTest, SingletonIsMadeOnceUntilCleaned) {
  Single& first = Single::Instance();
  EXPECT_EQ(&Single::Instance(), &first);
  // The object takes the last part of the registered name, without the namespaces.
  EXPECT_EQ(first.Owner().Name(), "TestSingle");
  EXPECT_TRUE(first.Owner().IsPersistent());
  EXPECT_NE(platform::SceneObject::Find("TestSingle"), nullptr);
  // From here on first serves only as an address to compare with.
  first.CleanInstance();
  Single& second = Single::Instance();
  EXPECT_NE(&second, &first);
}

}  // namespace
}  // namespace hrx::test
