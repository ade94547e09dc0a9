// The grid and the support graph: grid positions rounded halves to even, anchors snapping, the point order, moves
// and deletes, pairs looked up in either order, overlap repairs as a table, splitting at a new point, rebuilding
// from saved connections.
#include <gtest/gtest.h>

#include "bridge_fixture.h"

namespace hrx::test::bridge {
namespace {

// Builds points and members on a started level, then checks the two structures that must agree:
// the grid, which finds a point by its rounded position, and the graph, which holds one member for
// each unordered pair of points. Changes to one reach the other, as removing a member can take a
// point off the grid and a new point can split a member. A started level already has its two
// anchors, and clearing the construction has to leave exactly those.
class GraphTest : public BridgeGameTest {};

// A member as its two grid positions (smaller first) and its material.
using Edge = std::tuple<float, float, float, float, std::string>;
// Orders the ends by x and then y, so a member compares equal whichever way it was drawn: (4, 6)
// to (4, 3) becomes 4, 3, 4, 6.
Edge EdgeOf(platform::Vector2 a, platform::Vector2 b, const std::string& material) {
  if (std::tie(b.x, b.y) < std::tie(a.x, a.y)) std::swap(a, b);
  return {a.x, a.y, b.x, b.y, material};
}

TEST_F(GraphTest, GridPositionsRoundHalvesToEvenAndAnchorsSnap) {
  StartGame();
  struct Case {
    platform::Vector2 at, grid;
  };
  // Halves go to the even neighbour on both sides of zero: 1.5 and 2.5 both give 2, 3.5 gives 4,
  // and -1.5 and -2.5 both give -2.
  for (const Case& c : {Case{{1.5f, 0.49f}, {2, 0}}, Case{{2.5f, 3.5f}, {2, 4}}, Case{{-0.5f, 0}, {0, 0}},
                        Case{{-2.5f, -1.5f}, {-2, -2}}}) {
    Q::GridPoint* point = nullptr;
    Grid().CreateEndPoint({c.at.x, c.at.y, 0}, point);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->posInGrid(), c.grid) << c.at.x << "," << c.at.y;
    // An anchor moved off the grid snaps back in its next frame.
    point->notStatic = false;
    // The depth is moved off zero too, since the snap must reset z as well as x and y.
    point->Transform().SetPosition({c.at.x, c.at.y, 0.5f});
    StepFrame();
    const platform::Vector3 snapped = point->Transform().Position();
    EXPECT_EQ(platform::Vector2(snapped.x, snapped.y), c.grid);
    EXPECT_EQ(snapped.z, 0);
  }
  Grid().gridWidth = 2;
  Q::GridPoint* wide = nullptr;
  Grid().CreateEndPoint({3, 1, 0}, wide);
  EXPECT_EQ(wide->posInGrid(), platform::Vector2(4, 0)) << "3/2 = 1.5 goes to 2 cells; 1/2 = 0.5 to 0";
}

TEST_F(GraphTest, PointsSortByXThenYAndLoosePointsAreThePlayersAlone) {
  StartGame();
  auto& a = Point(1, 2);
  auto& b = Point(0, 5);
  auto& c = Point(1, 0);
  std::vector<Q::GridPoint*> points{&a, &b, &c};
  // Less has to be a strict order for std::sort. CompareTo gives -1 even for a point against
  // itself, so a test for "CompareTo below zero" could not take its place here.
  std::sort(points.begin(), points.end(), Q::GridPoint::Less);
  EXPECT_EQ(points, (std::vector<Q::GridPoint*>{&b, &c, &a}));
  EXPECT_EQ(a.CompareTo(a), -1) << "equal positions compare as smaller";
  EXPECT_TRUE(a.isOnly());
  // The anchor has no member either, yet it does not count as loose: being loose also requires a
  // point of the player's.
  EXPECT_FALSE(Point(0, 0).isOnly());
  EXPECT_FALSE(Grid().isDefault()) << "player points are registered";
  EXPECT_TRUE(Grid().JudgePointNotSame());
  EXPECT_FALSE(Grid().TryChangePointPosition(a, {0, 5})) << "the place is taken";
  EXPECT_EQ(a.Transform().Position(), platform::Vector3(1, 2, 0));
  // A successful move must update the grid's key and the object's name along with the position, or
  // lookups at the new place would miss the point.
  EXPECT_TRUE(Grid().TryChangePointPosition(a, {2, 2}));
  EXPECT_EQ(Grid().allPoints.Get({2, 2}), &a);
  EXPECT_EQ(a.Owner().Name(), "p:(2, 2)");
  EXPECT_TRUE(Grid().CheckAll());
}

TEST_F(GraphTest, PairsAreUnorderedAndLastMembersTakeTheirPlayerPointAlong) {
  LogCapture log;
  StartGame();
  auto& anchor = Point(0, 0);
  auto& p = Point(3, 0);
  auto* road = Member("Road", anchor, p);
  ASSERT_NE(road, nullptr);
  Q::UI::SupportsMgr::Connection connection;
  // Although it refuses the duplicate, the call still hands back the pair already stored, which
  // the check on its key below relies on.
  EXPECT_FALSE(Graph().TryAddConnection(p, anchor, *road, connection)) << "B-A after A-B";
  Q::Supports* found = nullptr;
  EXPECT_TRUE(Graph().TryGetConnection(p, anchor, found));
  EXPECT_EQ(found, road);
  // The points were passed as p, anchor, yet a is the anchor, because its x of 0 is below 3.
  EXPECT_EQ(connection->a.Get(), &anchor) << "the key's a is the point of smaller grid x";
  EXPECT_FALSE(Graph().CanAddConnection(anchor, p));
  EXPECT_FALSE(Graph().CanAddConnection(anchor, anchor));
  EXPECT_FALSE(Graph().CanAddConnection(Point(-2, -2), Point(-1, 1))) << "through the cliff";
  Q::Supports* removed = nullptr;
  ASSERT_TRUE(Graph().RemoveConnection(anchor, p, removed, false, true));
  EXPECT_EQ(removed, road);
  EXPECT_EQ(Grid().allPoints.Get({3, 0}), nullptr) << "the player point went with its last member";
  EXPECT_NE(Grid().allPoints.Get({0, 0}), nullptr) << "the anchor stays";
  // removed still holds the road from the call before; a failed removal must set it to null so
  // that no caller takes the old member for a new result.
  EXPECT_FALSE(Graph().RemoveConnection(anchor, p, removed, false, true));
  EXPECT_EQ(removed, nullptr);
  // Deleting a point that is not loose is refused.
  auto& q = Point(5, 0);
  // The member makes q no longer loose, which is what the deletion below has to notice.
  Member("Road", Point(12, 0), q);
  Grid().DeletePoint(q, false, false);
  EXPECT_EQ(log.Count("point is only: False", platform::LogType::kError), 1);
  EXPECT_EQ(Grid().allPoints.Get({5, 0}), &q);
}

// Two members overlap when they share an end and run the same way along one line. The longer is
// then cut at the free end of the shorter, and both pieces take the longer one's material. In the
// first case Wood from 0 to 5 is cut at 2, so the Road from 0 to 2 becomes Wood; in the vertical
// one Road is the longer, 5 against 3, and replaces the Wood.
TEST_F(GraphTest, CollinearOverlapsAreRecut) {
  struct Case {
    const char* what;
    std::vector<std::tuple<platform::Vector2, platform::Vector2, const char*>> before;
    bool repaired;
    std::vector<std::tuple<platform::Vector2, platform::Vector2, const char*>> after;
  };
  const Case cases[] = {
      {"A-C over A-B: cut at B in the spanning material",
       {{{0, 3}, {2, 3}, "Road"}, {{0, 3}, {5, 3}, "Wood"}},
       true,
       {{{0, 3}, {2, 3}, "Wood"}, {{2, 3}, {5, 3}, "Wood"}}},
      {"equal lengths are left",
       {{{0, 3}, {3, 3}, "Road"}, {{3, 3}, {6, 3}, "Wood"}},
       false,
       {{{0, 3}, {3, 3}, "Road"}, {{3, 3}, {6, 3}, "Wood"}}},
      {"end to end is left",
       {{{0, 3}, {2, 3}, "Road"}, {{2, 3}, {5, 3}, "Wood"}},
       false,
       {{{0, 3}, {2, 3}, "Road"}, {{2, 3}, {5, 3}, "Wood"}}},
      {"not in line is left",
       {{{0, 3}, {2, 3}, "Road"}, {{0, 3}, {4, 5}, "Wood"}},
       false,
       {{{0, 3}, {2, 3}, "Road"}, {{0, 3}, {4, 5}, "Wood"}}},
      {"a vertical overlap",
       {{{4, 1}, {4, 6}, "Road"}, {{4, 6}, {4, 3}, "Wood"}},
       true,
       {{{4, 1}, {4, 3}, "Road"}, {{4, 3}, {4, 6}, "Road"}}},
  };
  StartGame();
  for (const Case& c : cases) {
    for (const auto& [from, to, material] : c.before) Member(material, Point(from.x, from.y), Point(to.x, to.y));
    EXPECT_EQ(Graph().RepairOverlaps(), c.repaired) << c.what;
    std::vector<Edge> got;
    for (const auto& [key, member] : Graph().connections) {
      got.push_back(EdgeOf(key->a->posInGrid(), key->b->posInGrid(), member->selfPrefabRefer->name));
    }
    std::vector<Edge> want;
    for (const auto& [from, to, material] : c.after) want.push_back(EdgeOf(from, to, material));
    // Both lists are sorted because the order of the graph's connections is no part of what is
    // expected.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.what;
    // The cases reuse the same positions, such as (0, 3), so each must start from an empty graph;
    // the frame lets the clearing finish before it is checked.
    Graph().SetAsDefault();
    StepFrame();
    EXPECT_TRUE(Graph().isDefault());
  }
}

TEST_F(GraphTest, ANewPointOnAMemberSplitsItInItsMaterial) {
  LogCapture log;
  StartGame();
  auto& a = Point(0, 2);
  auto& c = Point(6, 2);
  Member("Wood", a, c);
  auto& b = Point(4, 2);
  // Copied out of the list, since the split replaces this very entry with the pairs a-b and b-c.
  Q::UI::SupportsMgr::Connection key = Graph().connections.front().first;
  // The refused try has to leave the member whole, as the next line splits it with the same key.
  EXPECT_FALSE(Graph().TryReConnectPointInConnection(*key, Point(4, 3))) << "off the line";
  EXPECT_TRUE(Graph().TryReConnectPointInConnection(*key, b));
  ASSERT_EQ(Graph().connections.size(), 2u);
  Q::Supports* left = nullptr;
  Q::Supports* right = nullptr;
  EXPECT_TRUE(Graph().TryGetConnection(a, b, left));
  EXPECT_TRUE(Graph().TryGetConnection(b, c, right));
  EXPECT_EQ(left->selfPrefabRefer->name, "Wood");
  EXPECT_EQ(right->selfPrefabRefer->name, "Wood");
  // The pieces measure 4 and 2, so 6 units of wood cost 60, or 10 a unit.
  EXPECT_FLOAT_EQ(Graph().curMoney, 60);
  EXPECT_TRUE(log.Has("reconnect:p:(0, 2):p:(4, 2):p:(6, 2)"));
}

TEST_F(GraphTest, ARebuildFromSavedConnectionsSkipsUnknownMaterials) {
  LogCapture log;
  StartGame();
  // Starts at a value no cost can have, so a callback that never came would show.
  float told = -1;
  Graph().onRecacMoney = [&told](float money) { told = money; };
  Member("Road", Point(0, 0), Point(3, 0));
  // The rebuild replaces what stands rather than adding to it: the road to (3, 0) goes, and of the
  // three saved members the two with a known material are made.
  Graph().SyncConnectionSnapShot({{{0, 0}, {4, 0}, "Road"}, {{4, 0}, {4, 3}, "Marble"}, {{4, 0}, {8, 0}, "Rope"}});
  ASSERT_EQ(Graph().connections.size(), 2u);
  EXPECT_EQ(Grid().allPoints.Get({3, 0}), nullptr) << "the old member's loose point went";
  EXPECT_EQ(log.Count("no member template named Marble", platform::LogType::kError), 1);
  // Road and Rope of 4 units each make 80; the skipped Marble adds nothing.
  EXPECT_FLOAT_EQ(told, 80);
  // An empty list is a valid construction and clears the graph.
  Graph().SyncConnectionSnapShot({});
  StepFrame();
  EXPECT_TRUE(Graph().isDefault());
  EXPECT_EQ(Grid().allPoints.size(), 2u) << "every loose point went, the anchors stay";
}

}  // namespace
}  // namespace hrx::test::bridge
