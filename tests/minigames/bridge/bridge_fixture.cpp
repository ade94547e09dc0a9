/*
 * Builds a complete bridge game from code, with no stored assets. SetUp makes inactive prototypes,
 * then a level template, then the game root with its managers, wired to those prototypes through
 * ready-made references. The root stays inactive, so a test can still adjust settings or add a car
 * before StartGame wakes it and steps frames until the progress machine is drawing. After that the
 * remaining helpers reach the live managers to place points, members and a loose player body.
 */
#include "bridge_fixture.h"

#include "minigames/bridge/editor/snapshot_mgr.h"

#include "platform/assets/asset.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/line_renderer.h"

namespace hrx::test::bridge {

HRX_REGISTER(CameraMgr);

namespace {

using platform::Value;
using Args = std::span<const Value>;

// The reference carries its target from the start, so the managers get the test's own object
// through it.
std::shared_ptr<Z::ZelReferObject> Direct(const std::string& name, platform::Object* object) {
  auto r = std::make_shared<Z::ZelReferObject>();
  r->name = name;
  r->guild = "test-" + name;
  r->_realRefer = platform::Handle<platform::Object>(object);
  return r;
}

// A title line, a header line, then ten levels whose money rises by 100 from 1000 to 1900.
constexpr const char* kTable =
    "QoVedeRedodu levels\n"
    "name,money,trueLevelIndex,baseFov,bgIndex\n"
    "L1,1000,1,60,0\nL2,1100,2,60,0\nL3,1200,3,60,1\nL4,1300,4,60,1\nL5,1400,5,60,2\n"
    "L6,1500,6,62,2\nL7,1600,7,62,0\nL8,1700,8,62,1\nL9,1800,9,64,2\nL10,1900,10,64,0\n";

}  // namespace

// The three moves share one body: note the name, then restart the countdown that OnFrame lowers.
// With moveFrames at 3, IsMoving answers true until three frames have been counted, and a second
// move in between starts again from 3.
void CameraMgr::Describe(platform::Type<CameraMgr>& type) {
  for (const char* name : {"TranFrom2DTo3D", "TranFrom3DTo2D", "TranFrom3DTo2DFast"}) {
    type.Method(name, [name](CameraMgr& self, Args) {
      self.moves.push_back(name);
      self.left = self.moveFrames;
      return Value();
    });
  }
  type.Method("IsMoving", [](CameraMgr& self, Args) { return Value(self.left > 0); });
}

// Needs protos_ to exist already. The prototype is not switched off itself; it is inactive only
// through its parent.
platform::SceneObject& BridgeGameTest::Proto(const std::string& name) {
  return platform::SceneObject::Create(name, &protos_->Transform());
}

// Materials differ only in their break forces and sound name. The maximum length of 6 is half the
// distance between the two default anchors.
Q::SupportConfig& BridgeGameTest::MakeConfig(const std::string& name, float breakForce, float ropePartBreakForce) {
  auto& config = platform::AssetStore::Make<Q::SupportConfig>("test/" + name + ".asset");
  config.massPerMeter = 1;
  config.moneyCostPerMeter = 10;
  config.maxLength = 6;
  config.breakForce = breakForce;
  config.ropePartBreakForce = ropePartBreakForce;
  config.destroySfx = name + "_break";
  return config;
}

void BridgeGameTest::SetUp() {
  ClientTest::SetUp();
  protos_ = &platform::SceneObject::Create("Prototypes");
  protos_->SetActive(false);

  auto& point = Proto("GridPoint");
  point.SetLayer(11);  // points block no member line
  auto& pointBody = point.AddComponent<platform::Rigidbody2D>();
  pointBody.mass = 2;
  point.AddComponent<platform::CircleCollider2D>().radius = 0.2f;
  point.AddComponent<Q::GridPoint>().rb = platform::Handle<platform::Rigidbody2D>(&pointBody);

  road_ = &MakeConfig("road", 400);
  wood_ = &MakeConfig("wood", 400);
  rope_ = &MakeConfig("rope", 400, 300);
  // Road and wood share one build and differ in config, layer, collider length and the isRoad
  // flag. The returned reference is the same one the member keeps as selfPrefabRefer, and it later
  // goes to the supports manager, so both sides name one prefab.
  const auto bar = [this](const std::string& name, Q::SupportConfig& config, bool isRoad, int layer) {
    auto& object = Proto(name);
    object.SetLayer(layer);
    auto& body = object.AddComponent<platform::Rigidbody2D>();
    auto& box = object.AddComponent<platform::BoxCollider2D>();
    box.size = {isRoad ? 0.95f : 1.0f, 0.3f};  // road pieces end short of each other
    auto& start = object.AddComponent<platform::HingeJoint2D>();
    auto& end = object.AddComponent<platform::HingeJoint2D>();
    auto& render = object.AddComponent<platform::MeshRenderer>();
    auto& member = object.AddComponent<Q::Bar>();
    member.meshRenderer = platform::Handle<platform::MeshRenderer>(&render);
    member.isRoad = isRoad;
    member.supportType = name;
    member.rb = platform::Handle<platform::Rigidbody2D>(&body);
    member.boxCollider = platform::Handle<platform::BoxCollider2D>(&box);
    member.startJoint = platform::Handle<platform::HingeJoint2D>(&start);
    member.endJoint = platform::Handle<platform::HingeJoint2D>(&end);
    member.config = platform::Handle<Q::SupportConfig>(&config);
    member.selfPrefabRefer = Direct(name, &object);
    return member.selfPrefabRefer;
  };
  auto roadRefer = bar("Road", *road_, true, 12);
  auto woodRefer = bar("Wood", *wood_, false, 14);

  // The rope itself has no body or collider, only a line to draw; the physics sits in the links
  // below.
  auto& ropeObject = Proto("Rope");
  auto& ropeMember = ropeObject.AddComponent<Q::Rope>();
  ropeMember.supportType = "Rope";
  ropeMember.config = platform::Handle<Q::SupportConfig>(rope_);
  ropeMember.lineRenderer =
      platform::Handle<platform::LineRenderer>(&ropeObject.AddComponent<platform::LineRenderer>());
  ropeMember.selfPrefabRefer = Direct("Rope", &ropeObject);

  auto& link = Proto("RopePart");
  link.SetLayer(Q::kRopePartLayer);
  auto& linkBody = link.AddComponent<platform::Rigidbody2D>();
  linkBody.mass = 0.3f;
  link.AddComponent<platform::BoxCollider2D>().size = {1, 0.15f};
  link.AddComponent<platform::CircleCollider2D>().radius = 0.15f;
  // A link has two joints, a distance joint and a hinge, and the part component must be told which
  // is which.
  auto& spring = link.AddComponent<platform::DistanceJoint2D>();
  auto& linkHinge = link.AddComponent<platform::HingeJoint2D>();
  auto& part = link.AddComponent<Q::RopePart>();
  part.rb = platform::Handle<platform::Rigidbody2D>(&linkBody);
  part.springJoint2D = platform::Handle<platform::DistanceJoint2D>(&spring);
  part.hingeJoint2D = platform::Handle<platform::HingeJoint2D>(&linkHinge);

  // The level: two cliffs that members may not cross, a goal beyond the right cliff and water between them.
  levelProto_ = &platform::SceneObject::Create("PolyLevel-1");
  levelProto_->SetActive(false);  // a template object, never live itself
  auto& level = levelProto_->AddComponent<Q::PolyLevel>();
  level.levelIndex = 1;
  // The anchors are read here, so a derived fixture that wants others must fill anchors_ before it
  // calls this SetUp.
  level.gridPointPos = anchors_;
  const auto area = [this](const std::string& name, platform::Vector2 at, platform::Vector2 size,
                           int layer) -> platform::SceneObject& {
    auto& object = platform::SceneObject::Create(name, &levelProto_->Transform());
    object.Transform().SetPosition({at.x, at.y, 0});
    object.SetLayer(layer);
    object.AddComponent<platform::BoxCollider2D>().size = size;
    return object;
  };
  // The cliff tops stand just below the anchors, so that members leave them freely.
  area("CliffLeft", {-4, -4.5f}, {8, 8}, 15);
  // The right cliff spans x 12 to 20 and the left one -8 to 0, so the inner edges lie exactly
  // under the anchors. Both tops are at -4.5 + 4 = -0.5.
  area("CliffRight", {16, -4.5f}, {8, 8}, 15);
  // The goal covers x 17 to 19 and y 0 to 3. It is a trigger, so a vehicle enters it instead of
  // hitting it.
  auto& goal = area("Goal", {18, 1.5f}, {2, 3}, 0);
  goal.GetComponent<platform::BoxCollider2D>()->isTrigger = true;
  goal.AddComponent<Q::PolyLevel_WinLoseCollider>().isWin = true;
  // The water fills the gap from x 0 to 12, with its surface at y -6, well below the cliff tops.
  auto& water = area("Water", {6, -7}, {12, 2}, 0);
  water.GetComponent<platform::BoxCollider2D>()->isTrigger = true;
  water.AddComponent<Q::PolyLevel_WinLoseCollider>();
  water.AddComponent<Q::PolyLevel_Water>();

  // The project's own layer rule: vehicles pass the beams, which stand beside the deck.
  platform::Physics2D::IgnoreLayerCollision(18, 14);

  table_ = kTable;
  gameConfig_ = &platform::AssetStore::Make<Q::GameConfig>("test/game_config.asset");

  // The game: root, entry and managers, woken together.
  root_ = &platform::SceneObject::Create("QoVedeRedodu");
  // Switched off before any component is added, so that no manager wakes before its references
  // below are set.
  root_->SetActive(false);
  root_->AddComponent<Z::ZelGame>();
  root_->AddComponent<Z::PolyGameEntry>();
  root_->AddComponent<Z::PolyGameEntryGenFromPrefab>().SetEnabled(false);
  auto& managers = platform::SceneObject::Create("Managers", &root_->Transform());
  auto& returned = platform::SceneObject::Create("Returned", &managers.Transform());
  // Parent for pooled objects that are not in use; being inactive, it keeps them out of the
  // simulation.
  returned.SetActive(false);
  auto& pools = managers.AddComponent<Z::ZelPoolMgr>();
  auto& poolList = platform::AssetStore::Make<Z::ZelReferSo>("test/pools.asset");
  poolList.list = {Direct("GridPoint", &point)};
  pools.poolRefer = platform::Handle<Z::ZelReferSo>(&poolList);
  auto& live = platform::SceneObject::Create("Pooled", &managers.Transform());
  pools.root = platform::Handle<platform::Transform>(&live.Transform());
  pools.poolDefaultParent = platform::Handle<platform::Transform>(&returned.Transform());
  managers.AddComponent<Z::PolyVfxMgr>();
  auto& config = managers.AddComponent<Q::ConfigMgr>();
  auto& text = platform::AssetStore::Make<platform::TextAsset>("test/levels.csv");
  // The text is copied into the asset here; changing table_ after SetUp has no effect on it.
  text.bytes.assign(table_.begin(), table_.end());
  config.polyLevelCfgTextRefer = Direct("levels", &text);
  config.gameConfigRefer = Direct("config", gameConfig_);
  managers.AddComponent<Q::ProgressMgr>();
  managers.AddComponent<Q::PolyLevelMgr>();
  managers.AddComponent<Q::GridMgr>();
  auto& graph = managers.AddComponent<Q::UI::SupportsMgr>();
  graph.roadPrefab = roadRefer;
  graph.woodPrefab = woodRefer;
  graph.ropePrefab = ropeMember.selfPrefabRefer;
  graph.ropePartPrefabRefer = Direct("RopePart", &link);
  managers.AddComponent<Q::UI::SnapshotMgr>();
  hud_ = &managers.AddComponent<Q::UI::PolyUIMgr>();
  auto& caption = platform::SceneObject::Create("LevelText", &managers.Transform()).AddComponent<platform::Text>();
  caption.SetText("level ?");
  hud_->levelText = platform::Handle<platform::Text>(&caption);
  for (auto* button : {&hud_->ropeBtn, &hud_->steelBtn}) {
    *button = platform::Handle<Q::UI::PolyUIBtn>(
        &platform::SceneObject::Create("MaterialButton", &managers.Transform()).AddComponent<Q::UI::PolyUIBtn>());
  }
  camera_ = &managers.AddComponent<CameraMgr>();
}

// Call this after SetUp and before StartGame: the car becomes part of the level template, and the
// returned component is the template's. A negative wait puts the rig straight under the level,
// while zero or more adds an animation parent, so 0 still means an animation.
Q::PolyLevel_Car& BridgeGameTest::AddCar(float wait) {
  platform::Transform* parent = &levelProto_->Transform();
  if (wait >= 0) {
    auto& anim = platform::SceneObject::Create("Anim", parent);
    anim.AddComponent<Q::PolyLevel_Animation>().wait = wait;
    parent = &anim.Transform();
  }
  // Body and wheels are siblings under an unscaled rig. Wheels placed under the body would inherit
  // its 2 by 0.6 scale and be stretched.
  auto& rig = platform::SceneObject::Create("Rig", parent);
  auto& body = platform::SceneObject::Create("Car", &rig.Transform());
  body.SetTag("Player");
  body.SetLayer(18);
  body.Transform().SetPosition({-5, 0.95f, 0});
  body.Transform().SetLocalScale({2, 0.6f, 1});
  body.AddComponent<platform::BoxCollider2D>();
  auto& rb = body.AddComponent<platform::Rigidbody2D>();
  rb.mass = 4;
  auto& car = body.AddComponent<Q::PolyLevel_Car>();
  car.carRb = platform::Handle<platform::Rigidbody2D>(&rb);
  car.torque = -300;
  car.force = 500;
  for (float x : {-0.35f, 0.35f}) {
    auto& w = platform::SceneObject::Create("Wheel", &rig.Transform());
    w.SetLayer(18);
    w.Transform().SetPosition({-5 + 2 * x, 0.4f, 0});
    w.AddComponent<platform::CircleCollider2D>().radius = 0.4f;
    auto& wrb = w.AddComponent<platform::Rigidbody2D>();
    auto& joint = body.AddComponent<platform::WheelJoint2D>();
    // The anchor is in the body's scaled space and must meet the wheel's centre: 2 * 0.35 = 0.7 to
    // the side, and 0.95 - 0.6 * 0.92 = 0.398, close to the wheel height of 0.4.
    joint.anchor = {x, -0.92f};
    joint.connectedBody = platform::Handle<platform::Rigidbody2D>(&wrb);
    joint.suspensionFrequency = 5;
    auto& relay = w.AddComponent<Q::PolyLevel_Wheel>();
    (x < 0 ? car.leftWheelRb : car.rightWheelRb) = platform::Handle<platform::Rigidbody2D>(&wrb);
    (x < 0 ? car.wheel1 : car.wheel2) = platform::Handle<Q::PolyLevel_Wheel>(&relay);
  }
  return car;
}

// The level index is set before the root wakes, and the level prefab only afterwards, because
// Levels() needs a running manager. A failed assertion leaves just this function, so the calling
// test carries on.
void BridgeGameTest::StartGame(int levelIndex, bool withLevel) {
  root_->GetComponent<Z::ZelGame>()->levelIndex = levelIndex;
  root_->SetActive(true);
  root_->GetComponent<Z::PolyGameEntryGenFromPrefab>()->StartFromLua();
  if (withLevel) Levels().SetCurLevelPrefab(levelProto_->GetComponent<Q::PolyLevel>());
  ASSERT_TRUE(StepUntilState("drawing"));
  StepFrames(2);
}

// The state is checked before each step and once more after the last, so a state already reached
// costs no frame and a limit of 0 still checks once. The manager is looked up anew each time and
// may be null.
bool BridgeGameTest::StepUntilState(const std::string& state, int frames) {
  for (int i = 0; i < frames; ++i) {
    auto* progress = Z::ZelGame::GetMgr<Q::ProgressMgr>();
    if (progress && progress->curState() == state) return true;
    StepFrame();
  }
  auto* progress = Z::ZelGame::GetMgr<Q::ProgressMgr>();
  return progress && progress->curState() == state;
}

// Looks the position up first, so asking for an anchor yields the level's own point and not a
// second one on top of it.
Q::GridPoint& BridgeGameTest::Point(float x, float y) {
  if (Q::GridPoint* existing = Grid().allPoints.Get({x, y})) return *existing;
  Q::GridPoint* point = nullptr;
  Grid().GetOrCreatePoint({x, y, 0}, point);
  EXPECT_NE(point, nullptr);
  return *point;
}

// Any name other than "Road" or "Wood" selects the rope, a misspelt one included.
Q::Supports* BridgeGameTest::Member(const std::string& material, Q::GridPoint& a, Q::GridPoint& b) {
  auto& graph = Graph();
  const auto& refer = material == "Road" ? graph.roadPrefab : material == "Wood" ? graph.woodPrefab : graph.ropePrefab;
  return graph.CreateBar(*refer, a, b);
}

// Shares layer 18 with the car, so it passes through wood beams on layer 14 and is carried by the
// road. The position is the box's centre: at y 1 its underside is at 0.6.
platform::Rigidbody2D& BridgeGameTest::Player(platform::Vector2 at, float mass, float width) {
  auto& object = platform::SceneObject::Create("Truck");
  object.SetTag("Player");
  object.SetLayer(18);
  object.Transform().SetPosition({at.x, at.y, 0});
  object.AddComponent<platform::BoxCollider2D>().size = {width, 0.8f};
  auto& body = object.AddComponent<platform::Rigidbody2D>();
  body.mass = mass;
  return body;
}

}  // namespace hrx::test::bridge
