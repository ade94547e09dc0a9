// The territory calculation on small tables of rectangles: outlines against corner loops written out by hand,
// ownership by creation time, effect spread from sources, the classification into line types and keys, the
// connection and border tests, and what bad input may not do.
#include "map/game/territory/territory_calculation.h"

#include <gtest/gtest.h>

#include <vector>

namespace HRX::Map {
namespace {

using Loops = std::vector<TerritoryLoop>;

// A table of rectangles built the way the layer records them: centre snapped, covered rectangle from the size.
class Table {
 public:
  explicit Table(std::int32_t w = 15, std::int32_t h = 15, std::int32_t max = 600) : calc(w, h, 0, max), w_(w), h_(h) {}

  // A rectangle of cells x cells around the cell with lower-left corner (x, y).
  Territory& Add(std::int64_t id, std::int32_t x, std::int32_t y, std::int32_t cellsX = 1, std::int32_t cellsY = 1,
                 std::int64_t time = 100, bool src = true, std::int32_t type = 0) {
    Territory t;
    t.ID = id;
    t.CenterPos = {x, y};
    t.Index = nextIndex_++;
    t.Rect = calc.Pos2Rect(t.CenterPos, cellsX * w_ * 1000, cellsY * h_ * 1000);
    t.CreateTime = time;
    t.IsSrc = src;
    t.type = type;
    return rects[id][t.Index] = t;
  }

  TerritoryResult Run() { return calc.Calculate(rects); }

  TerritoryCalculation calc;
  TerritoryTable rects;

 private:
  std::int32_t w_, h_;
  std::int32_t nextIndex_ = 1;
};

Loops LoopsOf(const TerritoryResult& r, LineType type, std::int64_t key) {
  const auto t = r.lines.find(type);
  if (t == r.lines.end()) return {};
  const auto k = t->second.find(key);
  return k == t->second.end() ? Loops{} : k->second;
}

std::vector<std::int64_t> KeysOf(const TerritoryResult& r, LineType type) {
  std::vector<std::int64_t> keys;
  if (const auto t = r.lines.find(type); t != r.lines.end()) {
    for (const auto& [key, loops] : t->second) keys.push_back(key);
  }
  return keys;
}

TEST(TerritoryCalculationTest, OutlinesAreTheTurningCornersCounterClockwiseWithHolesClockwise) {
  struct Case {
    const char* name;
    std::int32_t w, h;
    std::vector<TerritoryPoint> cells;  // single-cell rectangles of group 1, the first a source
    Loops expected;
  };
  const std::vector<Case> cases = {
      {"one cell", 15, 15, {{15, 30}}, {{{15, 30}, {30, 30}, {30, 45}, {15, 45}}}},
      {"a 3 x 3 block without its middle",
       15,
       15,
       {{30, 30}, {45, 30}, {60, 30}, {30, 45}, {60, 45}, {30, 60}, {45, 60}, {60, 60}},
       {{{30, 30}, {75, 30}, {75, 75}, {30, 75}}, {{45, 45}, {45, 60}, {60, 60}, {60, 45}}}},
      {"two cells touching at a corner",
       15,
       15,
       {{0, 0}, {15, 15}},
       {{{0, 0}, {15, 0}, {15, 15}, {30, 15}, {30, 30}, {15, 30}, {15, 15}, {0, 15}}}},
      {"an L of cells 20 wide and 10 high",
       20,
       10,
       {{0, 0}, {20, 0}, {0, 10}},
       {{{0, 0}, {40, 0}, {40, 10}, {20, 10}, {20, 20}, {0, 20}}}},
  };
  for (const Case& c : cases) {
    Table table(c.w, c.h);
    for (const TerritoryPoint& cell : c.cells) table.Add(1, cell.x, cell.y, 1, 1, 100, &cell == &c.cells.front());
    const TerritoryResult r = table.Run();
    EXPECT_EQ(LoopsOf(r, LineType::SolidLine, 1), c.expected) << c.name;
    EXPECT_TRUE(KeysOf(r, LineType::DottedLine).empty()) << c.name;
  }
}

TEST(TerritoryCalculationTest, TheOldestClaimOwnsAnOverlapWhateverTheOrder) {
  for (const bool olderFirst : {true, false}) {
    Table table;
    // Groups 1 and 2: 3 x 3 blocks centred two cells apart, overlapping in one column.
    table.Add(1, 30, 30, 3, 3, olderFirst ? 100 : 200);
    table.Add(2, 60, 30, 3, 3, olderFirst ? 200 : 100);
    const TerritoryResult r = table.Run();
    const std::int64_t older = olderFirst ? 1 : 2;
    for (const std::int32_t y : {15, 30, 45}) {
      const Grid* overlap = r.cells.Find({45, y});
      ASSERT_NE(overlap, nullptr);
      EXPECT_EQ(overlap->BelongToWhichAlliance, older);
      EXPECT_EQ(std::vector<std::int64_t>(overlap->m_BelongTo.begin(), overlap->m_BelongTo.end()).size(), 2u);
      EXPECT_TRUE(overlap->m_BelongTo.Contains(1));
      EXPECT_TRUE(overlap->m_BelongTo.Contains(2));
    }
    EXPECT_EQ(r.cells.Find({15, 15})->BelongToWhichAlliance, 1);
    EXPECT_EQ(r.cells.Find({75, 15})->BelongToWhichAlliance, 2);
    EXPECT_EQ(r.cells.size(), 15u);
  }
}

TEST(TerritoryCalculationTest, EffectSpreadsFromSourcesThroughOwnAndSharedGround) {
  Table table;
  // 3 x 3 blocks centred on (x, 30) cover the cells x - 15 to x + 15.
  table.Add(1, 30, 30, 3, 3, 300, true);     // the source
  table.Add(1, 75, 30, 3, 3, 300, false);    // touching it
  table.Add(1, 300, 300, 1, 1, 300, false);  // far away
  table.Add(2, 150, 30, 3, 3, 100, false);   // an older claim of group 2 over cells 135 to 165
  table.Add(1, 120, 30, 3, 3, 300, false);   // group 1 up to cell 135, which group 2 keeps
  table.Add(1, 165, 30, 3, 1, 300, false);   // a row over group 2's cells 150 and 165 to cell 180
  table.Add(1, 195, 30, 3, 3, 300, false);   // beyond group 2's block
  const TerritoryResult r = table.Run();

  EXPECT_TRUE(r.cells.Find({30, 30})->IsEffect);
  EXPECT_TRUE(r.cells.Find({90, 45})->IsEffect) << "same-group ground next to the source";
  EXPECT_TRUE(r.cells.Find({120, 30})->IsEffect);
  EXPECT_EQ(r.cells.Find({165, 30})->BelongToWhichAlliance, 2) << "the older claim keeps the shared cell";
  EXPECT_FALSE(r.cells.Find({165, 30})->IsEffect) << "crossed, not taken";
  EXPECT_TRUE(r.cells.Find({195, 45})->IsEffect) << "reached across the shared row";
  EXPECT_FALSE(r.cells.Find({300, 300})->IsEffect);
  EXPECT_FALSE(r.cells.Find({150, 45})->IsEffect);

  // Solid: group 1's effective rectangles. Dotted grey (marked keys): the lone rectangle, the row whose centre
  // group 2 owns (over ground it does not draw: older claims), and group 2, which has no source.
  EXPECT_EQ(KeysOf(r, LineType::SolidLine), std::vector<std::int64_t>{1});
  EXPECT_EQ(KeysOf(r, LineType::DottedLine), (std::vector<std::int64_t>{MarkedKey(1), MarkedKey(2)}));
  EXPECT_EQ(LoopsOf(r, LineType::DottedLine, MarkedKey(1)), (Loops{{{300, 300}, {315, 300}, {315, 315}, {300, 315}}}));
  EXPECT_LT(MarkedKey(1), 0);
}

TEST(TerritoryCalculationTest, EffectCrossesACellWhereTheGroupIsTheThirdOfFourClaims) {
  Table table;
  // Cell (60, 30): claimed newest first by groups 2, 3 and 1; group 4's oldest claim owns it.
  table.Add(2, 60, 30, 1, 1, 300, false);
  table.Add(3, 60, 30, 1, 1, 250, false);
  table.Add(1, 60, 30, 1, 1, 200, false);
  table.Add(4, 60, 30, 1, 1, 100, false);
  table.Add(1, 45, 30, 1, 1, 300, true);
  table.Add(1, 75, 30, 1, 1, 300, false);
  const TerritoryResult r = table.Run();
  const Grid* shared = r.cells.Find({60, 30});
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(std::vector<std::int64_t>(shared->m_BelongTo.begin(), shared->m_BelongTo.end()),
            (std::vector<std::int64_t>{2, 3, 1, 4}));
  EXPECT_EQ(shared->BelongToWhichAlliance, 4);
  EXPECT_FALSE(shared->IsEffect);
  EXPECT_TRUE(r.cells.Find({75, 30})->IsEffect) << "reached across the shared cell";
}

TEST(TerritoryCalculationTest, AKindTwoSourceThatTouchesNoEffectiveGroundSpreadsNothing) {
  for (const bool otherSource : {false, true}) {
    Table table;
    table.Add(1, 75, 30, 3, 3, 300, true, 2);
    table.Add(1, 120, 30, 3, 3, 400, false);
    if (otherSource) table.Add(1, 300, 300, 3, 3, 100, true);  // effective ground elsewhere
    const TerritoryResult r = table.Run();
    EXPECT_FALSE(r.cells.Find({75, 30})->IsEffect) << otherSource;
    EXPECT_FALSE(r.cells.Find({120, 45})->IsEffect) << otherSource;
    EXPECT_EQ(r.cells.Find({300, 300}) && r.cells.Find({300, 300})->IsEffect, otherSource);
  }
}

TEST(TerritoryCalculationTest, ClassificationOfRectanglesWithoutEstablishedClaims) {
  struct Case {
    const char* name;
    std::int64_t id;
    std::int32_t type;
    bool ownGroundUnder;  // a source of the same group covers the centre cell
    LineType line;
    std::int64_t key;
  };
  const std::vector<Case> cases = {
      {"unowned ground, kind 0", 7, 0, false, LineType::DottedLine, 7},
      {"unowned ground, kind 2 not connected", 7, 2, false, LineType::DottedLine, MarkedKey(7)},
      {"over its own group's ground", 7, 0, true, LineType::DottedLine, 7},
      {"group 0 is never marked", 0, 2, false, LineType::DottedLine, 0},
  };
  for (const Case& c : cases) {
    Table table;
    if (c.ownGroundUnder) table.Add(c.id, 150, 150, 5, 5, 100, true);
    table.Add(c.id, 150, 150, 1, 1, 0, false, c.type);  // not established
    const TerritoryResult r = table.Run();
    const auto dotted = KeysOf(r, LineType::DottedLine);
    if (c.ownGroundUnder) {
      // Over its own effective ground a not-established rectangle draws nothing: it shows only on unowned ground.
      EXPECT_TRUE(dotted.empty()) << c.name;
      EXPECT_EQ(KeysOf(r, LineType::SolidLine), std::vector<std::int64_t>{c.id}) << c.name;
      continue;
    }
    EXPECT_EQ(dotted, std::vector<std::int64_t>{c.key}) << c.name;
    EXPECT_EQ(LoopsOf(r, c.line, c.key).size(), 1u) << c.name;
    EXPECT_EQ(r.cells.size(), 0u) << c.name << ": owns no cells";
  }
}

TEST(TerritoryCalculationTest, ConnectionAndBorderTests) {
  Table table;
  table.Add(1, 30, 30, 3, 3, 100, true);   // effective cells 15 to 45
  table.Add(2, 75, 30, 3, 3, 200, false);  // group 2's cells 60 to 90, next to them
  const TerritoryResult r = table.Run();
  // The area round (75, 30) covers cells 60 to 90; its ring reaches group 1's cells at 45.
  EXPECT_TRUE(table.calc.IsConnectLand(r.cells, 1, {75, 30}, 45000, 45000));
  EXPECT_FALSE(table.calc.IsConnectLand(r.cells, 1, {90, 30}, 45000, 45000)) << "the ring ends at 60";
  EXPECT_FALSE(table.calc.IsConnectLand(r.cells, 2, {75, 30}, 45000, 45000)) << "group 2 has no effective ground";
  // From (90, 30) through group 2's own ground: a wide enough area walks to its edge at 60, next to group 1.
  EXPECT_FALSE(table.calc.IsBorder(r.cells, 1, {90, 30}, 15000, 15000));
  EXPECT_FALSE(table.calc.IsBorder(r.cells, 1, {90, 30}, 45000, 45000));
  EXPECT_TRUE(table.calc.IsBorder(r.cells, 1, {90, 30}, 75000, 45000));
  EXPECT_FALSE(table.calc.IsBorder(r.cells, 1, {300, 300}, 75000, 45000)) << "no cell at the start";
}

TEST(TerritoryCalculationTest, BadInputStaysWithinTheBoundsAndTheBudgets) {
  // Cell sizes of 0 or less: nothing at all.
  for (const std::int32_t size : {0, -15}) {
    TerritoryCalculation calc(size, 15, 0, 600);
    TerritoryTable rects;
    rects[1][0] = Territory{1, 0, {0, 0, 45, 45}, {15, 15}, 100, true, false, 0};
    const TerritoryResult r = calc.Calculate(rects);
    EXPECT_TRUE(r.cells.empty());
    EXPECT_TRUE(r.lines.empty());
    EXPECT_FALSE(calc.IsConnectLand(r.cells, 1, {15, 15}, 45000, 45000));
  }
  // Rectangles far beyond the map, huge ones and ones at the ends of the number range.
  Table table(15, 15, 600);
  Territory& huge = table.Add(1, 300, 300, 1, 1, 100, true);
  huge.Rect = {-1000000, -1000000, 2147483647, 2147483647};  // the whole map and far beyond
  table.Add(2, 2147483640, 2147483640, 1000, 1000, 50, true);
  table.Add(3, -2147483647 - 1, 300, 1000, 3, 60, true, 2);
  table.Add(4, 0, 0, 1, 1, 70, true);
  const TerritoryResult r = table.Run();
  const std::int64_t mapCells = 40 * 40;
  EXPECT_LE(table.calc.Counts().mostEffectPops, mapCells);
  EXPECT_LE(table.calc.Counts().ownershipPops, 2 * mapCells);
  std::size_t outside = 0;
  r.cells.ForEach([&](TerritoryPoint cell, const Grid&) {
    if (cell.x < 0 || cell.y < 0 || cell.x >= 600 || cell.y >= 600) ++outside;
  });
  EXPECT_EQ(outside, 2u) << "only the centres of the rectangles beyond the map";
  for (const auto& [type, keys] : r.lines) {
    for (const auto& [key, loops] : keys) {
      for (const TerritoryLoop& loop : loops) {
        for (const TerritoryPoint p : loop) {
          EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= 600 && p.y <= 600) << key;
        }
      }
    }
  }
}

}  // namespace
}  // namespace HRX::Map
