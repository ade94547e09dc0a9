// The engine platform adapter over the platform's console and scene.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "kernel/engine_platform.h"
#include "kernel/trigger_manager.h"
#include "platform/core/console.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace GameEngine {
namespace {

using platform::Handle;
using platform::SceneObject;

// Gathers in `console_` what the adapter writes to the platform console during a test. The
// subscription captures the fixture, so it must end before the fixture is destroyed.
class EnginePlatformTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    listener_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& e) { console_.push_back(e); });
  }
  void TearDown() override {
    // Unsubscribes before the base tear-down, so that nothing logged there reaches this fixture.
    platform::Console::Unsubscribe(listener_);
    ClientTest::TearDown();
  }

  EnginePlatform adapter_;
  std::vector<platform::ConsoleEntry> console_;

 private:
  std::uint64_t listener_ = 0;
};

TEST_F(EnginePlatformTest, LogsByLevelAndIgnoresTheColour) {
  struct Case {
    int level;
    bool reaches;
    platform::LogType type;
  };
  // Levels 1 to 3 arrive as information and 4 as an error; values outside 1 to 4 write nothing.
  // The type given for a silent case is a filler, because the loop moves on before comparing it.
  const Case cases[] = {{0, false, {}},
                        {1, true, platform::LogType::kInfo},
                        {2, true, platform::LogType::kInfo},
                        {3, true, platform::LogType::kInfo},
                        {4, true, platform::LogType::kError},
                        {5, false, {}},
                        {-100, false, {}}};
  for (const Case& c : cases) {
    // Emptied for each case, so the size below counts only the entries of this one call.
    console_.clear();
    adapter_.log("line", static_cast<LogMessageLevel>(c.level), "#00FF00");
    ASSERT_EQ(console_.size(), c.reaches ? 1u : 0u) << c.level;
    if (!c.reaches) continue;
    EXPECT_EQ(console_[0].type, c.type);
    EXPECT_EQ(console_[0].message, "line");
  }
  EXPECT_EQ(adapter_.createRepresent("npc", "n"), nullptr);
  EXPECT_EQ(adapter_.createSceneNode(), nullptr);
}

TEST_F(EnginePlatformTest, FindsObjectsGloballyOrUnderAParent) {
  SceneObject& root = SceneObject::Create("ui");
  SceneObject& panel = SceneObject::Create("panel", &root.Transform());
  SceneObject& badge = SceneObject::Create("badge", &panel.Transform());
  // Without a parent, both a bare name at some depth and a full path from the root find the
  // object.
  EXPECT_EQ(adapter_.findObject("badge", {}).Get(), &badge);
  EXPECT_EQ(adapter_.findObject("ui/panel/badge", {}).Get(), &badge);
  // With a parent, the path is relative and starts below it: `panel/badge`, without the leading
  // `ui`.
  EXPECT_EQ(adapter_.findObject("panel/badge", Handle<SceneObject>(root)).Get(), &badge);
  EXPECT_FALSE(adapter_.findObject("nothing", Handle<SceneObject>(root)));
  // Switching the panel off also makes the badge under it inactive in the scene. The search from a
  // parent still finds it.
  panel.SetActive(false);
  EXPECT_FALSE(adapter_.findObject("ui/panel/badge", {}));  // the global search needs an active object
  EXPECT_EQ(adapter_.findObject("panel/badge", Handle<SceneObject>(root)).Get(), &badge);
}

TEST_F(EnginePlatformTest, CreatesClonesPlacedByKind) {
  SceneObject& parent = SceneObject::CreateUi("parent");
  SceneObject& uiTemplate = SceneObject::CreateUi("uiBadge");
  // The template's z of 7 differs from the requested z of 5, so the result shows which one was
  // kept.
  uiTemplate.Transform().SetLocalPosition({0, 0, 7});
  SceneObject& plainTemplate = SceneObject::Create("marker");
  const platform::Vector3 at(3, 4, 5);
  const platform::Quaternion turn = platform::Euler(0, 90, 0);

  // A UI clone takes x and y as its anchored position, here (3, 4), and keeps the template's z.
  Handle<SceneObject> ui =
      adapter_.createObject(Handle<SceneObject>(uiTemplate), at, turn, Handle<SceneObject>(parent));
  ASSERT_TRUE(ui);
  EXPECT_EQ(ui->Name(), "uiBadge(Clone)");
  EXPECT_EQ(ui->Transform().Parent(), &parent.Transform());
  auto& rect = dynamic_cast<platform::UiRect&>(ui->Transform());
  EXPECT_EQ(rect.AnchoredPosition(), platform::Vector2(3, 4));
  EXPECT_EQ(rect.LocalPosition(), platform::Vector3(0, 0, 7));  // the z of the position is not used
  EXPECT_EQ(rect.LocalRotation(), turn);

  // With no parent the clone is a root object, and the whole position applies, z included.
  Handle<SceneObject> plain = adapter_.createObject(Handle<SceneObject>(plainTemplate), at, turn, {});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Transform().Parent(), nullptr);
  EXPECT_EQ(plain->Transform().LocalPosition(), at);
  EXPECT_EQ(plain->Transform().LocalRotation(), turn);

  // An empty template throws; it does not give an empty handle.
  EXPECT_THROW(adapter_.createObject({}, at, turn, {}), platform::MissingObject);
}

TEST_F(EnginePlatformTest, DestroysAndShowsSceneObjectsOnly) {
  SceneObject& now = SceneObject::Create("now");
  SceneObject& later = SceneObject::Create("later");
  const Handle<SceneObject> nowHandle(now), laterHandle(later);
  adapter_.destroyObject(nowHandle, 0);
  // The delay is in seconds. The object must outlive two frames and be gone after four, which fits
  // a step such as 0.02: 0.04 falls short of 0.05 and 0.08 is past it.
  adapter_.destroyObject(laterHandle, 0.05f);
  EXPECT_FALSE(nowHandle);
  EXPECT_TRUE(laterHandle);
  adapter_.destroyObject(Handle<platform::Object>(&later.Transform()), 0);  // a component: ignored
  adapter_.destroyObject({}, 0);
  // The object is already gone, so its dead handle is treated like the empty one above.
  adapter_.destroyObject(nowHandle, 0);
  StepFrames(2);
  EXPECT_TRUE(laterHandle);
  StepFrames(2);
  EXPECT_FALSE(laterHandle);

  SceneObject& shown = SceneObject::Create("shown");
  adapter_.showObject(Handle<SceneObject>(shown), false);
  EXPECT_FALSE(shown.ActiveSelf());
  adapter_.showObject(Handle<SceneObject>(shown), true);
  EXPECT_TRUE(shown.ActiveSelf());
  adapter_.showObject({}, false);
}

TEST_F(EnginePlatformTest, FinalTriggerDestroysTheTaggedObjectAtOnce) {
  // A trigger without a tag and a null trigger must both pass through without effect.
  Trigger untagged;
  adapter_.finalTrigger(&untagged);
  EXPECT_FALSE(untagged.getTag().has_value());
  adapter_.finalTrigger(nullptr);

  SceneObject& area = SceneObject::Create("area");
  const Handle<SceneObject> handle(area);
  Trigger tagged;
  tagged.setTag(handle);
  // Counted after the object exists, so the drop of two below is the scene object together with
  // its transform.
  const std::size_t live = platform::Object::LiveCount();
  adapter_.finalTrigger(&tagged);
  EXPECT_FALSE(handle);
  EXPECT_EQ(platform::Object::LiveCount(), live - 2);  // freed now, not at the end of the frame
  // The tag is cleared as well, so the trigger does not keep a handle to a destroyed object.
  EXPECT_FALSE(tagged.getTag().has_value());
}

}  // namespace
}  // namespace GameEngine
