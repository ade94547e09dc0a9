-- A walled city and a resource spot for the world map, in the palette's low-poly look. The city is a wall (four
-- sides with corner towers, a gatehouse on the south side, a paved square that stays when the wall hides, helper
-- points for the houses and the keep's start, and a decoration group of trees and a well), a keep as its main
-- building and four kinds of houses; each building carries the grid-sized level-of-detail control that makes it
-- grow with the camera. The resource spot holds two alternative states side by side, each a "mainBuilding" with its
-- parts, scaled by a keep-scale configuration of its own. Everything stands on its origin at ground level; the city
-- spans 28 m and its south side faces -z. The map module reads these under its run-time folder "maps".
archive { name = "map_city.ab", location = "main", depends = {"common.ab"} }

local archiveName = "map_city.ab"
local root = "maps/"

local colours = {
  stone = palette.stone, plaster = palette.paper, roof = palette.roof, wood = palette.wood, paving = palette.sand,
  ink = palette.ink, gold = {232, 186, 62}, banner = {54, 92, 168}, slate = {86, 92, 108}, leaf = {86, 140, 64},
  thatch = {204, 168, 96}, crystal = {96, 200, 220}, canvas = {236, 226, 200}, water = palette.water,
}
local names = {}
for name in pairs(colours) do names[#names + 1] = name end
table.sort(names)
for _, name in ipairs(names) do
  material { archive = archiveName, path = "Materials/city/" .. name .. ".mat", color = colours[name] }
end

-- The buildings keep their size on screen as the camera climbs, so they are made for the lowest camera height,
-- where the view is about 12 m wide: every length below is written at twice its size and halved here.
local unit = 0.5
local function scaled(v) return {v[1] * unit, v[2] * unit, v[3] * unit} end

local function part(name, mesh, colour, at, size, turn, extra)
  local node = { name = name, position = scaled(at), scale = scaled(size), rotation = turn or {0, 0, 0},
                 components = { component("platform::MeshRenderer", {
                   mesh = asset("Meshes/" .. mesh .. ".mesh"), material = asset("Materials/city/" .. colour .. ".mat") }) } }
  for key, value in pairs(extra or {}) do node[key] = value end
  return node
end

local function template_at(path, node)
  template { archive = archiveName, path = root .. path .. ".prefab", root = node }
end

-- A building: its parts under a root with the grid control. The radius is the footprint's at the lowest camera
-- height, in the building's own units; the higher priority value hides first where two overlap.
local function building(path, name, radius, priority, parts)
  template_at(path, { name = name, components = { component("HRX::Map::BuildingLODControl", {
    colliderRadius = radius * unit, increasedColliderRadius = radius * unit * 0.25, hidePriority = priority }) },
    children = parts })
end

-- ---- The keep: the city's main building, which never hides ----

building("world_map/building/building_10/building_10_rescale", "Keep", 5.4, 0, {
  part("Base", "cube", "stone", {0, 2.5, 0}, {10, 5, 10}),
  part("Hall", "cube", "plaster", {0, 6.5, 0}, {7.5, 3, 7.5}),
  part("HallRoof", "cone_low", "roof", {0, 10, 0}, {9, 4, 9}, {0, 45, 0}),
  part("Tower", "cylinder", "stone", {3.2, 7.5, 3.2}, {3.4, 15, 3.4}),
  part("TowerRoof", "cone", "slate", {3.2, 16.5, 3.2}, {4.4, 3.6, 4.4}),
  part("Mast", "cylinder_low", "wood", {3.2, 20, 3.2}, {0.3, 4, 0.3}),
  part("Flag", "cube", "gold", {4.3, 21, 3.2}, {2, 1.2, 0.15}),
  part("Door", "cube", "wood", {0, 1.6, -5.05}, {2.4, 3.2, 0.2}),
  part("BannerLeft", "cube", "banner", {-2.6, 3.6, -5.08}, {1.2, 2.6, 0.1}),
  part("BannerRight", "cube", "banner", {2.6, 3.6, -5.08}, {1.2, 2.6, 0.1}),
})

-- ---- Four kinds of houses ----

building("world_map/building/building_16/building_16_rescale", "House", 3.8, 3, {
  part("Walls", "cube", "plaster", {0, 2, 0}, {7, 4, 5.5}),
  part("Roof", "cube", "roof", {0, 4, 0}, {7.6, 4, 4}, {45, 0, 0}),
  part("Door", "cube", "wood", {0, 1.2, -2.8}, {1.3, 2.4, 0.15}),
  part("Window", "cube", "banner", {2, 2.4, -2.8}, {1.1, 1, 0.15}),
})
building("world_map/building/building_17/building_17_rescale", "Tower", 2.4, 2, {
  part("Body", "cylinder", "stone", {0, 4.5, 0}, {4, 9, 4}),
  part("Ring", "cylinder_low", "plaster", {0, 8.4, 0}, {4.6, 0.8, 4.6}),
  part("Roof", "cone", "roof", {0, 10.8, 0}, {5, 4, 5}),
})
building("world_map/building/building_18/building_18_rescale", "Workshop", 4.4, 4, {
  part("Walls", "cube", "wood", {0, 2, 0}, {8, 4, 5}),
  part("Roof", "cube", "slate", {0, 4, 0}, {8.6, 3.8, 3.8}, {45, 0, 0}),
  part("Chimney", "cube", "stone", {2.6, 5.8, 0.8}, {1, 2.4, 1}),
  part("Logs", "cylinder_low", "wood", {-4.8, 0.5, -1}, {1, 3, 1}, {90, 0, 0}),
})
building("world_map/building/building_19/building_19_rescale", "Granary", 3.1, 1, {
  part("Drum", "cylinder", "thatch", {0, 2, 0}, {5, 4, 5}),
  part("Roof", "cone", "thatch", {0, 5.4, 0}, {6.2, 2.8, 6.2}),
  part("Band", "cylinder_low", "wood", {0, 3.9, 0}, {5.2, 0.3, 5.2}),
})

-- ---- The wall, its helper points and its decorations ----

local half = 28
-- A stretch of wall: its box collider, sized by the node's scale, is one of the wall's hit rectangles.
local function stretch(name, at, length, turn)
  return part(name, "cube", "stone", at, {length, 5, 2}, turn, {
    tag = "wall_collider",
    components = {
      component("platform::MeshRenderer", { mesh = asset("Meshes/cube.mesh"), material = asset("Materials/city/stone.mat") }),
      component("platform::BoxCollider", { size = vec3(1, 1, 1) }),
    } })
end
local wallParts = {
  part("Square", "cube", "paving", {0, 0.05, 0}, {2 * half, 0.1, 2 * half}, nil, { tag = "wall_ground" }),
  stretch("North", {0, 2.5, half}, 2 * half, nil),
  stretch("East", {half, 2.5, 0}, 2 * half, {0, 90, 0}),
  stretch("West", {-half, 2.5, 0}, 2 * half, {0, 90, 0}),
  stretch("SouthLeft", {-16.5, 2.5, -half}, 23, nil),
  stretch("SouthRight", {16.5, 2.5, -half}, 23, nil),
  part("GateLeft", "cube", "stone", {-4.2, 3.5, -half}, {2.4, 7, 3}),
  part("GateRight", "cube", "stone", {4.2, 3.5, -half}, {2.4, 7, 3}),
  part("GateArch", "cube", "stone", {0, 6.2, -half}, {10.8, 1.6, 3}),
  part("GateBanner", "cube", "banner", {0, 4.4, -half - 1.55}, {2.2, 2.4, 0.1}),
}
for i, corner in ipairs({{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}) do
  wallParts[#wallParts + 1] = part("Tower" .. i, "cylinder", "stone", {corner[1] * half, 3.5, corner[2] * half},
                                   {5, 7, 5})
  wallParts[#wallParts + 1] = part("TowerRoof" .. i, "cone", "roof", {corner[1] * half, 8.4, corner[2] * half},
                                   {6, 3, 6})
end
local helpers = {}
local spots = { {-20, 6}, {-12, 18}, {12, 18}, {20, 6}, {18, -12}, {-18, -12}, {0, -19} }
for i, at in ipairs(spots) do
  helpers[#helpers + 1] = { name = "building" .. (i - 1), position = scaled({at[1], 0, at[2]}) }
end
helpers[#helpers + 1] = { name = "startPos", position = scaled({0, 0, 8}) }
wallParts[#wallParts + 1] = { name = "Helper", children = helpers }
local function tree(name, at)
  return { name = name, position = scaled(at), children = {
    part("Trunk", "cylinder_low", "wood", {0, 1, 0}, {0.6, 2, 0.6}),
    part("Crown", "cone_low", "leaf", {0, 3.6, 0}, {3.2, 4, 3.2}),
  } }
end
wallParts[#wallParts + 1] = { name = "Decoration", children = {
  tree("TreeNorthWest", {-24, 0, 24}), tree("TreeNorthEast", {24, 0, 24}), tree("TreeSouthWest", {-24, 0, -23}),
  tree("TreeSouthEast", {24, 0, -23}), tree("TreeNorth", {0, 0, 24}), tree("TreeEast", {24, 0, -4}),
  part("Well", "cylinder", "stone", {9, 0.6, -4}, {2.4, 1.2, 2.4}),
  part("WellWater", "cylinder_low", "water", {9, 1.22, -4}, {1.8, 0.05, 1.8}),
  part("Flowers", "cube", "gold", {-9, 0.15, -4}, {4, 0.3, 1.6}),
  part("Path", "cube", "stone", {0, 0.12, -16}, {5, 0.1, 22}),
} }
template_at("Building/WallCity/Wall_test", { name = "Wall_test",
  components = { component("HRX::Map::CityWall", { hidePriority = 6 }) }, children = wallParts })

-- ---- The resource spot: a crystal mine in two states ----

asset { archive = archiveName, path = root .. "config/keep_resource_size.asset", type = "HRX::Map::KeepScaleConfig",
        fields = { cameraFovWhenScaleIsOne = 30, cameraHeightWhenScaleIsBaseScale = 30, cameraBaseScale = 1,
                   minimumCameraHeight = 30, maximumCameraHeight = 200, maximumCameraHeightWhenCityIsInCenter = 120 } }

local function resourcePart(name, at, radius, priority, parts, delta)
  return { name = name, position = scaled(at), components = { component("HRX::Map::ResourceBuildingLODControl", {
    config = asset(root .. "config/keep_resource_size.asset"), colliderRadius = radius * unit, hidePriority = priority,
    maxDeltaScale = delta or 0 }) }, children = parts }
end
local function crystal(name, at, height, turn)
  return part(name, "cone_low", "crystal", at, {height * 0.45, height, height * 0.45}, turn)
end

local firstState = { name = "Camp", children = {
  resourcePart("mainBuilding", {0, 0, 0}, 3.5, 0, {
    part("Rock", "sphere_low", "slate", {0, 1, 0}, {6, 3, 5.5}, {0, 20, 0}),
    crystal("Crystal", {0, 3.2, 0}, 5, {0, 0, 8}),
    crystal("Shard", {1.6, 2.2, 0.8}, 3, {0, 0, -20}),
  }, 0.4),
  resourcePart("Tent", {-7, 0, 3}, 2.8, 2, {
    part("Canvas", "cone_low", "canvas", {0, 1.6, 0}, {4.4, 3.2, 4.4}, {0, 36, 0}),
    part("Pole", "cylinder_low", "wood", {0, 3.4, 0}, {0.2, 1, 0.2}),
  }),
  resourcePart("Cart", {6, 0, -3}, 2.2, 3, {
    part("Bed", "cube", "wood", {0, 1, 0}, {3.4, 0.8, 2}),
    part("Load", "sphere_low", "crystal", {0, 1.7, 0}, {2, 1, 1.4}),
    part("WheelFront", "cylinder_low", "ink", {1.1, 0.5, -1.05}, {1, 0.2, 1}, {90, 0, 0}),
    part("WheelBack", "cylinder_low", "ink", {-1.1, 0.5, -1.05}, {1, 0.2, 1}, {90, 0, 0}),
  }),
} }
local secondState = { name = "Mine", active = false, children = {
  resourcePart("mainBuilding", {0, 0, 0}, 4.5, 0, {
    part("Hill", "sphere_low", "slate", {0, 1.5, 0}, {9, 5, 8}),
    part("Mouth", "cube", "ink", {0, 1.4, -3.6}, {2.6, 2.4, 1}),
    crystal("Crystal", {1.5, 4.6, 0.5}, 6, {0, 0, -6}),
    crystal("Shard", {-2, 3.6, 1}, 4, {0, 0, 14}),
  }, 0.4),
  resourcePart("Tower", {-8, 0, 2}, 2.6, 2, {
    part("Legs", "cube", "wood", {0, 2.5, 0}, {2.4, 5, 2.4}),
    part("Roof", "cone_low", "roof", {0, 5.8, 0}, {3.4, 1.8, 3.4}, {0, 45, 0}),
  }),
  resourcePart("Store", {7, 0, -2}, 3, 3, {
    part("Walls", "cube", "wood", {0, 1.5, 0}, {4.4, 3, 3.4}),
    part("Roof", "cube", "thatch", {0, 3, 0}, {4.8, 2.6, 2.6}, {45, 0, 0}),
  }),
} }
template_at("Building/AllianceStation/AllianceStation", { name = "AllianceStation", children = { firstState, secondState } })
