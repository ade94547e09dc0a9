#include "map/game/territory/territory_calculation.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <limits>
#include <span>
#include <utility>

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

// A corner's edges in the order they were added, two bits each, with their count above them; at most one edge of
// each direction starts at a corner. Two bytes keep the corner table of a whole map small enough to stay in cache.
// The top bit marks a corner already listed as a possible loop start; removing an edge clears it. The next one marks
// the cell whose lower-left corner this is as one of the set being outlined, so one table serves both.
class CornerEdges {
 public:
  int Count() const { return (bits_ >> 8) & 7; }
  int At(int k) const { return (bits_ >> (2 * k)) & 3; }
  void Add(int e) {
    const int n = Count();
    bits_ = static_cast<std::uint16_t>(((n + 1) << 8) | (bits_ & (kListed | kIn | 0xff)) | (e << (2 * n)));
  }
  bool Listed() const { return (bits_ & kListed) != 0; }
  void SetListed() { bits_ = static_cast<std::uint16_t>(bits_ | kListed); }
  bool In() const { return (bits_ & kIn) != 0; }
  void SetIn() { bits_ = static_cast<std::uint16_t>(bits_ | kIn); }
  void ClearIn() { bits_ = static_cast<std::uint16_t>(bits_ & ~kIn); }
  bool Has(int e) const {
    for (int k = 0; k < Count(); ++k) {
      if (At(k) == e) return true;
    }
    return false;
  }
  void Remove(int e) {
    CornerEdges kept;
    for (int k = 0; k < Count(); ++k) {
      if (At(k) != e) kept.Add(At(k));
    }
    *this = kept;
  }

 private:
  static constexpr std::uint16_t kListed = 0x8000;
  static constexpr std::uint16_t kIn = 0x4000;
  std::uint16_t bits_ = 0;
};

// Sorts corners packed as column << 32 | row by column, then row; both below their limits. Counting by row, then
// by column, when there are enough of them to repay the counts' clearing.
void SortCorners(std::vector<std::uint64_t>& corners, std::vector<std::uint64_t>& buffer,
                 std::vector<std::uint32_t>& counts, std::size_t columns, std::size_t rows) {
  if (corners.size() < 64 || corners.size() * 4 < columns + rows) {
    std::sort(corners.begin(), corners.end());
    return;
  }
  buffer.resize(corners.size());
  auto pass = [&](std::vector<std::uint64_t>& from, std::vector<std::uint64_t>& to, std::size_t limit, auto digit) {
    counts.assign(limit + 1, 0);
    for (const std::uint64_t c : from) ++counts[digit(c) + 1];
    for (std::size_t k = 1; k <= limit; ++k) counts[k] += counts[k - 1];
    for (const std::uint64_t c : from) to[counts[digit(c)]++] = c;
  };
  pass(corners, buffer, rows, [](std::uint64_t c) { return static_cast<std::size_t>(c & 0xffffffffu); });
  pass(buffer, corners, columns, [](std::uint64_t c) { return static_cast<std::size_t>(c >> 32); });
}

// Sorts stably by an unsigned key, a byte at a time from the lowest, passing over the bytes that all keys share. The
// tables sorted here have random keys, on which a comparison sort mispredicts about every other comparison; buffer is
// scratch room.
template <typename T, typename Key>
void RadixSort(std::vector<T>& items, std::vector<T>& buffer, Key&& key) {
  constexpr int kBytes = 8;
  std::array<std::array<std::uint32_t, 256>, kBytes> counts{};
  for (const T& item : items) {
    const std::uint64_t k = key(item);
    for (int b = 0; b < kBytes; ++b) ++counts[static_cast<std::size_t>(b)][(k >> (8 * b)) & 0xff];
  }
  buffer.resize(items.size());
  for (int b = 0; b < kBytes; ++b) {
    std::array<std::uint32_t, 256>& count = counts[static_cast<std::size_t>(b)];
    if (std::find(count.begin(), count.end(), static_cast<std::uint32_t>(items.size())) != count.end()) continue;
    std::uint32_t at = 0;
    for (std::uint32_t& c : count) at += std::exchange(c, at);
    for (T& item : items) buffer[count[(key(item) >> (8 * b)) & 0xff]++] = std::move(item);
    items.swap(buffer);
  }
}

// Signed values as unsigned keys in the same order.
constexpr std::uint64_t Ascending(std::int64_t v) { return static_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63); }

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
  return SlotAt(i, j);
}

std::int32_t TerritoryCells::IndexOf(std::int64_t x, std::int64_t y) const {
  const std::int64_t slot = WindowSlot(x, y);
  if (slot >= 0) return window_[static_cast<std::size_t>(slot)];
  if (outside_.empty() || !FitsInt32(x) || !FitsInt32(y)) return -1;
  const auto it = outside_.find(PackKey(x, y));
  return it == outside_.end() ? -1 : it->second;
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

namespace {

// The grid of the ring of slots round the window: a step onto it leaves the window.
constexpr std::int32_t kBeyond = -3;

// While the ownership marks run, a window slot holds its owner's rank among the claims, the owner's group number and
// whether another group marked it too.
constexpr std::size_t kMarkRanks = std::size_t{1} << 16;
constexpr std::int32_t kMarkRankMask = (1 << 16) - 1;
constexpr int kMarkGroupShift = 16;
constexpr std::size_t kMarkGroups = std::size_t{1} << 14;
constexpr std::int32_t kMarkGroupMask = (1 << 14) - 1;
constexpr int kMarkMultiBit = 30;

// The covering groups of a cell while the calculation runs, by grid index. Its owner sits in a table of its own, as
// most walks read only that.
struct Claim {
  std::array<std::int32_t, 2> groups{-1, -1};  // the first two covering groups' numbers, in the order they came
  std::int32_t more = -1;                      // index of the list of the further covering groups; -1 none
};

}  // namespace

struct TerritoryCalculation::Scratch {
  std::vector<const Territory*> ordered;  // newest first
  // By place in `ordered`.
  std::vector<std::int64_t> rectId;
  std::vector<std::int64_t> rectTime;
  std::vector<std::int32_t> rectIndex;
  std::vector<std::int32_t> rectGroup;  // the group's number: its place among the input's groups
  std::vector<std::int64_t> groupIds;   // by group number
  std::int32_t noOwnerGroup = -2;       // the number of group -1, whose ground counts as unowned
  // By grid index.
  std::vector<std::int32_t> owners;  // the owning rectangle's place in `ordered`; -1 none
  std::vector<Claim> claims;
  std::vector<std::uint8_t> effect;
  std::vector<std::vector<std::int32_t>> moreGroups;

  std::uint32_t stamp = 0;
  std::vector<std::uint32_t> seen;  // by grid index: the stamp of the last flood that saw the grid
  // By group number: the window slots that a flood of the group that ran to its end has pushed.
  std::vector<std::vector<bool>> spread;
  // A rectangle's line type and group key. The classification holds one entry for each type, key and rectangle
  // index, sorted by them, so a key's rectangles lie together in index order.
  struct Classified {
    LineType type;
    std::int64_t key;
    std::int32_t index;
    const Territory* t;
  };
  std::vector<Classified> classification;
  std::vector<Classified> classifiedRoom;  // for sorting the classification

  // The cells that the ownership walks claim, as blocks of inclusive columns and rows of the window's lattice (a
  // centre may lie beyond the window), with the group's number and, once joined, the union-find parent. Made only
  // when every established centre lies on that lattice and no group -1 takes part.
  struct Block {
    std::int64_t i0, j0, i1, j1;
    std::int32_t group;
    std::int32_t parent;
  };
  std::vector<Block> blocks;
  std::vector<Block> blockRoom;  // for sorting the blocks
  // By place in `ordered`: the block of the rectangle's centre cell and of the rest of its cells; -1 none.
  std::vector<std::int32_t> centreBlock;
  std::vector<std::int32_t> regionBlock;
  bool byBlocks = false;
  // The outline tracer's corner table, by window slot; all zero between calculations (tracing consumes every edge
  // and clears every mark it sets), so only its growth is cleared.
  std::vector<CornerEdges> corners;
  std::vector<std::uint64_t> claimedBits;  // the ownership scan's claimed slots, by window row
  // The cells of the key being outlined, as window columns and rows.
  struct Member {
    std::int32_t i, j;
  };
  std::vector<Member> members;
  bool cornersClear = true;  // false while a trace runs: one cut short by an exception leaves marks behind

  // The memory of the tables that grow with the map's window and the claimed cells.
  std::size_t KeptBytes() const {
    std::size_t spreadBits = 0;
    for (const std::vector<bool>& group : spread) spreadBits += group.capacity();
    return corners.capacity() * sizeof(CornerEdges) + members.capacity() * sizeof(Member) +
           claimedBits.capacity() * sizeof(std::uint64_t) + owners.capacity() * sizeof(std::int32_t) +
           claims.capacity() * sizeof(Claim) + effect.capacity() + seen.capacity() * sizeof(std::uint32_t) +
           spreadBits / 8;
  }
  // Empties every table for the next calculation, keeping the memory.
  void Clear() {
    ordered.clear();
    rectId.clear();
    rectTime.clear();
    rectIndex.clear();
    rectGroup.clear();
    groupIds.clear();
    noOwnerGroup = -2;
    owners.clear();
    claims.clear();
    effect.clear();
    moreGroups.clear();
    stamp = 0;
    seen.clear();
    for (std::vector<bool>& group : spread) group.clear();
    classification.clear();
    blocks.clear();
    centreBlock.clear();
    regionBlock.clear();
    byBlocks = false;
  }

  bool Covers(const Claim& claim, std::int32_t group) const {
    if (claim.groups[0] == group || claim.groups[1] == group) return true;
    if (claim.more < 0) return false;
    const std::vector<std::int32_t>& more = moreGroups[static_cast<std::size_t>(claim.more)];
    return std::find(more.begin(), more.end(), group) != more.end();
  }
  void AddGroup(Claim& claim, std::int32_t group) {
    if (Covers(claim, group)) return;
    if (claim.groups[0] < 0) {
      claim.groups[0] = group;
    } else if (claim.groups[1] < 0) {
      claim.groups[1] = group;
    } else {
      if (claim.more < 0) {
        claim.more = static_cast<std::int32_t>(moreGroups.size());
        moreGroups.emplace_back();
      }
      moreGroups[static_cast<std::size_t>(claim.more)].push_back(group);
    }
  }
  // A new grid at a window slot (WindowSlot's answer for the cell, -1 outside the window).
  std::int32_t Add(TerritoryCells& cells, std::int64_t slot, std::int64_t x, std::int64_t y) {
    const auto index = static_cast<std::int32_t>(claims.size());
    if (slot >= 0) {
      cells.window_[static_cast<std::size_t>(slot)] = index;
    } else {
      cells.outside_.emplace(PackKey(x, y), index);
    }
    cells.keys_.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    owners.push_back(-1);
    claims.emplace_back();
    effect.push_back(0);
    return index;
  }
  // The owner's group id; -1 without an owner.
  std::int64_t OwnerId(std::int32_t index) const {
    const std::int32_t owner = owners[static_cast<std::size_t>(index)];
    return owner < 0 ? -1 : rectId[static_cast<std::size_t>(owner)];
  }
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
  // The scratch tables of a calculation run to megabytes for a large map. Kept for the thread's next calculation,
  // they are neither allocated nor faulted in again each time; a calculation never runs inside another on one thread.
  thread_local Scratch kept;
  Scratch& scratch = kept;
  scratch.Clear();
  struct Entry {
    std::int64_t time;
    std::int32_t group;
    std::int32_t order;  // in the input; equal times keep it
    const Territory* t;
  };
  std::vector<Entry> entries;
  for (const auto& [id, group] : rectangles) {
    const auto number = static_cast<std::int32_t>(scratch.groupIds.size());
    scratch.groupIds.push_back(id);
    if (id == -1) scratch.noOwnerGroup = number;
    for (const auto& [index, t] : group) {
      entries.push_back({t.CreateTime, number, static_cast<std::int32_t>(entries.size()), &t});
    }
  }
  // Newest first; equal times keep the input's order.
  std::vector<Entry> sortRoom;
  RadixSort(entries, sortRoom, [](const Entry& e) { return ~Ascending(e.time); });
  for (const Entry& e : entries) {
    scratch.ordered.push_back(e.t);
    scratch.rectId.push_back(e.t->ID);
    scratch.rectTime.push_back(e.time);
    scratch.rectIndex.push_back(e.t->Index);
    scratch.rectGroup.push_back(e.group);
  }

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
    cells.stride_ = cells.cols_ + 2;
    cells.window_.assign(static_cast<std::size_t>(cells.stride_ * (cells.rows_ + 2)), -1);
    auto beyond = [&](std::int64_t slot) { cells.window_[static_cast<std::size_t>(slot)] = kBeyond; };
    for (std::int64_t i = 0; i < cells.stride_; ++i) {
      beyond(i);
      beyond((cells.rows_ + 1) * cells.stride_ + i);
    }
    for (std::int64_t j = 1; j <= cells.rows_; ++j) {
      beyond(j * cells.stride_);
      beyond(j * cells.stride_ + cells.stride_ - 1);
    }
  }

  scratch.byBlocks = ClaimBlocks(cells, scratch);
  if (!scratch.byBlocks || !OwnByBlocks(result, scratch)) Own(result, scratch);
  Spread(result, scratch);
  Classify(result, scratch);
  Trace(result, scratch);
  Fill(result, scratch);
  // A thread keeps what a usual map needs; the tables of an unusually large calculation are given back.
  constexpr std::size_t kMostKeptBytes = std::size_t{32} << 20;
  if (scratch.KeptBytes() > kMostKeptBytes) scratch = Scratch{};
  return result;
}

// The ownership flood of a rectangle marks its centre and then, breadth-first within the clamped region, every cell
// reachable from it; the budget of the region's cell count always suffices for that. In a rectangle that is every
// cell of the region when the centre lies in it or next to it, and none otherwise; marking does not depend on the
// order of the cells, so the region is walked row by row. mark(slot, x, y, centre) gets WindowSlot's answer.
template <typename Mark>
void TerritoryCalculation::ForEachClaimed(const TerritoryCells& cells, const Territory& t, Mark&& mark) const {
  const Region r = Clamped(t.Rect);
  const std::int64_t cx = t.CenterPos.x;
  const std::int64_t cy = t.CenterPos.y;
  mark(cells.WindowSlot(cx, cy), cx, cy, true);
  if (r.Columns(w_) * r.Rows(h_) == 0) return;
  // Next to the region: within one step of it on both axes.
  const bool reaches = cx >= r.x0 - w_ && cx < r.x1 + w_ && cy >= r.y0 - h_ && cy < r.y1 + h_;
  if (!reaches) return;
  // The region's cells lie on the centre's lattice.
  const std::int64_t ax = cx + CeilDiv(r.x0 - cx, w_) * w_;
  const std::int64_t ay = cy + CeilDiv(r.y0 - cy, h_) * h_;
  const std::int64_t first = cells.WindowSlot(ax, ay);
  for (std::int64_t y = ay, row = 0; y < r.y1; y += h_, ++row) {
    for (std::int64_t x = ax, column = 0; x < r.x1; x += w_, ++column) {
      if (x == cx && y == cy) continue;
      // On the window's grid the slots follow from the first; a lattice off that grid looks each cell up.
      mark(first >= 0 ? first + row * cells.stride_ + column : -1, x, y, false);
    }
  }
}

// Marking a cell for a rectangle: the first marker owns it; a later one takes it over when the owner is group -1 or
// newer. Every marker's group joins the covering groups.
void TerritoryCalculation::Own(TerritoryResult& result, Scratch& scratch) {
  TerritoryCells& cells = result.cells;
  // Room for every claimed cell at once: no more than the window's cells and one centre a rectangle.
  const std::int64_t most = cells.cols_ * cells.rows_ + static_cast<std::int64_t>(scratch.ordered.size());
  std::int64_t claimed = 0;
  for (const Territory* t : scratch.ordered) {
    if (t->CreateTime < 1) continue;
    const Region r = Clamped(t->Rect);
    claimed = std::min(most, claimed + 1 + r.Columns(w_) * r.Rows(h_));
  }
  const auto room = static_cast<std::size_t>(claimed);
  scratch.owners.reserve(room);
  scratch.claims.reserve(room);
  scratch.effect.reserve(room);
  cells.keys_.reserve(room);
  const bool anyNoOwner = scratch.noOwnerGroup >= 0;
  // Rectangles come newest first, so an owner placed before the first rectangle of this one's time is newer.
  std::int32_t firstOfTime = 0;
  for (std::size_t place = 0; place < scratch.ordered.size(); ++place) {
    if (place > 0 && scratch.rectTime[place] != scratch.rectTime[place - 1]) {
      firstOfTime = static_cast<std::int32_t>(place);
    }
    const Territory* t = scratch.ordered[place];
    if (t->CreateTime < 1) continue;
    const auto rect = static_cast<std::int32_t>(place);
    const std::int32_t group = scratch.rectGroup[place];
    ForEachClaimed(
        cells, *t, [&](std::int64_t slot, std::int64_t x, std::int64_t y, bool centre) __attribute__((always_inline)) {
          if (!centre) ++counts_.ownershipPops;
          const std::int32_t index = slot >= 0 ? cells.window_[static_cast<std::size_t>(slot)] : cells.IndexOf(x, y);
          if (index < 0) {
            const auto fresh = static_cast<std::size_t>(scratch.Add(cells, slot, x, y));
            scratch.owners[fresh] = rect;
            scratch.claims[fresh].groups[0] = group;
            return;
          }
          // Every claim has an owner from the moment it is made.
          std::int32_t& owner = scratch.owners[static_cast<std::size_t>(index)];
          if (owner < firstOfTime ||
              (anyNoOwner && scratch.rectGroup[static_cast<std::size_t>(owner)] == scratch.noOwnerGroup)) {
            owner = rect;
          }
          scratch.AddGroup(scratch.claims[static_cast<std::size_t>(index)], group);
        });
  }
}

// The claimed cells as blocks, when every established rectangle's cells lie on the window's grid (or, for a centre
// beyond the window, on its lattice) and no cell can be owned by group -1. Returns false, having made none, otherwise.
bool TerritoryCalculation::ClaimBlocks(const TerritoryCells& cells, Scratch& scratch) const {
  if (scratch.noOwnerGroup >= 0) return false;
  // Off the lattice a rectangle's cells all lie beside the window's grid.
  for (const Territory* t : scratch.ordered) {
    if (t->CreateTime >= 1 && ((t->CenterPos.x - cells.x0_) % w_ != 0 || (t->CenterPos.y - cells.y0_) % h_ != 0)) {
      return false;
    }
  }
  std::vector<Scratch::Block>& blocks = scratch.blocks;
  blocks.reserve(scratch.ordered.size() * 2);
  scratch.centreBlock.assign(scratch.ordered.size(), -1);
  scratch.regionBlock.assign(scratch.ordered.size(), -1);
  auto add = [&](std::int64_t i0, std::int64_t j0, std::int64_t i1, std::int64_t j1, std::int32_t group) {
    const auto id = static_cast<std::int32_t>(blocks.size());
    blocks.push_back({i0, j0, i1, j1, group, id});
    return id;
  };
  for (std::size_t place = 0; place < scratch.ordered.size(); ++place) {
    const Territory& t = *scratch.ordered[place];
    if (t.CreateTime < 1) continue;
    const std::int32_t group = scratch.rectGroup[place];
    const std::int64_t cx = t.CenterPos.x;
    const std::int64_t cy = t.CenterPos.y;
    const std::int64_t ci = (cx - cells.x0_) / w_;
    const std::int64_t cj = (cy - cells.y0_) / h_;
    const Region r = Clamped(t.Rect);
    const bool reaches =
        r.Columns(w_) * r.Rows(h_) != 0 && cx >= r.x0 - w_ && cx < r.x1 + w_ && cy >= r.y0 - h_ && cy < r.y1 + h_;
    std::int32_t& centre = scratch.centreBlock[place];
    std::int32_t& region = scratch.regionBlock[place];
    if (reaches) {
      // The cells that the ownership walk claims: those of the centre's lattice within the region.
      const std::int64_t ax = cx + CeilDiv(r.x0 - cx, w_) * w_;
      const std::int64_t ay = cy + CeilDiv(r.y0 - cy, h_) * h_;
      if (ax < r.x1 && ay < r.y1) {
        const std::int64_t i0 = (ax - cells.x0_) / w_;
        const std::int64_t j0 = (ay - cells.y0_) / h_;
        const std::int64_t i1 = i0 + CeilDiv(r.x1 - ax, w_) - 1;
        const std::int64_t j1 = j0 + CeilDiv(r.y1 - ay, h_) - 1;
        region = add(i0, j0, i1, j1, group);
        if (ci >= i0 && ci <= i1 && cj >= j0 && cj <= j1) centre = region;
      }
    }
    if (centre < 0) centre = add(ci, cj, ci, cj, group);
  }
  return true;
}

// Ownership over the window itself. A cell's markers are the rectangles whose blocks hold it, so its owner is the
// strongest of them: the oldest, then the first in the newest-first order. Taking the rectangles strongest first, the
// first mark of a slot decides its owner, and each later mark only notes whether it came from another group; the
// slot holds both while the marks run, so a mark is a load and a store without a test. A dense scan then makes the
// cells row by row. Cells covered by more than one group get their covering groups, in the newest-first order of
// their markers, from a second walk that touches only those; centres beyond the window are marked one by one.
bool TerritoryCalculation::OwnByBlocks(TerritoryResult& result, Scratch& scratch) {
  TerritoryCells& cells = result.cells;
  const std::size_t count = scratch.ordered.size();
  if (count > kMarkRanks || scratch.groupIds.size() > kMarkGroups) return false;
  // Places from the strongest claim to the weakest: equal times keep their order, older times come first.
  std::vector<std::int32_t> strongest;
  strongest.reserve(count);
  for (std::size_t end = count; end > 0;) {
    std::size_t begin = end - 1;
    while (begin > 0 && scratch.rectTime[begin - 1] == scratch.rectTime[end - 1]) --begin;
    for (std::size_t place = begin; place < end; ++place) strongest.push_back(static_cast<std::int32_t>(place));
    end = begin;
  }
  // By place: its rank among the claims, the strongest 0.
  std::vector<std::int32_t> rank(count);
  for (std::size_t k = 0; k < count; ++k) rank[static_cast<std::size_t>(strongest[k])] = static_cast<std::int32_t>(k);

  // A rectangle's cells inside the window: its region's block and, apart from it, its centre; `each(slot)` for each.
  auto forEachSlot = [&](std::size_t place, auto&& each) {
    const std::int32_t region = scratch.regionBlock[place];
    const std::int32_t centre = scratch.centreBlock[place];
    if (region >= 0) {
      const Scratch::Block& b = scratch.blocks[static_cast<std::size_t>(region)];
      for (std::int64_t j = b.j0; j <= b.j1; ++j) {
        const std::int64_t row = cells.SlotAt(0, j);
        for (std::int64_t i = b.i0; i <= b.i1; ++i) each(static_cast<std::size_t>(row + i));
      }
    }
    if (centre == region) return;
    const Scratch::Block& c = scratch.blocks[static_cast<std::size_t>(centre)];
    if (c.i0 >= 0 && c.i0 < cells.cols_ && c.j0 >= 0 && c.j0 < cells.rows_) {
      each(static_cast<std::size_t>(cells.SlotAt(c.i0, c.j0)));
    }
  };
  std::vector<std::int32_t>& window = cells.window_;
  // The claimed slots as bits by row of the window, set a run at a time, so that the scan below reads only the slots
  // that were claimed and not the whole window.
  const auto rowWords = static_cast<std::size_t>((cells.cols_ + 63) / 64);
  std::vector<std::uint64_t>& claimedBits = scratch.claimedBits;
  claimedBits.assign(rowWords * static_cast<std::size_t>(cells.rows_), 0);
  auto claimRun = [&](std::int64_t j, std::int64_t i0, std::int64_t i1) {
    std::uint64_t* row = claimedBits.data() + static_cast<std::size_t>(j) * rowWords;
    for (std::int64_t w = i0 / 64; w <= i1 / 64; ++w) {
      const std::int64_t lo = w == i0 / 64 ? i0 % 64 : 0;
      const std::int64_t hi = w == i1 / 64 ? i1 % 64 : 63;
      row[w] |= (~std::uint64_t{0} >> (63 - hi)) & (~std::uint64_t{0} << lo);
    }
  };
  std::int64_t marks = 0;
  std::size_t made = 0;
  for (const std::int32_t place : strongest) {
    const auto p = static_cast<std::size_t>(place);
    if (scratch.centreBlock[p] < 0) continue;  // not established
    const std::int32_t group = scratch.rectGroup[p];
    const std::int32_t fresh = rank[p] | (group << kMarkGroupShift);
    forEachSlot(
        p, [&](std::size_t slot) __attribute__((always_inline)) {
          const std::int32_t v = window[slot];
          const std::int32_t other = static_cast<std::int32_t>(((v >> kMarkGroupShift) & kMarkGroupMask) != group);
          made += static_cast<std::size_t>(v < 0);
          window[slot] = v < 0 ? fresh : v | (other << kMarkMultiBit);
        });
    const std::int32_t region = scratch.regionBlock[p];
    if (region >= 0) {
      // The walk counts the cells of the region past the centre.
      const Scratch::Block& b = scratch.blocks[static_cast<std::size_t>(region)];
      marks += (b.i1 - b.i0 + 1) * (b.j1 - b.j0 + 1) - (scratch.centreBlock[p] == region ? 1 : 0);
      for (std::int64_t j = b.j0; j <= b.j1; ++j) claimRun(j, b.i0, b.i1);
    }
    const Scratch::Block& c = scratch.blocks[static_cast<std::size_t>(scratch.centreBlock[p])];
    if (c.i0 >= 0 && c.i0 < cells.cols_ && c.j0 >= 0 && c.j0 < cells.rows_) claimRun(c.j0, c.i0, c.i0);
  }
  counts_.ownershipPops += marks;

  {
    // Room for a cell per mark, as the marking cell by cell takes. Tables of exactly the cells' size were measured to
    // leave the freed heap top large enough to be given back after each calculation, so the next one faulted its
    // pages in again (twice the time); this capacity keeps successive calculations on the same memory.
    const std::int64_t most = cells.cols_ * cells.rows_ + static_cast<std::int64_t>(count);
    const auto room = static_cast<std::size_t>(std::min(most, marks + static_cast<std::int64_t>(count)));
    scratch.owners.reserve(room);
    scratch.claims.reserve(room);
    scratch.effect.reserve(room);
    cells.keys_.reserve(room);
  }
  scratch.owners.resize(made);
  scratch.claims.resize(made);
  cells.keys_.resize(made);
  // The cells covered by more than one group, in the scan's order, and where each row's begin among them.
  std::vector<TerritoryPoint> shared;
  std::vector<std::int32_t> sharedRow(static_cast<std::size_t>(cells.rows_) + 1, 0);
  std::size_t index = 0;
  for (std::int64_t j = 0; j < cells.rows_; ++j) {
    sharedRow[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(shared.size());
    const std::int64_t row = cells.SlotAt(0, j);
    const auto y = static_cast<std::int32_t>(cells.y0_ + j * h_);
    const std::uint64_t* rowBits = claimedBits.data() + static_cast<std::size_t>(j) * rowWords;
    for (std::size_t w = 0; w < rowWords; ++w) {
      const auto i0 = static_cast<std::int64_t>(w * 64);
      for (std::uint64_t claimed = rowBits[w]; claimed != 0; claimed &= claimed - 1) {
        const std::int64_t i = i0 + std::countr_zero(claimed);
        std::int32_t& v = window[static_cast<std::size_t>(row + i)];
        scratch.owners[index] = strongest[static_cast<std::size_t>(v & kMarkRankMask)];
        if (((v >> kMarkMultiBit) & 1) != 0) {
          shared.push_back({static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)});
        } else {
          scratch.claims[index].groups[0] = (v >> kMarkGroupShift) & kMarkGroupMask;
        }
        cells.keys_[index] = {static_cast<std::int32_t>(cells.x0_ + i * w_), y};
        v = static_cast<std::int32_t>(index++);
      }
    }
  }
  sharedRow[static_cast<std::size_t>(cells.rows_)] = static_cast<std::int32_t>(shared.size());
  scratch.effect.assign(made, 0);
  if (!shared.empty()) {
    auto add = [&](std::int64_t i, std::int64_t j, std::int32_t group) {
      const std::int32_t at = window[static_cast<std::size_t>(cells.SlotAt(i, j))];
      scratch.AddGroup(scratch.claims[static_cast<std::size_t>(at)], group);
    };
    for (std::size_t place = 0; place < count; ++place) {
      const std::int32_t centre = scratch.centreBlock[place];
      if (centre < 0) continue;
      const std::int32_t group = scratch.rectGroup[place];
      const std::int32_t region = scratch.regionBlock[place];
      if (region >= 0) {
        // A row's shared cells run by column, so each row of the block reads only those within its columns.
        const Scratch::Block& b = scratch.blocks[static_cast<std::size_t>(region)];
        for (std::int64_t j = b.j0; j <= b.j1; ++j) {
          const auto rowEnd = shared.begin() + sharedRow[static_cast<std::size_t>(j) + 1];
          auto k = std::partition_point(shared.begin() + sharedRow[static_cast<std::size_t>(j)], rowEnd,
                                        [&](const TerritoryPoint& at) { return at.x < b.i0; });
          for (; k != rowEnd && k->x <= b.i1; ++k) add(k->x, k->y, group);
        }
      }
      if (centre == region) continue;
      const Scratch::Block& c = scratch.blocks[static_cast<std::size_t>(centre)];
      if (c.i0 < 0 || c.i0 >= cells.cols_ || c.j0 < 0 || c.j0 >= cells.rows_) continue;
      const TerritoryPoint at{static_cast<std::int32_t>(c.i0), static_cast<std::int32_t>(c.j0)};
      const auto row = shared.begin() + sharedRow[static_cast<std::size_t>(c.j0)];
      const auto rowEnd = shared.begin() + sharedRow[static_cast<std::size_t>(c.j0) + 1];
      if (std::find(row, rowEnd, at) != rowEnd) add(c.i0, c.j0, group);
    }
  }

  // Centres beyond the window.
  for (std::size_t place = 0; place < count; ++place) {
    const std::int32_t centre = scratch.centreBlock[place];
    if (centre < 0 || centre == scratch.regionBlock[place]) continue;
    const Scratch::Block& c = scratch.blocks[static_cast<std::size_t>(centre)];
    if (c.i0 >= 0 && c.i0 < cells.cols_ && c.j0 >= 0 && c.j0 < cells.rows_) continue;
    const Territory& t = *scratch.ordered[place];
    std::int32_t index = cells.IndexOf(t.CenterPos.x, t.CenterPos.y);
    if (index < 0) {
      index = scratch.Add(cells, -1, t.CenterPos.x, t.CenterPos.y);
      scratch.owners[static_cast<std::size_t>(index)] = static_cast<std::int32_t>(place);
    }
    std::int32_t& owner = scratch.owners[static_cast<std::size_t>(index)];
    if (rank[place] < rank[static_cast<std::size_t>(owner)]) owner = static_cast<std::int32_t>(place);
    scratch.AddGroup(scratch.claims[static_cast<std::size_t>(index)], scratch.rectGroup[place]);
  }
  return true;
}

// The effect floods without flooding. A group's passable ground (its own cells and the others' cells it also
// covers) is exactly the union of the cell blocks its established rectangles claimed. So the ground a flood from a
// source reaches is the component of the source's block among the group's blocks that overlap or touch (also at a
// corner), and a cell is effective when the block its owning rectangle claimed it with lies in a component that some
// source reached. Sources are taken in the floods' order, so a kind-2 source's connection test sees the components
// reached by newer sources.
void TerritoryCalculation::SpreadOverBlocks(TerritoryResult& result, Scratch& scratch) {
  TerritoryCells& cells = result.cells;
  std::vector<Scratch::Block>& blocks = scratch.blocks;
  std::vector<std::int32_t>& centreBlock = scratch.centreBlock;
  std::vector<std::int32_t>& regionBlock = scratch.regionBlock;
  // Blocks by group, then by first column: a block meets only those that start at most one column past its end. The
  // parent field holds the block's number until the sort has placed it.
  // A column lies within 2^32 of the window's first, whatever the centre, so it takes the low 33 bits of the key.
  RadixSort(blocks, scratch.blockRoom, [](const Scratch::Block& b) {
    return static_cast<std::uint64_t>(b.group) << 33 | static_cast<std::uint64_t>(b.i0 + (std::int64_t{1} << 32));
  });
  std::vector<std::int32_t> sortedAt(blocks.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    sortedAt[static_cast<std::size_t>(blocks[b].parent)] = static_cast<std::int32_t>(b);
    blocks[b].parent = static_cast<std::int32_t>(b);
  }
  for (std::int32_t& b : centreBlock) {
    if (b >= 0) b = sortedAt[static_cast<std::size_t>(b)];
  }
  for (std::int32_t& b : regionBlock) {
    if (b >= 0) b = sortedAt[static_cast<std::size_t>(b)];
  }

  auto find = [&](std::int32_t b) {
    while (blocks[static_cast<std::size_t>(b)].parent != b) {
      Scratch::Block& block = blocks[static_cast<std::size_t>(b)];
      block.parent = blocks[static_cast<std::size_t>(block.parent)].parent;
      b = block.parent;
    }
    return b;
  };
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const Scratch::Block a = blocks[k];
    for (std::size_t m = k + 1; m < blocks.size(); ++m) {
      const Scratch::Block& b = blocks[m];
      if (b.group != a.group || b.i0 > a.i1 + 1) break;
      if (b.j0 > a.j1 + 1 || a.j0 > b.j1 + 1) continue;
      const std::int32_t ra = find(static_cast<std::int32_t>(k));
      const std::int32_t rb = find(static_cast<std::int32_t>(m));
      if (ra != rb) blocks[static_cast<std::size_t>(std::max(ra, rb))].parent = std::min(ra, rb);
    }
  }

  std::vector<std::uint8_t> reached(blocks.size(), 0);  // by component root
  auto effective = [&](std::int32_t index) {
    const std::int32_t owner = scratch.owners[static_cast<std::size_t>(index)];
    if (owner < 0) return false;
    const auto place = static_cast<std::size_t>(owner);
    const TerritoryPoint at = cells.keys_[static_cast<std::size_t>(index)];
    const std::int32_t block = at == scratch.ordered[place]->CenterPos ? centreBlock[place] : regionBlock[place];
    return reached[static_cast<std::size_t>(find(block))] != 0;
  };
  for (std::size_t place = 0; place < scratch.ordered.size(); ++place) {
    const Territory* t = scratch.ordered[place];
    if (t->CreateTime < 1 || !t->IsSrc) continue;
    if (t->type == 2) {
      const bool connected = ConnectedBy(cells, t->CenterPos, Clamped(t->Rect), [&](std::int32_t index) {
        return scratch.OwnerId(index) == t->ID && effective(index);
      });
      if (!connected) continue;
    }
    reached[static_cast<std::size_t>(find(centreBlock[place]))] = 1;
  }
  // By place: whether the block of the rectangle's cells past its centre was reached. Every cell takes that of its
  // owner; then the centre cells whose own block differs take the centre block's.
  std::vector<std::uint8_t> regionReached(scratch.ordered.size(), 0);
  for (std::size_t place = 0; place < scratch.ordered.size(); ++place) {
    if (regionBlock[place] >= 0) regionReached[place] = reached[static_cast<std::size_t>(find(regionBlock[place]))];
  }
  for (std::size_t index = 0; index < scratch.owners.size(); ++index) {
    scratch.effect[index] = regionReached[static_cast<std::size_t>(scratch.owners[index])];
  }
  for (std::size_t place = 0; place < scratch.ordered.size(); ++place) {
    if (centreBlock[place] < 0 || centreBlock[place] == regionBlock[place]) continue;
    const TerritoryPoint centre = scratch.ordered[place]->CenterPos;
    const std::int32_t index = cells.IndexOf(centre.x, centre.y);
    if (index < 0 || scratch.owners[static_cast<std::size_t>(index)] != static_cast<std::int32_t>(place)) continue;
    scratch.effect[static_cast<std::size_t>(index)] = reached[static_cast<std::size_t>(find(centreBlock[place]))];
  }
  // No flood ran: the walk over the cells is the work.
  counts_.effectPops = static_cast<std::int64_t>(scratch.claims.size());
  counts_.mostEffectPops = counts_.effectPops;
}

void TerritoryCalculation::Spread(TerritoryResult& result, Scratch& scratch) {
  TerritoryCells& cells = result.cells;
  const Region bounds{min_, min_, max_, max_};
  const std::int64_t budget = bounds.Rows(h_) * bounds.Columns(w_);
  if (budget == 0) return;
  if (scratch.byBlocks && static_cast<std::int64_t>(scratch.claims.size()) <= budget) {
    SpreadOverBlocks(result, scratch);
    return;
  }
  const std::int64_t cols = cells.cols_;
  const std::int64_t rows = cells.rows_;
  const std::int64_t stride = cells.stride_;
  scratch.spread.resize(scratch.groupIds.size());

  // A cell of a flood: its position, and its column and row in the window (-1 outside it).
  struct Node {
    std::int64_t x, y, i, j;
  };
  auto nodeAt = [&](std::int64_t x, std::int64_t y) {
    return cells.WindowSlot(x, y) >= 0 ? Node{x, y, (x - cells.x0_) / w_, (y - cells.y0_) / h_} : Node{x, y, -1, -1};
  };
  auto indexOf = [&](const Node& n) {
    return n.i >= 0 ? cells.window_[static_cast<std::size_t>(cells.SlotAt(n.i, n.j))] : cells.IndexOf(n.x, n.y);
  };
  static constexpr std::array<std::array<int, 2>, 8> kSteps{
      {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
  // kSteps as slot offsets; the empty ring round the window stops a step beyond it.
  std::array<std::int64_t, 8> slotSteps{};
  for (std::size_t k = 0; k < kSteps.size(); ++k) slotSteps[k] = kSteps[k][0] + kSteps[k][1] * stride;

  // The flood of one source when no flood can reach its budget: there are no more grids than that. Its queue holds
  // window slots, and past them the grids outside the window (the window's size plus the grid index). Returns its
  // pops.
  const std::size_t outsideBase = cells.window_.size();
  const bool anyOutside = !cells.outside_.empty();
  std::vector<std::uint32_t> queue;
  std::vector<std::uint32_t>& seen = scratch.seen;
  seen.assign(scratch.claims.size(), 0);
  auto floodAll = [&](std::vector<bool>& spread, std::int32_t startIndex, std::int64_t startSlot, auto& passes) {
    queue.clear();
    const std::uint32_t stamp = scratch.stamp;
    auto reachOutside = [&](std::int32_t index) {
      if (index < 0 || seen[static_cast<std::size_t>(index)] == stamp) return;
      seen[static_cast<std::size_t>(index)] = stamp;
      if (passes(index)) queue.push_back(static_cast<std::uint32_t>(outsideBase + static_cast<std::size_t>(index)));
    };
    auto reachSlot = [&](std::int64_t n) {
      const std::int32_t index = cells.window_[static_cast<std::size_t>(n)];
      if (index < 0 || seen[static_cast<std::size_t>(index)] == stamp) return;
      seen[static_cast<std::size_t>(index)] = stamp;
      if (!passes(index)) return;
      queue.push_back(static_cast<std::uint32_t>(n));
      spread[static_cast<std::size_t>(n)] = true;
    };
    seen[static_cast<std::size_t>(startIndex)] = stamp;
    if (startSlot >= 0) {
      queue.push_back(static_cast<std::uint32_t>(startSlot));
      spread[static_cast<std::size_t>(startSlot)] = true;
    } else {
      queue.push_back(static_cast<std::uint32_t>(outsideBase + static_cast<std::size_t>(startIndex)));
    }
    std::size_t head = 0;
    while (head < queue.size()) {
      const std::size_t c = queue[head++];
      if (c < outsideBase) {
        for (std::size_t k = 0; k < slotSteps.size(); ++k) {
          const std::int64_t n = static_cast<std::int64_t>(c) + slotSteps[k];
          if (cells.window_[static_cast<std::size_t>(n)] == kBeyond) [[unlikely]] {
            if (!anyOutside) continue;
            const TerritoryPoint at = cells.keys_[static_cast<std::size_t>(cells.window_[c])];
            reachOutside(cells.IndexOf(std::int64_t{at.x} + neighbors_[k].x, std::int64_t{at.y} + neighbors_[k].y));
            continue;
          }
          reachSlot(n);
        }
        continue;
      }
      const TerritoryPoint at = cells.keys_[c - outsideBase];
      for (const TerritoryPoint& step : neighbors_) {
        const std::int64_t nx = std::int64_t{at.x} + step.x;
        const std::int64_t ny = std::int64_t{at.y} + step.y;
        const std::int64_t n = cells.WindowSlot(nx, ny);
        if (n >= 0) {
          reachSlot(n);
        } else {
          reachOutside(cells.IndexOf(nx, ny));
        }
      }
    }
    return static_cast<std::int64_t>(head);
  };
  const bool unbudgeted = static_cast<std::int64_t>(scratch.claims.size()) <= budget &&
                          outsideBase + scratch.claims.size() <= std::numeric_limits<std::uint32_t>::max();
  std::vector<Node> open;  // first in, first out from `head`
  std::vector<std::int64_t> pushedSlots;
  for (std::size_t place = 0; place < scratch.ordered.size(); ++place) {
    const Territory* t = scratch.ordered[place];
    if (t->CreateTime < 1 || !t->IsSrc) continue;
    if (t->type == 2 && !Connected(scratch, cells, t->ID, t->CenterPos, Clamped(t->Rect))) continue;
    const std::int32_t g = scratch.rectGroup[place];
    // Passes on cells of the group and on other groups' cells that the group also covers; marks the group's own.
    // Every grid of a calculation has its owning rectangle in the input.
    auto passes = [&](std::int32_t index) {
      if (index < 0) return false;
      const Claim& claim = scratch.claims[static_cast<std::size_t>(index)];
      const std::int32_t place = scratch.owners[static_cast<std::size_t>(index)];
      if (place < 0) return false;
      const std::int32_t owner = scratch.rectGroup[static_cast<std::size_t>(place)];
      if (owner == scratch.noOwnerGroup) return false;
      if (owner == g) {
        scratch.effect[static_cast<std::size_t>(index)] = 1;
        return true;
      }
      return scratch.Covers(claim, g);
    };
    const Node start = nodeAt(t->CenterPos.x, t->CenterPos.y);
    if (!passes(indexOf(start))) continue;
    // A flood of the group that ran to its end from a cell reached again here marks the same cells: skip it.
    std::vector<bool>& spread = scratch.spread[static_cast<std::size_t>(g)];
    const std::int64_t startSlot = start.i >= 0 ? cells.SlotAt(start.i, start.j) : -1;
    if (startSlot >= 0 && !spread.empty() && spread[static_cast<std::size_t>(startSlot)]) continue;

    ++scratch.stamp;
    if (unbudgeted) {
      // A flood pops each grid at most once, so this one ends before its budget and what it pushes is the group's
      // spread at once.
      if (spread.empty()) spread.assign(cells.window_.size(), false);
      const std::int64_t pops = floodAll(spread, indexOf(start), startSlot, passes);
      counts_.effectPops += pops;
      counts_.mostEffectPops = std::max(counts_.mostEffectPops, pops);
      continue;
    }
    pushedSlots.clear();
    auto visit = [&](std::int32_t index) {
      if (seen[static_cast<std::size_t>(index)] == scratch.stamp) return false;
      seen[static_cast<std::size_t>(index)] = scratch.stamp;
      return true;
    };
    open.clear();
    std::size_t head = 0;
    open.push_back(start);
    visit(indexOf(start));
    if (startSlot >= 0) pushedSlots.push_back(startSlot);
    std::int64_t pops = 0;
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
        if (!visit(index)) continue;
        if (!passes(index)) continue;
        open.push_back(n);
        if (n.i >= 0) pushedSlots.push_back(cells.SlotAt(n.i, n.j));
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

template <typename IsTarget>
bool TerritoryCalculation::ConnectedBy(const TerritoryCells& cells, TerritoryPoint centre, const Region& region,
                                       IsTarget&& isTarget) const {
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
      if (index >= 0 && isTarget(index)) return true;
      if (region.Contains(n.x, n.y)) open.push_back(n);
    }
  }
  return false;
}

bool TerritoryCalculation::Connected(const TerritoryCells& cells, std::int64_t g, TerritoryPoint centre,
                                     const Region& region) const {
  return ConnectedBy(cells, centre, region, [&](std::int32_t index) {
    const Grid& grid = cells.grids_[static_cast<std::size_t>(index)];
    return grid.IsEffect && grid.BelongToWhichAlliance == g;
  });
}

bool TerritoryCalculation::Connected(const Scratch& scratch, const TerritoryCells& cells, std::int64_t g,
                                     TerritoryPoint centre, const Region& region) const {
  return ConnectedBy(cells, centre, region, [&](std::int32_t index) {
    return scratch.effect[static_cast<std::size_t>(index)] != 0 && scratch.OwnerId(index) == g;
  });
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
      if (scratch.OwnerId(index) != t->ID) {
        key = MarkedKey(t->ID);
      } else if (t->CreateTime >= 1) {
        if (scratch.effect[static_cast<std::size_t>(index)] != 0) {
          type = LineType::SolidLine;
        } else {
          key = MarkedKey(t->ID);
        }
      }
    } else {
      const bool connected = t->type != 2 || Connected(scratch, cells, t->ID, t->CenterPos, Clamped(t->Rect));
      if (!connected) key = MarkedKey(t->ID);
    }
    scratch.classification.push_back({type, key, t->Index, t});
  }
  // By type, key and index; the order of classifying stays within them, as the sorts are stable.
  std::vector<Scratch::Classified>& list = scratch.classification;
  std::vector<Scratch::Classified>& room = scratch.classifiedRoom;
  RadixSort(list, room, [](const Scratch::Classified& c) { return Ascending(c.index); });
  RadixSort(list, room, [](const Scratch::Classified& c) { return Ascending(c.key); });
  RadixSort(list, room, [](const Scratch::Classified& c) { return static_cast<std::uint64_t>(c.type); });
  // Of entries with the same type, key and index, the one classified last counts.
  auto same = [](const Scratch::Classified& a, const Scratch::Classified& b) {
    return a.type == b.type && a.key == b.key && a.index == b.index;
  };
  std::size_t kept = 0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (k + 1 < list.size() && same(list[k], list[k + 1])) continue;
    list[kept++] = list[k];
  }
  list.resize(kept);
}

void TerritoryCalculation::Trace(TerritoryResult& result, Scratch& scratch) {
  TerritoryCells& cells = result.cells;
  if (cells.window_.empty()) return;
  const std::int64_t stride = cells.stride_;
  // Corners on the window's slots: corner (i, j), the lower-left one of cell (i, j), at j * stride + i, so a cell's
  // upper-right corner shares its slot. A corner also tells whether its cell is in the current key's set; that is
  // cleared after each key, before the loops are traced.
  std::vector<CornerEdges>& corners = scratch.corners;
  if (!scratch.cornersClear) std::fill(corners.begin(), corners.end(), CornerEdges{});
  if (corners.size() < cells.window_.size()) corners.resize(cells.window_.size());
  scratch.cornersClear = false;
  // A key takes each slot of the window at most once, so its cells are written into room for all of them without a
  // test of the room each time.
  using Member = Scratch::Member;
  std::vector<Member>& memberRoom = scratch.members;
  const auto windowCells = static_cast<std::size_t>(cells.cols_ * cells.rows_);
  if (memberRoom.size() < windowCells) memberRoom.resize(windowCells);
  Member* const firstMember = memberRoom.data();
  Member* lastMember = firstMember;
  std::vector<std::uint64_t> used;  // start corners as column << 32 | row
  std::vector<std::uint64_t> usedSorted;
  std::vector<std::uint32_t> counts;
  // A region on the window's columns and rows, inclusive.
  struct Span {
    std::int32_t i0, i1, j0, j1;
  };
  std::vector<Span> spans;
  std::vector<std::int32_t> rowAt;
  std::vector<std::int32_t> fillAt;
  std::vector<std::int32_t> byRow;

  // Solid keys first, as their type sorts first; each key's rectangles form one run of the classification.
  const std::vector<Scratch::Classified>& classified = scratch.classification;
  for (std::size_t begin = 0, end = 0; begin < classified.size(); begin = end) {
    const LineType type = classified[begin].type;
    const std::int64_t key = classified[begin].key;
    for (end = begin + 1; end < classified.size() && classified[end].type == type && classified[end].key == key;) {
      ++end;
    }
    const std::span<const Scratch::Classified> group(classified.data() + begin, end - begin);
    lastMember = firstMember;
    if (type == LineType::SolidLine) {
      // A solid key's cells are its group's own within the union of its regions, whichever region holds them, so
      // each row's union of runs is walked once.
      spans.clear();
      std::int32_t lowRow = std::numeric_limits<std::int32_t>::max();
      std::int32_t highRow = std::numeric_limits<std::int32_t>::min();
      for (const Scratch::Classified& entry : group) {
        const Territory* t = entry.t;
        const Region r = Clamped(t->Rect);
        if (r.x1 <= r.x0 || r.y1 <= r.y0) continue;
        const std::int64_t ax = CeilDiv(r.x0, w_) * w_;
        const std::int64_t ay = CeilDiv(r.y0, h_) * h_;
        if (ax >= r.x1 || ay >= r.y1 || cells.WindowSlot(ax, ay) < 0) continue;
        const auto i0 = static_cast<std::int32_t>((ax - cells.x0_) / w_);
        const auto j0 = static_cast<std::int32_t>((ay - cells.y0_) / h_);
        const auto i1 = static_cast<std::int32_t>(i0 + CeilDiv(r.x1 - ax, w_) - 1);
        const auto j1 = static_cast<std::int32_t>(j0 + CeilDiv(r.y1 - ay, h_) - 1);
        spans.push_back({i0, i1, j0, j1});
        lowRow = std::min(lowRow, j0);
        highRow = std::max(highRow, j1);
      }
      std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.i0 < b.i0; });
      const auto rowCount = spans.empty() ? std::size_t{0} : static_cast<std::size_t>(highRow - lowRow + 1);
      rowAt.assign(rowCount + 1, 0);
      for (const Span& k : spans) {
        for (std::int32_t j = k.j0; j <= k.j1; ++j) ++rowAt[static_cast<std::size_t>(j - lowRow) + 1];
      }
      for (std::size_t j = 1; j <= rowCount; ++j) rowAt[j] += rowAt[j - 1];
      byRow.resize(rowCount == 0 ? 0 : static_cast<std::size_t>(rowAt[rowCount]));
      fillAt.assign(rowAt.begin(), rowAt.end());
      for (std::size_t k = 0; k < spans.size(); ++k) {
        for (std::int32_t j = spans[k].j0; j <= spans[k].j1; ++j) {
          byRow[static_cast<std::size_t>(fillAt[static_cast<std::size_t>(j - lowRow)]++)] =
              static_cast<std::int32_t>(k);
        }
      }
      for (std::size_t row = 0; row < rowCount; ++row) {
        const std::int32_t j = lowRow + static_cast<std::int32_t>(row);
        const std::int64_t rowSlot = cells.SlotAt(0, j);
        std::int32_t reached = std::numeric_limits<std::int32_t>::min();
        for (auto k = static_cast<std::size_t>(rowAt[row]); k < static_cast<std::size_t>(rowAt[row + 1]); ++k) {
          const Span& run = spans[static_cast<std::size_t>(byRow[k])];
          for (std::int32_t i = std::max(reached, run.i0); i <= run.i1; ++i) {
            const auto slot = static_cast<std::size_t>(rowSlot + i);
            const std::int32_t gridIndex = cells.window_[slot];
            if (gridIndex < 0 || scratch.OwnerId(gridIndex) != key) continue;
            corners[slot].SetIn();
            *lastMember++ = {i, j};
          }
          reached = std::max(reached, run.i1 + 1);
        }
      }
    } else {
      for (const Scratch::Classified& entry : group) {
        const Territory* t = entry.t;
        const Region r = Clamped(t->Rect);
        if (r.x1 <= r.x0 || r.y1 <= r.y0) continue;
        // The region's cells on the cell grid (a rectangle recorded under another cell size is taken on this one).
        const std::int64_t ax = CeilDiv(r.x0, w_) * w_;
        const std::int64_t ay = CeilDiv(r.y0, h_) * h_;
        const std::int64_t first = cells.WindowSlot(ax, ay);
        if (first < 0) continue;  // the window holds every region
        const auto i0 = static_cast<std::int32_t>((ax - cells.x0_) / w_);
        const auto j0 = static_cast<std::int32_t>((ay - cells.y0_) / h_);
        for (std::int64_t y = ay, row = 0; y < r.y1; y += h_, ++row) {
          for (std::int64_t x = ax, column = 0; x < r.x1; x += w_, ++column) {
            const auto slot = static_cast<std::size_t>(first + row * stride + column);
            if (corners[slot].In()) continue;
            const std::int32_t gridIndex = cells.window_[slot];
            bool take = gridIndex < 0;
            if (!take) {
              // Owners come from the input's rectangles, so an owner always has rectangles there; one without
              // an owning rectangle counts as unowned.
              const std::int32_t owner = scratch.owners[static_cast<std::size_t>(gridIndex)];
              take = owner < 0 || (t->CreateTime >= 1 && scratch.effect[static_cast<std::size_t>(gridIndex)] == 0 &&
                                   scratch.rectTime[static_cast<std::size_t>(owner)] >= t->CreateTime);
            }
            if (!take) continue;
            corners[slot].SetIn();
            *lastMember++ = {i0 + static_cast<std::int32_t>(column), j0 + static_cast<std::int32_t>(row)};
          }
        }
      }
    }
    const std::span<const Member> members(firstMember, lastMember);
    if (members.empty()) continue;

    // Border edges go to the lists of their start corners: 0 top, 1 left, 2 bottom, 3 right.
    used.clear();
    for (const Member m : members) {
      const std::int64_t s = cells.SlotAt(m.i, m.j);
      auto out = [&](std::int64_t slot) { return !corners[static_cast<std::size_t>(slot)].In(); };
      const std::array<bool, 4> border{out(s + stride), out(s - 1), out(s - stride), out(s + 1)};
      const std::array<std::int64_t, 4> start{s, s - 1, s - stride - 1, s - stride};
      const std::array<std::array<std::int32_t, 2>, 4> at{
          {{m.i + 1, m.j + 1}, {m.i, m.j + 1}, {m.i, m.j}, {m.i + 1, m.j}}};
      for (std::size_t e = 0; e < 4; ++e) {
        if (!border[e]) continue;
        CornerEdges& corner = corners[static_cast<std::size_t>(start[e])];
        // A loop starts at its lowest-leftmost corner, which it leaves rightward or upward: along a bottom or a
        // right edge. The other corners never start one. Kept by column, then row: the order in which loops start.
        if (e >= 2 && !corner.Listed()) {
          corner.SetListed();
          used.push_back(static_cast<std::uint64_t>(at[e][0]) << 32 | static_cast<std::uint32_t>(at[e][1]));
        }
        corner.Add(static_cast<int>(e));
      }
    }
    for (const Member m : members) corners[static_cast<std::size_t>(cells.SlotAt(m.i, m.j))].ClearIn();
    if (used.empty()) continue;
    // Start corners by smallest x, then smallest y.
    SortCorners(used, usedSorted, counts, static_cast<std::size_t>(cells.cols_ + 2),
                static_cast<std::size_t>(cells.rows_ + 2));
    const std::array<std::int64_t, 4> move{-1, -stride, 1, stride};
    static constexpr std::array<std::array<std::int32_t, 2>, 4> kMove{{{-1, 0}, {0, -1}, {1, 0}, {0, 1}}};
    std::vector<TerritoryLoop>& loops = result.lines[type][key];
    for (const std::uint64_t columnMajor : used) {
      auto ci = static_cast<std::int32_t>(columnMajor >> 32);
      auto cj = static_cast<std::int32_t>(columnMajor & 0xffffffffu);
      std::int64_t p = std::int64_t{cj} * stride + ci;
      if (corners[static_cast<std::size_t>(p)].Count() == 0) continue;
      auto point = [&] {
        return TerritoryPoint{static_cast<std::int32_t>(cells.x0_ + std::int64_t{ci} * w_),
                              static_cast<std::int32_t>(cells.y0_ + std::int64_t{cj} * h_)};
      };
      TerritoryLoop loop{point()};
      int d = corners[static_cast<std::size_t>(p)].At(0);
      while (corners[static_cast<std::size_t>(p)].Count() > 0) {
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
        if (chosen != d) loop.push_back(point());
        const auto c = static_cast<std::size_t>(chosen);
        p += move[c];
        ci += kMove[c][0];
        cj += kMove[c][1];
        d = chosen;
      }
      loops.push_back(std::move(loop));
    }
    if (loops.empty()) result.lines[type].erase(key);
  }
  scratch.cornersClear = true;
}

// The cell table's records from what the floods worked on.
void TerritoryCalculation::Fill(TerritoryResult& result, const Scratch& scratch) const {
  std::vector<Grid>& grids = result.cells.grids_;
  // Each record made and set in one pass: the table is larger than the caches, so a second pass would read it again.
  grids.reserve(scratch.claims.size());
  for (std::size_t index = 0; index < scratch.claims.size(); ++index) {
    const Claim& claim = scratch.claims[index];
    Grid& grid = grids.emplace_back();
    const std::int32_t owner = scratch.owners[index];
    if (owner >= 0) {
      grid.BelongToWhichAlliance = scratch.rectId[static_cast<std::size_t>(owner)];
      grid.BelongToWhichIndex = scratch.rectIndex[static_cast<std::size_t>(owner)];
    }
    grid.IsEffect = scratch.effect[index] != 0;
    auto add = [&](std::int32_t group) {
      grid.m_BelongTo.AddUnique(scratch.groupIds[static_cast<std::size_t>(group)]);
    };
    for (const std::int32_t group : claim.groups) {
      if (group >= 0) add(group);
    }
    if (claim.more >= 0) {
      for (const std::int32_t group : scratch.moreGroups[static_cast<std::size_t>(claim.more)]) add(group);
    }
  }
}

}  // namespace HRX::Map
