-- The sample world's ground, as the map writer listed it beside the map's data: every ground piece (a type over the
-- type below it, shown in the corners of its corner bits through a corner-mask texture, with a lighter variation and
-- alternative full tiles), the far-level pieces that each cover a block of tiles in the colours of those tiles (one
-- pixel per tile corner, so that neighbouring pieces meet in the same colours), and
-- the height meshes of the hill's tiles. A piece's root is its tile's corner; its mesh holder is the one "Ground"
-- child, a unit square scaled to the tile, so that a height mesh in the same square can replace its mesh.
if not define.maps then return end

archive { name = "map_ground.ab", location = "main", depends = {"common.ab"} }
local archiveName = "map_ground.ab"

local groundColours = {
  [0] = {120, 172, 86},   -- grass
  [1] = {160, 186, 92},   -- meadow
  [2] = {78, 122, 70},    -- forest floor
  [3] = {222, 202, 146},  -- sand
  [4] = {150, 146, 138},  -- rock
}

mesh { archive = archiveName, path = "Meshes/ground.mesh", primitive = "ground" }

local function lines(file)
  local input = assert(io.open(define.maps .. "/sample_world/" .. file, "r"), "the list " .. file .. " is missing")
  local all = {}
  for line in input:lines() do all[#all + 1] = line end
  input:close()
  return all
end

-- The ground's speckle repeats more often as the camera comes down (MapGroundLOD sets the material's _Tiling).
asset { archive = archiveName, path = "Ground/tiling.asset", type = "HRX::Map::TextureTilingConfig",
        fields = { curve = { vec2(30, 12), vec2(200, 6), vec2(800, 2) } } }

local function groundPiece(path, size, texturePath, meshPath)
  local name = path:match("([^/]+)%.prefab$")
  material { archive = archiveName, path = "Materials/" .. name .. ".mat", shader = "Map/Ground",
             color = {255, 255, 255}, texture = texturePath }
  template { archive = archiveName, path = path, root = { name = name,
    components = { component("HRX::Map::MapGroundLOD", { textureTiling = asset("Ground/tiling.asset") }) },
    children = {
    { name = "Ground", position = {size / 2, 0, size / 2}, scale = {size, 1, size},
      components = { component("platform::MeshRenderer", {
        mesh = asset(meshPath or "Meshes/ground.mesh"), material = asset("Materials/" .. name .. ".mat") }) } },
  } } }
end

local tileSize = 180
for _, line in ipairs(lines("ground_pieces.txt")) do
  local path, group, base, mask = line:match("^(%S+) (%d+) (%d+) (%d+)$")
  assert(path, "a ground piece line is not path, group, base and mask: " .. line)
  group, base, mask = tonumber(group), tonumber(base), tonumber(mask)
  local over, under = groundColours[group], groundColours[base]
  -- The variation and the alternative full tiles keep the colours, so that every edge meets its neighbour's, and
  -- differ in their speckle.
  local index = tonumber(path:match("_(%d+)_?b?%.prefab$"))
  local variation = path:match("_b%.prefab$") and 1 or 0
  local texturePath = "Ground/" .. path:match("([^/]+)%.prefab$") .. ".png"
  texture { archive = archiveName, path = texturePath, width = 32, height = 32, pattern = "corner_mask",
            mask = mask, color = over, to = under, speckle = 6 + 4 * variation,
            seed = index + 32 * group + 1000 * variation }
  groundPiece(path, tileSize, texturePath)
end

-- Far levels: the piece's root is the middle of its block.
for _, line in ipairs(lines("ground_lod_pieces.txt")) do
  local words = {}
  for word in line:gmatch("%S+") do words[#words + 1] = word end
  local path, size, n = words[1], tonumber(words[2]), tonumber(words[3])
  local name = path:match("([^/]+)%.prefab$")
  -- One pixel per tile corner: the mean colour of the four tiles around it.
  local pixels = {}
  for i = 4, #words, 4 do
    local c = {0, 0, 0}
    for k = 0, 3 do
      local colour = groundColours[tonumber(words[i + k])]
      for e = 1, 3 do c[e] = c[e] + colour[e] / 4 end
    end
    pixels[#pixels + 1] = c
  end
  assert(#pixels == n * n, "a far ground piece needs four types per corner: " .. path)
  local texturePath = "Ground/" .. name .. ".png"
  texture { archive = archiveName, path = texturePath, width = n, height = n, pattern = "pixels", pixels = pixels }
  material { archive = archiveName, path = "Materials/" .. name .. ".mat", color = {255, 255, 255},
             texture = texturePath }
  template { archive = archiveName, path = path, root = { name = name, children = {
    { name = "Ground", scale = {size, 1, size},
      components = { component("platform::MeshRenderer", {
        mesh = asset("Meshes/ground.mesh"), material = asset("Materials/" .. name .. ".mat") }) } },
  } } }
end

for _, line in ipairs(lines("height_tiles.txt")) do
  local words = {}
  for word in line:gmatch("%S+") do words[#words + 1] = word end
  local heights = {}
  for i = 3, #words do heights[#heights + 1] = tonumber(words[i]) end
  mesh { archive = archiveName, primitive = "height_grid", heights = heights,
         path = "maps/sample_world/TerrainMesh/terrain_Mesh_" .. words[1] .. "_" .. words[2] .. ".asset" }
end
