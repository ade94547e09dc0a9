// The race's pieces in a small scene of their own: the road chain and the distance along it, the pickups' markers,
// the blink of an invincible vehicle, the vehicle view's part models, and the camera's zooms.
#include <gtest/gtest.h>

#include "minigames/action/vehiclerace/events.h"
#include "minigames/action/vehiclerace/race_camera.h"
#include "minigames/action/vehiclerace/track.h"
#include "minigames/action/vehiclerace/vehicle.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "support/client_test.h"

namespace {

using namespace mq::VuvozIvarIrezovo;
using platform::SceneObject;
using platform::Vector3;

class RaceTrackViewTest : public hrx::test::ClientTest {
 protected:
  // A level whose roads lie at the given distances along +z, listed in that order under "Roads".
  Level& MakeLevel(std::initializer_list<float> roads) {
    SceneObject& root = SceneObject::Create("Level");
    SceneObject::Create("Start", &root.Transform());
    SceneObject& list = SceneObject::Create("Roads", &root.Transform());
    for (float z : roads) {
      SceneObject& road = SceneObject::Create("Road" + std::to_string(static_cast<int>(z)), &list.Transform());
      road.SetLayer(LayerDefine::LAYER_TERRAIN());
      road.Transform().SetPosition({0, 0, z});
      SceneObject& wall = SceneObject::Create("Left Wall", &road.Transform());
      wall.AddComponent<platform::BoxCollider>();
    }
    SceneObject& decoration = SceneObject::Create("Tree", &list.Transform());  // not a road: another layer
    decoration.Transform().SetPosition({0, 0, 15});
    Level& level = root.AddComponent<Level>();
    level.startPoint = root.Transform().Find("Start");
    return level;
  }
};

TEST_F(RaceTrackViewTest, RoadsAreChainedNearestFirstAndDistancesRunAlongThem) {
  Level& level = MakeLevel({30, 10, 20});
  EventManager::Instance().Broadcast(RaceEvent::kRunStart);
  ASSERT_EQ(level.Chain().size(), 3u);
  EXPECT_EQ(level.Chain()[0]->Position().z, 10);
  EXPECT_EQ(level.Chain()[1]->Position().z, 20);
  EXPECT_EQ(level.Chain()[2]->Position().z, 30);
  EXPECT_FLOAT_EQ(level.TotalDistance(), 20);
  EXPECT_EQ(level.Chain()[0]->Find("Left Wall")->Owner().Tag(), TagsDefine::TagWall);

  SceneObject& runner = SceneObject::Create("Runner");
  struct Case {
    float z, distance;
  };
  // Nearest the second road: measured from the first one; nearest the first: from the start point.
  for (const Case& c : {Case{22, 12}, Case{8, 8}, Case{29, 19}, Case{0, 0}}) {
    runner.Transform().SetPosition({0, 0, c.z});
    EXPECT_FLOAT_EQ(level.CalculateCurDistance(runner.Transform()), c.distance) << c.z;
  }

  Level& single = MakeLevel({40});
  single.OnStartGame();
  EXPECT_EQ(single.TotalDistance(), 0);
}

TEST_F(RaceTrackViewTest, TheBlinkSwingsBetweenItsLowestAlphaAndOneUntilItEnds) {
  SceneObject& runner = SceneObject::Create("Runner");
  SceneObject& vehicle = SceneObject::Create("Vehicle", &runner.Transform());
  auto& renderer = vehicle.AddComponent<platform::MeshRenderer>();
  renderer.material = &platform::DefaultMaterials::Lit();
  SceneObject& fadeObject = SceneObject::Create("FadeOut", &runner.Transform());
  auto& fade = fadeObject.AddComponent<PlayerFadeOut>();
  fade.fadeOutValue = 0.5f;
  fade.deltaFadeOutValue = 2;
  fade.FadeOut();
  StepFrame();
  platform::Material* own = renderer.material.Get();
  ASSERT_NE(own, &platform::DefaultMaterials::Lit()) << "the blink works on the renderer's own copy";
  EXPECT_EQ(own->GetShader(), platform::Shader::Find("Lit/Fade"));
  float lowest = 1;
  float highestAfterLow = 0;
  for (int i = 0; i < 30; ++i) {  // 0.6 s of fixed steps of 0.02 s
    StepFrame();
    lowest = std::min(lowest, fade.Alpha());
    if (lowest <= 0.5f) highestAfterLow = std::max(highestAfterLow, fade.Alpha());
    EXPECT_NEAR(own->GetColor().a, fade.Alpha(), 1e-5);
  }
  EXPECT_NEAR(lowest, 0.5f, 0.05f);
  EXPECT_GE(highestAfterLow, 0.95f) << "down to 0.5 and back up in about half a second";
  EXPECT_EQ(platform::DefaultMaterials::Lit().GetColor().a, 1) << "the shared material does not blink";
  fade.FadeOutEnd();
  EXPECT_EQ(own->GetColor().a, 1);
  EXPECT_EQ(own->GetShader(), platform::Shader::Find("Lit/Diffuse"));
  EXPECT_FALSE(fade.Fading());
}

TEST_F(RaceTrackViewTest, TheVehicleViewShowsPartsOfTheirSetAndHidesKnockedOffOnes) {
  auto& table = platform::AssetStore::Make<platform::TextAsset>("tables/part.txt");
  const std::string csv =
      "note,desc,id,lv,type,ui_speed,actual_speed,model,priority\n-\n-\n-\n"
      ",,301,1,3,15,3,EnginePart1,3\n,,302,2,3,30,6,EnginePart2,3\n,,201,1,2,8,2,WheelPart1,2\n"
      ",,202,2,2,16,4,WheelPart2,2\n";
  table.bytes.assign(csv.begin(), csv.end());
  SceneObject& root = SceneObject::Create("Root");
  root.SetActive(false);
  root.AddComponent<StaticPool>().configAssets = {&table};
  root.SetActive(true);

  SceneObject& model = SceneObject::Create("Vehicle");
  model.SetActive(false);
  for (const char* set : {"Wooden", "Steel"}) {
    SceneObject& child = SceneObject::Create(set, &model.Transform());
    child.SetActive(false);
    for (const char* name : {"Engine", "WheelFront", "WheelBack"}) {
      SceneObject::Create(name, &child.Transform()).SetActive(false);
    }
  }
  SceneObject& arrow = SceneObject::Create("Arrow", &model.Transform());
  auto& view = model.AddComponent<VehicleController>();
  model.SetActive(true);
  EXPECT_TRUE(arrow.ActiveSelf());

  const auto pickup = [](std::int32_t id) -> Collectable& {
    SceneObject& object = SceneObject::Create("Part" + std::to_string(id));
    object.SetActive(false);
    auto& made = object.AddComponent<Collectable>();
    made.configId = id;
    object.SetActive(true);
    return made;
  };
  const auto shown = [&](const char* set, const char* name) {
    return &model.Transform().Find(set)->Find(name)->Owner() == view.Shown(name) &&
           view.Shown(name)->ActiveInHierarchy();
  };
  Collectable& engine1 = pickup(301);
  Collectable& engine2 = pickup(302);
  view.OnRenderVehicle(engine1, {}, false);
  EXPECT_FALSE(arrow.ActiveSelf()) << "the arrow goes with the first part";
  EXPECT_TRUE(shown("Wooden", "Engine"));
  view.OnRenderVehicle(engine2, {}, false);
  EXPECT_TRUE(shown("Steel", "Engine"));
  EXPECT_FALSE(model.Transform().Find("Wooden/Engine")->Owner().ActiveSelf());

  Collectable& wheel1 = pickup(201);
  Collectable& wheel2 = pickup(202);
  view.OnRenderVehicle(wheel1, {wheel1.StaticItem(), wheel2.StaticItem()}, true);
  EXPECT_TRUE(shown("Wooden", "WheelFront"));
  EXPECT_TRUE(shown("Steel", "WheelBack"));
  // One wheel knocked off while both show: the back one goes.
  view.OnDropParts({wheel1.StaticItem()});
  EXPECT_EQ(view.Shown("WheelBack"), nullptr);
  EXPECT_NE(view.Shown("WheelFront"), nullptr);
  EXPECT_FALSE(model.Transform().Find("Steel/WheelBack")->Owner().ActiveSelf());
  // A colour gate without a body changes nothing.
  view.ChangeBodyColor(&platform::DefaultMaterials::Lit());
  EXPECT_EQ(view.Shown("Body"), nullptr);
}

TEST_F(RaceTrackViewTest, NitroAndTurnZoomsNeverStack) {
  SceneObject& object = SceneObject::Create("Camera");
  auto& camera = object.AddComponent<platform::Camera>();
  camera.fieldOfView = 60;
  auto& follow = object.AddComponent<FollowCamera>();
  follow.OnZoomOut(0.1f);
  StepFrames(10);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 72);
  follow.OnZoomOut(0.1f);  // a second bottle during nitro keeps the view
  StepFrames(10);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 72);
  follow.OnStartTurn(10, 0.1f);  // a turn-around during nitro keeps the view
  StepFrames(10);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 72);
  EXPECT_FALSE(follow.TurnZoom());
  follow.OnEndTurn(10, 0.1f);
  follow.OnZoomIn(0.1f);
  StepFrames(10);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 60) << "the nitro's end zooms back by 12";
  EXPECT_FALSE(follow.NitroZoom());
  follow.OnStartTurn(10, 0.1f);
  follow.OnZoomOut(0.1f);  // nitro during a turn-around does not zoom, nor does its end
  StepFrames(10);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 50);
  follow.OnZoomIn(0.1f);
  follow.OnEndTurn(10, 0.1f);
  StepFrames(10);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 60);
}

}  // namespace
