#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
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
    map.reset();
    ClientTest::TearDown();
  }

  // Sets the map's viewport, then moves the grid to it, as the map does each frame.
  void MoveTo(CullManager& cull, const Rect& viewport) {
    map->originalViewport = viewport;
    cull.UpdateViewport(viewport);
  }

  CullManager::VisibilityChangeCallback Recorder() {
    return [this](std::int64_t id, const std::any&, bool visible) {
      calls.push_back({id, visible});
      state[id] = visible;
    };
  }

  std::unique_ptr<Map> map;
  std::vector<std::pair<std::int64_t, bool>> calls;
  std::map<std::int64_t, bool> state;
};

struct Shape {
  bool circle;
  float halfWidth, halfHeight, x, z;
};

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
  for (int i = 0; i < 400; ++i) {
    const float x = static_cast<float>((i * 37) % 200) + (i % 3 == 0 ? 0.0f : 0.5f);
    const float z = static_cast<float>((i * 53) % 200) + (i % 5 == 0 ? 0.0f : 0.25f);
    const Shape shape{i % 2 == 0, 0.5f + static_cast<float>(i % 4), 0.5f + static_cast<float>(i % 3), x, z};
    bool visible = false;
    const std::int64_t id =
        shape.circle ? cull.RegisterCircle(shape.halfWidth, x, z, Recorder(), i, visible)
                     : cull.RegisterRectangle(shape.halfWidth, shape.halfHeight, x, z, Recorder(), i, visible);
    ASSERT_NE(id, 0);
    EXPECT_EQ(visible, Touches(shape, map->originalViewport));
    shapes[id] = shape;
    state[id] = visible;
  }
  EXPECT_TRUE(calls.empty()) << "registration reports through isVisible, not the callback";

  const std::vector<Rect> moves = {{50, 50, 30, 20}, {55, 50, 30, 20},  {61, 49.5f, 30, 20}, {79.9f, 70, 30, 20},
                                   {80, 70, 30, 20}, {10, 10, 60, 60},  {0, 0, 15, 15},      {170, 170, 40, 40},
                                   {120, 30, 5, 5},  {119, 29, 12, 12}, {-20, -20, 10, 10},  {95, 95, 10, 10}};
  for (const Rect& move : moves) {
    MoveTo(cull, move);
    for (const auto& [id, shape] : shapes) {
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
  EXPECT_EQ(calls, (std::vector<std::pair<std::int64_t, bool>>{{inner, true}}));
  calls.clear();
  MoveTo(cull, {1, 1, 50, 50});
  EXPECT_TRUE(calls.empty()) << "a cell already fully visible is left alone";

  // The far object was never visible; once its cell has been in range and is left, it still hears false.
  MoveTo(cull, {60, 60, 30, 30});
  calls.clear();
  MoveTo(cull, {0, 0, 20, 20});
  EXPECT_NE(std::find(calls.begin(), calls.end(), std::pair{far, false}), calls.end());
}

TEST_F(CullManagerTest, AThresholdSkipsShortMovesButNotResizes) {
  CullManager cull;
  cull.Init({0, 0, 0}, "test", 10, 100, 100, 2, false, false);
  bool visible = false;
  cull.RegisterCircle(1, 50, 50, Recorder(), {}, visible);
  EXPECT_EQ(cull.lastUpdateViewport(), (Rect{0, 0, 0, 0})) << "registering does not move the grid";

  MoveTo(cull, {40, 40, 20, 20});
  const Rect first = cull.lastUpdateViewport();
  EXPECT_EQ(first, (Rect{30, 30, 40, 40}));
  MoveTo(cull, {41.9f, 40, 20, 20});
  EXPECT_EQ(cull.lastUpdateViewport(), first);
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
  cull.Init({100, 0, 200}, "test", 10, 50, 30, 0, false, false);
  struct Case {
    float x, z;
  };
  for (const Case& c : {Case{99.99f, 210}, Case{150, 210}, Case{120, 230}, Case{120, 199.5f}}) {
    bool visible = true;
    EXPECT_EQ(cull.RegisterCircle(1, c.x, c.z, Recorder(), {}, visible), 0) << c.x << "," << c.z;
    EXPECT_FALSE(visible);
  }
  platform::Console::Unsubscribe(subscription);
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[1], "invalid coordinate 150_210");
  EXPECT_EQ(cull.objectCount(), 0u);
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
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_FALSE(a.UnregisterCullObject(second)) << "another manager's id";
  EXPECT_TRUE(a.UnregisterCullObject(first));
  EXPECT_FALSE(a.UnregisterCullObject(first));
  EXPECT_EQ(a.objectCount(), 1u);
}

// A callback that unregisters a neighbour in its own cell must not make the walk touch the freed object, nor call
// a new object that took the freed one's place in the pool, as moving an object (unregister, register) does.
TEST_F(CullManagerTest, ACallbackMayUnregisterObjectsOfTheCellBeingWalked) {
  CullManager cull;
  cull.Init({0, 0, 0}, "test", 10, 100, 100, 0, false, false);
  map->originalViewport = {200, 200, 1, 1};
  std::int64_t victim = 0;
  std::int64_t moved = 0;
  std::vector<std::int64_t> heard;
  bool visible = false;
  std::function<void(std::int64_t, const std::any&, bool)> callback = [&](std::int64_t id, const std::any&, bool) {
    heard.push_back(id);
    if (victim == 0) return;
    cull.UnregisterCullObject(std::exchange(victim, 0));
    bool movedVisible = false;
    moved = cull.RegisterCircle(1, 57, 57, callback, {}, movedVisible);
  };
  const std::int64_t first = cull.RegisterCircle(1, 55, 55, callback, {}, visible);
  victim = cull.RegisterCircle(1, 56, 56, callback, {}, visible);
  const std::int64_t third = cull.RegisterCircle(1, 54, 54, callback, {}, visible);
  MoveTo(cull, {0, 0, 100, 100});
  EXPECT_EQ(heard, (std::vector<std::int64_t>{first, third}));
  EXPECT_EQ(cull.objectCount(), 3u);
  ASSERT_NE(moved, 0);
  // The moved object is in the cell's list and hears the next change of its cell.
  heard.clear();
  MoveTo(cull, {80, 80, 10, 10});
  EXPECT_EQ(heard, (std::vector<std::int64_t>{first, third, moved}));
}

// A callback that unregisters its own object, or tears the whole manager down, finishes with its captures and its
// customParam intact; after a teardown no other callback is heard and the manager is empty.
TEST_F(CullManagerTest, ACallbackMayUnregisterItselfOrTearTheManagerDown) {
  CullManager cull;
  cull.Init({0, 0, 0}, "test", 10, 100, 100, 0, false, false);
  map->originalViewport = {200, 200, 1, 1};
  std::vector<std::string> heard;
  bool visible = false;
  // Longer than any small-object buffer, so that a freed callable or parameter takes its text with it.
  const std::string self(40, 's');
  const std::string teardown(40, 't');
  cull.RegisterCircle(
      1, 55, 55,
      [&, self](std::int64_t id, const std::any& param, bool) {
        cull.UnregisterCullObject(id);
        heard.push_back(self + std::any_cast<const std::string&>(param));
      },
      std::string(40, 'p'), visible);
  cull.RegisterCircle(
      1, 56, 56,
      [&, teardown](std::int64_t, const std::any&, bool) {
        cull.OnDestroy();
        cull.UpdateViewport({0, 0, 10, 10});
        heard.push_back(teardown);
      },
      {}, visible);
  cull.RegisterCircle(
      1, 57, 57, [&](std::int64_t, const std::any&, bool) { heard.push_back("after"); }, {}, visible);
  MoveTo(cull, {0, 0, 100, 100});
  EXPECT_EQ(heard, (std::vector<std::string>{self + std::string(40, 'p'), teardown}));
  EXPECT_EQ(cull.objectCount(), 0u);
  MoveTo(cull, {80, 80, 10, 10});
  EXPECT_EQ(heard.size(), 2u);
}

// An object registered from a callback of its own cell waits for that cell's report to end; unregistering it before
// then leaves nothing behind. Once torn down, the manager has no cells and refuses registrations.
TEST_F(CullManagerTest, RegistrationsFromCallbacksWaitForTheCellAndTeardownRefusesMore) {
  CullManager cull;
  cull.Init({0, 0, 0}, "test", 10, 100, 100, 0, false, false);
  map->originalViewport = {200, 200, 1, 1};
  std::vector<std::int64_t> heard;
  bool visible = false;
  std::int64_t kept = 0;
  std::function<void(std::int64_t, const std::any&, bool)> callback = [&](std::int64_t id, const std::any&, bool) {
    heard.push_back(id);
    if (kept != 0) return;
    bool v = false;
    kept = cull.RegisterCircle(1, 53, 53, callback, {}, v);
    const std::int64_t dropped = cull.RegisterCircle(1, 52, 52, callback, {}, v);
    EXPECT_TRUE(cull.UnregisterCullObject(dropped));
    EXPECT_FALSE(cull.UnregisterCullObject(dropped));
  };
  const std::int64_t first = cull.RegisterCircle(1, 55, 55, callback, {}, visible);
  MoveTo(cull, {0, 0, 100, 100});
  EXPECT_EQ(heard, (std::vector<std::int64_t>{first}));
  EXPECT_EQ(cull.objectCount(), 2u);
  heard.clear();
  MoveTo(cull, {80, 80, 10, 10});
  EXPECT_EQ(heard, (std::vector<std::int64_t>{first, kept}));

  cull.OnDestroy();
  EXPECT_EQ(cull.RegisterCircle(1, 55, 55, Recorder(), {}, visible), 0);
  EXPECT_EQ(cull.objectCount(), 0u);
}

// A callback may move the grid again before its own update is over. The cells that an update passes over as fully
// visible must really be so: an inner update that cleared them, or an outer one that cleared them before the inner
// one began, must not leave an object in the middle of a viewport reported invisible.
TEST_F(CullManagerTest, AnUpdateFromACallbackLeavesNoCellWronglyPassedOver) {
  CullManager cull;
  cull.Init({0, 0, 0}, "test", 10, 100, 100, 0, false, false);
  map->originalViewport = {200, 200, 1, 1};
  bool visible = false;
  const Rect first{20, 20, 40, 40};  // interior cells 3 to 5 either way
  const Rect wider{20, 20, 41, 40};
  const std::int64_t middle = cull.RegisterCircle(1, 45, 45, Recorder(), {}, visible);
  // Seen only once the viewport reaches past x = 60; its first report moves the grid far away and back.
  bool moved = false;
  const auto awayAndBack = [&](std::int64_t id, const std::any&, bool now) {
    state[id] = now;
    if (!now || std::exchange(moved, true)) return;
    cull.UpdateViewport({80, 80, 10, 10});
  };
  cull.RegisterRectangle(0.1f, 0.1f, 60.5f, 25, awayAndBack, {}, visible);
  MoveTo(cull, first);
  ASSERT_TRUE(state[middle]);

  MoveTo(cull, wider);  // the far update leaves the middle cell; this one walks back over it
  EXPECT_TRUE(state[middle]);
  MoveTo(cull, wider);
  EXPECT_TRUE(state[middle]) << "an object in the middle of the viewport stays invisible";

  // The other way round: this update leaves the middle cell, then a callback of a later cell moves the grid back to
  // where the middle cell is interior again.
  CullManager back;
  back.Init({0, 0, 0}, "test", 10, 100, 100, 0, false, false);
  map->originalViewport = {200, 200, 1, 1};
  std::vector<bool> heard;
  back.RegisterCircle(
      1, 45, 45, [&](std::int64_t, const std::any&, bool now) { heard.push_back(now); }, {}, visible);
  bool returned = false;
  back.RegisterCircle(
      1, 75, 75,
      [&](std::int64_t, const std::any&, bool now) {
        if (now && !std::exchange(returned, true)) back.UpdateViewport(first);
      },
      {}, visible);
  MoveTo(back, first);
  ASSERT_EQ(heard, (std::vector<bool>{true}));
  MoveTo(back, {60, 60, 30, 30});
  ASSERT_TRUE(returned);
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true})) << "the update back to the first viewport shows it again";
}

// The plain cell walk, object by object, as a reference for what the manager must report: the same callbacks in
// the same order, whatever it skips.
class ReferenceGrid {
 public:
  ReferenceGrid(float cell, int columns, int rows) : mCell(cell), mColumns(columns), mRows(rows) {
    mCells.resize(static_cast<std::size_t>(columns * rows));
  }

  void Add(int key, const Shape& shape, bool visible) {
    const int c = static_cast<int>(std::floor(shape.x / mCell));
    const int r = static_cast<int>(std::floor(shape.z / mCell));
    mCells[static_cast<std::size_t>(c + r * mColumns)].objects.push_back({key, shape, visible});
  }

  void Update(const Rect& viewport, std::vector<std::pair<int, bool>>& calls) {
    const Rect e{viewport.x - mCell, viewport.y - mCell, viewport.width + 2 * mCell, viewport.height + 2 * mCell};
    const auto range = [this](const Rect& r) {
      return std::array<int, 4>{static_cast<int>(std::floor(r.x / mCell)), static_cast<int>(std::floor(r.y / mCell)),
                                static_cast<int>(std::floor((r.x + r.width) / mCell)),
                                static_cast<int>(std::floor((r.y + r.height) / mCell))};
    };
    const auto er = range(e);
    const auto vr = range(viewport);
    const auto lr = range(mLast);
    const auto in = [](const std::array<int, 4>& r, int c, int row) {
      return c >= r[0] && c <= r[2] && row >= r[1] && row <= r[3];
    };
    const auto cell = [this](int c, int row) -> Cell* {
      if (c < 0 || c >= mColumns || row < 0 || row >= mRows) return nullptr;
      return &mCells[static_cast<std::size_t>(c + row * mColumns)];
    };
    for (int row = lr[1]; row <= lr[3]; ++row) {
      for (int c = lr[0]; c <= lr[2]; ++c) {
        Cell* at = cell(c, row);
        if (!at || in(er, c, row)) continue;
        at->full = false;
        for (Object& o : at->objects) calls.push_back({o.key, o.visible = false});
      }
    }
    for (int row = er[1]; row <= er[3]; ++row) {
      for (int c = er[0]; c <= er[2]; ++c) {
        Cell* at = cell(c, row);
        if (!at) continue;
        if (c > vr[0] && c < vr[2] && row > vr[1] && row < vr[3]) {
          if (at->full) continue;
          at->full = true;
          for (Object& o : at->objects) calls.push_back({o.key, o.visible = true});
          continue;
        }
        at->full = false;
        for (Object& o : at->objects) {
          const bool now = Touches(o.shape, viewport);
          if (now != o.visible) calls.push_back({o.key, o.visible = now});
        }
      }
    }
    mLast = e;
  }

 private:
  struct Object {
    int key;
    Shape shape;
    bool visible;
  };
  struct Cell {
    std::vector<Object> objects;
    bool full = false;
  };
  float mCell;
  int mColumns;
  int mRows;
  std::vector<Cell> mCells;
  Rect mLast{0, 0, 0, 0};
};

// Circles and rectangles of every size, some far larger than a cell, a few without a size, on a 300 x 200 map of
// 10-unit cells; the viewport walks in small and large steps, jumps, grows, shrinks to less than a cell and leaves the
// map. Every update must report exactly what the plain walk reports.
TEST_F(CullManagerTest, ReportsWhatThePlainCellWalkReports) {
  constexpr float kCell = 10;
  CullManager cull;
  cull.Init({0, 0, 0}, "test", static_cast<int>(kCell), 300, 200, 0, false, false);
  ReferenceGrid reference(kCell, 30, 20);
  map->originalViewport = {40, 40, 60, 40};

  std::uint32_t seed = 7;
  const auto next = [&seed](float scale) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * scale;
  };
  std::vector<std::pair<int, bool>> calls;
  const auto record = [&calls](std::int64_t, const std::any& param, bool visible) {
    calls.push_back({std::any_cast<int>(param), visible});
  };
  for (int key = 0; key < 1500; ++key) {
    // Centres on cell borders and corners now and then, where rounding decides.
    const float x = key % 7 == 0 ? std::floor(next(30)) * kCell : next(300);
    const float z = key % 11 == 0 ? std::floor(next(20)) * kCell : next(200);
    float size = key % 50 == 0 ? 5 + next(40) : next(3);
    // A few sizes that are no number at all, or endless, must not mislead what a cell may skip.
    if (key % 29 == 0) size = std::numeric_limits<float>::quiet_NaN();
    if (key % 89 == 0) size = std::numeric_limits<float>::infinity();
    const Shape shape{key % 2 == 0, size, key % 3 == 0 ? size * 0.5f : size, x, z};
    bool visible = false;
    const std::int64_t id = shape.circle
                                ? cull.RegisterCircle(shape.halfWidth, x, z, record, key, visible)
                                : cull.RegisterRectangle(shape.halfWidth, shape.halfHeight, x, z, record, key, visible);
    ASSERT_NE(id, 0);
    reference.Add(key, shape, visible);
  }

  Rect viewport = map->originalViewport;
  for (int step = 0; step < 400; ++step) {
    const int kind = step % 40;
    if (kind == 13) {
      viewport = {next(320) - 10, next(220) - 10, 1 + next(80), 1 + next(60)};  // a jump
    } else if (kind == 27) {
      viewport = {viewport.x, viewport.y, next(12), next(12)};  // smaller than two cells: no interior
    } else if (kind == 33) {
      viewport = {-30 - next(20), 220 + next(20), 10, 10};  // off the map
    } else {
      const float stride = step % 3 == 0 ? 12 : 1.5f;
      viewport.x += next(2 * stride) - stride;
      viewport.y += next(2 * stride) - stride;
      viewport.width = std::max(0.0f, viewport.width + next(4) - 2);
      viewport.height = std::max(0.0f, viewport.height + next(4) - 2);
    }
    std::vector<std::pair<int, bool>> expected;
    reference.Update(viewport, expected);
    calls.clear();
    MoveTo(cull, viewport);
    ASSERT_EQ(calls, expected) << "step " << step << " viewport " << viewport.x << "," << viewport.y << " "
                               << viewport.width << "x" << viewport.height;
  }
}

// A viewport with no number in it, or far beyond any cell index, is a bad frame and nothing more: the next sound
// viewport leaves every object as a direct test says.
TEST_F(CullManagerTest, ViewportsBeyondAnyCellAreHarmless) {
  for (const bool rectDifference : {false, true}) {
    CullManager cull;
    cull.Init({0, 0, 0}, "test", 10, 100, 100, 0, rectDifference, false);
    map->originalViewport = {0, 0, 30, 30};
    std::map<std::int64_t, Shape> shapes;
    for (int i = 0; i < 50; ++i) {
      const Shape shape{true, 1, 1, static_cast<float>(i * 2), static_cast<float>((i * 7) % 100)};
      bool visible = false;
      const std::int64_t id = cull.RegisterCircle(1, shape.x, shape.z, Recorder(), {}, visible);
      state[id] = visible;
      shapes[id] = shape;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Rect& bad : {Rect{nan, 0, 30, 30}, Rect{1e12f, -1e12f, 10, 10}, Rect{-3e9f, 5, 1e10f, nan},
                            Rect{0, 0, std::numeric_limits<float>::infinity(), 30}}) {
      MoveTo(cull, bad);
    }
    const Rect sound{20, 20, 35, 25};
    MoveTo(cull, sound);
    if (rectDifference) continue;  // whole cells only: checked by the test of that mode
    for (const auto& [id, shape] : shapes) EXPECT_EQ(state[id], Touches(shape, sound)) << id;
  }
}

TEST_F(CullManagerTest, RectangleDifferenceModeSwitchesWholeCells) {
  CullManager cull;
  cull.Init({0, 0, 0}, "test", 10, 100, 100, 0, true, false);
  map->originalViewport = {200, 200, 1, 1};
  bool visible = false;
  const std::int64_t near = cull.RegisterCircle(1, 25, 5, Recorder(), {}, visible);
  const std::int64_t edge = cull.RegisterCircle(1, 45, 5, Recorder(), {}, visible);
  MoveTo(cull, {20, 0, 10, 9});  // cells 2..3 x 0..0
  EXPECT_TRUE(state[near]);
  EXPECT_FALSE(state.contains(edge));
  MoveTo(cull, {40, 0, 5, 5});  // cell 4
  EXPECT_FALSE(state[near]);
  EXPECT_TRUE(state[edge]);
  EXPECT_EQ(cull.lastUpdateViewport(), (Rect{40, 0, 5, 5}));
}

}  // namespace
