// The boot object and the engine root it ticks: the game logic may destroy the boot object from inside the engine's
// own frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boot/launch/logo.h"
#include "framework/sdk/mq_sdk.h"
#include "kernel/engine.h"
#include "kernel/red_point_manager.h"
#include "kernel/schedule.h"
#include "kernel/timer.h"
#include "platform/android/java_class.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace {

using GameEngine::Engine;
using GameEngine::FrameEvent;
using Launch::Logo;

// A frame listener that records its phases and can run something in the first one.
class Listener : public GameEngine::IFrame {
 public:
  // The vector is held by reference, so both listeners and the fixture write to one list and the
  // order across them can be compared. It has to outlive the listener.
  Listener(std::string name, std::vector<std::string>& heard) : name_(std::move(name)), heard_(heard) {}
  bool frameStarted(FrameEvent) override {
    heard_.push_back(name_ + " started");
    // Runs after the phase is recorded, so a destroy made here lands directly behind "first
    // started" in the list.
    if (onStart) onStart();
    return true;
  }
  bool frameRenderingQueued(FrameEvent) override {
    heard_.push_back(name_ + " queued");
    return true;
  }
  bool frameEnded(FrameEvent) override {
    heard_.push_back(name_ + " ended");
    return true;
  }
  std::function<void()> onStart;

 private:
  std::string name_;
  std::vector<std::string>& heard_;
};

// A reminder due a minute after the schedule's clock, daily.
class MinuteRemind : public GameEngine::Remind {
 public:
  // The due time is taken from the schedule's own clock, so the single 60 second frame of the
  // reminder case reaches it.
  MinuteRemind(const GameEngine::Schedule& schedule, onRemindFunc func) {
    mRepeatType = GameEngine::TC_Day;
    mTimePoints.push_back(schedule.getTime().AddSeconds(60).Ticks());
    mFunc = std::move(func);
  }
};

// Hands each per-second update to a closure, which lets a test act from inside the manager's tick.
class EveryTick : public GameEngine::RedPointListener {
 public:
  explicit EveryTick(std::function<void()> tick) : tick_(std::move(tick)) {}
  void updateBySecond() override { tick_(); }

 private:
  std::function<void()> tick_;
};

class LogoEngineTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::JavaClass::Install(HRX::MQSDK::BridgeClass(), "CountReportEvent",
                                 [](const platform::ValueList&) { return platform::Value(); });
    MakeLogo();
  }
  void MakeLogo() {
    // The step gives the new component its first frame. The test relies on the engine singleton
    // being there once this returns.
    logo_ = &platform::SceneObject::Create("Logo").AddComponent<Logo>();
    StepFrame();
  }
  void DestroyTheBootObject() {
    // The marker goes in before the destroy call, so whatever the listeners still record
    // afterwards shows up behind it.
    heard.push_back("destroy");
    platform::SceneObject::Destroy(&logo_->Owner());
  }

  Logo* logo_ = nullptr;
  std::vector<std::string> heard;
};

// Wherever in the engine's frame the boot object goes, the engine is torn down at once, its frame ends there, and
// its memory goes only after the frame.
TEST_F(LogoEngineTest, TheBootObjectMayBeDestroyedFromInsideTheEnginesFrame) {
  struct Case {
    const char* where;
    // Length of the one frame that has to trigger the case: 60 reaches the reminder's due time and
    // 1 completes a badge tick.
    double frameSeconds;
  };
  const Case cases[] = {{"frame listener", 0.02}, {"timer event", 0.02}, {"reminder", 60}, {"badge tick", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Each pass ends with the engine gone, so every case after the first needs a new boot object.
    if (!Engine::getSingletonPtr()) MakeLogo();
    heard.clear();
    ASSERT_NE(Engine::getSingletonPtr(), nullptr);
    Engine& engine = *Engine::getSingletonPtr();
    // A std::string, so the comparisons below compare text and not pointers.
    const std::string where = c.where;
    // The engine is given only the addresses of these two, so they must stay in scope until the
    // last frame of the pass.
    Listener first("first", heard);
    Listener later("later", heard);
    std::shared_ptr<GameEngine::TimerEvent> event;
    std::unique_ptr<EveryTick> tick;
    if (where == "frame listener") first.onStart = [this] { DestroyTheBootObject(); };
    if (where == "timer event") {
      event = engine.getTimer()->addTimerEvent(GameEngine::TEVE_ALWAYS, 0, 0,
                                               [this](float, const std::any&, bool) { DestroyTheBootObject(); });
    }
    if (where == "reminder") {
      GameEngine::Schedule& schedule = *engine.getSchedule();
      schedule.addRemind(
          std::make_unique<MinuteRemind>(schedule, [this](GameEngine::Remind&) { DestroyTheBootObject(); }));
    }
    if (where == "badge tick") {
      tick = std::make_unique<EveryTick>([this] { DestroyTheBootObject(); });
      GameEngine::RedPointManager::getSingletonPtr()->addListener(tick.get());
    }
    // Registered ahead of the other listener: in the first case a "later started" behind "destroy"
    // would show that the dispatch went on.
    engine.addListener(&first);
    engine.addListener(&later);

    StepFrame(c.frameSeconds);
    EXPECT_EQ(Engine::getSingletonPtr(), nullptr);
    ASSERT_FALSE(heard.empty());
    // In the frame listener case the list should read "first started", "destroy" and stop there,
    // without the later listener and without the queued and ended phases.
    const auto destroyed = std::find(heard.begin(), heard.end(), "destroy");
    ASSERT_NE(destroyed, heard.end());
    EXPECT_EQ(destroyed + 1, heard.end()) << "the engine's frame went on after the destroy";
    // Two more frames would expose a listener that is still being called after the teardown.
    StepFrames(2);
    EXPECT_EQ(heard.back(), "destroy");
  }
}

}  // namespace
