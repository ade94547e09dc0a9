// The bridge editor on the stepped clock with real 2D bodies: drags on the grid points' handles draw members with
// previews, reach clamp and auto-connect; the budget decides the start; undo and clear all walk the snapshots; a
// built-in construction is read as authored; the HUD's money texts and the camera's run view; a held player point
// moved to the offered cells, double taps deleting members and rope links, and the view panned and zoomed.
#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "minigames/bridge/editor/bar_creator_ui_mgr.h"
#include "minigames/bridge/editor/grid_point_view.h"
#include "minigames/bridge/editor/poly_ui_mgr.h"
#include "minigames/bridge/editor/snapshot_mgr.h"
#include "minigames/bridge/game/camera_mgr.h"
#include "minigames/bridge/level/level_parts.h"
#include "platform/input/input.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/material.h"
#include "platform/ui/canvas.h"

namespace hrx::test::bridge {
namespace {

using platform::Vector2;
using Q::UI::BarCreatorUIMgr;
using Q::UI::GridPointView;
using Q::UI::SnapshotMap;
using Q::UI::SnapshotMgr;

// Plays the bridge editor through its pointer handlers on a stepped clock and then compares the
// members, grid points, previews and undo snapshots that result. SetUp puts a camera, the creator
// and the pooled view prototypes into the fixture's scene, which has to happen before StartGame. A
// drawing or a move begins on a point's GridPointView, follows the cursorPos set on the creator
// while frames are stepped, and ends when the handle is released. Graph, grid and snapshots are
// shared by the steps of a test, so later steps count from what earlier ones left behind.
class EditorTest : public BridgeGameTest {
 protected:
  void SetUp() override {
    BridgeGameTest::SetUp();
    auto* managers = root_->Transform().Find("Managers");
    auto& eye = platform::SceneObject::Create("Eye");
    eye.Transform().SetPosition({6, 0, -40});
    camera_ = &eye.AddComponent<platform::Camera>();
    // In an orthographic view a world point falls on the same pixel at any depth, which keeps the
    // way from cells to cursor positions linear. The zoom test switches to perspective, because it
    // works on the field of view.
    camera_->orthographic = true;
    camera_->orthographicSize = 10;
    creator_ = &managers->Owner().AddComponent<BarCreatorUIMgr>();
    creator_->mainCam = platform::Handle<platform::Camera>(camera_);
    gridMat_ = &platform::AssetStore::Make<platform::Material>("test/grid.mat");
    creator_->gridMat = platform::Handle<platform::Material>(gridMat_);
    snapshots_ = managers->Owner().GetComponent<SnapshotMgr>();  // the game's own, made with the others
    auto& view = Proto("GridPointView");
    view.AddComponent<GridPointView>();
    auto& preview = Proto("SupportPreview");
    auto& previewView = preview.AddComponent<Q::UI::SupportPreviewView>();
    // The tests tell previews apart by the image in use: img2 marks a member that will be built,
    // img one that is merely possible or refused.
    previewView.img = platform::Handle<platform::Image>(
        &platform::CreateUiObject("Plain", &preview.Transform()).AddComponent<platform::Image>());
    previewView.img2 = platform::Handle<platform::Image>(
        &platform::CreateUiObject("Material", &preview.Transform()).AddComponent<platform::Image>());
    auto* pools = managers->Owner().GetComponent<Z::ZelPoolMgr>();
    auto& list = *pools->poolRefer.Get();
    auto& target = Proto("CanMovePreview");
    target.AddComponent<Q::UI::CanMovePreviewView>().img =
        platform::Handle<platform::Image>(&target.AddComponent<platform::Image>());
    auto& ring = Proto("PressProgressView");
    ring.AddComponent<Q::UI::PressProgressView>().ProgressImage =
        platform::Handle<platform::FilledImage>(&ring.AddComponent<platform::FilledImage>());
    // Views are made from these entries by name, so the list has to be filled before a game asks
    // for its first handle.
    list.list.push_back(Direct("GridPointView", &view));
    list.list.push_back(Direct("SupportPreview", &preview));
    list.list.push_back(Direct("CanMovePreview", &target));
    list.list.push_back(Direct("PressProgressView", &ring));
    // Several cases count with this reach of 6: a cursor at (20, 0) stops at (6, 0), and (7, 0) is
    // no target for a moved point.
    road_->maxLength = 6;
    road_->canConnectNearby = true;
    road_->previewColor = {0.3f, 0.3f, 0.3f, 0.5f};
    gameConfig_->copyOffset = {0, 0, 3};
  }

  // Makes a named reference that already holds its object by filling _realRefer, so the pool list
  // can use a prototype built in the scene and no asset has to be loaded.
  static std::shared_ptr<Z::ZelReferObject> Direct(const std::string& name, platform::Object* object) {
    auto r = std::make_shared<Z::ZelReferObject>();
    r->name = name;
    r->_realRefer = platform::Handle<platform::Object>(object);
    return r;
  }

  // Projects at the creator's plane depth and drops the depth, which leaves pixels as pointer
  // events and cursorPos take them.
  Vector2 Screen(Vector2 world) const {
    // The cursor sits 1 % of the screen above the finger; the drag aims the cursor, so the finger starts lower.
    const platform::Vector3 s = camera_->WorldToScreenPoint({world.x, world.y, BarCreatorUIMgr::kPlaneZ});
    return {s.x, s.y};
  }
  GridPointView& ViewOf(Q::GridPoint& point) {
    GridPointView* view = creator_->GetView(&point);
    EXPECT_NE(view, nullptr);
    return *view;
  }
  // Presses the handle of the point, drags the cursor to `to` (a world position) over a few frames and releases.
  void Drag(Q::GridPoint& from, Vector2 to, bool release = true) {
    GridPointView& view = ViewOf(from);
    platform::PointerEventData data;
    data.pointerId = 7;
    data.position = Screen(from.posInGrid());
    view.OnPointerDown(data);
    StepFrame();
    // The drag has to begin before the cursor is set, and the frame stepped after that is the one
    // in which the end point and the previews follow it. Without a release the drawing stays open
    // for the caller to inspect and end.
    view.OnBeginDrag(data);
    EXPECT_EQ(view.curState(), "dragging");
    creator_->cursorPos = Screen(to);
    StepFrame();
    if (release) Release(view);
  }
  // The event carries no position: what gets built depends on the creator's cursor and not on
  // where the finger lifts. The pointer id is the one the press used.
  void Release(GridPointView& view) {
    platform::PointerEventData data;
    data.pointerId = 7;
    view.OnPointerUp(data);
    StepFrame();
  }
  // Gives the component on the prefab itself, not on a built member, so a maxLength changed here
  // is the reach that the next drawing is held to.
  Q::Supports& RoadTemplate() {
    return *dynamic_cast<platform::SceneObject*>(Graph().roadPrefab->Refer())->GetComponent<Q::Supports>();
  }
  // Presses the point's handle and holds it still until the point is picked up (or `frames` frames pass).
  GridPointView& Hold(Q::GridPoint& point, int frames = 80) {
    GridPointView& view = ViewOf(point);
    platform::PointerEventData data;
    data.pointerId = 7;
    data.position = Screen(point.posInGrid());
    view.OnPointerDown(data);
    // Waiting for the state keeps the tests free of the exact hold time. A handle that never
    // reaches "move" still comes back after the last frame, so callers assert the state
    // themselves.
    for (int i = 0; i < frames && view.curState() != "move"; ++i) StepFrame();
    return view;
  }
  // The cells keep the order of canMovePreviewViews, so an index found in this list also finds the
  // view.
  std::vector<Vector2> MoveTargets() {
    std::vector<Vector2> cells;
    for (const auto& preview : creator_->canMovePreviewViews) {
      const platform::Vector3 p = preview->Transform().Position();
      cells.emplace_back(p.x, p.y);
    }
    return cells;
  }
  // Sends just the click, to the surface and not to a handle, as when a finger taps a member
  // between its ends.
  void Tap(Vector2 world) {
    platform::PointerEventData data;
    data.position = Screen(world);
    creator_->OnPointerClick(data);
  }
  // Reads the positions from the points at the time of the call, so a moved point shows at its new
  // cell. The order is that of the graph's connections, and the expected lists depend on it.
  std::vector<std::pair<Vector2, Vector2>> Members() {
    std::vector<std::pair<Vector2, Vector2>> out;
    for (const auto& [key, member] : Graph().connections) out.emplace_back(key->a->posInGrid(), key->b->posInGrid());
    return out;
  }

  // Plain pointers into the scene and the asset store, set in SetUp; the fixture does not own what
  // they point to.
  platform::Camera* camera_ = nullptr;
  BarCreatorUIMgr* creator_ = nullptr;
  SnapshotMgr* snapshots_ = nullptr;
  platform::Material* gridMat_ = nullptr;
};

TEST_F(EditorTest, ADragFromAnAnchorDrawsARoadToANewPointWithItsReachShownAndTakesASnapshot) {
  StartGame();
  auto& anchor = Point(0, 0);
  GridPointView& view = ViewOf(anchor);
  // The prototype has no point image, so the whole drag below also shows that a handle works
  // without one.
  EXPECT_EQ(view.pointImg.Get(), nullptr);
  Drag(anchor, {4.2f, 0.3f}, false);
  EXPECT_TRUE(creator_->isCreating);
  // While a road is drawn the grid material shows its reach: the clamp is switched on with the
  // road's maxLength as distance. The release has to switch it off again, or the circle would stay
  // on the grid.
  EXPECT_EQ(gridMat_->GetFloat("_ClampToggle"), 1);
  EXPECT_EQ(gridMat_->GetFloat("_ClampDistance"), 6);
  ASSERT_TRUE(creator_->curEndPoint);
  // Each coordinate goes to its nearest whole cell, 4.2 to 4 and 0.3 to 0. The road is then 4
  // long, inside the reach of 6.
  EXPECT_EQ(creator_->curEndPoint->posInGrid(), Vector2(4, 0)) << "the cursor's cell";
  ASSERT_EQ(creator_->Previews().size(), 1u);
  EXPECT_EQ(creator_->Previews()[0]->curImg.Get(), creator_->Previews()[0]->img2.Get());
  Release(view);
  EXPECT_EQ(view.curState(), "default");
  EXPECT_FALSE(creator_->isCreating);
  EXPECT_EQ(gridMat_->GetFloat("_ClampToggle"), 0);
  EXPECT_EQ(Members(), (std::vector<std::pair<Vector2, Vector2>>{{{0, 0}, {4, 0}}}));
  Q::GridPoint* made = Grid().allPoints.Get({4, 0});
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->notStatic) << "a player's point";
  ASSERT_TRUE(snapshots_->curMap());
  // curMap holds the construction as it stands and saveMapStack the earlier ones. After one road
  // that is one connection in the map, and the empty start on the stack.
  EXPECT_EQ(snapshots_->curMap()->saveConnections.size(), 1u);
  EXPECT_EQ(snapshots_->saveMapStack().size(), 1u) << "the level's start is undoable";
  // 4 m of road at 10 a metre.
  EXPECT_FLOAT_EQ(Graph().curMoney, 40);
}

TEST_F(EditorTest, TheReachClampsTheCursorAndFallsBackHalfACellWhenSnappingPushesPast) {
  StartGame();
  struct Case {
    Vector2 cursor;
    float reach;
    Vector2 cell;
  };
  // Reach 6 along x: (20, 0) stops at 6. Reach 2.5 diagonally: (2.5/√2)·(1, 1) snaps to (2, 2), 2.83 > 2.5, so
  // the clamp is made again with reach 2: (1.41, 1.41) snaps to (1, 1).
  for (const Case& c : {Case{{20, 0}, 6, {6, 0}}, Case{{3, 1}, 6, {3, 1}}, Case{{9, 9}, 2.5f, {1, 1}}}) {
    RoadTemplate().maxLength = c.reach;
    Drag(Point(0, 0), c.cursor, false);
    ASSERT_TRUE(creator_->curEndPoint);
    EXPECT_EQ(creator_->curEndPoint->posInGrid(), c.cell) << c.cursor.x << "," << c.cursor.y;
    EXPECT_EQ(creator_->curEndPoint->Owner().Name(), platform::Format("p:({0}, {1})", c.cell.x, c.cell.y));
    // Each drawing is ended without building, so that the next case starts again from the two bare
    // anchors and its result depends on its own reach and cursor alone.
    creator_->EndCreate(&ViewOf(Point(0, 0)), nullptr, true, true);
    Release(ViewOf(Point(0, 0)));  // the handle's own release then finds no drawing to end
  }
  EXPECT_TRUE(Graph().isDefault()) << "a forced end builds nothing";
  EXPECT_EQ(Grid().allPoints.size(), 2u);
}

TEST_F(EditorTest, AutoConnectPreviewsAndBuildsToNearbyPointsOnlyWhenItIsOn) {
  StartGame();
  // Kept off while the L is laid, so that exactly two members stand: (4, 3) is 5 away from (0, 0),
  // within the reach of 6, and could otherwise be joined to it as well.
  creator_->isAutoConnect = false;
  Drag(Point(0, 0), {4, 0});
  Drag(Point(4, 0), {4, 3});  // a second point above the first new one: (0, 0)-(4, 0)-(4, 3)
  ASSERT_EQ(Members().size(), 2u);
  struct Case {
    bool autoOn;
    Vector2 to;
    std::size_t previews, strong, members;
  };
  // To (2, 3): the neighbours (0, 0) and (4, 0) lie 3.6 away. To (6, 3): (4, 0) does, and (2, 3) would lie along
  // the member just built.
  for (const Case& c : {Case{false, {2, 3}, 3, 1, 3}, Case{true, {6, 3}, 3, 2, 5}}) {
    // The cases share one construction: the second counts from the three members the first one
    // leaves, and it needs the member to (2, 3) that the first one built.
    creator_->isAutoConnect = c.autoOn;
    Drag(Point(4, 3), c.to, false);
    std::size_t strong = 0;
    // With auto-connect off, just the dragged member is strong, and one is added. With it on, the
    // member from (4, 0) is strong too, so 3 + 2 = 5 stand after the release, while the one to (2,
    // 3) stays weak. (0, 0) is 6.7 from (6, 3), past the reach, and gets no preview.
    for (const auto& preview : creator_->Previews()) {
      if (preview->curImg.Get() == preview->img2.Get()) ++strong;
    }
    EXPECT_EQ(creator_->Previews().size(), c.previews) << "the start point and the neighbours";
    EXPECT_EQ(strong, c.strong) << "auto-connect " << c.autoOn;
    Release(ViewOf(Point(4, 3)));
    EXPECT_EQ(Members().size(), c.members) << "auto-connect " << c.autoOn;
  }
}

TEST_F(EditorTest, RefusedReleasesBuildNothingTakeNoSnapshotAndDropTheTemporaryPoint) {
  StartGame();
  creator_->isAutoConnect = false;
  Drag(Point(0, 0), {0, -3});  // into the cliff
  Drag(Point(0, 0), {0, 0});   // back onto the start cell
  EXPECT_TRUE(Graph().isDefault());
  EXPECT_EQ(Grid().allPoints.size(), 2u) << "no temporary point is left behind";
  EXPECT_EQ(snapshots_->saveMapStack().size(), 0u);
  Drag(Point(0, 0), {3, 0});
  Drag(Point(0, 0), {6, 0});  // along the road just built: the same direction is refused
  EXPECT_EQ(Members().size(), 1u);
  // The single entry is the empty start, pushed by the road that was built. Had a refused drag
  // pushed one too, undo would need a step that changes nothing on the screen.
  EXPECT_EQ(snapshots_->saveMapStack().size(), 1u);
}

TEST_F(EditorTest, ASecondPressCommitsTheRunningDrawingFirst) {
  StartGame();
  Drag(Point(0, 0), {3, 0}, false);
  platform::PointerEventData data;
  // Another pointer id stands for a second finger while the first is still down. No frame is
  // stepped after the press, so the press itself has to finish the first drawing.
  data.pointerId = 8;
  ViewOf(Point(12, 0)).OnPointerDown(data);
  EXPECT_EQ(Members().size(), 1u) << "the first drawing ended the normal way";
  EXPECT_EQ(ViewOf(Point(12, 0)).curState(), "down");
}

TEST_F(EditorTest, HoldingAnAnchorNeverStartsAMoveAndATapReturnsToDefault) {
  StartGame();
  GridPointView& view = ViewOf(Point(0, 0));
  platform::PointerEventData data;
  view.OnPointerDown(data);
  // This is longer than the 80 frames Hold gives a player's point to be picked up, so a move would
  // have begun by now if an anchor allowed one.
  StepFrames(100);
  EXPECT_EQ(view.curState(), "pressing") << "an anchor stays pressed";
  view.OnPointerUp(data);
  EXPECT_EQ(view.curState(), "default");
}

TEST_F(EditorTest, UndoAndClearAllWalkTheSnapshotsWithAndWithoutABuiltInConstruction) {
  StartGame();
  creator_->isAutoConnect = false;
  Drag(Point(0, 0), {4, 0});
  Drag(Point(4, 0), {8, 0});
  ASSERT_EQ(Members().size(), 2u);
  // Each PreStop goes back by one stored construction. The two drags left two on the stack, the
  // empty start and the single road, so the third call finds nothing more and has to leave the
  // level alone.
  snapshots_->PreStop();
  EXPECT_EQ(Members().size(), 1u);
  snapshots_->PreStop();
  EXPECT_TRUE(Graph().isDefault());
  EXPECT_TRUE(Grid().isDefault());
  snapshots_->PreStop();
  EXPECT_TRUE(Graph().isDefault()) << "the start is as far back as undo goes";

  snapshots_->ClearCurMap();
  EXPECT_EQ(snapshots_->saveMapStack().size(), 0u) << "clearing an untouched level does nothing";
  Drag(Point(0, 0), {4, 0});
  // Clearing is itself a step that can be undone: the road goes onto the stack before the level is
  // emptied. The clear above found nothing to remove and therefore stored nothing.
  snapshots_->ClearCurMap();
  EXPECT_TRUE(Graph().isDefault());
  snapshots_->PreStop();
  EXPECT_EQ(Members().size(), 1u) << "one undo restores what was cleared";

  // A level with a built-in construction: clear all returns to it.
  const std::string json =
      R"({"levelGuid":"g","savePoints":[{"pos":{"x":0,"y":0},"notStatic":false},{"pos":{"x":12,"y":0},)"
      R"("notStatic":false},{"pos":{"x":6.0,"y":2.0},"notStatic":true}],"saveConnections":[)"
      R"({"fromPos":{"x":0,"y":0},"toPos":{"x":6,"y":2},"referName":"Wood"}]})";
  // Puts the single road on the stack before the level's own map comes in. Loading adds no entry
  // of its own, which is why the one undo at the end goes straight back to that road.
  snapshots_->ClearCurMap();
  // The text writes positions both as 0 and as 6.0, and both forms have to read as the same kind
  // of number.
  snapshots_->LoadMapFroLevelMap(json);
  snapshots_->SyncCurrentMap();
  EXPECT_EQ(Members(), (std::vector<std::pair<Vector2, Vector2>>{{{0, 0}, {6, 2}}}));
  ASSERT_NE(Grid().allPoints.Get({6, 2}), nullptr);
  EXPECT_TRUE(Grid().allPoints.Get({6, 2})->notStatic);
  snapshots_->PreStop();
  EXPECT_EQ(Members(), (std::vector<std::pair<Vector2, Vector2>>{{{0, 0}, {4, 0}}}));
}

TEST_F(EditorTest, SnapshotJsonIsWrittenByTheDescriptionAndBadTextGivesTheLevelsAnchors) {
  StartGame();
  Drag(Point(0, 0), {4, 0});
  // A copy, so that setting the guid leaves the manager's own map untouched.
  SnapshotMap map = *snapshots_->curMap();
  map.levelGuid = "abc";
  // Compared character by character, so the form is fixed: members in declaration order, whole
  // numbers with ".0", the anchors before the player's point, and a connection given by the
  // positions of its ends and the name of its material.
  EXPECT_EQ(map.ToJson(),
            R"({"levelGuid":"abc","savePoints":[{"pos":{"x":0.0,"y":0.0},"notStatic":false},)"
            R"({"pos":{"x":12.0,"y":0.0},"notStatic":false},{"pos":{"x":4.0,"y":0.0},"notStatic":true}],)"
            R"("saveConnections":[{"fromPos":{"x":0.0,"y":0.0},"toPos":{"x":4.0,"y":0.0},"referName":"Road"}]})");
  const auto back = SnapshotMap::FromJson(map.ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ToJson(), map.ToJson());

  LogCapture log;
  // Cut-off text, an array at the top, a number in place of a list and a string in place of a
  // number. Each is refused as a whole, and the sync then leaves a playable level with its bare
  // anchors.
  for (const char* bad : {R"({"levelGuid":"abc","savePoints":[{"pos":{"x":0,)", "[1, 2]", R"({"savePoints": 3})",
                          R"({"savePoints":[{"pos":{"x":"zero"}}]})"}) {
    EXPECT_FALSE(SnapshotMap::FromJson(bad)) << bad;
    snapshots_->LoadMapFroLevelMap(bad);
    snapshots_->SyncCurrentMap();
    EXPECT_TRUE(Graph().isDefault()) << bad;
    EXPECT_TRUE(Grid().isDefault()) << bad;
  }
  // A foreign record reads as an empty construction, whose anchors are not the level's.
  snapshots_->LoadMapFroLevelMap(R"({"other": true})");
  // Unlike the texts above, this one is valid and reads without an error, but it holds no points.
  // The mismatch with the level's anchors shows up in the sync, which logs it and goes back to
  // those anchors.
  snapshots_->SyncCurrentMap();
  EXPECT_TRUE(log.Has("not same, maybe level has changed"));
  EXPECT_TRUE(Grid().isDefault());
}

// A deck drawn with three drags from the handles, started from the HUD: the level's car drives over it to the goal.
TEST_F(EditorTest, ADeckDrawnWithTheHandlesCarriesTheCarToAWin) {
  // The car and the start button have to be in the scene before StartGame, so that the level and
  // the HUD find them when they are set up.
  AddCar();
  // Far more than the car can put on the deck, so the result depends on the drawing and the drive
  // and not on the strength of the road.
  road_->breakForce = 1e6f;
  platform::Physics2D::IgnoreLayerCollision(11, 18);  // wheels roll over the points, as the project's layers have it
  // The HUD hides the start button by its parent node.
  auto& start =
      platform::CreateUiObject("Start", &platform::CreateUiObject("StartNode", &hud_->Transform()).Transform());
  start.AddComponent<platform::Button>();
  hud_->StartBtn = platform::Handle<Q::UI::PolyUIBtn>(&start.AddComponent<Q::UI::PolyUIBtn>());
  StartGame();
  int wins = 0;
  Z::ZelGame::Instance()->onWin = [&wins] { ++wins; };
  creator_->isAutoConnect = false;
  // The gap of 12 is twice the road's reach, so it takes several pieces, each starting from the
  // point the one before it made.
  Drag(Point(0, 0), {4, 0});
  Drag(Point(4, 0), {8, 0});
  Drag(Point(8, 0), {12, 0});
  ASSERT_EQ(Members().size(), 3u);
  platform::PointerEventData tap;
  static_cast<platform::PointerClickHandler&>(*hud_->StartBtn->btn).OnPointerClick(tap);  // the HUD's wiring starts it
  ASSERT_TRUE(StepUntilState("running"));
  // Leaves the loop on the first state other than "running", so a lost run ends early and fails on
  // the next line; 600 frames is the most it waits.
  for (int i = 0; i < 600 && Progress().curState() == "running"; ++i) StepFrame();
  EXPECT_EQ(Progress().curState(), "win");
  EXPECT_EQ(wins, 1);
}

TEST_F(EditorTest, TheStartKeepsToTheBudgetAndTheMoneyShowsSpentAgainstIt) {
  StartGame();
  creator_->isAutoConnect = false;
  Drag(Point(0, 0), {4, 0});  // 4 m of road at 10 a metre
  auto& hud = platform::SceneObject::Create("Hud").AddComponent<Q::UI::PolyUIMgr>();
  auto& spent = platform::SceneObject::Create("Spent").AddComponent<platform::Text>();
  auto& budget = platform::SceneObject::Create("Budget").AddComponent<platform::Text>();
  hud.consumptionText = platform::Handle<platform::Text>(&spent);
  hud.budgetText = platform::Handle<platform::Text>(&budget);
  Graph().onRecacMoney = [&hud](float cost) { hud.ShowMoney(cost); };  // as the HUD's setup subscribes it
  struct Case {
    int money;
    const char* budgetText;
    bool starts;
  };
  // The road costs 4 x 10 = 40. A budget of 39 refuses the start and turns the spent text red,
  // while 40 is just enough. The refused case has to come first, because a start that succeeds
  // leaves "drawing".
  for (const Case& c : {Case{39, "预算$:39", false}, Case{40, "预算$:40", true}}) {
    Levels().curLevel->config.money = c.money;
    hud.OnStart();
    EXPECT_EQ(spent.text, "已用$:40");
    EXPECT_EQ(budget.text, c.budgetText);
    EXPECT_EQ(spent.color, c.starts ? platform::Color(0, 1, 0, 1) : platform::Color(1, 0, 0, 1));
    EXPECT_EQ(Progress().curState(), c.starts ? "transition" : "drawing") << "spending exactly the budget starts";
  }
}

TEST_F(EditorTest, TheRunViewTurnsTowardsTheCarAndNarrowScreensWidenTheView) {
  struct Ratio {
    float aspect, factor;
  };
  // At 9:16 and on wider screens the factor is 1; a narrower one such as 9:19.5 raises it. A wide
  // screen must never narrow the view.
  for (const Ratio& r : {Ratio{0.5625f, 1}, Ratio{9 / 19.5f, 1.1346154f}, Ratio{0.75f, 1}}) {
    EXPECT_NEAR(Q::CameraMgr::RatioFor(r.aspect), r.factor, 1e-5f) << r.aspect;
  }
  StartGame();
  auto& object = platform::SceneObject::Create("CamMgr");
  auto& cam = object.AddComponent<Q::CameraMgr>();
  struct Turn {
    platform::Vector3 at;
    float tilt, turn;
  };
  // The x position turns the view by up to 8 degrees at 15, and y tilts it by up to 5 either way
  // around a rest tilt of 5. Half way, at (7.5, 7.5), that is 8 / 2 = 4 and 5 - 2.5 = 2.5; (-40,
  // 40) lies past both limits and is held at them.
  for (const Turn& t :
       {Turn{{0, 0, 0}, 5, 0}, Turn{{15, -15, 0}, 10, 8}, Turn{{-40, 40, 0}, 0, -8}, Turn{{7.5f, 7.5f, 0}, 2.5f, 4}}) {
    const platform::Vector3 angles = platform::EulerAngles(cam.WantedRotation(t.at));
    // Euler angles can come back between 0 and 360, where a turn of -8 reads as 352; 352 - 360
    // brings it back to -8 for the comparison.
    const auto wrap = [](float a) { return a > 180 ? a - 360 : a; };
    EXPECT_NEAR(wrap(angles.x), t.tilt, 1e-3f) << t.at.x;
    EXPECT_NEAR(wrap(angles.y), t.turn, 1e-3f) << t.at.x;
  }
  cam.camMain = platform::Handle<platform::Camera>(camera_);
  cam.FollowTran(&object);
  cam.TranFrom2DTo3D();
  object.Transform().SetPosition({15, -15, 0});
  // The camera eases towards the wanted rotation, so it gets 100 frames and a wider tolerance than
  // the direct calculation above.
  StepFrames(100);
  const platform::Vector3 angles = platform::EulerAngles(camera_->Transform().Rotation());
  EXPECT_NEAR(angles.x, 10, 0.05f);
  EXPECT_NEAR(angles.y, 8, 0.05f);
  cam.TranFrom3DTo2D();
  // The fast return overrides the eased one just begun: a single frame later the rest tilt of 5 is
  // reached, and the target has been let go.
  cam.TranFrom3DTo2DFast();
  StepFrame();
  EXPECT_NEAR(platform::EulerAngles(camera_->Transform().Rotation()).x, 5, 1e-3f) << "the rest rotation";
  EXPECT_FALSE(cam.target);
}

bool Has(const std::vector<Vector2>& cells, Vector2 cell) {
  return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

TEST_F(EditorTest, AHeldPlayerPointOffersTheCellsItsMembersReachAndMovesWithTheCursor) {
  StartGame();
  Drag(Point(0, 0), {2, 0});
  Q::GridPoint& point = *Grid().allPoints.Get({2, 0});
  GridPointView& view = Hold(point);
  ASSERT_EQ(view.curState(), "move");
  EXPECT_TRUE(creator_->isMoving);
  EXPECT_EQ(creator_->pv.Get(), nullptr) << "the ring goes once the point is picked up";
  // The targets are laid out in a frame after the pick-up, so one more is stepped before they are
  // read.
  StepFrame();
  const std::vector<Vector2> cells = MoveTargets();
  ASSERT_FALSE(cells.empty());
  // The block is counted from the point's own cell (2, 0): five columns to each side give x from
  // -3 to 7, and the rows run from -5 to 4. The road's fixed end at (0, 0) then cuts it down to a
  // radius of 6.
  for (Vector2 c : cells) {
    EXPECT_TRUE(c.x >= -3 && c.x <= 7 && c.y >= -5 && c.y <= 4) << c.x << "," << c.y << " lies in the 11 x 10 block";
    EXPECT_LE(glm::length(c), 6.0f + 1e-4f) << c.x << "," << c.y << " lies within the road's reach of (0, 0)";
  }
  struct Case {
    Vector2 cell;
    bool offered;
  };
  // (2, 5) passes every rule but lies one row beyond the block; (-2, -2) is inside the cliff; (7, 0) is 7 from the
  // anchor; the point's own cell is never offered.
  for (const Case& c : {Case{{2, -5}, true}, Case{{-3, 0}, true}, Case{{6, 0}, true}, Case{{2, 5}, false},
                        Case{{-2, -2}, false}, Case{{7, 0}, false}, Case{{2, 0}, false}}) {
    EXPECT_EQ(Has(cells, c.cell), c.offered) << c.cell.x << "," << c.cell.y;
  }
  // (3, 0) is one cell from the held point and so loses 1/26 of its opacity. The index also fits
  // the view list, because MoveTargets keeps its order.
  const auto near = std::find(cells.begin(), cells.end(), Vector2(3, 0)) - cells.begin();
  EXPECT_NEAR(creator_->canMovePreviewViews[near]->img->color.a, 1 - 1 / 26.0f, 1e-5f) << "faded by distance";

  creator_->cursorPos = Screen({3, 2});
  StepFrame();
  EXPECT_EQ(point.posInGrid(), Vector2(3, 2));
  // The point object itself is moved and entered under its new cell; no second one is made. Its
  // member refers to the point, so it follows without being built again.
  EXPECT_EQ(Grid().allPoints.Get({3, 2}), &point);
  EXPECT_EQ(Members(), (std::vector<std::pair<Vector2, Vector2>>{{{0, 0}, {3, 2}}})) << "the member follows";
  EXPECT_EQ(creator_->startPosition, Vector2(3, 2));
  // Read after the point has moved and before the release, which shows that the one new entry
  // comes from the release and not from the cells passed on the way.
  const std::size_t undo = snapshots_->saveMapStack().size();
  Release(view);
  EXPECT_FALSE(creator_->isMoving);
  EXPECT_EQ(snapshots_->saveMapStack().size(), undo + 1) << "a move that changed the construction is undoable";
  ASSERT_TRUE(snapshots_->curMap());
  EXPECT_EQ(snapshots_->curMap()->saveConnections[0].toPos, Vector2(3, 2));
}

TEST_F(EditorTest, AnAnchorOffersNoTargetsAndAMoveBackToItsStartTakesNoSnapshot) {
  StartGame();
  // Holding an anchor never leads to a move, so StartMove is called directly, with the point to be
  // moved set by hand as the end point.
  creator_->curEndPoint = platform::Handle<Q::GridPoint>(&Point(0, 0));
  platform::PointerEventData press;
  press.position = Screen({0, 0});
  creator_->StartMove(&ViewOf(Point(0, 0)), &press, 0);
  StepFrame();
  EXPECT_TRUE(MoveTargets().empty()) << "an anchor stays where it is";
  // Ends the forced move, so that the drags below start from an idle creator.
  creator_->EndMove(&ViewOf(Point(0, 0)), &press, true);

  Drag(Point(0, 0), {2, 0});
  Q::GridPoint& point = *Grid().allPoints.Get({2, 0});
  const std::size_t undo = snapshots_->saveMapStack().size();
  const std::string before = snapshots_->curMap()->ToJson();
  GridPointView& view = Hold(point);
  creator_->cursorPos = Screen({3, 2});
  StepFrame();
  ASSERT_EQ(point.posInGrid(), Vector2(3, 2));
  // Back on the starting cell, the construction equals the one at the pick-up. That comparison
  // decides whether a snapshot is taken, not the fact that the point was moved in between.
  creator_->cursorPos = Screen({2, 0});
  StepFrame();
  Release(view);
  EXPECT_EQ(point.posInGrid(), Vector2(2, 0));
  EXPECT_EQ(snapshots_->saveMapStack().size(), undo);
  EXPECT_EQ(snapshots_->curMap()->ToJson(), before);
}

TEST_F(EditorTest, AMoveThatPushesAMemberIntoTheGroundShowsItRedAndRemovesItOnRelease) {
  StartGame();
  creator_->isAutoConnect = false;
  Drag(Point(0, 0), {2, 0});
  Drag(Point(2, 0), {1, -3});
  ASSERT_EQ(Members().size(), 2u);
  Q::GridPoint& point = *Grid().allPoints.Get({2, 0});
  GridPointView& view = Hold(point);
  // From (-1, 0) to (1, -3) the second member is 3.6 long, well within the reach of 6, so it is
  // the ground that refuses it and not its length.
  creator_->cursorPos = Screen({-1, 0});
  StepFrame();
  ASSERT_EQ(point.posInGrid(), Vector2(-1, 0));
  // The point moves in one frame, and the refused member is previewed in the next.
  StepFrame();
  ASSERT_EQ(creator_->Previews().size(), 1u) << "the member from (1, -3) now cuts the cliff";
  EXPECT_EQ(creator_->Previews()[0]->curImg.Get(), creator_->Previews()[0]->img.Get());
  EXPECT_EQ(creator_->Previews()[0]->img->color, Q::UI::SupportPreviewView::kRefused);
  // The release takes the refused member away. The road to (-1, 0) runs along the top of the cliff
  // without cutting into it, so it stays.
  Release(view);
  EXPECT_EQ(Members(), (std::vector<std::pair<Vector2, Vector2>>{{{0, 0}, {-1, 0}}}));
  EXPECT_EQ(Grid().allPoints.Get({1, -3}), nullptr) << "its loose end goes with it";
}

TEST_F(EditorTest, TheLongPressRingFillsOnlyOnAPlayerPoint) {
  StartGame();
  Drag(Point(0, 0), {2, 0});
  // The second argument is a place in the world, and the point found there decides whether a ring
  // may show; (0, 0) holds an anchor.
  creator_->UpdatePv(1, {0, 0});
  EXPECT_EQ(creator_->pv.Get(), nullptr) << "no ring on an anchor";
  creator_->UpdatePv(0.3f, {2, 0});
  EXPECT_EQ(creator_->pv.Get(), nullptr) << "not before 0.35 s";
  // The ring starts at 0.35 s and is half full at 0.725 s, so it fills over 0.75 s: (0.725 - 0.35)
  // / 0.75 = 0.5. A time past its end, as in the last call, takes it away.
  creator_->UpdatePv(0.725f, {2, 0});
  ASSERT_NE(creator_->pv.Get(), nullptr);
  EXPECT_FLOAT_EQ(creator_->pv->ProgressImage->fillAmount, 0.5f);
  creator_->UpdatePv(3, {2, 0});
  EXPECT_EQ(creator_->pv.Get(), nullptr);
}

TEST_F(EditorTest, TwoTapsOnOneMemberWithinTheWindowDeleteItAndNothingElseDoes) {
  StartGame();
  creator_->isAutoConnect = false;
  Drag(Point(0, 0), {4, 0});
  Drag(Point(4, 0), {8, 0});
  Drag(Point(4, 0), {4, 3});
  ASSERT_EQ(Members().size(), 3u);
  struct Case {
    const char* what;
    std::vector<std::pair<Vector2, int>> taps;  // where, then frames to wait
    std::size_t membersLeft;
  };
  // The members: (0, 0)-(4, 0), (4, 0)-(8, 0) and (4, 0)-(4, 3); (2, 0) lies on the first alone, (4, 2) on the last.
  const Case cases[] = {
      {"two taps on different members", {{{2, 0}, 5}, {{4, 2}, 0}}, 3},
      {"a second tap after the window", {{{2, 0}, 20}, {{2, 0}, 0}}, 3},
      // The first tap on (2, 0) expired; a tap on empty ground opens a new window, in which (2, 0) is tapped once.
      {"an expired first tap is forgotten", {{{2, 0}, 20}, {{10, 5}, 5}, {{2, 0}, 0}}, 3},
      {"two taps on one member", {{{2, 0}, 5}, {{2, 0}, 0}}, 2},
  };
  // Just the last case deletes, so the ones before it all start from the same three members, and
  // it alone adds an undo entry.
  for (const Case& c : cases) {
    const std::size_t undo = snapshots_->saveMapStack().size();
    for (const auto& [at, wait] : c.taps) {
      Tap(at);
      StepFrames(wait);
    }
    EXPECT_EQ(Members().size(), c.membersLeft) << c.what;
    EXPECT_EQ(snapshots_->saveMapStack().size(), undo + (c.membersLeft == 3 ? 0 : 1)) << c.what;
    StepFrames(20);  // the window closes before the next case
  }
  EXPECT_EQ(Members(), (std::vector<std::pair<Vector2, Vector2>>{{{4, 0}, {8, 0}}, {{4, 0}, {4, 3}}}));
  // Both have to be empty once the window has closed. A remembered first tap would otherwise pair
  // with a much later one and delete a member after a single tap.
  EXPECT_EQ(creator_->clickCount, 0);
  EXPECT_TRUE(creator_->supportToClick.empty());
}

TEST_F(EditorTest, TwoTapsOnARopeLinkDeleteTheRope) {
  StartGame();
  Q::Supports* rope = Member("Rope", Point(0, 0), Point(4, 0));
  ASSERT_NE(rope, nullptr);
  // The rope's own object cannot be hit, so a tap lands on one of its links and has to be led back
  // to the rope; otherwise a double tap would find no member to delete.
  ASSERT_EQ(rope->Owner().GetComponent<platform::Collider2D>(), nullptr) << "only its links can be hit";
  StepFrame();
  Tap({2, 0});
  StepFrame();
  // The second tap comes through the handle at (4, 0) but carries the position (2, 0). It has to
  // count together with the first, made on the surface, so the handle passes the event on and the
  // position in it picks the member.
  ViewOf(Point(4, 0)).OnPointerClick(*std::make_unique<platform::PointerEventData>([&] {
    platform::PointerEventData data;
    data.position = Screen({2, 0});
    return data;
  }()));
  EXPECT_TRUE(Graph().isDefault()) << "the handles hand their taps on as well";
  EXPECT_TRUE(rope->IsDestroyed());
  EXPECT_EQ(Grid().allPoints.Get({4, 0}), nullptr) << "the loose point goes with the rope";
}

TEST_F(EditorTest, DraggingTheSurfacePansAgainstTheFingerWithinTheLimits) {
  StartGame();
  platform::Transform& eye = camera_->Transform();
  platform::PointerEventData drag;
  drag.delta = {30, 0};
  creator_->OnDrag(drag);
  EXPECT_LT(eye.Position().x, 6) << "the view moves against the finger";
  EXPECT_EQ(eye.Position().z, -40);
  struct Case {
    Vector2 delta;
    platform::Vector3 at;
  };
  // The limits: |x| at most 25, y from -10 to 15.
  for (const Case& c : {Case{{-1e6f, -1e6f}, {25, 15, -40}}, Case{{1e6f, 1e6f}, {-25, -10, -40}}}) {
    drag.delta = c.delta;
    creator_->OnDrag(drag);
    EXPECT_EQ(eye.Position(), c.at);
  }
  const platform::Vector3 still = eye.Position();
  // The last case left the view at x = -25. This drag pulls to the right, away from that limit, so
  // a view that stays put was held by the fingers or the key and not by the limit.
  drag.delta = {-1e4f, 0};
  platform::TouchScript::Down(1, {100, 100});
  platform::TouchScript::Down(2, {300, 300});
  StepFrame();
  creator_->OnDrag(drag);
  EXPECT_EQ(eye.Position(), still) << "no pan with two fingers down";
  platform::TouchScript::Up(1);
  platform::TouchScript::Up(2);
  platform::TouchScript::HoldKey(platform::Key::kQ);
  // Input is taken in as frames pass: these let the two fingers go and the key count, so that Q
  // alone is what stops the next drag.
  StepFrames(2);
  creator_->OnDrag(drag);
  EXPECT_EQ(eye.Position(), still) << "no pan while Q is held";
  platform::TouchScript::ReleaseKey(platform::Key::kQ);
  StepFrame();
  creator_->OnDrag(drag);
  EXPECT_NE(eye.Position(), still);
}

TEST_F(EditorTest, APinchAndTheQKeyZoomWithinTheirBounds) {
  StartGame();
  camera_->orthographic = false;
  camera_->fieldOfView = 30;
  platform::TouchScript::Down(1, {300, 400});
  platform::TouchScript::Down(2, {400, 400});
  StepFrame();
  // The first frame with two fingers down records their distance, 400 - 300 = 100, and the current
  // field of view. Each step below is measured from these two and not from the step before it, so
  // the order of the cases does not matter.
  EXPECT_EQ(creator_->initialDistance, 100);
  EXPECT_EQ(creator_->initialScale, 30);
  struct Step {
    float spread;  // pixels between the fingers
    float fov;
  };
  // Spreading to twice the distance: 30 / 1.15; far apart: the narrowest 10; together: the widest 33 (no widening
  // on a 9:16 screen).
  for (const Step& s : {Step{200, 30 / 1.15f}, Step{10000, 10}, Step{1, 33}}) {
    platform::TouchScript::Move(2, {300 + s.spread, 400});
    StepFrame();
    EXPECT_FLOAT_EQ(camera_->fieldOfView, s.fov) << s.spread;
  }
  // Both fingers go up and two frames pass, so that the pinch is over before Q starts a zoom of
  // its own.
  platform::TouchScript::Up(1);
  platform::TouchScript::Up(2);
  StepFrames(2);

  camera_->fieldOfView = 20;
  platform::TouchScript::MoveMouse({500, 500});
  platform::TouchScript::HoldKey(platform::Key::kQ);
  StepFrame();
  // The first frame with Q down just records where the mouse is, so pressing the key does not
  // change the view.
  EXPECT_EQ(creator_->initPos, Vector2(500, 500));
  EXPECT_FLOAT_EQ(camera_->fieldOfView, 20);
  // The mouse's way is measured against the geometric mean of the screen's sides. On 720 x 1280
  // that is 960, and 100 pixels to the left would give (50 / 960 + 1) x 20, about 21.04.
  const float screen = std::sqrt(float(platform::Screen::Width()) * float(platform::Screen::Height()));
  platform::TouchScript::MoveMouse({400, 500});  // left widens
  StepFrame();
  EXPECT_FLOAT_EQ(camera_->fieldOfView, (100 * 0.5f / screen + 1) * 20);
  // Here the spread is the mouse's offset from its start at x = 500: far to the left stops at the
  // widest view, far to the right at the narrowest.
  for (const Step& s : {Step{-1e5f, 33}, Step{1e5f, 10}}) {
    platform::TouchScript::MoveMouse({500 + s.spread, 500});
    StepFrame();
    EXPECT_FLOAT_EQ(camera_->fieldOfView, s.fov) << s.spread;
  }
  platform::TouchScript::ReleaseKey(platform::Key::kQ);
  // The mouse goes back to where the zoom began. If Q still counted, that would bring back the 20
  // it started from.
  platform::TouchScript::MoveMouse({500, 500});
  StepFrame();
  EXPECT_FLOAT_EQ(camera_->fieldOfView, 10) << "the zoom stays when Q goes up";

  // On a screen narrower than 9:16 the pinch may widen past the configured bound by the screen's ratio; Q may not.
  platform::Screen::SetSize(720, 1600);
  // The stand-in gives way to the game's camera manager.
  platform::SceneObject::Destroy(Z::ZelGame::GetMgr<hrx::test::bridge::CameraMgr>());
  Z::ZelGame::RemoveMgr<hrx::test::bridge::CameraMgr>();
  StepFrame();
  auto* cameras = &platform::SceneObject::Create("Cameras", &root_->Transform()).AddComponent<Q::CameraMgr>();
  cameras->camMain = platform::Handle<platform::Camera>(camera_);
  camera_->fieldOfView = 36;  // pinched together: 36 / 0.85, past both bounds
  Z::ZelGame::AddMgr(*cameras);
  StepFrame();
  ASSERT_EQ(Z::ZelGame::GetMgr<Q::CameraMgr>(), cameras);
  // Makes sure that 720 / 1600 = 0.45, narrower than 0.5625, really raised the ratio. With a ratio
  // of 1 the pinch check below would expect the same 33 as before and show nothing new.
  ASSERT_GT(cameras->camRatio, 1.1f) << "from the screen's own ratio";
  platform::TouchScript::Down(1, {300, 400});
  platform::TouchScript::Down(2, {400, 400});
  StepFrame();
  // The fingers close from 100 pixels to 1, which asks for about 36 / 0.85 = 42. That is past the
  // widened bound, so the bound decides the result.
  platform::TouchScript::Move(2, {301, 400});
  StepFrame();
  EXPECT_FLOAT_EQ(camera_->fieldOfView, 33 * cameras->camRatio);
  platform::TouchScript::Up(1);
  platform::TouchScript::Up(2);
  StepFrames(2);
  platform::TouchScript::HoldKey(platform::Key::kQ);
  StepFrame();
  platform::TouchScript::MoveMouse({-1e5f, 500});
  StepFrame();
  // The pinch left the view wider than 33, and the Q zoom brings it back to the plain bound
  // without the screen's ratio.
  EXPECT_FLOAT_EQ(camera_->fieldOfView, 33);
  platform::TouchScript::ReleaseKey(platform::Key::kQ);
  StepFrame();
}

}  // namespace
}  // namespace hrx::test::bridge
