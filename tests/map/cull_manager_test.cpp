/*
 * Checks how CullManager tells registered circles and rectangles whether they are in view. Each
 * test sets up a grid of 10-unit cells, registers objects with a callback and moves the viewport.
 * The moves go through MoveTo, which also updates the current Map. Two rectangles are in play: the
 * one passed to the update picks the cells, and the map's originalViewport decides single objects.
 * The fixture records the callbacks, and the tests compare them with direct geometry or an exact
 * list of calls.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "map/core/cull_manager.h"
#include "map/core/runtime/map.h"
#include "map/core/utils.h"
#include "platform/core/console.h"
#include "support/client_test.h"

namespace {

using HRX::Map::CullManager;
using HRX::Map::Map;
using platform::Rect;

// A map that is current, with no data: the cull grid only reads its unwidened viewport.
class CullManagerTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    map = std::make_unique<Map>("cull", platform::Vector3{0, 0, 0}, false, nullptr);
  }
  void TearDown() override {
    // The map goes first, while the client environment set up before it still exists.
    map.reset();
    ClientTest::TearDown();
  }

  // Sets the map's viewport, then moves the grid to it, as the map does each frame.
  void MoveTo(CullManager& cull, const Rect& viewport) {
    // Must come before the update, which would otherwise test objects against the previous
    // viewport.
    map->originalViewport = viewport;
    cull.UpdateViewport(viewport);
  }

  CullManager::VisibilityChangeCallback Recorder() {
    // calls keeps the full order, including repeats, while state keeps only the latest answer per
    // id. The callback holds this, so a manager must not use it after the fixture is gone.
    return [this](std::int64_t id, const std::any&, bool visible) {
      calls.push_back({id, visible});
      state[id] = visible;
    };
  }

  std::unique_ptr<Map> map;
  std::vector<std::pair<std::int64_t, bool>> calls;
  std::map<std::int64_t, bool> state;
};

// For a circle halfWidth is the radius and halfHeight is ignored.
struct Shape {
  bool circle;
  float halfWidth, halfHeight, x, z;
};

// The reference answer, worked out without the grid. Contact with the border counts as visible, so
// the comparisons include equality.
bool Touches(const Shape& s, const Rect& v) {
  if (s.circle) return HRX::Map::Utils::IsRectCircleIntersected(v.x, v.y, v.xMax(), v.yMax(), s.x, s.z, s.halfWidth);
  return s.x - s.halfWidth <= v.xMax() && s.x + s.halfWidth >= v.x && s.z - s.halfHeight <= v.yMax() &&
         s.z + s.halfHeight >= v.y;
}

// Small circles and rectangles spread over a 200 x 200 map of 10-unit cells, some on cell borders; a viewport that
// crosses cell borders in every direction, grows and shrinks. After each move the visibility the callbacks left must
// equal a direct test of every object.
TEST_F(CullManagerTest, VisibilityFollowsTheViewportAcrossCellBorders) {
  CullManager cull;
  cull.Init({0, 0, 0}, "test", 10, 200, 200, 0, false, false);
  map->originalViewport = {50, 50, 30, 20};

  std::map<std::int64_t, Shape> shapes;
  // The steps 37 and 53 share no factor with 200, so positions scatter over the map. The largest
  // coordinate is 199.5, which keeps each centre on the grid.
  for (int i = 0; i < 400; ++i) {
    const float x = static_cast<float>((i * 37) % 200) + (i % 3 == 0 ? 0.0f : 0.5f);
    const float z = static_cast<float>((i * 53) % 200) + (i % 5 == 0 ? 0.0f : 0.25f);
    // Half sizes stay at or below 3.5, less than a cell, so an object can reach only into a
    // neighbouring cell.
    const Shape shape{i % 2 == 0, 0.5f + static_cast<float>(i % 4), 0.5f + static_cast<float>(i % 3), x, z};
    bool visible = false;
    const std::int64_t id = shape.circle
                                ? cull.RegisterCircle(shape.halfWidth, x, z, Recorder(), i, visible)
                                : cull.RegisterRectangle(shape.halfWidth, shape.halfHeight, x, z, Recorder(), i,
                                                         visible);
    ASSERT_NE(id, 0);
    EXPECT_EQ(visible, Touches(shape, map->originalViewport));
    shapes[id] = shape;
    // Registration makes no callback, so the starting state has to be stored here; otherwise an
    // object that stays visible would be missing.
    state[id] = visible;
  }
  EXPECT_TRUE(calls.empty()) << "registration reports through isVisible, not the callback";

  // The steps include a tiny one over a cell border, 79.9 to 80, a viewport that runs past the
  // map's far edge, and one wholly outside it.
  const std::vector<Rect> moves = {{50, 50, 30, 20},  {55, 50, 30, 20},  {61, 49.5f, 30, 20}, {79.9f, 70, 30, 20},
                                   {80, 70, 30, 20},  {10, 10, 60, 60},  {0, 0, 15, 15},     {170, 170, 40, 40},
                                   {120, 30, 5, 5},   {119, 29, 12, 12}, {-20, -20, 10, 10}, {95, 95, 10, 10}};
  for (const Rect& move : moves) {
    MoveTo(cull, move);
    for (const auto& [id, shape] : shapes) {
      // state carries over between moves, so a callback missed earlier still shows up here.
      ASSERT_EQ(state[id], Touches(shape, move))
          << "object " << id << " at " << shape.x << "," << shape.z << " viewport " << move.x << "," << move.y;
    }
  }
}

// The first update after registration sees every cell of the widened range as new. Interior cells report every
// object visible; a cell left behind reports every object invisible, whether or not it changed.
TEST_F(CullManagerTest, WholeCellsReportEveryObjectEvenWithoutChange) {
  CullManager cull;
  cull.Init({0, 0, 0}, "test", 10, 100, 100, 0, false, false);
  map->originalViewport = {0, 0, 50, 50};
  bool visible = false;
  const std::int64_t inner = cull.RegisterCircle(1, 25, 25, Recorder(), {}, visible);
  ASSERT_TRUE(visible);
  const std::int64_t far = cull.RegisterCircle(1, 95, 95, Recorder(), {}, visible);
  ASSERT_FALSE(visible);

  MoveTo(cull, {0, 0, 50, 50});
  // The inner object was already visible at registration and hears it again. The far one at 95
  // hears nothing, because the widened range ends at 60.
  EXPECT_EQ(calls, (std::vector<std::pair<std::int64_t, bool>>{{inner, true}}));
  calls.clear();
  MoveTo(cull, {1, 1, 50, 50});
  EXPECT_TRUE(calls.empty()) << "a cell already fully visible is left alone";

  // The far object was never visible; once its cell has been in range and is left, it still hears false.
  MoveTo(cull, {60, 60, 30, 30});
  // The far circle starts at 94 and the viewport ends at 90, so only the widened range, up to 100,
  // reached its cell.
  calls.clear();
  MoveTo(cull, {0, 0, 20, 20});
  // Searched for instead of compared as a whole, since other objects may report in the same move.
  EXPECT_NE(std::find(calls.begin(), calls.end(), std::pair{far, false}), calls.end());
}

TEST_F(CullManagerTest, AThresholdSkipsShortMovesButNotResizes) {
  CullManager cull;
  cull.Init({0, 0, 0}, "test", 10, 100, 100, 2, false, false);
  bool visible = false;
  // At least one object is needed, because a manager without objects ignores updates.
  cull.RegisterCircle(1, 50, 50, Recorder(), {}, visible);
  EXPECT_EQ(cull.lastUpdateViewport(), (Rect{0, 0, 0, 0})) << "registering does not move the grid";

  MoveTo(cull, {40, 40, 20, 20});
  const Rect first = cull.lastUpdateViewport();
  // The range is widened by one cell on each side: 40 - 10 = 30, and 20 + 2 * 10 = 40.
  EXPECT_EQ(first, (Rect{30, 30, 40, 40}));
  // A shift of 1.9 is below the threshold of 2, so the stored range does not change.
  MoveTo(cull, {41.9f, 40, 20, 20});
  EXPECT_EQ(cull.lastUpdateViewport(), first);
  // The corner is back where it started, so only the new width can trigger this update.
  MoveTo(cull, {40, 40, 22, 20});
  EXPECT_EQ(cull.lastUpdateViewport(), (Rect{30, 30, 42, 40}));
}

TEST_F(CullManagerTest, AnEmptyManagerIgnoresUpdates) {
  CullManager cull;
  cull.Init({0, 0, 0}, "test", 10, 100, 100, 0, false, false);
  MoveTo(cull, {40, 40, 20, 20});
  EXPECT_EQ(cull.lastUpdateViewport(), (Rect{0, 0, 0, 0}));
}

TEST_F(CullManagerTest, CentresOffTheGridAreRefused) {
  std::vector<std::string> errors;
  const auto subscription = platform::Console::Subscribe([&](const platform::ConsoleEntry& entry) {
    if (entry.type == platform::LogType::kError) errors.push_back(entry.message);
  });
  CullManager cull;
  // The grid covers x from 100 up to 150 and z from 200 up to 230. The upper borders are outside,
  // so 150 and 230 are refused.
  cull.Init({100, 0, 200}, "test", 10, 50, 30, 0, false, false);
  struct Case {
    float x, z;
  };
  for (const Case& c : {Case{99.99f, 210}, Case{150, 210}, Case{120, 230}, Case{120, 199.5f}}) {
    // Starts as true to show that a refused registration writes false.
    bool visible = true;
    EXPECT_EQ(cull.RegisterCircle(1, c.x, c.z, Recorder(), {}, visible), 0) << c.x << "," << c.z;
    EXPECT_FALSE(visible);
  }
  // Ends the subscription before the captured error list goes out of scope.
  platform::Console::Unsubscribe(subscription);
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[1], "invalid coordinate 150_210");
  EXPECT_EQ(cull.objectCount(), 0u);
  // 0 is the id of a failed registration and never names an object.
  EXPECT_FALSE(cull.UnregisterCullObject(0));
}

TEST_F(CullManagerTest, IdsAreUniqueAcrossManagersAndUnregisteringIsExact) {
  CullManager a;
  CullManager b;
  a.Init({0, 0, 0}, "a", 10, 100, 100, 0, false, false);
  b.Init({0, 0, 0}, "b", 10, 100, 100, 0, false, false);
  bool visible = false;
  const std::int64_t first = a.RegisterCircle(1, 5, 5, Recorder(), {}, visible);
  const std::int64_t second = b.RegisterCircle(1, 5, 5, Recorder(), {}, visible);
  const std::int64_t third = a.RegisterRectangle(1, 1, 5, 5, Recorder(), {}, visible);
  // Ids come from one rising sequence shared by the managers, so another manager's id can never
  // match a local object.
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_FALSE(a.UnregisterCullObject(second)) << "another manager's id";
  EXPECT_TRUE(a.UnregisterCullObject(first));
  EXPECT_FALSE(a.UnregisterCullObject(first));
  EXPECT_EQ(a.objectCount(), 1u);
}

// A callback that unregisters a neighbour in its own cell must not make the walk touch the freed object.
TEST_F(CullManagerTest, ACallbackMayUnregisterObjectsOfTheCellBeingWalked) {
  CullManager cull;
  cull.Init({0, 0, 0}, "test", 10, 100, 100, 0, false, false);
  // Keeps both objects out of view at first, so the later move has something to report.
  map->originalViewport = {200, 200, 1, 1};
  std::int64_t victim = 0;
  std::vector<std::int64_t> heard;
  bool visible = false;
  const auto callback = [&](std::int64_t id, const std::any&, bool) {
    heard.push_back(id);
    // The exchange clears victim before the call, so the removal happens once even if more
    // callbacks follow.
    if (victim != 0) cull.UnregisterCullObject(std::exchange(victim, 0));
  };
  const std::int64_t first = cull.RegisterCircle(1, 55, 55, callback, {}, visible);
  // Lies in the same cell as the first object and is registered after it, so it would be next in
  // the walk.
  victim = cull.RegisterCircle(1, 56, 56, callback, {}, visible);
  MoveTo(cull, {0, 0, 100, 100});
  // The removed object must hear nothing, although the walk had already begun when it was still
  // registered.
  EXPECT_EQ(heard, std::vector<std::int64_t>{first});
  EXPECT_EQ(cull.objectCount(), 1u);
}

TEST_F(CullManagerTest, RectangleDifferenceModeSwitchesWholeCells) {
  CullManager cull;
  // The first flag turns on the mode in which whole cells switch and the viewport is not widened.
  cull.Init({0, 0, 0}, "test", 10, 100, 100, 0, true, false);
  map->originalViewport = {200, 200, 1, 1};
  bool visible = false;
  const std::int64_t near = cull.RegisterCircle(1, 25, 5, Recorder(), {}, visible);
  const std::int64_t edge = cull.RegisterCircle(1, 45, 5, Recorder(), {}, visible);
  MoveTo(cull, {20, 0, 10, 9});  // cells 2..3 x 0..0
  EXPECT_TRUE(state[near]);
  // contains is used because indexing would insert a false entry for an object that was never
  // called.
  EXPECT_FALSE(state.contains(edge));
  // Leaving cell 2 reports false to the first object, and entering cell 4 reports true to the
  // other.
  MoveTo(cull, {40, 0, 5, 5});  // cell 4
  EXPECT_FALSE(state[near]);
  EXPECT_TRUE(state[edge]);
  EXPECT_EQ(cull.lastUpdateViewport(), (Rect{40, 0, 5, 5}));
}

}  // namespace
