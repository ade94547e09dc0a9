// Feeds both navigation mesh readers arbitrary bytes. A mesh that is accepted is built and searched between points
// taken from the input, so damage that slips past the checks shows up as a crash, a sanitizer report or a search that
// does not end. A raised platform error is the expected answer to damage.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "map/core/nav/navi_mgr.h"
#include "nav_fixtures.h"
#include "platform/core/error.h"

namespace {

using namespace HRX::Map;

void Exercise(MeshCfg cfg, std::span<const std::uint8_t> data) {
  if (cfg.Vertices.empty()) return;
  std::int32_t extent = 1;
  for (const Coord& v : cfg.Vertices) extent = std::max({extent, v.X, v.Z});
  // Keep the search grid small: one cell is 60000 units.
  extent = std::min(extent, 60000 * 64);
  auto navi = NaviMgr::Create(extent, extent, std::move(cfg));
  const auto& vertices = navi->mesh().vertices();
  for (std::size_t i = 0; i + 1 < data.size() && i < 16; i += 2) {
    const Coord a = vertices[data[i] % vertices.size()].coord;
    const Coord b = vertices[data[i + 1] % vertices.size()].coord;
    const Coord mid = GeoUtils::CalMidCoord(a, b);
    navi->Route(a, mid);
    navi->Route(mid, b);
    navi->SetRegionState(data[i] % 4, (data[i + 1] & 1) != 0);
  }
}

// A valid 3 by 3 mesh with types, settings and regions, the input laid over it byte by byte from its front.
platform::Bytes Overlay(std::span<const std::uint8_t> data) {
  static const platform::Bytes base = [] {
    std::vector<hrx::test::Cell> cells;
    for (int z = 0; z < 3; ++z) {
      for (int x = 0; x < 3; ++x) cells.push_back({x, z, static_cast<std::uint16_t>((x + z) % 3)});
    }
    const MeshCfg cfg = hrx::test::MakeCellMesh(cells);
    hrx::test::BinaryMesh file{.indices = cfg.Triangles, .vertices = cfg.Vertices, .types = *cfg.TriangleTypes};
    file.settings = {TriangleTypeSetting{0, true}, std::nullopt, TriangleTypeSetting{2, false}};
    file.regions = {{5, 1}, {17, 2}};
    return file.Write();
  }();
  platform::Bytes bytes = base;
  for (std::size_t i = 0; i < data.size() && i < bytes.size(); ++i) bytes[i] ^= data[i];
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    Exercise(MeshCfg::ParseBinary(bytes, {100, 100}), bytes);
  } catch (const platform::Error&) {
  }
  try {
    const platform::Bytes overlaid = Overlay(bytes);
    Exercise(MeshCfg::ParseBinary(overlaid, {100, 100}), bytes);
  } catch (const platform::Error&) {
  }
  try {
    Exercise(MeshCfg::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size)), bytes);
  } catch (const platform::Error&) {
  }
  return 0;
}
