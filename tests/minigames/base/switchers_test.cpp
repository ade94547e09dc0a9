// Switchers, tags and the small utilities.
#include "minigames/base/switchers.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "support/client_test.h"

namespace mq::MiniGameBase {
namespace {

using platform::SceneObject;

class SwitchersTest : public hrx::test::ClientTest {
 protected:
  // The switchers find a sprite by its object name, so that is the one thing set; the texture is
  // just there to make a sprite from.
  platform::Sprite& MakeSprite(const std::string& name) {
    auto& texture = platform::Texture::Create(4, 4);
    auto& sprite = platform::Sprite::Create(texture);
    sprite.SetName(name);
    return sprite;
  }
};

TEST_F(SwitchersTest, MaterialsSwitchByIndexAndNameOnTheRenderersThatStillExist) {
  hrx::test::LogCapture log;
  auto& red = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), "red");
  auto& blue = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), "blue");
  auto& object = SceneObject::Create("switch");
  auto& switcher = object.AddComponent<MaterialSwitcher>();
  auto& kept = SceneObject::Create("a").AddComponent<platform::MeshRenderer>();
  auto& gone = SceneObject::Create("b").AddComponent<platform::MeshRenderer>();
  switcher.renderers = {&kept, &gone};
  switcher.materials = {&red, &blue};
  // The list keeps its entry for the destroyed renderer, so each switch below has to step over it.
  SceneObject::Destroy(&gone.Owner());
  switcher.SwitchByName("blue");
  EXPECT_EQ(kept.material.Get(), &blue);
  switcher.SwitchByIndex(0);
  EXPECT_EQ(kept.material.Get(), &red);
  switcher.SwitchByIndex(2);  // the count: out of range
  EXPECT_EQ(kept.material.Get(), &red);
  EXPECT_EQ(log.Count("索引值不正确: 2", platform::LogType::kError), 1);
  // An unknown name keeps the current material, unlike the sprite switcher in the next test, which
  // clears what it shows.
  switcher.SwitchByName("green");
  EXPECT_EQ(kept.material.Get(), &red);
}

TEST_F(SwitchersTest, SpriteSwitchersSetOrClearWhatTheyShow) {
  hrx::test::LogCapture log;
  auto& one = MakeSprite("one");
  auto& two = MakeSprite("two");
  auto& object = SceneObject::Create("sprite");
  auto& renderer = object.AddComponent<platform::SpriteRenderer>();
  // Works on the SpriteRenderer of its own object, so the renderer is added beside it and not
  // assigned to it.
  auto& switcher = object.AddComponent<SpriteRendererSwitcher>();
  switcher.spriteList = {&one, &two};
  switcher.SwitchByName("two");
  EXPECT_EQ(renderer.sprite.Get(), &two);
  switcher.SwitchByName("three");
  EXPECT_EQ(renderer.sprite.Get(), nullptr);
  EXPECT_EQ(log.Count("找不到对应名字的Sprite: three", platform::LogType::kError), 1);
  switcher.SwitchByIndex(-1);
  EXPECT_EQ(log.Count("索引值不正确: -1", platform::LogType::kError), 1);

  // Both targets switch; with neither the table is built and nothing else happens.
  auto& both = SceneObject::CreateUi("both");
  auto& image = both.AddComponent<platform::Image>();
  auto& sp = both.AddComponent<platform::SpriteRenderer>();
  auto& dual = both.AddComponent<SpriteSwitcher>();
  dual.spriteList = {&one, &two};
  dual.SwitchByIndex(1);
  EXPECT_EQ(image.sprite.Get(), &two);
  EXPECT_EQ(sp.sprite.Get(), &two);
  auto& bare = SceneObject::Create("bare").AddComponent<SpriteSwitcher>();
  bare.spriteList = {&one};
  bare.SwitchByName("one");
  EXPECT_TRUE(bare.spriteDic.table.has_value());

  // A name twice: no table, every lookup by name fails.
  auto& twice = SceneObject::Create("twice").AddComponent<SpriteRendererSwitcher>();
  twice.spriteList = {&one, &one};
  EXPECT_EQ(twice.GetSpriteByName("one"), nullptr);
  // Running the check again does not help: the repeated name is still in the list, so the lookup
  // goes on giving null.
  twice.Check();
  EXPECT_EQ(twice.GetSpriteByName("one"), nullptr);
}

TEST_F(SwitchersTest, TagsAreGivenAndTheTaggerGoes) {
  auto& a = SceneObject::Create("a");
  auto& b = SceneObject::Create("b");
  auto& holder = SceneObject::Create("holder");
  // Kept inactive while the list is filled: on an active object the tagger could act before it has
  // any entries. Once it has given the tags, the component is removed but its object stays.
  holder.SetActive(false);
  auto& tagger = holder.AddComponent<RaruzaDeviTag>();
  tagger.mObjects = {{&a, "Enemy"}, {&b, "Player"}};
  holder.SetActive(true);
  StepFrame();
  EXPECT_EQ(a.Tag(), "Enemy");
  EXPECT_EQ(b.Tag(), "Player");
  EXPECT_EQ(holder.GetComponent<RaruzaDeviTag>(), nullptr);
}

TEST_F(SwitchersTest, ComponentsByPathLuaContainersAndTheAbsenceTest) {
  hrx::test::LogCapture log;
  auto& root = SceneObject::Create("root");
  auto& panel = SceneObject::Create("Panel", &root.Transform());
  auto& button = SceneObject::Create("Button", &panel.Transform());
  auto& box = button.AddComponent<platform::BoxCollider>();
  const auto& type = platform::TypeOf<platform::BoxCollider>();
  EXPECT_EQ(GameObjectComs::RegisterCom(root, type, "Panel/Button"), &box);
  // Without a path root itself is searched, and it has no collider.
  EXPECT_EQ(GameObjectComs::RegisterCom(root, type), nullptr);
  EXPECT_EQ(GameObjectComs::RegisterCom(root, type, "Panel/Nothing"), nullptr);
  // The type name follows the words directly, without a space, so the expected text has to be
  // written the same way.
  EXPECT_EQ(log.Count("Type Not Findplatform::BoxCollider  path:Panel/Nothing", platform::LogType::kError), 1);
  // A path that leads nowhere adds nothing; the existing Panel on the next line gets its collider.
  EXPECT_EQ(GameObjectComs::AddCom(root, type, "Nowhere"), nullptr);
  EXPECT_NE(GameObjectComs::AddCom(root, type, "Panel"), nullptr);
  // The plain getter does not create, so it is asked before the first AddOrGet, which makes the
  // container that the second call returns.
  EXPECT_EQ(GameObjectComs::GetLuaContainer(root), nullptr);
  LuaContainer& container = GameObjectComs::AddOrGetLuaContainer(root);
  EXPECT_EQ(&GameObjectComs::AddOrGetLuaContainer(root), &container);

  // The cast gives the null a type, as a bare nullptr would not say which pointer is meant.
  EXPECT_TRUE(GameHelp::IsNull(static_cast<platform::Object*>(nullptr)));
  EXPECT_FALSE(GameHelp::IsNull(&button));
  SceneObject::Destroy(&button);
  EXPECT_TRUE(GameHelp::IsNull(&button));  // destroyed, memory still there until the end of the frame
  MiniVibration::PlayPreset(MiniVibration::PresetType::HeavyImpact);
}

TEST_F(SwitchersTest, AScreenPointMeetsTheRectanglesPlane) {
  auto& camObject = SceneObject::Create("camera");
  camObject.Transform().SetPosition({0, 0, -10});
  auto& camera = camObject.AddComponent<platform::Camera>();
  auto& panel = SceneObject::CreateUi("panel");
  panel.Transform().SetPosition({0, 0, 5});
  const auto& rect = static_cast<const platform::UiRect&>(panel.Transform());
  // There and back: the world point (0, 0, 5) is projected to the screen, and the ray through that
  // screen point has to meet the panel's plane, z = 5, at the same place. Using the camera's own
  // projection keeps the test free of any screen size.
  const platform::Vector3 centre = camera.WorldToScreenPoint({0, 0, 5});
  const auto hit = GameHelp::ScreenPointToWorldPointInRectangle(rect, {centre.x, centre.y}, &camera);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->z, 5, 1e-3f);
  EXPECT_NEAR(hit->x, 0, 1e-3f);
}

TEST_F(SwitchersTest, PhysicsRaycastChoosesWhetherTriggersCount) {
  auto& zone = SceneObject::Create("zone");
  zone.Transform().SetPosition({0, 0, 5});
  // The only collider is a trigger, so the two casts differ in nothing but the query argument.
  zone.AddComponent<platform::BoxCollider>().isTrigger = true;
  auto& caster = SceneObject::Create("caster").AddComponent<PhysicsRaycast>();
  platform::PhysicsHit hit;
  // With the last argument left out triggers count, and ~0u takes in every layer.
  EXPECT_TRUE(caster.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~0u));
  // The default box is one unit deep, so around z = 5 its near face lies at 5 - 0.5 = 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_FALSE(caster.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~0u, PhysicsRaycast::QueryTriggerInteraction::Ignore));
  EXPECT_TRUE(platform::Physics::QueriesHitTriggers());  // the global setting is left as it was
}

}  // namespace
}  // namespace mq::MiniGameBase
