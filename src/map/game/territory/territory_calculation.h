// The territory calculation: from the rectangles of ground that groups (alliances) claim it works out the owner of
// every covered cell (older claims win), which owned cells are effective (connected to a source rectangle of their
// group), a line type and group key for every rectangle, and for every group key the closed outlines of its cells,
// as loops of integer corner points that keep their ground on the left.
//
// Plain data work without engine calls: the territory layer runs it on a worker thread over a copy of its input.
// Every flood is breadth-first over the eight neighbours with a fixed budget of pops, and every cell table is
// indexed only inside the map's bounds, so rectangles beyond the map or of absurd sizes cost at most their clamped
// area. Any thread; one calculation object per thread.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace HRX::Map {

// The style of a territory line. DottedLine's value is also a factor of the dotted texture step.
enum class LineType : std::int32_t { SolidLine = 0, DottedLine = 5 };

// "SolidLine" or "DottedLine".
std::string_view LineTypeName(LineType type);

struct TerritoryPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend auto operator<=>(const TerritoryPoint&, const TerritoryPoint&) = default;
};

// In world units; the width and height may be negative (the rectangle then runs the other way).
struct TerritoryRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const TerritoryRect&, const TerritoryRect&) = default;
};

// One submitted rectangle.
struct Territory {
  std::int64_t ID = 0;          // group id
  std::int32_t Index = 0;       // index of the centre cell; bit 31 set for a temporary rectangle
  TerritoryRect Rect;           // covered rectangle
  TerritoryPoint CenterPos;     // lower-left corner of the centre cell
  std::int64_t CreateTime = 0;  // smaller is older; 0 or less: not established
  bool IsSrc = false;           // effect spreads from it
  bool IsTemp = false;
  std::int32_t type = 0;  // kind; kind 2 counts only when connected to effective ground of its group
};

// The group ids covering one cell, each once. Most cells have one or two, held without a heap allocation.
class BelongList {
 public:
  BelongList() = default;
  BelongList(const BelongList& other) { *this = other; }
  BelongList& operator=(const BelongList& other);
  BelongList(BelongList&&) noexcept = default;
  BelongList& operator=(BelongList&&) noexcept = default;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const std::int64_t* begin() const { return data(); }
  const std::int64_t* end() const { return data() + count_; }
  std::int64_t operator[](std::size_t i) const { return data()[i]; }
  bool Contains(std::int64_t id) const {
    for (const std::int64_t present : *this) {
      if (present == id) return true;
    }
    return false;
  }
  // Adds the id unless present.
  void AddUnique(std::int64_t id) {
    if (Contains(id)) return;
    if (count_ < kInline) {
      inline_[count_++] = id;
      return;
    }
    Spill(id);
  }

 private:
  static constexpr std::uint32_t kInline = 2;
  const std::int64_t* data() const { return spill_ ? spill_->data() : inline_.data(); }
  void Spill(std::int64_t id);

  std::array<std::int64_t, kInline> inline_{};
  std::unique_ptr<std::vector<std::int64_t>> spill_;  // all ids once there are more than kInline
  std::uint32_t count_ = 0;
};

// One cell of the map.
struct Grid {
  BelongList m_BelongTo;                    // every group whose rectangles cover the cell
  std::int64_t BelongToWhichAlliance = -1;  // owner group id
  std::int32_t BelongToWhichIndex = 0;      // Index of the owning rectangle
  bool IsEffect = false;
};

// The cell table of a calculation: cell (lower-left corner) to Grid. Cells inside the map's bounds sit in a dense
// window; the rare others (a centre cell outside the map) in a side table.
class TerritoryCells {
 public:
  const Grid* Find(TerritoryPoint cell) const;
  Grid* Find(TerritoryPoint cell);
  std::size_t size() const { return grids_.size(); }
  bool empty() const { return grids_.empty(); }
  // In no particular order.
  template <typename F>
  void ForEach(F&& f) const {
    for (std::size_t i = 0; i < grids_.size(); ++i) f(keys_[i], grids_[i]);
  }

 private:
  friend class TerritoryCalculation;
  // The slot of a cell of the dense window, or -1 when the cell lies outside it.
  std::int64_t WindowSlot(std::int64_t x, std::int64_t y) const;
  // The slot of the window's column i and row j.
  std::int64_t SlotAt(std::int64_t i, std::int64_t j) const { return (j + 1) * stride_ + i + 1; }
  // The grid index of a cell; -1 without one.
  std::int32_t IndexOf(std::int64_t x, std::int64_t y) const;

  std::int64_t x0_ = 0;
  std::int64_t y0_ = 0;
  std::int64_t w_ = 1;
  std::int64_t h_ = 1;
  std::int64_t cols_ = 0;
  std::int64_t rows_ = 0;
  std::int64_t stride_ = 0;  // cols_ + 2: a ring of empty slots round the window spares the walks a bounds test
  // By window slot: the grid index, -1 for none.
  std::vector<std::int32_t> window_;
  std::unordered_map<std::uint64_t, std::int32_t> outside_;
  std::vector<Grid> grids_;
  std::vector<TerritoryPoint> keys_;
};

// A closed outline: its turning corners, the lowest-leftmost first; the closing segment is implicit.
using TerritoryLoop = std::vector<TerritoryPoint>;
// Line type to group key to loops, in tracing order.
using TerritoryLines = std::map<LineType, std::map<std::int64_t, std::vector<TerritoryLoop>>>;
// Group id to rectangle index to rectangle.
using TerritoryTable = std::map<std::int64_t, std::map<std::int32_t, Territory>>;

struct TerritoryResult {
  TerritoryCells cells;
  TerritoryLines lines;
};

// A group id with bit 63 set: drawn in the failure colour. 0 stays 0.
constexpr std::int64_t MarkedKey(std::int64_t id) {
  return id == 0 ? 0 : static_cast<std::int64_t>(static_cast<std::uint64_t>(id) | (std::uint64_t{1} << 63));
}

class TerritoryCalculation {
 public:
  // A cell size of 0 or less makes every calculation and test empty.
  TerritoryCalculation(std::int32_t gridWidth, std::int32_t gridHeight, std::int32_t minValue, std::int32_t maxValue);

  // The covered rectangle of a centre cell for a width and height in thousandths of a unit.
  TerritoryRect Pos2Rect(TerritoryPoint centre, std::int32_t width, std::int32_t height) const;

  TerritoryResult Calculate(const TerritoryTable& rectangles);

  // Whether g's effective ground lies within an area of that size (thousandths) round the centre cell, or on the
  // ring just outside it; the centre itself is not tested.
  bool IsConnectLand(const TerritoryCells& cells, std::int64_t g, TerritoryPoint centre, std::int32_t width,
                     std::int32_t height) const;
  // Whether the ground of the start cell's owner round the start touches g's effective ground.
  bool IsBorder(const TerritoryCells& cells, std::int64_t g, TerritoryPoint start, std::int32_t width,
                std::int32_t height) const;

  // In this order: (w, 0), (-w, 0), (0, h), (0, -h), (w, h), (w, -h), (-w, h), (-w, -h).
  const std::array<TerritoryPoint, 8>& m_NeighborPos() const { return neighbors_; }
  // How many pops the last calculation's floods of each kind took, for tests of the budgets. Where the effect needs
  // no flood, its counts are the cells walked instead.
  struct FloodCounts {
    std::int64_t ownershipPops = 0;
    std::int64_t effectPops = 0;
    std::int64_t mostEffectPops = 0;  // of one flood
  };
  const FloodCounts& Counts() const { return counts_; }

 private:
  struct Region {
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
    std::int64_t Columns(std::int64_t w) const;
    std::int64_t Rows(std::int64_t h) const;
    bool Contains(std::int64_t x, std::int64_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  };
  struct Scratch;

  Region Clamped(const TerritoryRect& rect) const;
  Region ClampedCovered(TerritoryPoint centre, std::int32_t width, std::int32_t height) const;
  template <typename Mark>
  void ForEachClaimed(const TerritoryCells& cells, const Territory& t, Mark&& mark) const;
  bool ClaimBlocks(const TerritoryCells& cells, Scratch& scratch) const;
  void Own(TerritoryResult& result, Scratch& scratch);
  bool OwnByBlocks(TerritoryResult& result, Scratch& scratch);
  void Spread(TerritoryResult& result, Scratch& scratch);
  void SpreadOverBlocks(TerritoryResult& result, Scratch& scratch);
  void Classify(TerritoryResult& result, Scratch& scratch);
  void Trace(TerritoryResult& result, Scratch& scratch);
  void Fill(TerritoryResult& result, const Scratch& scratch) const;
  // Whether a cell for which isTarget(grid index) holds lies within the region round the centre or on its ring.
  template <typename IsTarget>
  bool ConnectedBy(const TerritoryCells& cells, TerritoryPoint centre, const Region& region, IsTarget&& isTarget) const;
  bool Connected(const TerritoryCells& cells, std::int64_t g, TerritoryPoint centre, const Region& region) const;
  bool Connected(const Scratch& scratch, const TerritoryCells& cells, std::int64_t g, TerritoryPoint centre,
                 const Region& region) const;
  bool Usable() const { return w_ > 0 && h_ > 0; }

  std::int64_t w_;
  std::int64_t h_;
  std::int64_t min_;
  std::int64_t max_;
  std::array<TerritoryPoint, 8> neighbors_{};
  FloodCounts counts_;
};

}  // namespace HRX::Map
