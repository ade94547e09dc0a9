// The territory calculation against a slow, literal version of it on random tables: every flood breadth-first over
// a map of cells with a visited set, ownership rectangle by rectangle, effect source by source, outlines from a corner
// map. The fast calculation must give the same cells (owner, owning rectangle, covering groups in order, effect) and
// the same outlines, whatever shortcuts it takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "map/game/territory/territory_calculation.h"

namespace HRX::Map {
namespace {

using Key = std::pair<std::int64_t, std::int64_t>;

// A cell exists in the result once some rectangle has marked it. `owner` and `index` together name
// the rectangle that holds it, while `belong` lists each covering group once, in the order of
// their first marks.
struct SlowGrid {
  std::vector<std::int64_t> belong;
  std::int64_t owner = -1;
  std::int32_t index = 0;
  bool effect = false;
};

struct SlowResult {
  std::map<Key, SlowGrid> cells;
  TerritoryLines lines;
};

// The passes build on each other through `result_`: `Own` fixes the owners, `Spread` sets the
// effect on owned cells, and classification and `Trace` read both. Running a source before all
// ownership is settled would spread through cells that an older claim still has to take.
class SlowCalculation {
 public:
  SlowCalculation(std::int64_t w, std::int64_t h, std::int64_t min, std::int64_t max)
      : w_(w), h_(h), min_(min), max_(max) {
    steps_ = {{{w, 0}, {-w, 0}, {0, h}, {0, -h}, {w, h}, {w, -h}, {-w, h}, {-w, -h}}};
  }

  SlowResult Calculate(const TerritoryTable& table) {
    table_ = &table;
    // Clearing here lets one object calculate again, since the previous call moved its result out.
    result_ = {};
    std::vector<const Territory*> ordered;
    for (const auto& [id, group] : table) {
      for (const auto& [index, t] : group) ordered.push_back(&t);
    }
    // Ties keep the table's order, as the fast calculation does.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Territory* a, const Territory* b) { return a->CreateTime > b->CreateTime; });
    // Newest first, so `belong` runs from the newest claim to the oldest and the owner changes
    // hands as older ones arrive: times 300, 250, 100 on one cell end with the claim of 100.
    for (const Territory* t : ordered) {
      if (t->CreateTime >= 1) Own(*t);
    }
    for (const Territory* t : ordered) {
      if (t->CreateTime < 1 || !t->IsSrc) continue;
      // A kind-2 source counts only effect spread by sources before it in this order. One with
      // time 400 is therefore tested before a plain source of time 300 has spread, and stays out.
      if (t->type == 2 && !Connected(t->ID, t->CenterPos, Clamped(t->Rect))) continue;
      Spread(*t);
    }
    std::map<LineType, std::map<std::int64_t, std::map<std::int32_t, const Territory*>>> classes;
    for (const Territory* t : ordered) {
      const auto found = result_.cells.find({t->CenterPos.x, t->CenterPos.y});
      LineType type = LineType::DottedLine;
      std::int64_t key = t->ID;
      // An established rectangle has at least its centre cell from `Own`, so the branch without a
      // cell concerns only those with a creation time below 1. Solid needs three things at the
      // centre: own group, established, effective.
      if (found != result_.cells.end()) {
        const SlowGrid& g = found->second;
        if (g.owner != t->ID) {
          key = MarkedKey(t->ID);
        } else if (t->CreateTime >= 1) {
          if (g.effect) {
            type = LineType::SolidLine;
          } else {
            key = MarkedKey(t->ID);
          }
        }
      } else if (t->type == 2 && !Connected(t->ID, t->CenterPos, Clamped(t->Rect))) {
        key = MarkedKey(t->ID);
      }
      classes[type][key][t->Index] = t;
    }
    for (const auto& [type, keys] : classes) {
      for (const auto& [key, group] : keys) Trace(type, key, group);
    }
    return std::move(result_);
  }

 private:
  // Upper bounds are exclusive. `Cells` rounds partial cells up: a width of 45 with cells of 15
  // gives 3, a width of 50 gives 4.
  struct Region {
    std::int64_t x0, y0, x1, y1;
    bool Contains(Key c) const { return c.first >= x0 && c.first < x1 && c.second >= y0 && c.second < y1; }
    std::int64_t Cells(std::int64_t w, std::int64_t h) const {
      if (x1 <= x0 || y1 <= y0) return 0;
      return ((x1 - x0 + w - 1) / w) * ((y1 - y0 + h - 1) / h);
    }
  };

  // Sums are taken in 64 bits, so a rectangle at the end of the 32-bit range does not wrap.
  // Negative sizes are turned round: x 60 with width -45 spans 15 to 60. A rectangle wholly off
  // the map comes out empty or inverted, which `Contains` and `Cells` treat as no cells.
  Region Clamped(const TerritoryRect& r) const {
    const std::int64_t xa = r.x, xb = xa + r.width, ya = r.y, yb = ya + r.height;
    return {std::max(min_, std::min(xa, xb)), std::max(min_, std::min(ya, yb)), std::min(std::max(xa, xb), max_),
            std::min(std::max(ya, yb), max_)};
  }

  const Territory* RectOf(const SlowGrid& g) const {
    const auto group = table_->find(g.owner);
    if (group == table_->end()) return nullptr;
    const auto t = group->second.find(g.index);
    return t == group->second.end() ? nullptr : &t->second;
  }

  void Mark(Key c, const Territory& t) {
    const auto [it, fresh] = result_.cells.try_emplace(c);
    SlowGrid& g = it->second;
    if (fresh) {
      g.owner = t.ID;
      g.index = t.Index;
    } else {
      const Territory* current = RectOf(g);
      // Strictly greater, so on equal times the first mark stays. An owner of -1 gives way to the
      // next claim whatever its time, because -1 also stands for no owner.
      if (g.owner == -1 || !current || current->CreateTime > t.CreateTime) {
        g.owner = t.ID;
        g.index = t.Index;
      }
    }
    if (std::find(g.belong.begin(), g.belong.end(), t.ID) == g.belong.end()) g.belong.push_back(t.ID);
  }

  void Own(const Territory& t) {
    const Region region = Clamped(t.Rect);
    const std::int64_t budget = region.Cells(w_, h_);
    const Key start{t.CenterPos.x, t.CenterPos.y};
    std::set<Key> visited{start};
    std::deque<Key> open{start};
    // The centre is marked before any bounds test, so it gets a cell even off the map or with a
    // budget of 0. From a centre outside the region, the flood gets in only if a neighbouring step
    // lands inside.
    Mark(start, t);
    for (std::int64_t pops = 0; pops < budget && !open.empty(); ++pops) {
      const Key c = open.front();
      open.pop_front();
      for (const Key& s : steps_) {
        const Key n{c.first + s.first, c.second + s.second};
        if (visited.count(n) || !region.Contains(n)) continue;
        visited.insert(n);
        Mark(n, t);
        open.push_back(n);
      }
    }
  }

  // Not a pure test: it sets the effect on a cell the group owns. A cell owned by another group
  // but also claimed by this one is passed through and left unchanged, which lets effect reach
  // ground on its far side.
  bool Passes(Key c, std::int64_t id) {
    const auto found = result_.cells.find(c);
    if (found == result_.cells.end()) return false;
    SlowGrid& g = found->second;
    if (g.owner == -1 || !RectOf(g)) return false;
    if (g.owner == id) {
      g.effect = true;
      return true;
    }
    return std::find(g.belong.begin(), g.belong.end(), id) != g.belong.end();
  }

  enum class Next { kSkip, kWalk, kStop };
  // Breadth-first from `start` for at most `budget` pops; `next` says of each cell first met whether the walk goes on
  // through it, or ends there (then true).
  template <typename NextOf>
  bool Flood(Key start, std::int64_t budget, NextOf next) const {
    // The start counts as visited and never reaches `next`, so a caller that cares about it must
    // test it itself, as `Spread` does.
    std::set<Key> visited{start};
    std::deque<Key> open{start};
    for (std::int64_t pops = 0; pops < budget && !open.empty(); ++pops) {
      const Key c = open.front();
      open.pop_front();
      for (const Key& s : steps_) {
        const Key n{c.first + s.first, c.second + s.second};
        // Marked as seen before the verdict, so a skipped cell is not judged again from another
        // neighbour.
        if (!visited.insert(n).second) continue;
        const Next verdict = next(n);
        if (verdict == Next::kStop) return true;
        if (verdict == Next::kWalk) open.push_back(n);
      }
    }
    return false;
  }

  void Spread(const Territory& t) {
    // Without this factor a map whose `max_` lies well below `min_` would give two negative counts
    // and a positive product.
    const std::int64_t side = max_ > min_ ? 1 : 0;
    const std::int64_t budget = side * ((max_ - min_ + h_ - 1) / h_) * ((max_ - min_ + w_ - 1) / w_);
    const Key start{t.CenterPos.x, t.CenterPos.y};
    // The budget is tested first because `Passes` writes: on an empty map not even the centre may
    // become effective.
    if (budget == 0 || !Passes(start, t.ID)) return;
    Flood(start, budget, [&](const Key& n) { return Passes(n, t.ID) ? Next::kWalk : Next::kSkip; });
  }

  bool Connected(std::int64_t g, TerritoryPoint centre, const Region& region) const {
    return Flood({centre.x, centre.y}, region.Cells(w_, h_), [&](const Key& n) {
      const auto found = result_.cells.find(n);
      // Tested before the region, so effective ground one step outside still connects: a region
      // from 60 to 105 with cells of 15 also sees the cells at 45.
      if (found != result_.cells.end() && found->second.effect && found->second.owner == g) return Next::kStop;
      return region.Contains(n) ? Next::kWalk : Next::kSkip;
    });
  }

  void Trace(LineType type, std::int64_t key, const std::map<std::int32_t, const Territory*>& group) {
    std::set<Key> in;
    for (const auto& [index, t] : group) {
      const Region r = Clamped(t->Rect);
      if (r.x1 <= r.x0 || r.y1 <= r.y0) continue;
      // Regions are taken on the cell grid.
      const std::int64_t ax = (r.x0 + w_ - 1) / w_ * w_;
      const std::int64_t ay = (r.y0 + h_ - 1) / h_ * h_;
      for (std::int64_t y = ay; y < r.y1; y += h_) {
        for (std::int64_t x = ax; x < r.x1; x += w_) {
          const auto found = result_.cells.find({x, y});
          bool take = false;
          if (type == LineType::SolidLine) {
            // Ownership by the group is enough, even if another of its rectangles holds the cell
            // or the effect never reached it.
            take = found != result_.cells.end() && found->second.owner == t->ID;
          } else if (found == result_.cells.end()) {
            take = true;
          } else {
            const Territory* owner = RectOf(found->second);
            // An unestablished rectangle draws only where no cell exists. An established one also
            // takes ineffective cells unless their owner is older: time 300 over an owner of 100
            // is left out.
            take = !owner || (t->CreateTime >= 1 && !found->second.effect && owner->CreateTime >= t->CreateTime);
          }
          if (take) in.insert({x, y});
        }
      }
    }
    // Maps each corner to the directions of the edges leaving it: 0 is -x, 1 is -y, 2 is +x, 3 is
    // +y. Edges run with the cell on their left, so outer loops go counter-clockwise and holes
    // clockwise.
    std::map<Key, std::vector<int>> corners;
    for (const Key& c : in) {
      const auto [x, y] = c;
      const std::array<Key, 4> across{{{x, y + h_}, {x - w_, y}, {x, y - h_}, {x + w_, y}}};
      const std::array<Key, 4> start{{{x + w_, y + h_}, {x, y + h_}, {x, y}, {x + w_, y}}};
      for (int e = 0; e < 4; ++e) {
        // An edge between two taken cells is inside the shape and is dropped.
        if (!in.count(across[e])) corners[start[e]].push_back(e);
      }
    }
    std::vector<TerritoryLoop> loops;
    const std::array<Key, 4> move{{{-w_, 0}, {0, -h_}, {w_, 0}, {0, h_}}};
    while (!corners.empty()) {
      Key p = corners.begin()->first;
      auto point = [&] {
        return TerritoryPoint{static_cast<std::int32_t>(p.first), static_cast<std::int32_t>(p.second)};
      };
      TerritoryLoop loop{point()};
      int d = corners.begin()->second.front();
      for (auto at = corners.find(p); at != corners.end(); at = corners.find(p)) {
        std::vector<int>& edges = at->second;
        int chosen = -1;
        // Right turn first, then straight on, left, and back. Where cells (0, 0) and (15, 15)
        // touch, arriving upward at (15, 15) turns to +x, joining both into one loop.
        for (const int turn : {3, 0, 1, 2}) {
          if (std::find(edges.begin(), edges.end(), (d + turn) % 4) != edges.end()) {
            chosen = (d + turn) % 4;
            break;
          }
        }
        edges.erase(std::find(edges.begin(), edges.end(), chosen));
        if (edges.empty()) corners.erase(at);
        // Only turning corners are kept, so a straight row of cells still gives four points.
        if (chosen != d) loop.push_back(point());
        p = {p.first + move[static_cast<std::size_t>(chosen)].first,
             p.second + move[static_cast<std::size_t>(chosen)].second};
        d = chosen;
      }
      loops.push_back(std::move(loop));
    }
    // Guarded because `operator[]` would otherwise create empty entries and make the comparison of
    // lines fail.
    if (!loops.empty()) result_.lines[type][key] = std::move(loops);
  }

  std::int64_t w_, h_, min_, max_;
  std::array<Key, 8> steps_;
  // Set by `Calculate` and read by `RectOf`; it points at the caller's table, which must live
  // through the call.
  const TerritoryTable* table_ = nullptr;
  SlowResult result_;
};

// A random table: mostly cells of the grid near a small map, groups that touch and overlap, sources, kind-2 rectangles,
// unestablished and tied creation times, group 0, and in half the tables group -1 and a few centres off the grid or
// beyond the map.
TerritoryTable RandomTable(std::mt19937& random, TerritoryCalculation& calc, std::int32_t w, std::int32_t h,
                           std::int32_t max) {
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  TerritoryTable table;
  const int count = in(1, 30);
  const int groups = in(1, 5);
  // Half the tables keep to the map's grid without group -1, where shortcuts may apply.
  const bool plain = in(0, 1) == 0;
  for (int k = 0; k < count; ++k) {
    Territory t;
    t.ID = in(plain ? 0 : -1, groups);
    std::int32_t x = in(-2, max / w + 1) * w;
    std::int32_t y = in(-2, max / h + 1) * h;
    const int odd = plain ? -1 : in(0, 19);
    if (odd == 0) x += in(1, w - 1);  // off the grid
    if (odd == 1) y = max + in(5, 40) * h;
    t.CenterPos = {x, y};
    // The high bit makes some indexes negative, yet they stay distinct because `k` is below 30.
    t.Index = k | (in(0, 9) == 0 ? static_cast<std::int32_t>(0x80000000u) : 0);
    t.Rect = calc.Pos2Rect(t.CenterPos, in(1, 8) * w * 1000, in(1, 8) * h * 1000);
    // The same area written with a negative width, starting from its right edge.
    if (in(0, 14) == 0) t.Rect = {t.Rect.x + t.Rect.width, t.Rect.y, -t.Rect.width, t.Rect.height};
    if (in(0, 14) == 0) t.Rect.x += in(1, 3) * w;  // the centre beside its region
    // Four of the sixteen values end as 0, not established; the other twelve are few enough for
    // ties among up to 30 rectangles.
    const int time = in(-3, 12);
    t.CreateTime = time < 0 ? 0 : time;
    t.IsSrc = in(0, 2) == 0;
    t.type = in(0, 4) == 0 ? 2 : 0;
    table[t.ID][t.Index] = t;
  }
  return table;
}

TEST(TerritoryCalculationReferenceTest, RandomTablesGiveTheSameCellsAndOutlinesAsTheLiteralFloods) {
  // The fixed seed makes the reported round number enough to find a failing table again, but each
  // table depends on all draws before it.
  std::mt19937 random(84);
  struct Shape {
    std::int32_t w, h, max;
  };
  // The last shape is an empty map: centres still get cells, but nothing becomes effective and no
  // outline is drawn.
  const std::vector<Shape> shapes = {{15, 15, 300}, {15, 15, 150}, {20, 10, 240}, {10, 20, 200}, {15, 15, 0}};
  for (int round = 0; round < 1000; ++round) {
    const Shape s = shapes[static_cast<std::size_t>(round) % shapes.size()];
    TerritoryCalculation calc(s.w, s.h, 0, s.max);
    const TerritoryTable table = RandomTable(random, calc, s.w, s.h, s.max);
    const TerritoryResult fast = calc.Calculate(table);
    const SlowResult slow = SlowCalculation(s.w, s.h, 0, s.max).Calculate(table);

    // With equal sizes, finding each slow cell in the fast result also proves that the fast one
    // has no extra cells.
    ASSERT_EQ(fast.cells.size(), slow.cells.size()) << "round " << round;
    for (const auto& [cell, want] : slow.cells) {
      const Grid* got =
          fast.cells.Find({static_cast<std::int32_t>(cell.first), static_cast<std::int32_t>(cell.second)});
      ASSERT_NE(got, nullptr) << "round " << round << " cell " << cell.first << "," << cell.second;
      EXPECT_EQ(got->BelongToWhichAlliance, want.owner) << "round " << round;
      EXPECT_EQ(got->BelongToWhichIndex, want.index) << "round " << round;
      EXPECT_EQ(got->IsEffect, want.effect) << "round " << round << " cell " << cell.first << "," << cell.second;
      EXPECT_EQ(std::vector<std::int64_t>(got->m_BelongTo.begin(), got->m_BelongTo.end()), want.belong)
          << "round " << round;
    }
    // Exact equality, so the loops' order, their starting corners and their direction must agree
    // too.
    ASSERT_EQ(fast.lines, slow.lines) << "round " << round;
  }
}

}  // namespace
}  // namespace HRX::Map
