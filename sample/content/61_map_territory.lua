-- The territory borders the game logic submits: the line template whose width follows the map's level of detail
-- (solid for effective ground, dotted for planned and contested ground) and the material of the rounded placement
-- and battle frames. Widths are in steps of the line's width per level: at the sample world's levels (camera heights
-- 30, 80, 200 and 500) a solid ribbon is about 1, 2, 4 and 9 units wide, a dotted one about 1, 2, 4 and 8, with its
-- dots repeating every 1.5 steps (5 steps times the tile factor).
archive { name = "map_territory.ab", location = "main" }

local archiveName = "map_territory.ab"
local folder = "Assets/u9/Res/Map/Territory/"

material { archive = archiveName, path = folder .. "Material/territory_line_solid.mat", shader = "Map/TerritoryLine",
           color = {255, 255, 255, 255} }
material { archive = archiveName, path = folder .. "Material/territory_line_dotted.mat",
           shader = "Map/TerritoryDotted", color = {255, 255, 255, 235} }
material { archive = archiveName, path = folder .. "Material/territory_line_editor_p2_final.mat",
           shader = "Map/TerritoryFrame", color = {255, 255, 255, 255}, vectors = { _Color2 = {1, 1, 1, 1} } }

-- Width steps by level: keys of (level, steps) with flat tangents, so each level gets its steps exactly.
local function steps(values)
  local keys = {}
  for level, value in ipairs(values) do keys[#keys + 1] = vec4(level - 1, value, 0, 0) end
  return keys
end

template {
  archive = archiveName, path = folder .. "Prefab/territory_line.prefab",
  root = { name = "TerritoryLine", components = {
    component("platform::MeshRenderer"),
    component("LodTerritoryLine", {
      m_LodSolidCurve = steps({1, 2, 4, 9}),
      m_LodDottedCurve = steps({2, 4, 8, 16}),
      m_TileFactor = 0.3,
      m_SmoothDistance = 2,
      m_SolidWidth = 0.5,
      m_DottedWidth = 0.25,
      m_ActiveMaterial = asset(folder .. "Material/territory_line_solid.mat"),
      m_InActiveMaterial = asset(folder .. "Material/territory_line_dotted.mat"),
    }),
  } },
}
