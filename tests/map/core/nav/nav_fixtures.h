// Small navigation meshes written out by hand: square cells of the ground, each cut along the diagonal from its
// lowest to its highest corner into two triangles wound clockwise as seen from above, and the binary form of a mesh.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "map/core/nav/nav_mesh.h"
#include "platform/core/binary_io.h"

namespace hrx::test {

struct Cell {
  int x = 0;
  int z = 0;
  std::uint16_t type = 0;
};

// Cells of `size` world units; vertices shared between cells.
inline HRX::Map::MeshCfg MakeCellMesh(const std::vector<Cell>& cells, int size = 10) {
  HRX::Map::MeshCfg cfg;
  std::map<std::pair<int, int>, std::int32_t> ids;
  auto vertex = [&](int x, int z) {
    const auto [it, added] = ids.try_emplace({x, z}, static_cast<std::int32_t>(cfg.Vertices.size()));
    if (added) cfg.Vertices.push_back({x * size * 1000, z * size * 1000});
    return it->second;
  };
  std::vector<std::uint16_t> types;
  for (const Cell& c : cells) {
    const std::int32_t a = vertex(c.x, c.z), b = vertex(c.x + 1, c.z), d = vertex(c.x + 1, c.z + 1),
                       e = vertex(c.x, c.z + 1);
    cfg.Triangles.insert(cfg.Triangles.end(), {a, d, b, a, e, d});
    types.insert(types.end(), {c.type, c.type});
  }
  cfg.TriangleTypes = types;
  cfg.Validate();
  return cfg;
}

struct BinaryMesh {
  std::int32_t version = 3;
  std::vector<std::int32_t> indices;
  std::vector<HRX::Map::Coord> vertices;
  std::vector<std::uint16_t> types;  // one per triangle from version 2
  std::vector<std::optional<HRX::Map::TriangleTypeSetting>> settings;
  std::vector<std::pair<std::int32_t, std::int32_t>> regions;  // last triangle, region id

  platform::Bytes Write() const {
    platform::BinaryWriter w;
    w.WriteI32(0);
    w.WriteI32(version);
    w.WriteI32(static_cast<std::int32_t>(indices.size()));
    for (auto i : indices) w.WriteI32(i);
    w.WriteI32(static_cast<std::int32_t>(vertices.size()));
    for (auto v : vertices) {
      w.WriteI32(v.X);
      w.WriteI32(v.Z);
    }
    if (version >= 2) {
      for (auto t : types) w.WriteU16(t);
      w.WriteI32(static_cast<std::int32_t>(settings.size()));
      for (const auto& s : settings) {
        w.WriteBool(s.has_value());
        if (!s) continue;
        w.WriteU16(s->typeID);
        w.WriteBool(s->walkable);
      }
    }
    if (version >= 3) {
      w.WriteI32(static_cast<std::int32_t>(regions.size()));
      for (auto [last, id] : regions) {
        w.WriteI32(last);
        w.WriteI32(id);
      }
    }
    return w.Take();
  }
};

}  // namespace hrx::test
