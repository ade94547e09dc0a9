-- What the sample world lays over its ground, in the palette's low-poly look: the fog of war (a piece for each of
-- the fifteen ways a tile's four quarters can still carry fog, and the far plane that draws the fog's quarter mask),
-- the regions (a light tint over each, a border line each, and the one network of border walls between them), a
-- territory round each region's keep, and the troop the game logic sends over the map. Sizes follow the sample
-- world's description: a map of 3600 m, fog tiles of 90 m, two by two regions that meet just north-east of the
-- map's centre, and territories of 60 m round their keeps.
archive { name = "map_overlays.ab", location = "main", depends = {"common.ab"} }

local archiveName = "map_overlays.ab"
local mapSize = 3600
local fogTile = 90
local edgesX, edgesZ = {0, 1830, 3600}, {0, 1935, 3600}
local regionCols, regionRows = #edgesX - 1, #edgesZ - 1
local territoryRadius = 60

local function part(name, mesh, materialPath, at, size, turn)
  return { name = name, position = at, scale = size, rotation = turn or {0, 0, 0},
           components = { component("platform::MeshRenderer", {
             mesh = asset("Meshes/" .. mesh .. ".mesh"), material = asset(materialPath) }) } }
end
-- A flat square on the ground plane: the quad turned to face up.
local function flat(name, materialPath, centre, width, depth)
  return part(name, "quad", materialPath, centre, {width, depth, 1}, {90, 0, 0})
end
local function model(path, parts)
  local root = path:match("([^/]+)%.prefab$")
  template { archive = archiveName, path = path, root = { name = root, children = parts } }
end

-- ---- Fog of war ----

material { archive = archiveName, path = "fog/fog.mat", shader = "Map/Fog", color = {246, 248, 252, 238} }
material { archive = archiveName, path = "fog/fog_far.mat", shader = "Map/FogMask", color = {246, 248, 252, 238} }
material { archive = archiveName, path = "fog/selection.mat", shader = "Unlit/Transparent", color = {250, 214, 90, 150} }

-- A piece stands on its tile's lower-left corner; bit 1 is the quarter towards +x and +z, 2 towards -x and +z,
-- 4 towards +x and -z, 8 towards -x and -z.
local half = fogTile / 2
local quarters = { [1] = {3, 3}, [2] = {1, 3}, [4] = {3, 1}, [8] = {1, 1} }
for value = 1, 15 do
  local parts = {}
  if value == 15 then
    parts[1] = flat("Fog", "fog/fog.mat", {half, 0, half}, fogTile, fogTile)
  else
    for _, bit in ipairs({1, 2, 4, 8}) do
      if value & bit ~= 0 then
        local q = quarters[bit]
        parts[#parts + 1] = flat("Fog" .. bit, "fog/fog.mat", {q[1] * fogTile / 4, 0, q[2] * fogTile / 4}, half, half)
      end
    end
  end
  model("fog/fog_" .. value .. ".prefab", parts)
end
-- The far plane covers the whole layer around its centre; its material samples the mask the fog sets on it.
model("fog/fog_lod1.prefab", { flat("Plane", "fog/fog_far.mat", {0, 0, 0}, mapSize, mapSize) })

-- ---- Regions ----

local tints = { {231, 111, 81}, {244, 162, 97}, {233, 196, 106}, {42, 157, 143}, {38, 70, 83} }
material { archive = archiveName, path = "regions/border.mat", color = {92, 78, 96} }
for number = 1, regionCols * regionRows do
  local c = tints[number % 5 + 1]
  material { archive = archiveName, path = "regions/tint_" .. number .. ".mat", shader = "Unlit/Transparent",
             color = {c[1], c[2], c[3], 30} }
end

-- A wall of `length` along x or z from `from`, standing on the ground.
local function wall(name, from, alongX, length, width, height)
  local centre = alongX and {from[1] + length / 2, height / 2, from[2]} or {from[1], height / 2, from[2] + length / 2}
  local size = alongX and {length, height, width} or {width, height, length}
  return part(name, "cube", "regions/border.mat", centre, size)
end

for row = 1, regionRows do
  for col = 1, regionCols do
    local number = (row - 1) * regionCols + col
    local x0, z0, x1, z1 = edgesX[col], edgesZ[row], edgesX[col + 1], edgesZ[row + 1]
    model("regions/region_" .. number .. ".prefab", {
      flat("Tint", "regions/tint_" .. number .. ".mat", {(x0 + x1) / 2, 0.4, (z0 + z1) / 2}, x1 - x0, z1 - z0) })
    model("regions/border_line_" .. number .. ".prefab", {
      wall("South", {x0, z0}, true, x1 - x0, 3, 0.8), wall("North", {x0, z1}, true, x1 - x0, 3, 0.8),
      wall("West", {x0, z0}, false, z1 - z0, 3, 0.8), wall("East", {x1, z0}, false, z1 - z0, 3, 0.8),
    })
  end
end
-- Low walls along every edge between and around the regions.
local walls = {}
for k, z in ipairs(edgesZ) do walls[#walls + 1] = wall("AlongX" .. k, {0, z}, true, mapSize, 7, 2.4) end
for k, x in ipairs(edgesX) do walls[#walls + 1] = wall("AlongZ" .. k, {x, 0}, false, mapSize, 7, 2.4) end
model("regions/border.prefab", walls)

-- ---- Territories: a coloured ground round a keep with a banner ----

material { archive = archiveName, path = "territories/keep.mat", color = palette.stone }
material { archive = archiveName, path = "territories/roof.mat", color = palette.roof }
for number = 1, regionCols * regionRows do
  local c = tints[number % 5 + 1]
  material { archive = archiveName, path = "territories/ground_" .. number .. ".mat", shader = "Unlit/Transparent",
             color = {c[1], c[2], c[3], 34} }
  material { archive = archiveName, path = "territories/banner_" .. number .. ".mat", color = c }
  -- A light fill with a ring of low stones round it.
  local parts = { part("Ground", "cylinder", "territories/ground_" .. number .. ".mat", {0, 0.7, 0},
                       {2 * territoryRadius, 0.4, 2 * territoryRadius}) }
  local stones = 16
  for k = 0, stones - 1 do
    local angle = 360 / stones * k
    local r = math.rad(angle)
    parts[#parts + 1] = part("Edge" .. k, "cube", "territories/banner_" .. number .. ".mat",
                             {(territoryRadius - 2) * math.sin(r), 0.9, (territoryRadius - 2) * math.cos(r)},
                             {2 * math.pi * territoryRadius / stones, 1.8, 3}, {0, angle, 0})
  end
  for _, p in ipairs({
    part("Keep", "cube", "territories/keep.mat", {0, 9, 0}, {26, 18, 26}),
    part("Roof", "cone", "territories/roof.mat", {0, 23, 0}, {32, 10, 32}),
    part("Tower", "cylinder", "territories/keep.mat", {16, 12, 16}, {9, 24, 9}),
    part("Pole", "cylinder", "territories/keep.mat", {0, 32, 0}, {0.8, 8, 0.8}),
    part("Banner", "cube", "territories/banner_" .. number .. ".mat", {3, 34, 0}, {6, 3.6, 0.4}),
  }) do parts[#parts + 1] = p end
  model("territories/territory_" .. number .. ".prefab", parts)
end

-- ---- The troop: three soldiers round their standard ----

material { archive = archiveName, path = "troops/uniform.mat", color = {52, 96, 178} }
material { archive = archiveName, path = "troops/skin.mat", color = {232, 190, 150} }
material { archive = archiveName, path = "troops/flag.mat", color = {250, 214, 90} }
local soldiers = {}
for i, at in ipairs({ {-5, -3}, {5, -3}, {0, 5} }) do
  soldiers[#soldiers + 1] = part("Body" .. i, "cylinder", "troops/uniform.mat", {at[1], 3, at[2]}, {3.6, 6, 3.6})
  soldiers[#soldiers + 1] = part("Head" .. i, "sphere", "troops/skin.mat", {at[1], 7.4, at[2]}, {3, 3, 3})
end
soldiers[#soldiers + 1] = part("Staff", "cylinder", "troops/uniform.mat", {0, 7, 0}, {0.6, 14, 0.6})
soldiers[#soldiers + 1] = part("Flag", "cube", "troops/flag.mat", {2.6, 12.4, 0}, {5, 3.2, 0.3})
model("troops/troop.prefab", soldiers)
