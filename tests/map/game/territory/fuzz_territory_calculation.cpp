// Feeds the territory calculation random cell sizes, map bounds and rectangles, as the game logic's unchecked values
// reach it, and asks the connection and border tests of random areas. No flood may pass its budget, no outline may
// leave the map, every loop must close, and every owner must be a group of the input. Anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "map/game/territory/territory_calculation.h"

namespace {

// Reads fixed-size values from the input, zeros once it is used up.
class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <typename T>
  T Next() {
    T value{};
    const std::size_t n = std::min(sizeof(T), size_ - at_);
    if (n > 0) std::memcpy(&value, data_ + at_, n);
    at_ += n;
    return value;
  }
  bool Done() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace HRX::Map;
  Cursor in(data, size);
  // Cell sizes from -4 to 59 (0 or less must give nothing), bounds up to 767 units.
  const std::int32_t w = static_cast<std::int32_t>(in.Next<std::uint8_t>() % 64) - 4;
  const std::int32_t h = static_cast<std::int32_t>(in.Next<std::uint8_t>() % 64) - 4;
  const std::int32_t max = in.Next<std::uint16_t>() % 768;
  TerritoryCalculation calc(w, h, 0, max);

  TerritoryTable rects;
  for (int k = 0; k < 48 && !in.Done(); ++k) {
    Territory t;
    t.ID = static_cast<std::int64_t>(in.Next<std::int8_t>());
    // Centres mostly near the map, sometimes anywhere in the 32-bit range.
    const std::uint8_t far = in.Next<std::uint8_t>();
    std::int32_t x = in.Next<std::int32_t>();
    std::int32_t y = in.Next<std::int32_t>();
    if (far % 4 != 0) {
      x = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) % 1024) - 128;
      y = static_cast<std::int32_t>(static_cast<std::uint32_t>(y) % 1024) - 128;
    }
    if (w > 0 && h > 0 && far % 8 != 1) {
      x = (x / w) * w;
      y = (y / h) * h;
    }
    t.CenterPos = {x, y};
    std::int32_t width = in.Next<std::int32_t>();
    std::int32_t height = in.Next<std::int32_t>();
    if (far % 4 != 0) {
      width = static_cast<std::int32_t>(static_cast<std::uint32_t>(width) % 400000);
      height = static_cast<std::int32_t>(static_cast<std::uint32_t>(height) % 400000);
    }
    t.Rect = calc.Pos2Rect(t.CenterPos, width, height);
    t.CreateTime = static_cast<std::int64_t>(in.Next<std::int8_t>());
    const std::uint8_t flags = in.Next<std::uint8_t>();
    t.IsSrc = flags & 1;
    t.IsTemp = flags & 2;
    t.type = (flags & 4) ? 2 : (flags >> 4);
    t.Index = in.Next<std::int32_t>();
    rects[t.ID][t.Index] = t;
  }

  const TerritoryResult result = calc.Calculate(rects);
  if (w <= 0 || h <= 0) {
    Check(result.cells.empty() && result.lines.empty());
    return 0;
  }
  const std::int64_t rows = (max + h - 1) / h;
  const std::int64_t cols = (max + w - 1) / w;
  Check(calc.Counts().mostEffectPops <= rows * cols);
  result.cells.ForEach([&](TerritoryPoint, const Grid& grid) {
    Check(rects.contains(grid.BelongToWhichAlliance));
    Check(grid.m_BelongTo.Contains(grid.BelongToWhichAlliance));
  });
  for (const auto& [type, keys] : result.lines) {
    for (const auto& [key, loops] : keys) {
      for (const TerritoryLoop& loop : loops) {
        Check(loop.size() >= 4);
        for (const TerritoryPoint p : loop) Check(p.x >= 0 && p.y >= 0 && p.x <= max + w && p.y <= max + h);
        // Consecutive corners (the closing one too) lie on one axis.
        for (std::size_t i = 0; i < loop.size(); ++i) {
          const TerritoryPoint a = loop[i];
          const TerritoryPoint b = loop[(i + 1) % loop.size()];
          Check(a.x == b.x || a.y == b.y);
        }
      }
    }
  }
  for (int k = 0; k < 4 && !in.Done(); ++k) {
    const std::int64_t g = in.Next<std::int8_t>();
    const TerritoryPoint at{in.Next<std::int16_t>(), in.Next<std::int16_t>()};
    const std::int32_t width = static_cast<std::int32_t>(in.Next<std::uint32_t>() % 2000000);
    const std::int32_t height = static_cast<std::int32_t>(in.Next<std::uint32_t>() % 2000000);
    calc.IsConnectLand(result.cells, g, at, width, height);
    calc.IsBorder(result.cells, g, at, width, height);
  }
  return 0;
}
