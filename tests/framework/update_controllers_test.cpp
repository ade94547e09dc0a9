#include "framework/loops/update_controllers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/loops/listener_index.h"
#include "platform/core/random.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace HRX {
namespace {

// Listeners are plain objects used as keys.
struct Listeners {
  int a, b, c, d;
};

class UpdateControllersTest : public hrx::test::ClientTest {
 protected:
  std::vector<std::string> calls;
  auto Record(std::string name) {
    return platform::Delegate<void(float)>([this, name](float) { calls.push_back(name); });
  }
  Listeners l;
};

TEST_F(UpdateControllersTest, PassRunsNewestFirstAndCompactsRemovalsAtItsStart) {
  DeltaTimeUpdateController list;
  EXPECT_EQ(list.AddAction(&l.a, Record("A")), 0);
  EXPECT_EQ(list.AddAction(&l.b, Record("B")), 1);
  EXPECT_EQ(list.AddAction(&l.c, Record("C")), 2);
  list.Perform();
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
  calls.clear();
  list.RemoveAction(&l.b);
  EXPECT_EQ(list.UpperBound(), 3);  // only marked
  list.Perform();
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(list.UpperBound(), 2);
  // C took B's slot: re-adding C is refused as live, removing and re-adding keeps slot 1
  EXPECT_EQ(list.AddAction(&l.c, Record("C again")), -1);
  list.RemoveAction(&l.c);
  EXPECT_EQ(list.AddAction(&l.c, Record("C2")), 1);
}

TEST_F(UpdateControllersTest, RemovedListenerReAddedBeforeThePassKeepsItsSlotWithTheNewCallback) {
  DeltaTimeUpdateController list;
  list.AddAction(&l.a, Record("A"));
  list.AddAction(&l.b, Record("B"));
  list.RemoveAction(&l.a);
  EXPECT_EQ(list.AddAction(&l.a, Record("A2")), 0);
  list.Perform();
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A2"}));
}

TEST_F(UpdateControllersTest, NullOrLiveRegistrationsAreRefused) {
  DeltaTimeUpdateController list;
  EXPECT_EQ(list.AddAction(nullptr, Record("x")), -1);
  EXPECT_EQ(list.AddAction(&l.a, nullptr), -1);
  EXPECT_EQ(list.AddAction(&l.a, Record("A")), 0);
  EXPECT_EQ(list.AddAction(&l.a, Record("A2")), -1);
  list.RemoveAction(&l.b);  // unknown: nothing
  list.RemoveAction(nullptr);
  list.Perform();
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

TEST_F(UpdateControllersTest, CallbacksMayChangeTheListWhileItRuns) {
  DeltaTimeUpdateController list;
  std::vector<int> extra(300);
  list.AddAction(&l.a, Record("A"));
  list.AddAction(&l.b, platform::Delegate<void(float)>([&](float) {
    calls.push_back("B");
    list.RemoveAction(&l.a);  // not reached yet: skipped
    list.AddAction(&l.d, Record("D"));  // lands past the pass
    for (int& e : extra) list.AddAction(&e, Record("extra"));  // grows the array under the pass
    // replaces its own running callback
    list.RemoveAction(&l.b);
    list.AddAction(&l.b, Record("B2"));
  }));
  list.AddAction(&l.c, Record("C"));
  list.Perform();
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(list.Capacity(), 512);
  calls.clear();
  list.Perform();
  // A has gone and its slot took the newest extra; D, the extras, C and B's new callback run.
  ASSERT_EQ(calls.size(), 303u);
  const std::vector<std::string> oldest(calls.end() - 4, calls.end());
  EXPECT_EQ(oldest, (std::vector<std::string>{"D", "C", "B2", "extra"}));
}

TEST_F(UpdateControllersTest, ListenerRevivedDuringAPassRunsItsNewCallbackWhenReached) {
  DeltaTimeUpdateController list;
  list.AddAction(&l.a, Record("A"));
  list.AddAction(&l.b, platform::Delegate<void(float)>([&](float) {
    calls.push_back("B");
    list.RemoveAction(&l.a);
    EXPECT_EQ(list.AddAction(&l.a, Record("A2")), 0);
    list.RemoveAction(&l.c);  // already run this pass, revived and removed again: stays removed
    list.AddAction(&l.c, Record("C2"));
    list.RemoveAction(&l.c);
  }));
  list.AddAction(&l.c, Record("C"));
  list.Perform();
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A2"}));
  calls.clear();
  list.Perform();
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A2"}));
}

// A callback may replace its own registration and run a nested pass: the nested pass runs the new callback, and the
// one that is running finishes with what it captured.
TEST_F(UpdateControllersTest, ACallbackMayReplaceItselfAndRunANestedPass) {
  DeltaTimeUpdateController list;
  const std::string name = "the callback that replaces itself while it runs";
  list.AddAction(&l.a, platform::Delegate<void(float)>([this, &list, name](float) {
    list.RemoveAction(&l.a);
    EXPECT_EQ(list.AddAction(&l.a, Record("A2")), 0);
    list.Perform();
    calls.push_back(name);
  }));
  list.Perform();
  EXPECT_EQ(calls, (std::vector<std::string>{"A2", name}));
  calls.clear();
  list.Perform();
  EXPECT_EQ(calls, std::vector<std::string>{"A2"});
}

// A callback small enough to be kept in the list's own arrays grows them and replaces itself: it runs on to its end
// with what it captured, and the pass goes on over the grown array.
TEST_F(UpdateControllersTest, ASmallCallbackMayGrowTheListAndReplaceItself) {
  DeltaTimeUpdateController list;
  std::vector<int> extra(300);
  using Fixture = std::remove_reference_t<decltype(*this)>;
  struct Pass {
    DeltaTimeUpdateController& list;
    std::vector<int>& extra;
    Fixture& test;
  } pass{list, extra, *this};
  auto grows = [pass = &pass, self = &l.b](float) {
    for (int& e : pass->extra) pass->list.AddAction(&e, pass->test.Record("extra"));
    pass->list.RemoveAction(self);
    pass->list.AddAction(self, pass->test.Record("B2"));
    pass->list.RemoveAction(&pass->test.l.a);
    pass->test.calls.push_back("B");
  };
  static_assert(platform::detail::InPlaceFunction<decltype(grows), void, float>);
  list.AddAction(&l.a, Record("A"));
  list.AddAction(&l.b, grows);
  list.AddAction(&l.c, Record("C"));
  list.Perform();
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "B"}));
  calls.clear();
  list.Perform();
  ASSERT_EQ(calls.size(), 302u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()), (std::vector<std::string>{"C", "B2", "extra"}));
}

// Delegates bound to an object take another way through the pass than lambdas do; the order is one, and a bound
// object that has gone is skipped.
TEST_F(UpdateControllersTest, BoundAndPlainCallbacksRunInOneOrder) {
  struct Ticker : platform::Lifetime {
    std::vector<std::string>* calls = nullptr;
    void OnTick(float) { calls->push_back("bound"); }
    void Gone() { Expire(); }
  } ticker;
  ticker.calls = &calls;
  DeltaTimeUpdateController list;
  list.AddAction(&l.a, Record("A"));
  list.AddAction(&ticker, platform::Bind(&ticker, &Ticker::OnTick));
  list.AddAction(&l.c, Record("C"));
  list.Perform();
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "bound", "A"}));
  calls.clear();
  ticker.Gone();
  list.Perform();
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "A"}));
}

TEST_F(UpdateControllersTest, FailingCallbackIsReportedAndThePassGoesOn) {
  DeltaTimeUpdateController list;
  list.AddAction(&l.a, Record("A"));
  list.AddAction(&l.b, platform::Delegate<void(float)>([](float) { throw std::runtime_error("fails"); }));
  list.AddAction(&l.c, Record("C"));
  const std::uint64_t errorsBefore = platform::FrameLoop::ErrorCount();
  list.Perform();
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), errorsBefore + 1);
}

TEST_F(UpdateControllersTest, TheRegistrationPastTheInitialArrayDoublesIt) {
  DeltaTimeUpdateController list;
  std::vector<int> keys(257);
  for (int i = 0; i < 256; ++i) list.AddAction(&keys[i], Record("k"));
  EXPECT_EQ(list.Capacity(), 256);
  EXPECT_EQ(list.AddAction(&keys[256], Record("k")), 256);
  EXPECT_EQ(list.Capacity(), 512);
}

TEST_F(UpdateControllersTest, LabelAndLodControllersPassTheirFields) {
  LabelUpdateController labels;
  std::vector<std::pair<float, int>> got;
  labels.AddAction(&l.a, platform::Delegate<void(float, int)>([&](float w, int label) { got.emplace_back(w, label); }));
  labels.DeltaTime = 0.5f;
  labels.CurrentLabel = 1;
  labels.Perform();
  EXPECT_EQ(got, (std::vector<std::pair<float, int>>{{0.5f, 1}}));

  struct Handler : IMapLodChangeHandler {
    std::vector<std::pair<int, float>> heard;
    void OnLodChange(int lod, float height) override { heard.emplace_back(lod, height); }
  } handler;
  MapLodChangeUpdateController lods;
  lods.AddAction(&handler, &handler);
  lods.CurrentLod = 3;
  lods.CurrentCameraHeight = 120;
  lods.Perform();
  EXPECT_EQ(handler.heard, (std::vector<std::pair<int, float>>{{3, 120.0f}}));
}

class LodBehaviour : public platform::Behaviour, public IMapLodChangeHandler {
  HRX_OBJECT(LodBehaviour, platform::Behaviour, "test::LodBehaviour")

 public:
  int heard = 0;
  void OnLodChange(int, float) override { ++heard; }
};

TEST_F(UpdateControllersTest, LodHandlerThatIsAGoneObjectIsSkipped) {
  auto& object = platform::SceneObject::Create("lod");
  auto& handler = object.AddComponent<LodBehaviour>();
  MapLodChangeUpdateController lods;
  lods.AddAction(&handler, &handler);
  lods.Perform();
  platform::SceneObject::Destroy(&object);
  lods.Perform();  // the memory is still there until the frame ends, but the handler is gone
  EXPECT_EQ(handler.heard, 1);
}

// Interval lists on the game clock: each frame advances the clock by dt and then runs the list.
class IntervalTest : public UpdateControllersTest {
 protected:
  struct Call {
    int frame;
    int listener;
    float elapsed;
  };

  // Registers `count` listeners and runs `frames` frames of `dt`; returns every call.
  std::vector<Call> Run(IntervalUpdateController& list, int count, int frames, double dt) {
    keys_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      list.AddAction(&keys_[i], platform::Delegate<void(float)>([this, i](float elapsed) {
        calls_.push_back({frame_, i, elapsed});
      }));
    }
    for (frame_ = 0; frame_ < frames; ++frame_) Frame(list, dt);
    return calls_;
  }

  void Frame(IntervalUpdateController& list, double dt) {
    StepFrame(dt);
    list.DeltaTime = static_cast<float>(dt);
    list.Perform();
  }

  std::vector<int> keys_;
  std::vector<Call> calls_;
  int frame_ = 0;
};

TEST_F(IntervalTest, TenListenersOverTenFramesOfASecond) {
  IntervalUpdateController list(1);
  const auto calls = Run(list, 10, 30, 0.1);
  ASSERT_EQ(calls.size(), 30u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].frame, static_cast<int>(i));
    EXPECT_EQ(calls[i].listener, static_cast<int>(i % 10));
    if (i >= 10) EXPECT_NEAR(calls[i].elapsed, 1.0f, 1e-4) << i;
  }
}

TEST_F(IntervalTest, UnspentTimeCarriesOverToTheNextFrame) {
  IntervalUpdateController list(1);
  const auto calls = Run(list, 4, 8, 0.375);
  std::vector<int> perFrame(8);
  for (const Call& c : calls) ++perFrame[c.frame];
  EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}));
}

TEST_F(IntervalTest, LongFrameRunsOneLapOnly) {
  IntervalUpdateController list(1);
  Run(list, 4, 1, 0.25);  // listener 0 ran, the lap goes on at 1
  StepFrame(0.3);  // the loop clamps frame time, but the list is told 5 s
  list.DeltaTime = 5;
  list.Perform();
  ASSERT_EQ(calls_.size(), 5u);
  EXPECT_EQ(calls_[1].listener, 1);
  EXPECT_EQ(calls_[2].listener, 2);
  EXPECT_EQ(calls_[3].listener, 3);
  EXPECT_EQ(calls_[4].listener, 0);
}

TEST_F(IntervalTest, RemovalWaitsForTheWrapAndAdditionsJoinTheLap) {
  IntervalUpdateController list(1);
  Run(list, 4, 1, 0.25);  // frame 0: listener 0
  list.RemoveAction(&keys_[1]);
  int late = 0;
  list.AddAction(&late, platform::Delegate<void(float)>([this](float) { calls_.push_back({frame_, 99, 0}); }));
  for (frame_ = 1; frame_ < 5; ++frame_) Frame(list, 0.25);
  std::vector<std::pair<int, int>> seen;  // (frame, listener)
  for (const Call& c : calls_) seen.emplace_back(c.frame, c.listener);
  // The lap now counts five slots: frame 1 is the removed listener's turn (nothing runs), the late one is reached
  // when the lap comes to the end of the list in frame 4, which then wraps to listener 0.
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {2, 2}, {3, 3}, {4, 99}, {4, 0}};
  EXPECT_EQ(seen, expected);

  // The wrap compacted the list: the late listener moved into the removed one's slot and the lap counts four.
  EXPECT_EQ(list.UpperBound(), 4);
  calls_.clear();
  for (frame_ = 5; frame_ < 8; ++frame_) Frame(list, 0.25);
  seen.clear();
  for (const Call& c : calls_) seen.emplace_back(c.frame, c.listener);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 99}, {6, 2}, {7, 3}}));
}

TEST_F(IntervalTest, FailedCallKeepsItsLastUpdateTime) {
  IntervalUpdateController list(1);
  bool fail = true;
  std::vector<float> elapsed;
  list.AddAction(&l.a, platform::Delegate<void(float)>([&](float e) {
    if (fail) throw std::runtime_error("fails");
    elapsed.push_back(e);
  }));
  for (int i = 0; i < 4; ++i) Frame(list, 0.25);  // called (and failing) at 1 s
  fail = false;
  for (int i = 0; i < 4; ++i) Frame(list, 0.25);  // called at 2 s
  ASSERT_EQ(elapsed.size(), 1u);
  EXPECT_NEAR(elapsed[0], 2.0f, 1e-4);  // since registration, not since the failed call
}

}  // namespace
}  // namespace HRX

namespace HRX {
namespace {

// The listener index against a standard map over a run of adds, moves and removals: collisions and the entries that
// removals shift back must keep every listener findable.
TEST(ListenerIndexTest, AgreesWithAMapThroughAddsAndRemovals) {
  std::vector<int> keys(600);
  ListenerIndex index;
  std::unordered_map<const void*, int> expected;
  platform::Random random;
  random.Seed(11);
  for (int step = 0; step < 20000; ++step) {
    const void* key = &keys[static_cast<std::size_t>(random.Range(0, static_cast<int>(keys.size())))];
    if (random.Range(0, 3) == 0) {
      index.Erase(key);
      expected.erase(key);
    } else {
      index.Set(key, step);
      expected[key] = step;
    }
    if (step % 97 != 0) continue;
    ASSERT_EQ(index.Size(), expected.size());
    for (const int& k : keys) {
      const int* found = index.Find(&k);
      auto it = expected.find(&k);
      ASSERT_EQ(found != nullptr, it != expected.end()) << "step " << step;
      if (found) ASSERT_EQ(*found, it->second);
    }
  }
  EXPECT_EQ(ListenerIndex().Find(&keys[0]), nullptr);
}

}  // namespace
}  // namespace HRX
