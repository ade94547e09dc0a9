/*
 * Builds a small playable hole-shot game from code instead of packed assets, then starts it and
 * plays it with synthetic pointer events. SetUp assembles prefab parts under a switched-off
 * prototype object and the managers, camera and HUD under a switched-off root. StartGame later
 * activates that root, which leaves a test room to change tables or parts first. Press, Release
 * and Shoot then feed the input manager directly, while the StepUntil helpers advance frames until
 * the progress state or another condition is reached.
 */
#include "zevo_fixture.h"

#include "platform/assets/asset.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/display.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/canvas.h"

namespace hrx::test::zevo {

namespace {

namespace Func = Z::ZelG::BehaviourFunc;
// The floor is 6 wide and runs 12 along z, from -2 to 10. The ball starts at z 0, so it has a
// little room behind it and most of the length ahead.
constexpr float kFloorHalfWidth = 3;
constexpr float kFloorBack = -2;
constexpr float kFloorFront = 10;

platform::SceneObject& Child(platform::SceneObject& parent, const std::string& name, platform::Vector3 local = {}) {
  auto& object = platform::SceneObject::Create(name, &parent.Transform());
  object.Transform().SetLocalPosition(local);
  return object;
}

// Size is in the object's local units and the layer is set on the whole object. The collider is
// returned so that a caller can reach its owner, as the death wall does.
platform::BoxCollider& Box(platform::SceneObject& object, platform::Vector3 size, int layer, bool trigger = false) {
  auto& box = object.AddComponent<platform::BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  object.SetLayer(layer);
  return box;
}

}  // namespace

// Needs protos_ and levels_ to be set already. Distances are measured along z from the part's
// origin, where the ball starts; a deathAt of zero or less builds no death wall.
Z::ZevoZelLevelPart& ZevoGameTest::MakePart(int fragment, float holeAhead, float deathAt) {
  auto& part = Child(*protos_, "Part-" + std::to_string(fragment));
  auto& component = part.AddComponent<Z::ZevoZelLevelPart>();
  const float length = kFloorFront - kFloorBack;
  const float middle = (kFloorFront + kFloorBack) / 2;

  auto& ground = Child(part, "ZevoGround", {0, 0, holeAhead});
  ground.AddComponent<platform::MeshRenderer>();
  // The ground object sits at the hole, so the plane is shifted back to keep the floor in place:
  // with holeAhead 3 its local z is 4 - 3 = 1, which is 4 in the part. Its top lies at y 0.
  Box(Child(ground, "Plane", {0, -0.1f, middle - holeAhead}), {2 * kFloorHalfWidth, 0.2f, length}, 12);
  auto& edge = Child(ground, "HoleEdge", {0, -0.6f, 0});
  edge.AddComponent<platform::SphereCollider>().radius = 0.1f;
  edge.SetLayer(12);
  Child(ground, "Hole2").AddComponent<platform::MeshRenderer>();
  Child(ground, "PlaneBg").AddComponent<platform::MeshRenderer>();

  auto& holeObject = Child(part, "Hole");
  auto& hole = holeObject.AddComponent<Z::ZevoLevel_Hole>();
  // Two triggers on separate objects let the hole tell nearing from falling. This one spans y -0.2
  // to 0.4 and so overlaps a ball rolling on the floor.
  auto& area = Child(holeObject, "Area", {0, 0.1f, holeAhead});
  Box(area, {1.4f, 0.6f, 1.4f}, 2, true);
  hole.holeAreaOnTriggerEnter = &area.AddComponent<Func::ZelFunc_OnTriggerEnter>();
  // Spans y -1.4 to -1.0, wholly below the floor, so a ball still resting on the floor cannot
  // touch it.
  auto& fall = Child(holeObject, "Fall", {0, -1.2f, holeAhead});
  Box(fall, {1.2f, 0.4f, 1.2f}, 2, true);
  hole.holeFallOnTriggerEnter = &fall.AddComponent<Func::ZelFunc_OnTriggerEnter>();

  const auto wall = [&](const std::string& name, platform::Vector3 at, platform::Vector3 size) {
    return &Box(Child(part, name, at), size, Z::ZevoLevel_Ball::kWallLayer);
  };
  wall("WallLeft", {-kFloorHalfWidth, 0.5f, middle}, {0.2f, 1, length});
  wall("WallRight", {kFloorHalfWidth, 0.5f, middle}, {0.2f, 1, length});
  wall("WallBack", {0, 0.5f, kFloorBack}, {2 * kFloorHalfWidth, 1, 0.2f});
  wall("WallFront", {0, 0.5f, kFloorFront}, {2 * kFloorHalfWidth, 1, 0.2f});
  if (deathAt > 0) {
    // Reaches from side to side, so a straight shot cannot go round it. With deathAt 2 and
    // holeAhead 4 it stands at 1.9 to 2.1, before the hole's area begins at 3.3.
    platform::BoxCollider* death = wall("Death", {0, 0.5f, deathAt}, {2 * kFloorHalfWidth, 1, 0.2f});
    death->Owner().AddComponent<Z::ZevoLevel_Wall>().wallType = Z::WallType2::Death;
  }

  // The centre height equals the collider's radius of 0.2, so the ball starts just touching the
  // floor rather than sunk into it.
  auto& ballObject = Child(part, "Ball", {0, 0.2f, 0});
  ballObject.SetTag("Player");
  ballObject.SetLayer(8);
  auto& body = ballObject.AddComponent<platform::Rigidbody>();
  body.mass = 10;
  body.useGravity = false;
  ballObject.AddComponent<platform::SphereCollider>().radius = 0.2f;
  auto& ball = ballObject.AddComponent<Z::ZevoLevel_Ball>();
  ball.rb = &body;
  auto& group = Child(Child(Child(ballObject, "Point Light"), "Canvas"), "Group");
  for (int i = 0; i < 3; ++i) Child(group, "Heart" + std::to_string(i)).AddComponent<platform::Image>();
  Child(ballObject, "Line").AddComponent<platform::LineRenderer>();

  // Filed under the fragment number, the same number that the rows of the level tables name.
  levels_->levelParts.Set(fragment, &component);
  return component;
}

void ZevoGameTest::SetUp() {
  ClientTest::SetUp();
  platform::Screen::SetSize(1080, 1920);
  protos_ = &platform::SceneObject::Create("Prototypes");
  protos_->SetActive(false);

  // Switched off before any component is added and kept so until StartGame, so the managers are
  // fully wired when the root becomes active.
  root_ = &platform::SceneObject::Create("Zevo");
  root_->SetActive(false);
  root_->AddComponent<Z::ZelG::ZelGame>();
  root_->AddComponent<Z::ZelGameEntry>();
  // Left disabled because StartGame launches it by an explicit StartFromLua call.
  root_->AddComponent<Z::ZelGameEntryGenFromPrefab>().SetEnabled(false);
  managers_ = &platform::SceneObject::Create("Managers", &root_->Transform());
  config_ = &managers_->AddComponent<Z::ConfigMgr>();
  config_->gameVersion = "test";
  levels_ = &managers_->AddComponent<Z::ZevoLevelMgr>();
  progress_ = &managers_->AddComponent<Z::ProgressMgr>();
  auto& colors = managers_->AddComponent<Z::ZevoColorMgr>();
  // The three sets differ only in their first colour, which is enough to tell them apart.
  colors.colorPairs = {{{0.2f, 0.4f, 0.8f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
                       {{0.9f, 0.6f, 0.1f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
                       {{0.3f, 0.8f, 0.3f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}};
  managers_->AddComponent<Z::ZevoVfxMgr>();
  input_ = &managers_->AddComponent<Z::ZevoInputMgr>();
  managers_->AddComponent<Z::InputMgr>();
  managers_->AddComponent<Z::VibrationMgr>();

  auto& rig = Child(*root_, "CameraRig");
  camera_ = &Child(rig, "Main Camera").AddComponent<platform::Camera>();
  auto& cameraMgr = managers_->AddComponent<Z::CameraMgr>();
  cameraMgr.mainCam = camera_;

  auto& canvas = Child(*root_, "ScreenCanvas");
  ui_ = &managers_->AddComponent<Z::UIMgr>();
  ui_->screenCanvas = &canvas.AddComponent<platform::Canvas>();
  auto& top = Child(canvas, "Top");
  thisText_ = &Child(Child(top, "This"), "Text").AddComponent<platform::Text>();
  nextText_ = &Child(Child(top, "Next"), "Text").AddComponent<platform::Text>();
  popText_ = &Child(canvas, "Pop").AddComponent<platform::Text>();
  ui_->thisLevelIndexText = thisText_;
  ui_->nextLevelIndexText = nextText_;
  ui_->popText = popText_;
  for (int i = 0; i < 5; ++i) {
    auto& slotObject = Child(top, "Slot" + std::to_string(i));
    auto& slot = slotObject.AddComponent<Z::ZevoLevelPartSlotUI>();
    slot.img = &Child(slotObject, "Img").AddComponent<platform::Image>();
    slots_.push_back(&slot);
    ui_->slotUIs.emplace_back(&slot);
  }

  auto& level = Child(*protos_, "Level");
  levels_->curLevelPrefab = &level.AddComponent<Z::ZevoZelLevel>();
  auto& background = Child(*protos_, "Background");
  Child(background, "Bg").AddComponent<platform::MeshRenderer>();
  levels_->bgPartPrefab = &background.AddComponent<Z::ZevoZelLevelPart>();
  MakePart(1);
  MakePart(2, 3);
  MakePart(3, 4, 2);  // a death wall between the start and the hole
  // The third table lists two parts, 1 then 2, for a level played in sequence; the fourth uses
  // only the part with the death wall.
  SetTables({"1", "1", "1\n2", "3"});

  auto& game = Root();
  // Counting instead of setting a flag makes a repeated callback visible as 2.
  game.onWin = [this] { ++wins_; };
  game.onFail = [this] { ++fails_; };
}

// Replaces the earlier tables instead of adding to them. Each string holds one fragment number per
// row, and its place in the vector is its index in the config array.
void ZevoGameTest::SetTables(const std::vector<std::string>& tables) {
  config_->levelCfgTextArr.clear();
  int n = 0;
  for (const std::string& rows : tables) {
    // Two heading lines precede the rows, so "1\n2" becomes four lines: title, column name, 1 and
    // 2.
    const std::string text = "Zevo level\nfragment\n" + rows + "\n";
    auto& asset = platform::AssetStore::Make<platform::TextAsset>("test/level" + std::to_string(n++) + ".csv");
    asset.bytes.assign(text.begin(), text.end());
    config_->levelCfgTextArr.emplace_back(&asset);
  }
}

void ZevoGameTest::StartGame(int levelIndex, bool expectRun) {
  // The level is chosen before activation, so components that wake with the root already find it
  // set.
  Root().levelIndex = levelIndex;
  root_->SetActive(true);
  root_->GetComponent<Z::ZelGameEntryGenFromPrefab>()->StartFromLua();
  // A failed ASSERT leaves only this function; the calling test carries on unless it checks for
  // the fatal failure itself. Pass expectRun as false when the launch is not meant to reach
  // "running".
  if (expectRun) ASSERT_TRUE(StepUntilState("running"));
}

bool ZevoGameTest::StepUntilState(const std::string& state, int frames) {
  return StepUntil([&] { return progress_->state() == state; }, frames);
}

// The condition is tested before each step, so one that already holds costs no frame. At most
// `frames` steps are taken.
bool ZevoGameTest::StepUntil(const std::function<bool()>& done, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    StepFrame();
  }
  // One last test covers the final step; without it, a condition met on that frame would be
  // reported as a timeout.
  return done();
}

void ZevoGameTest::Press(platform::Vector2 at) {
  platform::PointerEventData data;
  data.position = at;
  data.pressPosition = at;
  input_->OnPointerDown(data);
}

// Only the release point is filled in; pressPosition keeps its default, unlike in Press.
void ZevoGameTest::Release(platform::Vector2 at) {
  platform::PointerEventData data;
  data.position = at;
  input_->OnPointerUp(data);
}

// The pull is a fraction of the square root of the screen's area, here 1440 pixels: a pull of (0,
// -0.2) releases at (540, 672), 288 below the middle. The numbers must match the screen size given
// in SetUp. A frame passes between press and release so that the game sees the held state.
void ZevoGameTest::Shoot(platform::Vector2 pull) {
  const float unit = std::sqrt(1080.0f * 1920.0f);
  const platform::Vector2 from{540, 960};
  Press(from);
  StepFrame();
  Release(from + pull * unit);
  StepFrame();
}

}  // namespace hrx::test::zevo
