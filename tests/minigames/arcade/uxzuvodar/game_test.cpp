// The car-park game on a stepped clock: the entry driven as the host drives it, with a small template made here (a
// 6 x 8 car park, two car kinds, a block, roads with triggers) and swipes scripted on the touch screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "minigames/arcade/uxzuvodar/cars.h"
#include "minigames/arcade/uxzuvodar/game_controller.h"
#include "minigames/arcade/uxzuvodar/game_data_source.h"
#include "minigames/arcade/uxzuvodar/interface.h"
#include "minigames/arcade/uxzuvodar/level_controller.h"
#include "minigames/arcade/uxzuvodar/rules.h"
#include "minigames/arcade/uxzuvodar/scenery.h"
#include "minigames/arcade/uxzuvodar/services/audio_service.h"
#include "minigames/arcade/uxzuvodar/services/named_pools.h"
#include "minigames/arcade/uxzuvodar/services/skin_store.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/input.h"
#include "platform/io/preferences.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/text.h"
#include "support/client_test.h"

namespace UxZuvoDar {
namespace {

using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

// One step of the clock. SetUp uses the same length for the physics step, so that frames and
// physics steps keep pace.
constexpr double kFrame = 1.0 / 60;

// SetUp installs the data and skins, then builds the template that the loader hands out. A test
// opens the entry with Open, drives it with Run, RunUntil and Swipe, and reads what the host was
// told from messages_.
class UxZuvoDarGame : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::Time::SetFixedDelta(static_cast<float>(kFrame));
    BuildAssets();
    BuildTemplate();
  }
  // The store is static and its products hold plain pointers to this test's templates, so it is
  // emptied before the base takes the scene down.
  void TearDown() override {
    Services::SkinStore::Clear();
    ClientTest::TearDown();
  }

  // Templates stay inactive so that they do not act in the scene themselves; the game works with
  // clones, named with "(Clone)".
  SceneObject& Prefab(const std::string& name) {
    SceneObject& object = SceneObject::Create(name);
    object.SetActive(false);
    return object;
  }

  // The root carries the layer, controller, box and body and marks the car's place. The child
  // "Body" is what is drawn and what tilts in a collision, so a wobble leaves the root's position
  // alone.
  SceneObject& CarPrefab(const std::string& name, Vector3 size) {
    SceneObject& car = Prefab(name);
    car.SetLayer(MovableController::kLayer);
    auto& controller = car.AddComponent<MovableController>();
    controller.acceleration = 60;
    controller.maxSpeed = 15;
    auto& box = car.AddComponent<platform::BoxCollider>();
    box.size = size;
    // The game moves the car; the body only meets what it touches.
    auto& body = car.AddComponent<platform::Rigidbody>();
    body.useGravity = false;
    body.constraints = platform::RigidbodyConstraints::kFreezeAll;
    SceneObject& part = SceneObject::Create("Body", &car.Transform());
    controller.collidablePart = &part.Transform();
    // The body as drawn: the final drive ends where it leaves the camera's view.
    auto& look = part.AddComponent<platform::MeshRenderer>();
    look.mesh = &platform::Mesh::Cube();
    // The drawn cube gets the same size as the collider, so what the camera sees matches what
    // other cars hit.
    part.Transform().SetLocalScale(size);
    controller.movableRenderer = &look;
    return car;
  }

  // The object itself stays at its parent's origin and the offset goes into the box's centre, so
  // moving the road's transform carries the trigger with it.
  SceneObject& Road(SceneObject& parent, const std::string& name, Vector3 centre, Vector3 size) {
    SceneObject& road = SceneObject::Create(name, &parent.Transform());
    auto& box = road.AddComponent<platform::BoxCollider>();
    box.isTrigger = true;
    box.center = centre;
    box.size = size;
    return road;
  }

  SceneObject& Point(SceneObject& parent, const std::string& name, Vector3 at) {
    SceneObject& point = SceneObject::Create(name, &parent.Transform());
    point.Transform().SetPosition(at);
    return point;
  }

  void BuildAssets() {
    assets_ = std::make_shared<GameAssets>();
    auto shortCar = std::make_shared<MovableObject>();
    // The index picks the template from a skin's movableGameObjects, so it has to match the order
    // of that list: 0 is the short car, 1 the long one.
    shortCar->index = 0;
    shortCar->size = {1, 2};
    auto longCar = std::make_shared<MovableObject>();
    longCar->index = 1;
    longCar->size = {1, 3};
    auto block = std::make_shared<Obstacle>();
    block->size = {1, 1};
    LevelDatabase& db = assets_->levelDatabase;
    db.movableObjects = {shortCar, longCar};
    db.obstacles = {block};
    // Level 1: a car facing +z at x 2 with open road above, a long car facing +z at x 4 under a block.
    auto first = std::make_shared<Level>();
    first->size = {6, 8};
    first->movableObjects = {{shortCar, {2, 4}, 0}, {longCar, {4, 5}, 0}};
    // Rows count down from the top edge at z 8, so row 1 covers z 6 to 7.
    first->obstacles = {{block, {4, 1}, 0}};
    auto second = std::make_shared<Level>();
    second->size = {6, 8};
    second->movableObjects = {{shortCar, {1, 3}, 0}};
    auto third = std::make_shared<Level>();
    third->size = {7, 9};
    // The three cars share a row with an empty column between neighbours, which leaves room to
    // send two down the same road or to put one in another's way.
    third->movableObjects = {{shortCar, {1, 3}, 0}, {shortCar, {3, 3}, 0}, {shortCar, {5, 3}, 0}};
    db.levels = {first, second, third};
    // Two legs of 0.1 s: out to 5 degrees, then back to 0, so a wobble ends where it began.
    assets_->gameConfigurations.collisionData = {{Services::EaseFunction::SineOut, 0.1f, 5},
                                                 {Services::EaseFunction::SineIn, 0.1f, 0}};
    // Level 1's tutorial: the first car up, refused any other way.
    TutorialInfo tutorial;
    // The tutorial is tied to its level by the shared pointer and not by a number, so it must be
    // the same object that goes into db.levels.
    tutorial.level = first;
    tutorial.steps = {{0, SwipeDirection::Top}};
    assets_->tutorialDatabase.tutorials = {tutorial};
    // Installed before a test can open the entry, which looks for its levels here.
    GameController::InstallAssets(assets_);

    cars_ = std::make_shared<CarSkinProduct>();
    cars_->id = 0;
    // The boxes are 0.1 short of their cells (1 x 2 becomes 0.9 x 1.9), so cars parked side by
    // side do not touch.
    cars_->movableGameObjects = {&CarPrefab("ShortCar", {0.9f, 1, 1.9f}), &CarPrefab("LongCar", {0.9f, 1, 2.9f})};
    // The second skin has the same sizes in the same order, so a skin change swaps templates
    // without changing the layout. The "Red" names tell the clones apart.
    redCars_ = std::make_shared<CarSkinProduct>();
    redCars_->id = 1;
    redCars_->movableGameObjects = {&CarPrefab("RedShortCar", {0.9f, 1, 1.9f}),
                                    &CarPrefab("RedLongCar", {0.9f, 1, 2.9f})};
    Services::SkinStore::AddProduct(cars_);
    Services::SkinStore::AddProduct(redCars_);

    SceneObject& blockPrefab = Prefab("Block");
    blockPrefab.SetLayer(ObstacleController::kLayer);
    auto& obstacle = blockPrefab.AddComponent<ObstacleController>();
    obstacle.collidablePart = &SceneObject::Create("Top", &blockPrefab.Transform()).Transform();
    blockPrefab.AddComponent<platform::BoxCollider>().size = {0.9f, 1, 0.9f};
    // A kinematic body is not pushed by a car that runs into it; what shows the hit is the wobble
    // of "Top".
    blockPrefab.AddComponent<platform::Rigidbody>().SetIsKinematic(true);

    SceneObject& environment = Prefab("Environment1");
    auto& controller = environment.AddComponent<EnvironmentController>();
    // Roads lie past the edges of a 6 x 8 car park; their triggers start half a cell outside.
    controller.topRoad = &Road(environment, "TopRoad", {3.25f, 0, 1.25f}, {40, 1, 1}).Transform();
    controller.rightRoad = &Road(environment, "RightRoad", {1.25f, 0, -4}, {1, 1, 40}).Transform();
    controller.bottomRoad = &Road(environment, "BottomRoad", {-3, 0, -1.25f}, {40, 1, 1}).Transform();
    // This road is not handed to the controller, so its numbers are plain positions: centred at x
    // -1 and 1 wide, it covers -1.5 to -0.5, half a cell outside the edge at 0.
    Road(environment, "LeftRoad", {-1, 0, 4}, {1, 1, 40});
    // The end point lies far outside the camera's view, so a car is out of sight well before it
    // gets there.
    controller.topRoadEndPoint = &Point(environment, "TopEnd", {40, 0, 9}).Transform();
    controller.rightRoadEndPoint = &Point(environment, "RightEnd", {7, 0, 20}).Transform();
    controller.bottomRoadEndPoint = &Point(environment, "BottomEnd", {12, 0, -1}).Transform();
    controller.leftOutRoadEndPoint = &Point(environment, "LeftEnd", {-1, 0, -10}).Transform();
    auto grass = std::make_shared<EnvironmentSkinProduct>();
    grass->id = 0;
    grass->skinPrefab = &environment;
    grass->obstacleModels = {{&blockPrefab}};
    environments_ = grass;
    Services::SkinStore::AddProduct(grass);
  }

  // The controllers sit together on one inactive root with the camera as its child. This is the
  // object the loader answers with, and it has to outlive several opens within one test.
  void BuildTemplate() {
    template_ = &Prefab("zuvodar");
    template_->AddComponent<GameController>();
    template_->AddComponent<LevelController>();
    template_->AddComponent<UITouchHandler>();
    template_->AddComponent<TutorialController>();
    template_->AddComponent<GameAudioController>();
    SceneObject& eye = SceneObject::Create("Camera", &template_->Transform());
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.fieldOfView = 60;
    // The camera looks down at 60 degrees and along +z, so an upward drag on the screen means +z
    // in the car park and a downward one -z.
    eye.Transform().SetRotation(platform::Euler({60, 0, 0}));
    eye.AddComponent<CameraController>();
  }

  // Answers before it returns, so a whole Open runs in one call. It gives the same template for
  // the shader paths too, where it is no text.
  mq::Loader MakeLoader() {
    return [this](const std::string& path, std::function<void(platform::Object*)> done) {
      requests_.push_back(path);
      // answer_ is read at the moment of the request, so a test can change it between two opens.
      done(answer_ ? template_ : nullptr);
    };
  }
  // Flattens a message to one line, such as "Finish true true 100", or "Close null" when there are
  // no arguments. Anything that is not a bool is read as a whole number, so other kinds of value
  // need a branch of their own.
  mq::Messager MakeMessager() {
    return [this](const std::string& name, const std::vector<platform::Value>* args) {
      std::string line = name;
      if (args) {
        for (const auto& v : *args) {
          line += v.Is<bool>() ? (v.As<bool>() ? " true" : " false") : " " + std::to_string(v.As<std::int64_t>());
        }
      } else {
        line += " null";
      }
      messages_.push_back(line);
    };
  }

  // One frame follows the open, so a test starts with the game's first step done.
  void Open(int level) {
    entry_.Open(level, MakeLoader(), MakeMessager());
    StepFrame(kFrame);
  }
  // Rounded and not cut off: 1.1 s divided by 1/60 may land just under 66, and truncating would
  // lose a frame.
  void Run(double seconds) { StepFrames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
  // The condition is tested before each step, so one that already holds costs no frame, and once
  // more after the last step.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      StepFrame(kFrame);
    }
    return done();
  }

  Vector2 ScreenOf(const MovableController& car) const {
    const Vector3 at = CameraController::MainCamera()->WorldToScreenPoint(car.Position());
    return {at.x, at.y};
  }
  // A finger put down on the car and dragged by `moves` screen units, one step a frame, then lifted.
  void Swipe(const MovableController& car, std::vector<Vector2> moves, bool lift = true) {
    // The press point is read once, so moves are offsets from it and do not add up: {0, 60} then
    // {0, 120} ends 120 above the press.
    const Vector2 from = ScreenOf(car);
    platform::TouchScript::Down(0, from);
    // Press, moves and lift get a frame apiece; scripted into one frame, the game could not tell
    // them apart as a drag.
    StepFrame(kFrame);
    for (Vector2 move : moves) {
      platform::TouchScript::Move(0, from + move);
      StepFrame(kFrame);
    }
    // Without the lift the finger stays down, and the caller must move or raise it.
    if (!lift) return;
    platform::TouchScript::Up(0);
    StepFrame(kFrame);
  }

  // Where a leaving car starts its turn off the car park (z of the line it aims at) and which way it faces after it.
  struct Turn {
    // Compared while the car's stage is ROTATING.
    float edgeZ;
    // In degrees, read in the FINISHING stage that follows.
    float yaw;
  };
  // Must be called before the car reaches ROTATING, as it waits for the two stages in order and
  // would time out on one already past. A failed ASSERT leaves this helper but not the test that
  // called it.
  void ExpectTurn(const MovableController& car, Turn expected) {
    ASSERT_TRUE(RunUntil([&] { return car.finishSnap.stage == FinishStage::ROTATING; }, 3));
    EXPECT_NEAR(car.finishSnap.position.z, expected.edgeZ, 1e-3f);
    ASSERT_TRUE(RunUntil([&] { return car.finishSnap.stage == FinishStage::FINISHING; }, 3));
    // The yaw is normalized first, so that a turn to -90 compares as 270.
    EXPECT_NEAR(Rules::NormalizedYaw(car.finishSnap.euler.y), expected.yaw, 0.01f);
  }

  std::shared_ptr<GameAssets> assets_;
  std::shared_ptr<CarSkinProduct> cars_, redCars_;
  std::shared_ptr<EnvironmentSkinProduct> environments_;
  SceneObject* template_ = nullptr;
  // False makes the loader answer every request with null.
  bool answer_ = true;
  UxZuvoDarEnter entry_;
  std::vector<std::string> requests_;
  std::vector<std::string> messages_;
};

TEST_F(UxZuvoDarGame, LevelOneIsClearedThroughItsTutorialToAWin) {
  // A balance that is not zero shows later that the prize is added to it and does not replace it.
  platform::Preferences::SetInt("CoinsCountID", 10);
  Open(1);
  // The shader texts first (this loader has none: the game logs it and goes on), then the template.
  ASSERT_EQ(requests_.size(), 3u);
  EXPECT_EQ(requests_[0], UxZuvoDarEnter::kShaders[0].second);
  EXPECT_EQ(requests_.back(), UxZuvoDarEnter::kGamePath);
  // The entry's states as these tests meet them: 0 closed, 1 loading, 2 running, 3 suspended, 4
  // finished, 5 paused.
  EXPECT_EQ(entry_.State(), 2);
  // The host counts levels from 1 and the database from 0.
  EXPECT_EQ(GameController::ActualLevelId(), 0);
  EXPECT_TRUE(GameController::StartStage());
  ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), 2u);
  EXPECT_FALSE(UITouchHandler::Enabled()) << "touch waits while the cars appear";
  // Long enough for the cars to grow to full size, after which touch comes on.
  Run(1.1);
  ASSERT_TRUE(UITouchHandler::Enabled());
  ASSERT_TRUE(TutorialController::Active());
  MovableController& first = *LevelObjectsSpawner::GetCar(0);
  MovableController& second = *LevelObjectsSpawner::GetCar(1);
  EXPECT_TRUE(first.IsInteractable);
  EXPECT_FALSE(second.IsInteractable) << "only the tutorial's car may move";
  EXPECT_FLOAT_EQ(first.Transform().LocalScale().x, 1);

  // Sideways first: the tutorial refuses, the press stays down and the same drag turns upwards.
  Swipe(first, {{-80, 0}}, false);
  EXPECT_FALSE(first.isMoving);
  // The car has not moved, so its screen point is still the press point, and this is the same drag
  // carried on to 120 above it.
  platform::TouchScript::Move(0, ScreenOf(first) + Vector2{0, 120});
  StepFrame(kFrame);
  platform::TouchScript::Up(0);
  StepFrame(kFrame);
  EXPECT_TRUE(first.isMoving);
  EXPECT_FALSE(TutorialController::Active());
  EXPECT_TRUE(RunUntil([&] { return first.IsFinishing; }, 2))
      << "the car reaches the top road; it is at " << first.Position().x << " " << first.Position().z << " speed "
      << first.speed;
  // 8 is the top edge of the eight-row car park, and yaw 90 faces +x, towards the top road's end
  // point at x 40.
  ExpectTurn(first, {8, 90});
  EXPECT_TRUE(RunUntil([&] { return LevelObjectsSpawner::MovablesCount() == 1; }, 5)) << "and leaves";
  // With the tutorial over the other car becomes free to move, once this short wait has passed.
  Run(1.1);
  EXPECT_TRUE(second.IsInteractable);

  // The long car runs into the block and snaps to the last cell before it, under the block.
  ObstacleController& block = *LevelObjectsSpawner::obstacles().at(0);
  Swipe(second, {{0, 120}});
  EXPECT_TRUE(RunUntil([&] { return second.isCollisionMovement; }, 2)) << "it hits the block";
  EXPECT_TRUE(block.IsTilting) << "the block wobbles";
  EXPECT_TRUE(RunUntil([&] { return !block.IsTilting; }, 1));
  EXPECT_NEAR(glm::length(block.collidablePart->LocalEulerAngles()), 0, 1e-4f) << "and stands as before";
  EXPECT_TRUE(RunUntil([&] { return !second.isCollisionMovement && !second.isMoving; }, 1));
  // The car is three cells long, so centred at z 4.5 its front is at 4.5 + 1.5 = 6, exactly where
  // the block's cell begins.
  EXPECT_NEAR(second.Position().z, 4.5f, 1e-4f);
  EXPECT_NEAR(second.Position().x, 4.5f, 1e-4f);
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 1u);

  // Down it goes, out over the bottom road.
  EnvironmentController& environment = *LevelController::Environment();
  // The template has no win panel, so one is wired to the live environment here, before the last
  // car leaves and the win asks for it.
  auto& panel = environment.Owner().AddComponent<EnvironmentWinPanel>();
  SceneObject& winCanvas = SceneObject::Create("WinCanvas");
  winCanvas.SetActive(false);
  panel.winCanvas = &winCanvas;
  environment.winPanel = &panel;
  SceneObject& amount = SceneObject::Create("Amount");
  auto& amountText = amount.AddComponent<platform::Text>();
  panel.coinsText = &amountText;
  Swipe(second, {{0, -120}});
  ExpectTurn(second, {-1.5f, 270});
  // The message comes once the last car is gone, so the wait covers the rest of its drive.
  EXPECT_TRUE(RunUntil([&] { return !messages_.empty(); }, 6));
  EXPECT_EQ(messages_, std::vector<std::string>{"Finish true true 100"});
  EXPECT_EQ(entry_.State(), 4);
  EXPECT_EQ(GameController::CoinsCount(), 10 + 42) << "two cars in level 0 pay 3 x 14";
  EXPECT_EQ(entry_.finishArgs.size(), 2u);
  EXPECT_TRUE(winCanvas.ActiveSelf()) << "the win panel opens on the coins just paid";
  EXPECT_EQ(environment.winAmountOfCoins, 42);
  // The text counts coins gathered so far and starts at nothing, while winAmountOfCoins already
  // holds the 42.
  EXPECT_EQ(amountText.text, "+0");
  EXPECT_FALSE(UITouchHandler::Enabled());

  // The host's replay takes the panel and its count away and gives touch back once the level is laid out again.
  entry_.Reset();
  EXPECT_FALSE(winCanvas.ActiveSelf());
  EXPECT_EQ(amountText.text, "");
  EXPECT_TRUE(RunUntil([] { return UITouchHandler::Enabled(); }, 3));
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 2u);

  // So does the next level.
  environment.ShowWinPanel(*LevelController::CurrentLevel(), 5);
  ASSERT_TRUE(winCanvas.ActiveSelf());
  GameController::CalculateNextLevel(true);
  EXPECT_FALSE(winCanvas.ActiveSelf());
  EXPECT_EQ(amountText.text, "");
}

TEST_F(UxZuvoDarGame, AHostCallsTheEntryByNameWithCallbacksAsValues) {
  using platform::Value;
  // The entry is reached through its type information, the way a host without the C++ class would,
  // so renaming a method breaks this test.
  const platform::TypeInfo& type = platform::TypeOf<UxZuvoDarEnter>();
  // An unknown name fails the expectation and yields an empty value, so the test goes on without
  // calling through a null method.
  auto call = [&](const char* name, std::vector<Value> args = {}) {
    const platform::MethodInfo* method = type.FindMethod(name);
    EXPECT_NE(method, nullptr) << name;
    return method ? method->invoke(&entry_, args) : Value();
  };
  std::vector<std::string> asked;
  const Value loader = platform::ValueCallback::Make([&](std::span<const Value> args) {
    asked.push_back(args[0].As<std::string>());
    const auto& done = args[1].As<platform::ValueObjectRef>();
    // The loaded object crosses the boundary as its id and not as a pointer.
    done->Call(std::vector<Value>{Value(template_->Id())});
    return Value();
  });
  std::vector<std::string> told;
  const Value messager = platform::ValueCallback::Make([&](std::span<const Value> args) {
    // A message without arguments arrives as an empty value, which is how "Close" differs from
    // "Finish" here.
    told.push_back(args[0].As<std::string>() + (args[1].IsEmpty() ? " null" : " values"));
    return Value();
  });
  call("Open", {Value(1), loader, messager});
  EXPECT_EQ(asked.back(), UxZuvoDarEnter::kGamePath);
  EXPECT_EQ(call("State").As<std::int64_t>(), 2);
  EXPECT_FALSE(call("IsCarEnable").As<bool>());
  StepFrame(kFrame);
  call("Pause");
  EXPECT_EQ(call("State").As<std::int64_t>(), 5);
  call("Resume");
  call("Fail");
  call("Close");
  EXPECT_EQ(told, (std::vector<std::string>{"Finish values", "Close null"}));
  EXPECT_EQ(call("State").As<std::int64_t>(), 0);
}

TEST_F(UxZuvoDarGame, RainingCoinsLandArePulledInAndCounted) {
  Open(1);
  Run(1.1);
  EnvironmentController& environment = *LevelController::Environment();
  auto& panel = environment.Owner().AddComponent<EnvironmentWinPanel>();
  // Two above the middle of the 6 x 8 car park, so the pull has to lift the coins off the floor.
  panel.CoinGatherPoint = {3, 2, 4};
  environment.winPanel = &panel;
  SceneObject& floor = SceneObject::Create("Floor");
  floor.SetTag("Floor");
  // The box is 1 high and centred at -0.5, so its top is at y 0.
  floor.Transform().SetPosition({3, -0.5f, 4});
  floor.AddComponent<platform::BoxCollider>().size = {60, 1, 60};
  SceneObject& coinPrefab = Prefab("Coin");
  coinPrefab.AddComponent<platform::SphereCollider>().radius = 0.2f;
  coinPrefab.AddComponent<platform::Rigidbody>();
  coinPrefab.AddComponent<Coin>();
  // The pool must exist under this name before the panel opens, as the rain takes its coins from
  // it. Four coins match the amount won below.
  Services::Pools::Create(CoinsRain::kPoolName, &coinPrefab, 4);

  environment.ShowWinPanel(*LevelController::CurrentLevel(), 4);
  EXPECT_FALSE(UITouchHandler::Enabled());
  EXPECT_EQ(environment.winAmountOfCoins, 4);
  // 0.5 s is shorter than the 0.7 s wait alone, so no coin can have been counted yet, however fast
  // it fell.
  Run(0.5);
  EXPECT_EQ(environment.collectedAmount, 0) << "coins land first, and wait 0.7 s before the pull";
  EXPECT_TRUE(RunUntil([&] { return environment.collectedAmount == 4; }, 8)) << environment.collectedAmount;
  Run(0.1);
  EXPECT_FALSE(UITouchHandler::Enabled()) << "the panel waits on its buttons";
  // Stands for the panel's button. This test sets no starting balance, so the 4 is the prize
  // alone.
  environment.CollectCoins();
  EXPECT_EQ(GameController::CoinsCount(), 4);
}

TEST_F(UxZuvoDarGame, TheSoundSettingSetsTheVolumeAndSilencesTheGame) {
  Open(1);
  Run(0.1);
  EXPECT_FLOAT_EQ(Services::AudioService::Volume(), 1) << "the setting is read with 1 when missing";
  platform::Preferences::SetInt("U9_audio_sound_setting", 0);
  // Takes no value: the entry reads the preference itself, so the preference has to be written
  // first.
  entry_.SetAudioVolume();
  EXPECT_FLOAT_EQ(Services::AudioService::Volume(), 0);
  EXPECT_FALSE(GameAudioController::SoundEnabled());
  platform::Preferences::SetInt("U9_audio_sound_setting", 1);
  entry_.SetAudioVolume();
  EXPECT_FLOAT_EQ(Services::AudioService::Volume(), 1);
  EXPECT_TRUE(GameAudioController::SoundEnabled());
}

TEST_F(UxZuvoDarGame, ASkipFailsWithNoCoinsAndClearsTheCarPark) {
  Open(1);
  Run(1.1);
  GameController::SkipLevel();
  EXPECT_EQ(messages_, std::vector<std::string>{"Finish false false 0"});
  EXPECT_EQ(GameController::CoinsCount(), 0);
  // Time for the cars and the block to be cleared; a plain Fail, tested further down, leaves them
  // standing after the same wait.
  Run(1.5);
  EXPECT_TRUE(LevelObjectsSpawner::IsMovablesEmpty());
  EXPECT_TRUE(LevelObjectsSpawner::obstacles().empty());
}

TEST_F(UxZuvoDarGame, AHitCarWobblesAwayFromTheHitAndStandsAsBefore) {
  Open(2);
  Run(1.1);
  MovableController& car = *LevelObjectsSpawner::GetCar(0);
  // A yaw read back as 359.99... is still a car along z: a hit from -x tips it towards +x, about x.
  car.Transform().SetRotation(platform::Euler({0, -0.0001f, 0}));
  // The argument is the way the hit travels and not the side it came from.
  car.Collide({1, 0, 0});
  EXPECT_TRUE(car.IsTilting);
  // Three frames, half of the first 0.1 s leg.
  Run(0.05);
  const Vector3 tipped = car.collidablePart->LocalEulerAngles();
  // A SineOut half way to 5 is 5 x sin 45 degrees, about 3.5. The bounds are wide enough for a
  // frame more or less.
  EXPECT_GT(tipped.x, 0.5f);
  EXPECT_LT(tipped.x, 6);
  EXPECT_TRUE(RunUntil([&] { return !car.IsTilting; }, 1));
  EXPECT_NEAR(glm::length(car.collidablePart->LocalEulerAngles()), 0, 1e-4f);
}

TEST_F(UxZuvoDarGame, ACarThatRunsIntoAnIdleCarMakesItWobbleAndBouncesBack) {
  Open(3);
  Run(1.1);
  MovableController& a = *LevelObjectsSpawner::GetCar(0);
  MovableController& b = *LevelObjectsSpawner::GetCar(1);
  const Vector3 start = a.Position();
  // b stands in a's way, a little more than a cell ahead.
  b.Transform().SetPosition(start + Vector3{0, 0, 2.6f});
  // The moved car needs a frame before the collision is tried. Centres 2.6 apart and bodies 1.9
  // long leave a gap of 0.7.
  StepFrame(kFrame);
  Swipe(a, {{0, 120}});
  ASSERT_TRUE(RunUntil([&] { return a.isCollisionMovement; }, 2)) << "a hits b";
  EXPECT_TRUE(b.IsTilting) << "the idle car wobbles";
  EXPECT_FALSE(b.isMoving);
  EXPECT_TRUE(RunUntil([&] { return !a.isCollisionMovement && !a.isMoving && !b.IsTilting; }, 2));
  // The 0.7 gap is less than a whole cell, so the last free cell for a is the one it started in.
  EXPECT_NEAR(a.Position().z, start.z, 1e-4f) << "a falls back to the cell it came from";
}

TEST(UxZuvoDarObstacle, AHitFiresTheTriggerOfItsSideAndNoneFromAnySlantedWay) {
  // The direction is compared with the four flat axes. One that matches none of them, slanted or
  // upright, gives an empty name.
  const std::vector<std::pair<Vector3, std::string>> cases = {
      {{0, 0, -1}, "Collided 180 Degrees Trigger"},
      {{0, 0, 1}, "Collided Trigger"},
      {{-1, 0, 0}, "Collided 90 Degrees Trigger"},
      {{1, 0, 0}, "Collided 270 Degrees Trigger"},
      {{0.7071f, 0, 0.7071f}, ""},
      {{0, 1, 0}, ""},
  };
  for (const auto& [direction, trigger] : cases) {
    EXPECT_EQ(ObstacleCollisionAnimation::TriggerFor(direction), trigger) << direction.x << " " << direction.z;
  }
}

TEST_F(UxZuvoDarGame, AFailWhileALevelRunsLeavesItsCars) {
  Open(1);
  Run(1.1);
  entry_.Fail();
  EXPECT_EQ(messages_, std::vector<std::string>{"Finish false false 0"});
  EXPECT_EQ(entry_.State(), 4);
  // The same wait that empties the car park after a skip; here both cars must still be standing.
  Run(1.5);
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 2u);
  EXPECT_TRUE(LevelObjectsSpawner::GetCar(0)->Owner().ActiveInHierarchy());
}

TEST_F(UxZuvoDarGame, HostStatesPauseSuspendAndClose) {
  Open(2);
  EXPECT_EQ(GameController::CurrentLevelId(), 1);
  entry_.Pause();
  EXPECT_EQ(entry_.State(), 5);
  EXPECT_EQ(platform::Time::Scale(), 0);
  // Suspending works from the paused state as well, and switches the whole game object off.
  entry_.Suspend();
  EXPECT_EQ(entry_.State(), 3);
  EXPECT_FALSE(entry_.gameObj->ActiveSelf());
  entry_.Resume();
  EXPECT_TRUE(entry_.gameObj->ActiveSelf());
  // Paused again so that Close meets a stopped clock. Left at scale 0, time would stand still for
  // whatever the host runs next.
  entry_.Pause();
  entry_.Close();
  EXPECT_EQ(entry_.State(), 0);
  EXPECT_EQ(platform::Time::Scale(), 1) << "a closed paused game gives the clock back";
  EXPECT_FALSE(entry_.gameObj);
  // The pool container and the environment are looked up by name in the scene, because an empty
  // gameObj alone would not show that they had gone too.
  EXPECT_EQ(SceneObject::Find(Services::kPoolContainerName), nullptr);
  EXPECT_EQ(SceneObject::Find("Environment1(Clone)"), nullptr);
  // Closing a closed entry is harmless and still tells the host, so it may hear "Close" twice. The
  // Fail below likewise reports with no game open.
  entry_.Close();
  EXPECT_EQ(messages_, (std::vector<std::string>{"Close null", "Close null"}));
  entry_.Fail();
  EXPECT_EQ(messages_.back(), "Finish false false 0");
}

TEST_F(UxZuvoDarGame, NothingLoadedKeepsLoadingAndLevelIdsStayInTheDatabase) {
  answer_ = false;
  Open(1);
  // The loader did call back, but with null, so the entry stays in the loading state and can be
  // opened again.
  EXPECT_EQ(entry_.State(), 1);
  EXPECT_FALSE(entry_.gameObj);
  answer_ = true;
  Open(0);
  EXPECT_EQ(GameController::ActualLevelId(), 0) << "a host id below 1 plays the first level";
  entry_.Close();
  Open(40);
  // Host level 40 is index 39, past the three levels here, so the level played is drawn from 0 to
  // 2.
  EXPECT_GE(GameController::ActualLevelId(), 0);
  EXPECT_LT(GameController::ActualLevelId(), 3);
  EXPECT_EQ(GameController::CurrentLevelId(), 39) << "the number shown is the host's";
}

TEST_F(UxZuvoDarGame, AShaderTextThatNeverComesHoldsNothingBack) {
  std::vector<std::string> asked;
  entry_.Open(
      1,
      [&](const std::string& path, std::function<void(platform::Object*)> done) {
        asked.push_back(path);
        // The shader requests get no callback at all, not even a null one. The template must
        // therefore be asked for without waiting on them.
        if (path == UxZuvoDarEnter::kGamePath) done(template_);
      },
      MakeMessager());
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_EQ(entry_.State(), 2);
  EXPECT_TRUE(entry_.gameObj);
}

TEST_F(UxZuvoDarGame, ASecondOpenWithoutACloseLeavesOneGame) {
  Open(1);
  // Handles and not pointers: they turn empty when their object is destroyed, so they can still be
  // asked after the second open.
  const platform::Handle<EnvironmentController> earlier(LevelController::Environment());
  const platform::Handle<SceneObject> earlierGame = entry_.gameObj;
  ASSERT_TRUE(earlier);
  Open(2);
  EXPECT_FALSE(earlier) << "the first environment went with the first game";
  EXPECT_FALSE(earlierGame);
  ASSERT_NE(LevelController::Environment(), nullptr);
  EXPECT_EQ(entry_.State(), 2);
  Run(1.1);
  // Level 2 has a single car, so a game left over from level 1 would show up as a higher count.
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 1u);
}

TEST_F(UxZuvoDarGame, ALeavingCarStopsWhereItLeavesTheViewWithTheFinishSound) {
  // A one-second clip, 44100 samples at 44100 Hz, so it is still sounding when the count is read
  // after the car has gone.
  Services::AudioService::AddClip("finishAudioClip", &platform::AudioClip::Create("finish", 44100, 1, 44100));
  Open(2);
  Run(1.1);
  MovableController& car = *LevelObjectsSpawner::GetCar(0);
  // Leaving the view counts only if the car was in view to begin with.
  ASSERT_TRUE(car.movableRenderer->IsVisibleOnScreen());
  Swipe(car, {{0, 120}});
  ASSERT_TRUE(RunUntil([&] { return car.finishSnap.stage == FinishStage::FINISHING; }, 3));
  EXPECT_EQ(Services::AudioService::PlayingCount(), 0u);
  ASSERT_TRUE(RunUntil([] { return LevelObjectsSpawner::IsMovablesEmpty(); }, 5));
  // The car is already off the list, but its object can still be read. Ending in view of the stop
  // point and not at the end point shows which of the two ended the drive.
  EXPECT_GT(glm::distance(car.Position(), car.finishSnap.finishPosition), 10) << "short of the road's end";
  const Vector3 seen = CameraController::MainCamera()->WorldToViewportPoint(car.Position());
  // Viewport x runs from 0 to 1 across the screen.
  EXPECT_GT(seen.x, 1) << "just past the right edge of the view";
  EXPECT_EQ(Services::AudioService::PlayingCount(), 1u) << "the finish sound, the only clip this game has";
}

TEST_F(UxZuvoDarGame, LevelsAfterTheLastAreRandomAndNeverTheSameTwice) {
  Open(3);
  EXPECT_EQ(GameController::ActualLevelId(), 2);
  int previous = 2;
  // With three levels and the previous one ruled out, two remain for a draw. Twelve rounds make it
  // very unlikely that a repeat slips by through luck.
  for (int i = 0; i < 12; ++i) {
    GameController::CalculateNextLevel(true);
    EXPECT_EQ(GameController::CurrentLevelId(), 3 + i) << "the number shown keeps counting";
    EXPECT_NE(GameController::ActualLevelId(), previous);
    previous = GameController::ActualLevelId();
  }
}

TEST_F(UxZuvoDarGame, APressOnAMovingCarIsRefused) {
  Open(2);
  Run(1.1);
  MovableController& car = *LevelObjectsSpawner::GetCar(0);
  Swipe(car, {{0, 120}});
  ASSERT_TRUE(car.isMoving);
  auto* touch = entry_.gameObj->GetComponent<UITouchHandler>();
  // Called directly, without the touch script, so that isMouseDown can be read before a lift would
  // clear it.
  touch->Press(ScreenOf(car));
  EXPECT_FALSE(touch->isMouseDown);
  const Vector3 direction = car.movementDirection;
  Swipe(car, {{0, -120}});
  // Compared exactly: a refused swipe must not touch the direction at all.
  EXPECT_EQ(car.movementDirection, direction);
}

TEST_F(UxZuvoDarGame, TwoCarsOnOneRoadTakeTurns) {
  Open(3);
  Run(1.1);
  MovableController& a = *LevelObjectsSpawner::GetCar(0);
  MovableController& b = *LevelObjectsSpawner::GetCar(1);
  Swipe(a, {{0, -120}});
  Swipe(b, {{0, -120}});
  ASSERT_TRUE(RunUntil([&] { return a.IsFinishing && b.IsFinishing; }, 2));
  // Either car may reach the road first, so the test accepts whichever one waits.
  EXPECT_TRUE(RunUntil([&] { return a.IsWaitingForOtherCarToPass || b.IsWaitingForOtherCarToPass; }, 0.5))
      << "the second car holds at the edge";
  // From three cars to one: the waiting car must get its turn as well, while the third never
  // moves.
  EXPECT_TRUE(RunUntil([&] { return LevelObjectsSpawner::MovablesCount() == 1; }, 10));
}

TEST_F(UxZuvoDarGame, ASkinChangeInTheFirstLevelKeepsItPlayable) {
  Open(1);
  Run(1.1);
  ASSERT_TRUE(GameController::StartStage());
  ASSERT_TRUE(TutorialController::Active());
  GameController::SetCarSkin(*redCars_);
  ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), 2u);
  EXPECT_EQ(LevelObjectsSpawner::GetCar(0)->Owner().Name(), "RedShortCar(Clone)");
  // The skin change replaces the car objects, so the tutorial's step has to be pointed at the new
  // one, or the hand would stay with a car that is gone.
  EXPECT_EQ(TutorialController::Steps()[0].movable.Get(), LevelObjectsSpawner::GetCar(0)) << "the hand follows";
  EXPECT_FALSE(LevelObjectsSpawner::GetCar(1)->IsInteractable);
}

TEST_F(UxZuvoDarGame, ASkinChangeRebuildsTheCarsWithTheNewTemplates) {
  Open(1);
  Run(1.1);
  GameController::NextLevel(false);  // still with the logo; clears the start stage
  Run(1.1);
  // The second step takes the game from level 1 to level 3, hence the three cars expected below.
  GameController::NextLevel(false);  // without the logo: spawned at once and again as it starts
  Run(1.1);
  ASSERT_FALSE(GameController::StartStage());
  ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), 3u);
  // Counted under the pool container, because the spawner's own count covers just the cars it
  // still knows and would hide a forgotten set.
  const auto live = Services::Pools::Container().Owner().GetComponentsInChildren<MovableController>();
  EXPECT_EQ(live.size(), 3u) << "the level spawned twice as it started leaves no second set behind";
  platform::Preferences::SetInt("CoinsCountID", 500);
  Services::SkinStore::SetPrice(Services::ProductType::CharacterSkin, 100);
  // The chooser is fixed at 0.5, so the purchase gives the same skin on each run.
  ASSERT_EQ(Services::SkinStore::BuyRandom(Services::ProductType::CharacterSkin, [] { return 0.5f; }), redCars_.get());
  EXPECT_EQ(GameController::CoinsCount(), 400);
  EXPECT_EQ(GameController::CarsSkinId(), 1);
  ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), 3u);
  EXPECT_EQ(LevelObjectsSpawner::GetCar(0)->Owner().Name(), "RedShortCar(Clone)");
  // No frame has run since the purchase, so the rebuilt cars are at full size at once and do not
  // grow in again.
  EXPECT_FLOAT_EQ(LevelObjectsSpawner::GetCar(0)->Transform().LocalScale().x, 1);
}

TEST_F(UxZuvoDarGame, ABarrierWaitsForACarInItsWay) {
  SceneObject& gate = SceneObject::Create("Gate");
  // Kept inactive until its fields are set, so the barrier does not start half wired.
  gate.SetActive(false);
  auto& barrier = gate.AddComponent<ObstacleController>();
  auto& box = gate.AddComponent<platform::BoxCollider>();
  box.enabled = false;
  barrier.blockingCollider = &box;
  barrier.movablePart = &SceneObject::Create("Arm", &gate.Transform()).Transform();
  barrier.isMoving = true;
  // Two legs that take 0.2 s apiece: the arm goes up by 1 and the blocking box comes on, then the
  // arm returns and the box goes off.
  barrier.movementData = {{Services::EaseFunction::Linear, 0.2f, {0, 1, 0}, true},
                          {Services::EaseFunction::Linear, 0.2f, {0, 0, 0}, false}};
  SceneObject& car = SceneObject::Create("Parked");
  car.SetLayer(MovableController::kLayer);
  car.AddComponent<platform::BoxCollider>();
  car.AddComponent<platform::Rigidbody>().SetIsKinematic(true);
  gate.SetActive(true);
  barrier.Init({std::make_shared<Obstacle>(), {0, 0}, 0});
  Run(0.5);
  EXPECT_FALSE(box.enabled) << "the barrier does not close on the car";
  // The barrier keeps asking whether the way is free, and carTests counts those checks.
  EXPECT_GE(barrier.carTests, 3);
  car.Transform().SetPosition({10, 0, 10});
  EXPECT_TRUE(RunUntil([&] { return box.enabled; }, 0.2)) << "and closes once it has gone";
  car.Transform().SetPosition({0.5f, 0, -0.5f});
  // Read with the car back in the way: if opening tested for cars too, this count would rise.
  const int tests = barrier.carTests;
  EXPECT_TRUE(RunUntil([&] { return !box.enabled; }, 0.3)) << "opening never waits, car or none";
  EXPECT_EQ(barrier.carTests, tests);
}

TEST_F(UxZuvoDarGame, PropsKeepTheirTapTiming) {
  SceneObject& sign = SceneObject::Create("Arrow");
  auto& arrow = sign.AddComponent<ArrowSign>();
  Run(1);
  arrow.Tap();
  EXPECT_EQ(arrow.arrowState, 0) << "taps wait 2 s after the sign is made";
  // 1 + 1.1 = 2.1 s since the sign was made, just past the 2 s wait.
  Run(1.1);
  arrow.Tap();
  EXPECT_EQ(arrow.arrowState, 1);
  Run(0.5);
  arrow.Tap();
  EXPECT_EQ(arrow.arrowState, 1) << "within a second of the last tap";
  Run(0.6);
  // 1.1 s after the tap that counted but 0.6 s after the refused one, so a refused tap does not
  // restart the wait.
  arrow.Tap();
  EXPECT_EQ(arrow.arrowState, 2);
  auto& building = SceneObject::Create("Sign").AddComponent<BuildingSign>();
  building.Tap();
  // The building sign has no such wait: two taps in the same frame bring it down.
  building.Tap();
  EXPECT_TRUE(building.hasFallen);
}

TEST_F(UxZuvoDarGame, TheCameraFramesTheCarPark) {
  Open(1);
  // Lets the opening camera movement finish, so it does not mix with the one tested next.
  Run(2);
  const Level& level = *LevelController::CurrentLevel();
  CameraController::ChangeAngleToGamePosition(level);
  Run(0.7);
  const platform::Transform& eye = CameraController::instance()->Transform();
  EXPECT_NEAR(eye.EulerAnglesWorld().y, 345, 1e-2f);
  const Vector3 forward = eye.Forward();
  const Vector3 centre{3, 0, 4};
  // 10 is the diagonal of the 6 x 8 car park, the root of 36 + 64, and 1 is added as a margin.
  const float width = 10 + 1;
  EXPECT_NEAR(glm::distance(eye.Position(), CameraController::GetCameraPosition(centre, width, forward)), 0, 1e-3f);
  CameraController::ChangeAngleToMenuPosition(level);
  Run(0.7);
  // eye is a reference, so Forward gives the new menu angle here, while the width is the same 11
  // as before.
  EXPECT_NEAR(glm::distance(eye.Position(), CameraController::GetCameraPosition(centre, 11, eye.Forward())), 0, 1e-3f);
}

TEST_F(UxZuvoDarGame, TheTemplatesRecordsBecomeTheGamesDataAndSkins) {
  SceneObject& root = SceneObject::Create("data");
  // Inactive while the records are filled in. Activating the object is what turns them into game
  // data, so records set after that would come too late.
  root.SetActive(false);
  auto& source = root.AddComponent<GameDataSource>();
  source.carKinds = {{0, {1, 2}}, {1, {1, 3}}};
  source.obstacleKinds = {{0, {1, 1}}};
  LevelRecord level;
  level.size = {6, 8};
  // Kind, column, row and angle. Kind 7 has no entry in carKinds, and neither has the block kind
  // -1 below in obstacleKinds.
  level.cars = {{0, 2, 4, 0}, {7, 1, 1, 0}, {1, 4, 5, 90}};
  level.obstacles = {{0, 4, 1, 0}, {-1, 0, 0, 0}};
  level.tutorial = {{0, 1}, {1, 9}};
  source.levels = {level, LevelRecord{}};
  source.carSkins = {SkinRecord{3, "blue", {&SceneObject::Create("car")}, {}, {}}};
  source.carSkinPrice = 120;
  root.SetActive(true);
  const auto assets = GameController::InstalledAssets();
  ASSERT_TRUE(assets);
  const LevelDatabase& db = assets->levelDatabase;
  ASSERT_EQ(db.LevelsCount(), 2);
  const Level& first = db.GetLevel(0);
  ASSERT_EQ(first.movableObjects.size(), 2u) << "a car of a kind that is not there is left out";
  // Leaving out the second record moves the third up, so the long car is now at index 1.
  EXPECT_EQ(first.movableObjects[1].movableObject->size[1], 3);
  EXPECT_EQ(first.movableObjects[1].angle, 90);
  EXPECT_EQ(first.obstacles.size(), 1u);
  // A level record left at its defaults is still a level, 15 wide.
  EXPECT_EQ(db.GetLevel(1).size[0], 15);
  ASSERT_EQ(assets->tutorialDatabase.tutorials.size(), 1u);
  EXPECT_EQ(assets->tutorialDatabase.tutorials[0].steps.size(), 1u) << "a direction past 3 is left out";
  EXPECT_EQ(assets->tutorialDatabase.tutorials[0].level.get(), db.levels[0].get());
  const auto& page = Services::SkinStore::Page(Services::ProductType::CharacterSkin);
  // SetUp put two skins in the store, so a single one here means that the records replaced the
  // page and did not add to it.
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0]->id, 3);
  EXPECT_EQ(Services::SkinStore::Price(Services::ProductType::CharacterSkin), 120);
}

TEST_F(UxZuvoDarGame, ASecondReplayWaitsForTheFirstAndReplayNeedsAMove) {
  Open(3);
  Run(1.1);
  auto* ui = &SceneObject::Create("ui").AddComponent<GameUIController>();
  ui->ReplayButton();
  EXPECT_FALSE(LevelController::IsReplaying()) << "the replay button does nothing before the first move";
  // CanReplay hands out a reference to the flag, set here in place of a first move.
  UITouchHandler::CanReplay() = true;
  ui->ReplayButton();
  EXPECT_TRUE(LevelController::IsReplaying());
  Run(0.2);
  // Comes 0.2 s into the running replay. Two replays at once could lay the level out twice, so the
  // checks below expect three cars at full size and not six.
  entry_.Reset();
  EXPECT_TRUE(LevelController::IsReplaying());
  EXPECT_TRUE(RunUntil([] { return !LevelController::IsReplaying(); }, 3));
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 3u);
  EXPECT_FLOAT_EQ(LevelObjectsSpawner::GetCar(0)->Transform().LocalScale().x, 1);
  EXPECT_TRUE(UITouchHandler::Enabled());
}

}  // namespace
}  // namespace UxZuvoDar
