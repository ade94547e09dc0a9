// The race's pieces in a small scene of their own: the road chain and the distance along it, the pickups' markers,
// the blink of an invincible vehicle, the vehicle view's part models, and the camera's zooms.
#include <gtest/gtest.h>

#include <functional>

#include "minigames/action/vehiclerace/ai_player.h"
#include "minigames/action/vehiclerace/collectable.h"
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
  // A pool over a part table of these rows (after the three header lines), as the race's game template holds it.
  void MakePool(const std::string& rows) {
    auto& table = platform::AssetStore::Make<platform::TextAsset>("tables/part.txt");
    const std::string csv = "note,desc,id,lv,type,ui_speed,actual_speed,model,priority\n-\n-\n-\n" + rows;
    table.bytes.assign(csv.begin(), csv.end());
    SceneObject& root = SceneObject::Create("Root");
    root.SetActive(false);
    root.AddComponent<StaticPool>().configAssets = {&table};
    root.SetActive(true);
  }
  // A pickup of that part row, with its two markers, at a place.
  static Collectable& Pickup(std::int32_t id, Vector3 at = {}) {
    SceneObject& object = SceneObject::Create("Part" + std::to_string(id));
    object.SetActive(false);
    object.Transform().SetPosition(at);
    SceneObject::Create("Upgrade", &object.Transform()).SetActive(false);
    SceneObject::Create("Downgrade", &object.Transform()).SetActive(false);
    auto& made = object.AddComponent<Collectable>();
    made.configId = id;
    object.SetActive(true);
    return made;
  }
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
  MakePool(
      ",,301,1,3,15,3,EnginePart1,3\n,,302,2,3,30,6,EnginePart2,3\n,,201,1,2,8,2,WheelPart1,2\n"
      ",,202,2,2,16,4,WheelPart2,2\n,,401,1,4,10,2,BodyPart1,4\n");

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

  const auto pickup = [](std::int32_t id) -> Collectable& { return Pickup(id); };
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
  platform::Material& gate = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"), "gate_blue");
  gate.SetColor({0, 0, 1, 1});
  view.ChangeBodyColor(&gate);
  EXPECT_EQ(view.Shown("Body"), nullptr);
  EXPECT_EQ(gate.Name(), "gate_blue");

  // A body picked up takes the pickup's "car_" colour; passed again, the gate colours it. The shared materials of
  // the pickup and the gate keep their names, as other pickups and gates still use them.
  SceneObject& bodies = SceneObject::Create("Bodies", &model.Transform());
  bodies.SetActive(false);
  SceneObject& van = SceneObject::Create("Van", &bodies.Transform());
  van.SetActive(false);
  auto& vanRenderer = van.AddComponent<platform::MeshRenderer>();
  platform::Material& slot = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"), "Body_Color");
  platform::Material& trim = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"), "trim");
  vanRenderer.materials = {&trim, &slot};
  vanRenderer.material = &trim;
  Collectable& body = pickup(401);
  body.partName = "Van";
  platform::Material& red = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"), "car_red");
  red.SetColor({1, 0, 0, 1});
  body.Owner().AddComponent<platform::MeshRenderer>().material = &red;
  view.OnRenderVehicle(body, {}, false);
  ASSERT_EQ(view.Shown("Body"), &van);
  EXPECT_TRUE(van.ActiveInHierarchy());
  ASSERT_EQ(vanRenderer.materials.size(), 2u);
  EXPECT_EQ(vanRenderer.materials[0].Get(), &trim);
  const platform::Handle<platform::Material> picked = vanRenderer.materials[1];
  ASSERT_TRUE(picked);
  EXPECT_NE(picked.Get(), &red);
  EXPECT_EQ(picked->Name(), "Body_Color");
  EXPECT_EQ(picked->GetColor(), platform::Color::Red());
  EXPECT_EQ(red.Name(), "car_red");

  view.ChangeBodyColor(&gate);
  const platform::Material* gated = vanRenderer.materials[1].Get();
  ASSERT_NE(gated, nullptr);
  EXPECT_EQ(gated->Name(), "Body_Color");
  EXPECT_EQ(gated->GetColor(), platform::Color::Blue());
  EXPECT_EQ(gate.Name(), "gate_blue");
  StepFrame();
  EXPECT_FALSE(picked) << "the replaced colour copy is released";
  view.ChangeBodyColor(&gate);  // a second pass leaves the body blue
  EXPECT_EQ(vanRenderer.materials[1]->GetColor(), platform::Color::Blue());
}

// The pickups' markers against the player's parts after each change of them.
TEST_F(RaceTrackViewTest, PickupsMarkWhetherTheyUpgradeOrDowngradeThePlayersParts) {
  MakePool(
      ",,301,1,3,15,3,EnginePart1,3\n,,302,2,3,30,6,EnginePart2,3\n,,303,3,3,45,9,EnginePart3,3\n"
      ",,201,1,2,8,2,WheelPart1,2\n,,202,2,2,16,4,WheelPart2,2\n");
  SceneObject& runner = SceneObject::Create("Runner");
  auto& player = runner.AddComponent<PlayerCollectable>();
  Collectable& engine2 = Pickup(302);
  Collectable& wheel1 = Pickup(201);
  const auto marks = [](Collectable& c) {
    return std::pair(c.Transform().Find("Upgrade")->Owner().ActiveSelf(),
                     c.Transform().Find("Downgrade")->Owner().ActiveSelf());
  };
  struct Case {
    std::vector<std::int32_t> held;
    std::pair<bool, bool> engine2, wheel1;  // (upgrade, downgrade)
  };
  const Case cases[] = {
      {{}, {true, false}, {true, false}},               // nothing of either kind held
      {{301}, {true, false}, {true, false}},            // a lower engine
      {{302}, {false, false}, {true, false}},           // the same level: neither
      {{303}, {false, true}, {true, false}},            // a higher engine
      {{303, 202}, {false, true}, {true, false}},       // one wheel: a wheel always upgrades
      {{303, 202, 202}, {false, true}, {false, true}},  // two higher wheels
      {{303, 201, 202}, {false, true}, {false, true}},  // none lower, one higher
  };
  for (const Case& c : cases) {
    player.OnReset();
    for (std::int32_t id : c.held) player.UpdateData(StaticPool::Part(id));
    EventManager::Instance().Broadcast<PlayerCollectable*>(RaceEvent::kPartsChanged, &player);
    EXPECT_EQ(marks(engine2), c.engine2) << c.held.size() << " held";
    EXPECT_EQ(marks(wheel1), c.wheel1) << c.held.size() << " held";
  }
}

// The rival's choice among pickups spotted together: a nitro bottle first, then the higher level, the higher kind,
// and at a tie the nearer one.
TEST_F(RaceTrackViewTest, TheRivalPicksANitroBottleThenTheBetterPartThenTheNearerOne) {
  MakePool(",,102,2,1,20,4,FramePart2,1\n,,302,2,3,30,6,EnginePart2,3\n,,303,3,3,45,9,EnginePart3,3\n");
  SceneObject& object = SceneObject::Create("Ai");
  const auto& ai = object.AddComponent<AIPlayer>();
  SceneObject& frame = Pickup(102, {0, 0, 5}).Owner();
  SceneObject& engine = Pickup(302, {0, 0, 9}).Owner();
  SceneObject& nearEngine = Pickup(302, {0, 0, 4}).Owner();
  SceneObject& engine3 = Pickup(303, {0, 0, 20}).Owner();
  SceneObject& bottle = SceneObject::Create("Nos");
  bottle.SetTag(std::string(TagsDefine::TagNos));
  struct Case {
    std::vector<SceneObject*> candidates;
    SceneObject* chosen;
  };
  const Case cases[] = {
      {{&frame, &engine}, &engine},  // equal level: the higher kind
      {{&engine, &frame}, &engine},
      {{&frame, &engine, &bottle}, &bottle},    // a bottle first, wherever it comes
      {{&engine, &engine3, &frame}, &engine3},  // the higher level over the kind
      {{&engine, &nearEngine}, &nearEngine},    // a tie: strictly nearer
      {{&nearEngine, &engine}, &nearEngine},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ai.GetTargetByLevel(c.candidates, {0, 0, 0}), c.chosen) << c.chosen->Name();
  }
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

TEST_F(RaceTrackViewTest, AResetMidZoomPutsTheRestingViewBack) {
  SceneObject& object = SceneObject::Create("Camera");
  auto& camera = object.AddComponent<platform::Camera>();
  camera.fieldOfView = 60;
  auto& follow = object.AddComponent<FollowCamera>();
  struct Case {
    const char* what;
    std::function<void()> start;
  };
  const Case cases[] = {
      {"mid-turn", [&] { follow.OnStartTurn(10, 0.3f); }},
      {"mid-nitro", [&] { follow.OnZoomOut(0.3f); }},
      {"mid zoom-back",
       [&] {
         follow.OnZoomOut(0.01f);
         StepFrames(3);
         follow.OnZoomIn(0.3f);
       }},
  };
  for (const Case& c : cases) {
    c.start();
    StepFrames(3);
    EXPECT_NE(camera.fieldOfView, 60) << c.what;
    follow.OnReset();
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60) << c.what;
    EXPECT_FALSE(follow.TurnZoom() || follow.NitroZoom()) << c.what;
    StepFrames(30);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60) << c.what << ": no tween runs on";
  }
}

}  // namespace
