#include "map/game/territory/territory_calculation.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_set>

namespace HRX::Map {
namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

std::int32_t Saturate(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::uint64_t PackKey(std::int64_t x, std::int64_t y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

bool FitsInt32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

struct Cell {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// The cells a flood has seen, on the lattice of its start cell within one rectangular area (its region and the ring
// round it); the few cells outside that area (the start and its neighbours) in a short list.
class LocalVisited {
 public:
  LocalVisited(Cell start, std::int64_t w, std::int64_t h, std::int64_t x0, std::int64_t y0, std::int64_t x1,
               std::int64_t y1)
      : start_(start), w_(w), h_(h) {
    if (x1 <= x0 || y1 <= y0) return;
    i0_ = FloorDiv(x0 - start.x, w) - 1;
    j0_ = FloorDiv(y0 - start.y, h) - 1;
    cols_ = CeilDiv(x1 - start.x, w) + 1 - i0_;
    rows_ = CeilDiv(y1 - start.y, h) + 1 - j0_;
    bits_.assign(static_cast<std::size_t>((cols_ * rows_ + 63) / 64), 0);
  }

  // True when the cell was new.
  bool Visit(Cell c) {
    const std::int64_t i = (c.x - start_.x) / w_ - i0_;
    const std::int64_t j = (c.y - start_.y) / h_ - j0_;
    if (i >= 0 && i < cols_ && j >= 0 && j < rows_) {
      const auto bit = static_cast<std::size_t>(j * cols_ + i);
      const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
      if (bits_[bit / 64] & mask) return false;
      bits_[bit / 64] |= mask;
      return true;
    }
    for (const Cell& seen : outside_) {
      if (seen.x == c.x && seen.y == c.y) return false;
    }
    outside_.push_back(c);
    return true;
  }

 private:
  Cell start_;
  std::int64_t w_, h_;
  std::int64_t i0_ = 0, j0_ = 0, cols_ = 0, rows_ = 0;
  std::vector<std::uint64_t> bits_;
  std::vector<Cell> outside_;
};

// A corner's edges in the order they were added; at most one edge of each direction starts at a corner.
struct CornerEdges {
  std::uint8_t count = 0;
  std::array<std::uint8_t, 4> edges{};

  bool Has(int e) const {
    for (int k = 0; k < count; ++k) {
      if (edges[static_cast<std::size_t>(k)] == e) return true;
    }
    return false;
  }
  void Remove(int e) {
    int k = 0;
    while (k < count && edges[static_cast<std::size_t>(k)] != e) ++k;
    for (; k + 1 < count; ++k) edges[static_cast<std::size_t>(k)] = edges[static_cast<std::size_t>(k + 1)];
    --count;
  }
};

}  // namespace

std::string_view LineTypeName(LineType type) { return type == LineType::SolidLine ? "SolidLine" : "DottedLine"; }

// ---- BelongList ----

BelongList& BelongList::operator=(const BelongList& other) {
  if (this == &other) return *this;
  inline_ = other.inline_;
  spill_ = other.spill_ ? std::make_unique<std::vector<std::int64_t>>(*other.spill_) : nullptr;
  count_ = other.count_;
  return *this;
}

void BelongList::Spill(std::int64_t id) {
  if (!spill_) spill_ = std::make_unique<std::vector<std::int64_t>>(inline_.begin(), inline_.begin() + count_);
  spill_->push_back(id);
  ++count_;
}

// ---- TerritoryCells ----

std::int64_t TerritoryCells::WindowSlot(std::int64_t x, std::int64_t y) const {
  const std::int64_t dx = x - x0_;
  const std::int64_t dy = y - y0_;
  if (dx < 0 || dy < 0 || dx % w_ != 0 || dy % h_ != 0) return -1;
  const std::int64_t i = dx / w_;
  const std::int64_t j = dy / h_;
  if (i >= cols_ || j >= rows_) return -1;
  return j * cols_ + i;
}

std::int32_t TerritoryCells::IndexOf(std::int64_t x, std::int64_t y) const {
  const std::int64_t slot = WindowSlot(x, y);
  if (slot >= 0) return window_[static_cast<std::size_t>(slot)].grid;
  if (outside_.empty() || !FitsInt32(x) || !FitsInt32(y)) return -1;
  const auto it = outside_.find(PackKey(x, y));
  return it == outside_.end() ? -1 : it->second;
}

std::int32_t TerritoryCells::AddAt(std::int64_t slot, std::int64_t x, std::int64_t y) {
  const auto index = static_cast<std::int32_t>(grids_.size());
  if (slot >= 0) {
    window_[static_cast<std::size_t>(slot)].grid = index;
  } else {
    outside_.emplace(PackKey(x, y), index);
  }
  grids_.emplace_back();
  keys_.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  return index;
}

const Grid* TerritoryCells::Find(TerritoryPoint cell) const {
  const std::int32_t index = IndexOf(cell.x, cell.y);
  return index < 0 ? nullptr : &grids_[static_cast<std::size_t>(index)];
}

Grid* TerritoryCells::Find(TerritoryPoint cell) {
  const std::int32_t index = IndexOf(cell.x, cell.y);
  return index < 0 ? nullptr : &grids_[static_cast<std::size_t>(index)];
}

// ---- The calculation ----

struct TerritoryCalculation::Scratch {
  const TerritoryTable* input = nullptr;
  std::vector<const Territory*> ordered;    // newest first
  std::vector<const Territory*> ownerRect;  // the owning rectangle of each grid, by grid index
  std::uint32_t stamp = 0;
  std::unordered_set<std::uint64_t> visitedOutside;
  // Per group: the window slots that a flood of the group that ran to its end has pushed.
  std::unordered_map<std::int64_t, std::vector<bool>> spread;
  std::map<LineType, std::map<std::int64_t, std::map<std::int32_t, const Territory*>>> classification;
  std::deque<Cell> open;
};

std::int64_t TerritoryCalculation::Region::Columns(std::int64_t w) const { return x1 > x0 ? CeilDiv(x1 - x0, w) : 0; }
std::int64_t TerritoryCalculation::Region::Rows(std::int64_t h) const { return y1 > y0 ? CeilDiv(y1 - y0, h) : 0; }

TerritoryCalculation::TerritoryCalculation(std::int32_t gridWidth, std::int32_t gridHeight, std::int32_t minValue,
                                           std::int32_t maxValue)
    : w_(gridWidth), h_(gridHeight), min_(minValue), max_(maxValue) {
  const std::int32_t w = gridWidth;
  const std::int32_t h = gridHeight;
  neighbors_ = {{{w, 0}, {-w, 0}, {0, h}, {0, -h}, {w, h}, {w, -h}, {-w, h}, {-w, -h}}};
}

TerritoryRect TerritoryCalculation::Pos2Rect(TerritoryPoint centre, std::int32_t width, std::int32_t height) const {
  const std::int32_t W = width / 1000;
  const std::int32_t H = height / 1000;
  if (!Usable()) return {centre.x, centre.y, W, H};
  const std::int64_t x = centre.x - ((W / 2) / w_) * w_;
  const std::int64_t y = centre.y - ((H / 2) / h_) * h_;
  return {Saturate(x), Saturate(y), W, H};
}

TerritoryCalculation::Region TerritoryCalculation::Clamped(const TerritoryRect& rect) const {
  const std::int64_t xa = rect.x;
  const std::int64_t xb = xa + rect.width;
  const std::int64_t ya = rect.y;
  const std::int64_t yb = ya + rect.height;
  return {std::max(min_, std::min(xa, xb)), std::max(min_, std::min(ya, yb)), std::min(std::max(xa, xb), max_),
          std::min(std::max(ya, yb), max_)};
}

TerritoryCalculation::Region TerritoryCalculation::ClampedCovered(TerritoryPoint centre, std::int32_t width,
                                                                  std::int32_t height) const {
  return Clamped(Pos2Rect(centre, width, height));
}

TerritoryResult TerritoryCalculation::Calculate(const TerritoryTable& rectangles) {
  TerritoryResult result;
  counts_ = {};
  if (!Usable()) return result;
  Scratch scratch;
  scratch.input = &rectangles;
  for (const auto& [id, group] : rectangles) {
    for (const auto& [index, t] : group) scratch.ordered.push_back(&t);
  }
  std::stable_sort(scratch.ordered.begin(), scratch.ordered.end(),
                   [](const Territory* a, const Territory* b) { return a->CreateTime > b->CreateTime; });

  // The dense window: every clamped region, and the established centres inside the map, on the cell grid.
  std::int64_t lx = std::numeric_limits<std::int64_t>::max();
  std::int64_t ly = lx;
  std::int64_t hx = std::numeric_limits<std::int64_t>::min();
  std::int64_t hy = hx;
  auto include = [&](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    lx = std::min(lx, x0);
    ly = std::min(ly, y0);
    hx = std::max(hx, x1);
    hy = std::max(hy, y1);
  };
  for (const Territory* t : scratch.ordered) {
    const Region r = Clamped(t->Rect);
    if (r.x1 > r.x0 && r.y1 > r.y0) include(r.x0, r.y0, r.x1, r.y1);
    const Region inside{min_, min_, max_, max_};
    if (t->CreateTime >= 1 && inside.Contains(t->CenterPos.x, t->CenterPos.y)) {
      include(t->CenterPos.x, t->CenterPos.y, std::int64_t{t->CenterPos.x} + 1, std::int64_t{t->CenterPos.y} + 1);
    }
  }
  TerritoryCells& cells = result.cells;
  cells.w_ = w_;
  cells.h_ = h_;
  if (hx > lx && hy > ly) {
    cells.x0_ = FloorDiv(lx, w_) * w_;
    cells.y0_ = FloorDiv(ly, h_) * h_;
    cells.cols_ = CeilDiv(hx - cells.x0_, w_);
    cells.rows_ = CeilDiv(hy - cells.y0_, h_);
    cells.window_.assign(static_cast<std::size_t>(cells.cols_ * cells.rows_), {});
  }

  Own(result, scratch);
  Spread(result, scratch);
  Classify(result, scratch);
  Trace(result, scratch);
  return result;
}

// The ownership flood of a rectangle marks its centre and then, breadth-first within the clamped region, every cell
// reachable from it; the budget of the region's cell count always suffices for that. In a rectangle that is every
// cell of the region when the centre lies in it or next to it, and none otherwise; marking does not depend on the
// order of the cells, so the region is walked row by row.
void TerritoryCalculation::Own(TerritoryResult& result, Scratch& scratch) {
  TerritoryCells& cells = result.cells;
  auto mark = [&](std::int64_t slot, std::int64_t x, std::int64_t y, const Territory& t)
      __attribute__((always_inline)) {
    std::int32_t index = slot >= 0 ? cells.window_[static_cast<std::size_t>(slot)].grid : cells.IndexOf(x, y);
    if (index < 0) [[unlikely]] {
      index = cells.AddAt(slot, x, y);
      scratch.ownerRect.push_back(&t);
      Grid& grid = cells.grids_[static_cast<std::size_t>(index)];
      grid.BelongToWhichAlliance = t.ID;
      grid.BelongToWhichIndex = t.Index;
      grid.m_BelongTo.AddUnique(t.ID);
      return;
    }
    Grid& grid = cells.grids_[static_cast<std::size_t>(index)];
    const Territory*& owner = scratch.ownerRect[static_cast<std::size_t>(index)];
    if (grid.BelongToWhichAlliance == -1 || !owner || owner->CreateTime > t.CreateTime) {
      grid.BelongToWhichAlliance = t.ID;
      grid.BelongToWhichIndex = t.Index;
      owner = &t;
    }
    grid.m_BelongTo.AddUnique(t.ID);
  };

  for (const Territory* t : scratch.ordered) {
    if (t->CreateTime < 1) continue;
    const Region r = Clamped(t->Rect);
    const std::int64_t cx = t->CenterPos.x;
    const std::int64_t cy = t->CenterPos.y;
    mark(cells.WindowSlot(cx, cy), cx, cy, *t);
    const std::int64_t budget = r.Columns(w_) * r.Rows(h_);
    if (budget == 0) continue;
    // Next to the region: within one step of it on both axes.
    const bool reaches = cx >= r.x0 - w_ && cx < r.x1 + w_ && cy >= r.y0 - h_ && cy < r.y1 + h_;
    if (!reaches) continue;
    // The region's cells lie on the centre's lattice.
    const std::int64_t ax = cx + CeilDiv(r.x0 - cx, w_) * w_;
    const std::int64_t ay = cy + CeilDiv(r.y0 - cy, h_) * h_;
    const std::int64_t first = cells.WindowSlot(ax, ay);
    for (std::int64_t y = ay, row = 0; y < r.y1; y += h_, ++row) {
      for (std::int64_t x = ax, column = 0; x < r.x1; x += w_, ++column) {
        if (x == cx && y == cy) continue;
        // On the window's grid the slots follow from the first; a lattice off that grid looks each cell up.
        const std::int64_t slot = first >= 0 ? first + row * cells.cols_ + column : -1;
        mark(slot, x, y, *t);
        ++counts_.ownershipPops;
      }
    }
  }
}

void TerritoryCalculation::Spread(TerritoryResult& result, Scratch& scratch) {
  TerritoryCells& cells = result.cells;
  const Region bounds{min_, min_, max_, max_};
  const std::int64_t budget = bounds.Rows(h_) * bounds.Columns(w_);
  if (budget == 0) return;
  const std::int64_t cols = cells.cols_;
  const std::int64_t rows = cells.rows_;

  // A cell of a flood: its position, and its column and row in the window (-1 outside it).
  struct Node {
    std::int64_t x, y, i, j;
  };
  auto nodeAt = [&](std::int64_t x, std::int64_t y) {
    const std::int64_t slot = cells.WindowSlot(x, y);
    return slot >= 0 ? Node{x, y, slot % cols, slot / cols} : Node{x, y, -1, -1};
  };
  auto indexOf = [&](const Node& n) {
    return n.i >= 0 ? cells.window_[static_cast<std::size_t>(n.j * cols + n.i)].grid : cells.IndexOf(n.x, n.y);
  };
  static constexpr std::array<std::array<int, 2>, 8> kSteps{
      {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};

  std::vector<Node> open;  // first in, first out from `head`
  std::vector<std::int64_t> pushedSlots;
  for (const Territory* t : scratch.ordered) {
    if (t->CreateTime < 1 || !t->IsSrc) continue;
    if (t->type == 2 && !Connected(cells, t->ID, t->CenterPos, Clamped(t->Rect))) continue;
    const std::int64_t g = t->ID;
    // Passes on cells of the group and on other groups' cells that the group also covers; marks the group's own.
    // Every grid of a calculation has its owning rectangle in the input.
    auto passes = [&](std::int32_t index) {
      if (index < 0) return false;
      Grid& grid = cells.grids_[static_cast<std::size_t>(index)];
      if (grid.BelongToWhichAlliance == -1) return false;
      if (grid.BelongToWhichAlliance == g) {
        grid.IsEffect = true;
        return true;
      }
      return grid.m_BelongTo.Contains(g);
    };
    const Node start = nodeAt(t->CenterPos.x, t->CenterPos.y);
    if (!passes(indexOf(start))) continue;
    // A flood of the group that ran to its end from a cell reached again here marks the same cells: skip it.
    std::vector<bool>& spread = scratch.spread[g];
    const std::int64_t startSlot = start.i >= 0 ? start.j * cols + start.i : -1;
    if (startSlot >= 0 && !spread.empty() && spread[static_cast<std::size_t>(startSlot)]) continue;

    ++scratch.stamp;
    scratch.visitedOutside.clear();
    pushedSlots.clear();
    auto visit = [&](const Node& n) {
      if (n.i >= 0) {
        std::uint32_t& seen = cells.window_[static_cast<std::size_t>(n.j * cols + n.i)].mark;
        if (seen == scratch.stamp) return false;
        seen = scratch.stamp;
        return true;
      }
      return scratch.visitedOutside.insert(PackKey(n.x, n.y)).second;
    };
    open.clear();
    std::size_t head = 0;
    open.push_back(start);
    visit(start);
    if (startSlot >= 0) pushedSlots.push_back(startSlot);
    std::int64_t pops = 0;
    const bool anyOutside = !cells.outside_.empty();
    while (pops < budget && head < open.size()) {
      const Node c = open[head++];
      ++pops;
      for (std::size_t k = 0; k < kSteps.size(); ++k) {
        const std::int64_t nx = c.x + neighbors_[k].x;
        const std::int64_t ny = c.y + neighbors_[k].y;
        Node n{nx, ny, -1, -1};
        if (c.i >= 0) {
          const std::int64_t ni = c.i + kSteps[k][0];
          const std::int64_t nj = c.j + kSteps[k][1];
          if (ni >= 0 && nj >= 0 && ni < cols && nj < rows) {
            n.i = ni;
            n.j = nj;
          } else if (!anyOutside) {
            continue;  // beyond the window there is no grid
          }
        } else {
          n = nodeAt(nx, ny);
        }
        const std::int32_t index = indexOf(n);
        if (index < 0) continue;  // no grid: the test fails wherever it is asked
        if (!visit(n)) continue;
        if (!passes(index)) continue;
        open.push_back(n);
        if (n.i >= 0) pushedSlots.push_back(n.j * cols + n.i);
      }
    }
    counts_.effectPops += pops;
    counts_.mostEffectPops = std::max(counts_.mostEffectPops, pops);
    if (head == open.size()) {
      if (spread.empty()) spread.assign(cells.window_.size(), false);
      for (const std::int64_t slot : pushedSlots) spread[static_cast<std::size_t>(slot)] = true;
    }
  }
}

bool TerritoryCalculation::Connected(const TerritoryCells& cells, std::int64_t g, TerritoryPoint centre,
                                     const Region& region) const {
  const std::int64_t budget = region.Columns(w_) * region.Rows(h_);
  const Cell start{centre.x, centre.y};
  LocalVisited visited(start, w_, h_, region.x0, region.y0, region.x1, region.y1);
  visited.Visit(start);
  std::deque<Cell> open{start};
  std::int64_t pops = 0;
  while (pops < budget && !open.empty()) {
    const Cell c = open.front();
    open.pop_front();
    ++pops;
    for (const TerritoryPoint& step : neighbors_) {
      const Cell n{c.x + step.x, c.y + step.y};
      if (!visited.Visit(n)) continue;
      const std::int32_t index = cells.IndexOf(n.x, n.y);
      if (index >= 0) {
        const Grid& grid = cells.grids_[static_cast<std::size_t>(index)];
        if (grid.IsEffect && grid.BelongToWhichAlliance == g) return true;
      }
      if (region.Contains(n.x, n.y)) open.push_back(n);
    }
  }
  return false;
}

bool TerritoryCalculation::IsConnectLand(const TerritoryCells& cells, std::int64_t g, TerritoryPoint centre,
                                         std::int32_t width, std::int32_t height) const {
  if (!Usable()) return false;
  return Connected(cells, g, centre, ClampedCovered(centre, width, height));
}

bool TerritoryCalculation::IsBorder(const TerritoryCells& cells, std::int64_t g, TerritoryPoint start,
                                    std::int32_t width, std::int32_t height) const {
  if (!Usable()) return false;
  const Grid* first = cells.Find(start);
  if (!first) return false;
  const std::int64_t o = first->BelongToWhichAlliance;
  const Region region = ClampedCovered(start, width, height);
  const std::int64_t budget = region.Columns(w_) * region.Rows(h_);
  const Cell s{start.x, start.y};
  LocalVisited visited(s, w_, h_, region.x0, region.y0, region.x1, region.y1);
  visited.Visit(s);
  std::deque<Cell> open{s};
  std::int64_t pops = 0;
  while (pops < budget && !open.empty()) {
    const Cell c = open.front();
    open.pop_front();
    ++pops;
    for (const TerritoryPoint& step : neighbors_) {
      const Cell n{c.x + step.x, c.y + step.y};
      if (!visited.Visit(n)) continue;
      const std::int32_t index = cells.IndexOf(n.x, n.y);
      if (index < 0) continue;
      const Grid& grid = cells.grids_[static_cast<std::size_t>(index)];
      if (grid.IsEffect && grid.BelongToWhichAlliance == g) return true;
      if (region.Contains(n.x, n.y) && grid.BelongToWhichAlliance == o) open.push_back(n);
    }
  }
  return false;
}

void TerritoryCalculation::Classify(TerritoryResult& result, Scratch& scratch) {
  const TerritoryCells& cells = result.cells;
  for (const Territory* t : scratch.ordered) {
    const std::int32_t index = cells.IndexOf(t->CenterPos.x, t->CenterPos.y);
    LineType type = LineType::DottedLine;
    std::int64_t key = t->ID;
    if (index >= 0) {
      const Grid& grid = cells.grids_[static_cast<std::size_t>(index)];
      if (grid.BelongToWhichAlliance != t->ID) {
        key = MarkedKey(t->ID);
      } else if (t->CreateTime >= 1) {
        if (grid.IsEffect) {
          type = LineType::SolidLine;
        } else {
          key = MarkedKey(t->ID);
        }
      }
    } else {
      const bool connected = t->type != 2 || Connected(cells, t->ID, t->CenterPos, Clamped(t->Rect));
      if (!connected) key = MarkedKey(t->ID);
    }
    scratch.classification[type][key][t->Index] = t;
  }
}

void TerritoryCalculation::Trace(TerritoryResult& result, Scratch& scratch) {
  TerritoryCells& cells = result.cells;
  if (cells.window_.empty()) return;
  const std::int64_t cols = cells.cols_;
  const std::int64_t rows = cells.rows_;
  const std::int64_t cornerCols = cols + 1;
  std::uint32_t& setStamp = scratch.stamp;  // marks in the window's slots, after the floods' own
  std::vector<CornerEdges> corners(static_cast<std::size_t>(cornerCols * (rows + 1)));
  std::vector<std::int64_t> members;
  std::vector<std::int64_t> used;

  auto ownerOf = [&](std::int64_t slot) -> const Territory* {
    const std::int32_t index = cells.window_[static_cast<std::size_t>(slot)].grid;
    return index < 0 ? nullptr : scratch.ownerRect[static_cast<std::size_t>(index)];
  };

  for (const LineType type : {LineType::SolidLine, LineType::DottedLine}) {
    const auto found = scratch.classification.find(type);
    if (found == scratch.classification.end()) continue;
    for (const auto& [key, group] : found->second) {
      ++setStamp;
      members.clear();
      for (const auto& [index, t] : group) {
        const Region r = Clamped(t->Rect);
        if (r.x1 <= r.x0 || r.y1 <= r.y0) continue;
        // The region's cells on the cell grid (a rectangle recorded under another cell size is taken on this one).
        const std::int64_t ax = CeilDiv(r.x0, w_) * w_;
        const std::int64_t ay = CeilDiv(r.y0, h_) * h_;
        const std::int64_t first = cells.WindowSlot(ax, ay);
        if (first < 0) continue;  // the window holds every region
        for (std::int64_t y = ay, row = 0; y < r.y1; y += h_, ++row) {
          for (std::int64_t x = ax, column = 0; x < r.x1; x += w_, ++column) {
            const std::int64_t slot = first + row * cols + column;
            if (cells.window_[static_cast<std::size_t>(slot)].mark == setStamp) continue;
            const std::int32_t gridIndex = cells.window_[static_cast<std::size_t>(slot)].grid;
            bool take = false;
            if (type == LineType::SolidLine) {
              take = gridIndex >= 0 && cells.grids_[static_cast<std::size_t>(gridIndex)].BelongToWhichAlliance == t->ID;
            } else if (gridIndex < 0) {
              take = true;
            } else {
              // Owners come from the input's rectangles, so an owner always has rectangles there; one without
              // an owning rectangle counts as unowned.
              const Grid& grid = cells.grids_[static_cast<std::size_t>(gridIndex)];
              const Territory* owner = ownerOf(slot);
              take = !owner || (t->CreateTime >= 1 && !grid.IsEffect && owner->CreateTime >= t->CreateTime);
            }
            if (!take) continue;
            cells.window_[static_cast<std::size_t>(slot)].mark = setStamp;
            members.push_back(slot);
          }
        }
      }
      if (members.empty()) continue;

      // Border edges go to the lists of their start corners: 0 top, 1 left, 2 bottom, 3 right.
      used.clear();
      auto in = [&](std::int64_t i, std::int64_t j) {
        return i >= 0 && j >= 0 && i < cols && j < rows &&
               cells.window_[static_cast<std::size_t>(j * cols + i)].mark == setStamp;
      };
      for (const std::int64_t slot : members) {
        const std::int64_t i = slot % cols;
        const std::int64_t j = slot / cols;
        const std::array<bool, 4> border{!in(i, j + 1), !in(i - 1, j), !in(i, j - 1), !in(i + 1, j)};
        const std::array<std::int64_t, 4> start{(j + 1) * cornerCols + i + 1, (j + 1) * cornerCols + i,
                                                j * cornerCols + i, j * cornerCols + i + 1};
        for (int e = 0; e < 4; ++e) {
          if (!border[static_cast<std::size_t>(e)]) continue;
          CornerEdges& corner = corners[static_cast<std::size_t>(start[static_cast<std::size_t>(e)])];
          if (corner.count == 0) {
            // Kept by column, then row: the order in which loops start.
            const std::int64_t c = start[static_cast<std::size_t>(e)];
            used.push_back((c % cornerCols) * (rows + 1) + c / cornerCols);
          }
          corner.edges[corner.count++] = static_cast<std::uint8_t>(e);
        }
      }
      if (used.empty()) continue;
      // Start corners by smallest x, then smallest y.
      std::sort(used.begin(), used.end());
      auto point = [&](std::int64_t corner) {
        return TerritoryPoint{static_cast<std::int32_t>(cells.x0_ + (corner % cornerCols) * w_),
                              static_cast<std::int32_t>(cells.y0_ + (corner / cornerCols) * h_)};
      };
      const std::array<std::int64_t, 4> move{-1, -cornerCols, 1, cornerCols};
      std::vector<TerritoryLoop>& loops = result.lines[type][key];
      for (const std::int64_t columnMajor : used) {
        const std::int64_t first = (columnMajor % (rows + 1)) * cornerCols + columnMajor / (rows + 1);
        if (corners[static_cast<std::size_t>(first)].count == 0) continue;
        std::int64_t p = first;
        TerritoryLoop loop{point(p)};
        int d = corners[static_cast<std::size_t>(p)].edges[0];
        while (corners[static_cast<std::size_t>(p)].count > 0) {
          CornerEdges& corner = corners[static_cast<std::size_t>(p)];
          int chosen = -1;
          for (const int turn : {3, 0, 1, 2}) {
            const int e = (d + turn) % 4;
            if (corner.Has(e)) {
              chosen = e;
              break;
            }
          }
          corner.Remove(chosen);
          if (chosen != d) loop.push_back(point(p));
          p += move[static_cast<std::size_t>(chosen)];
          d = chosen;
        }
        loops.push_back(std::move(loop));
      }
      if (loops.empty()) result.lines[type].erase(key);
    }
  }
}

}  // namespace HRX::Map
